/*
 * Fills in a creation time and starts a log with its log information, leaving the writer open for
 * the caller's records.
 */
#include "tests/support/TestLog.h"

#include "logfile/LogWriter.h"

CLogSystemTime TestLogTime(std::uint16_t nYear, std::uint16_t nMonth, std::uint16_t nDay,
                           std::uint16_t nHour, std::uint16_t nMinute, std::uint16_t nSecond) {
    CLogSystemTime time;
    time.wYear = nYear;
    time.wMonth = nMonth;
    time.wDay = nDay;
    time.wHour = nHour;
    time.wMinute = nMinute;
    time.wSecond = nSecond;
    return time;
}

bool OpenTestLog(CLogWriter& writer, const std::string& strPath,
                 const CTestLogInformation& information) {
    if (!writer.Open(strPath)) {
        return false;
    }
    // Written straight after opening, so that it comes before the caller's records; readers skip
    // it as the first message.
    writer.WriteLogInformation(information.strHeader, information.strUeVersion,
                               information.creation);
    return true;
}
