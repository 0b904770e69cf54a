// Little-endian loads and stores at any address (no alignment needed), independent of the
// byte order of the machine.
#pragma once

#include <cstdint>

inline std::uint16_t LoadLe16(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    // Bytes 0x34, 0x12 give 0x34 | 0x1200 = 0x1234 on any machine.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t LoadLe32(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline void StoreLe16(void* p, std::uint16_t nValue) {
    auto* b = static_cast<std::uint8_t*>(p);
    // The cast keeps the low eight bits: 0x1234 is stored as 0x34, then 0x12.
    b[0] = static_cast<std::uint8_t>(nValue);
    b[1] = static_cast<std::uint8_t>(nValue >> 8);
}

inline void StoreLe32(void* p, std::uint32_t nValue) {
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = static_cast<std::uint8_t>(nValue);
    b[1] = static_cast<std::uint8_t>(nValue >> 8);
    b[2] = static_cast<std::uint8_t>(nValue >> 16);
    b[3] = static_cast<std::uint8_t>(nValue >> 24);
}
