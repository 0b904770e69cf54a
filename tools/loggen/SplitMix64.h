// The generator's random numbers: splitmix64, written out here so that a seed gives the same
// numbers with every compiler and standard library.
#pragma once

#include <cstddef>
#include <cstdint>

class CSplitMix64 {
  public:
    explicit CSplitMix64(std::uint64_t nSeed) : m_nState(nSeed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_nState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n) for 1 <= n <= 2^32.
    std::uint32_t Below(std::uint64_t n) {
        return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32);
    }

    // Uniform in [nLow, nHigh], both included.
    std::uint32_t Between(std::uint32_t nLow, std::uint32_t nHigh) {
        return nLow + Below(static_cast<std::uint64_t>(nHigh) - nLow + 1);
    }

    // True with the probability nPartsPerMillion / 1000000.
    bool Chance(std::uint32_t nPartsPerMillion) { return Below(1000000) < nPartsPerMillion; }

    void FillBytes(std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            std::uint64_t nBits = Next();
            for (int i = 0; i < 8 && n > 0; ++i, --n) {
                *p++ = static_cast<std::uint8_t>(nBits >> (8 * i));
            }
        }
    }

  private:
    std::uint64_t m_nState;
};
