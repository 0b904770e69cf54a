// Reading the texts of the start and end limits: leading decimal digits, the fixed-position
// fields of a time text, and hexadecimal numbers. Shared by the reference page's checks and
// the job assembly, so that both read a text the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The decimal number formed by the digits at the start of text (none: 0), modulo 2^32.
std::uint32_t ReadLeadingDecimal(std::string_view text);

// The decimal number formed by the digits at the start of the nLength characters of text
// from nPosition on (none, or a field beyond the text: 0).
std::uint32_t ReadDigitField(std::string_view text, std::size_t nPosition, std::size_t nLength);

// The fields of a time limit text, cut by their fixed positions: minutes 0-1, seconds 3-4,
// milliseconds 6-8, microseconds 10-12, tenths of a microsecond 14. Seconds are not
// limited to 59.
struct CTimeLimitFields {
    std::uint32_t m_nMinutes = 0;
    std::uint32_t m_nSeconds = 0;
    std::uint32_t m_nMilliseconds = 0;
    std::uint32_t m_nMicroseconds = 0;
    std::uint32_t m_nTenths = 0;
};
CTimeLimitFields ReadTimeLimitFields(std::string_view text);

// A hexadecimal number: leading blanks skipped, an optional "0x" or "0X", then hexadecimal
// digits up to the first other character (none: 0). A value above 0xFFFFFFFF reads as
// 0xFFFFFFFF, and sets *pOverflow when given (which is cleared otherwise).
std::uint32_t ReadHexNumber(std::string_view text, bool* pOverflow = nullptr);

// Compares the numbers formed by the leading decimal digits of two texts by their exact
// value, however many digits they have: negative, zero or positive as a < b, a == b, a > b.
int CompareLeadingDecimals(std::string_view a, std::string_view b);
