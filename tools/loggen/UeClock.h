// The simulated UE clock behind the messages' time stamps and SFN counters: a 3.25 MHz count
// that moves on by small irregular steps (bursts of messages, then gaps), seen by the
// messages as its low 32 bits, so that long logs wrap past 2^32.
#pragma once

#include <cstdint>

#include "tools/loggen/SplitMix64.h"

class CUeClock {
  public:
    // 10 ms, one radio frame, in counts of the 3.25 MHz clock.
    static constexpr std::uint64_t kCountsPerFrame = 32500;
    static constexpr std::uint32_t kSfnPeriod = 1024;

    explicit CUeClock(std::uint64_t nStartCount) : m_nCount(nStartCount) {}

    // Moves on to the time of the next message.
    void Advance(CSplitMix64& random);

    std::uint32_t GetTimeStamp() const { return static_cast<std::uint32_t>(m_nCount); }
    // The system frame number: frames since the count was 0, modulo 1024.
    std::uint16_t GetSfn() const {
        return static_cast<std::uint16_t>((m_nCount / kCountsPerFrame) % kSfnPeriod);
    }

  private:
    std::uint64_t m_nCount;
};
