// A manual-reset event: once set it stays set until reset. Tested without waiting.
#pragma once

#include <atomic>

class CManualResetEvent {
  public:
    bool SetEvent() {
        m_bSignalled.store(true, std::memory_order_release);
        return true;
    }
    bool ResetEvent() {
        m_bSignalled.store(false, std::memory_order_release);
        return true;
    }
    bool IsSignalled() const { return m_bSignalled.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> m_bSignalled{false};
};
