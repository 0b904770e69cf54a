/*
 * Parses a whole table field as a hexadecimal or decimal number, and leaves value untouched when
 * it returns false.
 */
#include "plot/series/PlotValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool ParsePlotValue(std::string_view text, double& value) {
    text = Trimmed(text);
    if (text.empty()) {
        return false;
    }
    const char* pEnd = text.data() + text.size();
    // from_chars takes no "0x" itself, so the prefix is stepped over here. A bare "0x" goes on to
    // the decimal parse, which stops at the x and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t nValue = 0;
        auto [p, error] = std::from_chars(text.data() + 2, pEnd, nValue, 16);
        if (error != std::errc() || p != pEnd) {
            return false;
        }
        value = static_cast<double>(nValue);
        return true;
    }
    // from_chars takes no leading '+'.
    const char* pBegin = text.data();
    if (*pBegin == '+') {
        ++pBegin;
    }
    double parsed = 0;
    auto [p, error] = std::from_chars(pBegin, pEnd, parsed, std::chars_format::general);
    // Requiring p to reach pEnd rejects "12abc"; isfinite rejects "inf" and "nan", which
    // from_chars accepts.
    if (error != std::errc() || p != pEnd || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}
