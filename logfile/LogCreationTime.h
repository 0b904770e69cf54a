// The log's creation time in broken-down form, and the record that carries it after a
// 32-bit first member, as the log-file library hands it out.
#pragma once

#include <cstdint>

struct CLogSystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

struct CLogCreationTime {
    std::uint32_t nReserved = 0;
    CLogSystemTime time;
};
