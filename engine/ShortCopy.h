// Copies of the few bytes of a value's or a cell's text, cheaper than a call of memcpy.
#pragma once

#include <cstddef>
#include <cstring>

// Copies n bytes (at most 32) in two pieces that may overlap, reading and writing nothing
// outside them.
inline void CopyShort(char* pTo, const char* pFrom, std::size_t n) {
    if (n >= 16) {
        std::memcpy(pTo, pFrom, 16);
        std::memcpy(pTo + n - 16, pFrom + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(pTo, pFrom, 8);
        std::memcpy(pTo + n - 8, pFrom + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(pTo, pFrom, 4);
        std::memcpy(pTo + n - 4, pFrom + n - 4, 4);
    } else if (n > 0) {
        pTo[0] = pFrom[0];
        pTo[n / 2] = pFrom[n / 2];
        pTo[n - 1] = pFrom[n - 1];
    }
}
inline constexpr std::size_t kShortCopyBytes = 32;

// Copies n bytes, short ones without a call.
inline void CopyText(char* pTo, const char* pFrom, std::size_t n) {
    if (n <= kShortCopyBytes) {
        CopyShort(pTo, pFrom, n);
    } else {
        std::memcpy(pTo, pFrom, n);
    }
}

// How many bytes past the n CopyInBlocks copies it may read and write.
inline constexpr std::size_t kCopyInBlocksSlack = 32;

// Copies n bytes (at least one) in blocks, 16 bytes and then 32 at a time: reads and writes up
// to kCopyInBlocksSlack - 1 bytes past them.
inline void CopyInBlocks(char* pTo, const char* pFrom, std::size_t n) {
    std::memcpy(pTo, pFrom, 16);
    for (std::size_t i = 16; i < n; i += 32) {
        std::memcpy(pTo + i, pFrom + i, 32);
    }
}
