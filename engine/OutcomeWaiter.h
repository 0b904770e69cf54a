// An observer that lets the thread which started a job wait for its outcome: the end is
// signalled, never polled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/ConversionResult.h"

class COutcomeWaiter : public IConversionObserver {
  public:
    void OnConvertDone(ConversionResult nResult) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nResult = nResult;
        m_bDone = true;
        m_done.notify_all();
    }
    // Waits for the outcome.
    ConversionResult Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_bDone; });
        return m_nResult;
    }
    // Whether the outcome has come within the time.
    bool WaitFor(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_done.wait_for(lock, time, [this] { return m_bDone; });
    }
    // The outcome, once it has come (CONVERT_ERRORS before).
    ConversionResult GetResult() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nResult;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    ConversionResult m_nResult = CONVERT_ERRORS;
};
