/*
 * Reads limit texts without reporting bad input: a reader takes the digits it finds, stops at the
 * first other character and gives 0 when there are none. Numbers beyond 32 bits are handled
 * differently: ReadLeadingDecimal wraps, ReadHexNumber caps and flags, and CompareLeadingDecimals
 * works on the digits themselves, so their number does not matter.
 */
#include "wizard/model/LimitText.h"

#include "catalogue/ParamCatalog.h"
#include "platform/HexDigits.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::uint32_t ReadLeadingDecimal(std::string_view text) {
    std::uint32_t nValue = 0;  // unsigned arithmetic keeps the value modulo 2^32
    for (char c : text) {
        if (!IsDigit(c)) {
            break;
        }
        nValue = nValue * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return nValue;
}

std::uint32_t ReadDigitField(std::string_view text, std::size_t nPosition, std::size_t nLength) {
    // substr throws for a start beyond the end, so a missing field is answered here.
    if (nPosition >= text.size()) {
        return 0;
    }
    return ReadLeadingDecimal(text.substr(nPosition, nLength));
}

CTimeLimitFields ReadTimeLimitFields(std::string_view text) {
    CTimeLimitFields fields;
    fields.m_nMinutes = ReadDigitField(text, 0, 2);
    fields.m_nSeconds = ReadDigitField(text, 3, 2);
    fields.m_nMilliseconds = ReadDigitField(text, 6, 3);
    fields.m_nMicroseconds = ReadDigitField(text, 10, 3);
    fields.m_nTenths = ReadDigitField(text, 14, 1);
    return fields;
}

std::uint32_t ReadHexNumber(std::string_view text, bool* pOverflow) {
    if (pOverflow) {
        *pOverflow = false;
    }
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows; otherwise its 0 is read as the
    // number and the x ends it.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigitValue(text[i + 2]) >= 0) {
        i += 2;
    }
    std::uint64_t nValue = 0;
    for (; i < text.size(); ++i) {
        int nDigit = HexDigitValue(text[i]);
        if (nDigit < 0) {
            break;
        }
        nValue = nValue * 16u + static_cast<std::uint64_t>(nDigit);
        // Tested after every digit, so the 64-bit value cannot overflow itself: 100000000 is
        // caught at its ninth digit.
        if (nValue > 0xFFFFFFFFu) {
            if (pOverflow) {
                *pOverflow = true;
            }
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(nValue);
}

int CompareLeadingDecimals(std::string_view a, std::string_view b) {
    auto digits = [](std::string_view text) {
        std::size_t nEnd = 0;
        while (nEnd < text.size() && IsDigit(text[nEnd])) {
            ++nEnd;
        }
        std::size_t nStart = 0;
        // Without leading zeros, more digits mean a larger number: 007 becomes 7 and is less than
        // 12. A text of zeros and one without digits both become empty and compare equal.
        while (nStart < nEnd && text[nStart] == '0') {
            ++nStart;
        }
        return text.substr(nStart, nEnd - nStart);
    };
    std::string_view da = digits(a);
    std::string_view db = digits(b);
    if (da.size() != db.size()) {
        return da.size() < db.size() ? -1 : 1;
    }
    // At equal length, character order is numeric order.
    int nOrder = da.compare(db);
    return nOrder < 0 ? -1 : (nOrder > 0 ? 1 : 0);
}
