// The outcome of a conversion job, and who is told about it.
#pragma once

#include <cstdint>
#include <string>

enum ConversionResult : std::int32_t {
    CONVERT_OK = 0,       // the log was read to its end
    CONVERT_ERRORS = 1,   // the job could not start, or an error ended it
    CONVERT_STOPPED = 2,  // a stop request ended it before the end of the log
};

// Receives the outcome of every job exactly once. It is called on the worker thread when the
// worker ends the job, and on the starting thread when the job cannot start; a window hands
// the call on to its own thread.
class IConversionObserver {
  public:
    virtual ~IConversionObserver() = default;
    virtual void OnConvertDone(ConversionResult nResult) = 0;
    // The same outcome with its cause: for CONVERT_ERRORS what failed, with the system's or
    // the log reader's own reason ("Can't open log file: <path>: No such file or
    // directory"); empty otherwise. The job calls this one; by default it passes the
    // outcome alone on to OnConvertDone, so that observers that show only the outcome (the
    // window, whose texts are fixed) need not know the cause.
    virtual void OnConvertDoneWithReason(ConversionResult nResult, const std::string& strReason) {
        (void)strReason;
        OnConvertDone(nResult);
    }
};
