// An observer of conversion outcomes for tests: records each outcome and lets the test wait
// for the next one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/ConversionResult.h"

class CWaitingObserver : public IConversionObserver {
  public:
    void OnConvertDone(ConversionResult nResult) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(nResult);
        m_done.notify_all();
    }
    // The outcome of the next job not yet waited for.
    ConversionResult Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_results.size() > m_nTaken; });
        return m_results[m_nTaken++];
    }
    // How many outcomes were told.
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results.size();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<ConversionResult> m_results;
    std::size_t m_nTaken = 0;
};
