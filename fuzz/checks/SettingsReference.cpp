/*
 * Decodes a settings file with a forward-only cursor and encodes the same layout by appending to a
 * string. The decoder reports how far it got through two flags, one for the entries and one for
 * the reference values, so a caller can tell where a short file broke off. The cursor is not
 * rewound after a failed string, so decoding stops at the first failure.
 */
#include "fuzz/checks/SettingsReference.h"

#include <optional>

namespace {

// Keeps m_nAt at or below the file size by advancing only after a length check, so the
// remaining-size subtractions cannot wrap.
class CReader {
  public:
    explicit CReader(std::string_view file) : m_file(file) {}

    std::optional<std::uint32_t> Unsigned(std::size_t nBytes) {
        if (m_file.size() - m_nAt < nBytes) {
            return std::nullopt;
        }
        std::uint32_t n = 0;
        for (std::size_t i = nBytes; i-- > 0;) {
            n = (n << 8) | static_cast<unsigned char>(m_file[m_nAt + i]);
        }
        m_nAt += nBytes;
        return n;
    }
    std::optional<std::int32_t> Int32() {
        std::optional<std::uint32_t> n = Unsigned(4);
        if (!n) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*n);
    }
    std::optional<std::string> String() {
        // Each marker replaces nLength with the next wider read, and a failed read leaves it empty
        // for the test below. FF 2C 01 gives 300; a short length in a long form, such as FF 05 00,
        // is accepted as 5.
        std::optional<std::uint32_t> nLength = Unsigned(1);
        if (nLength && *nLength == 0xFF) {
            nLength = Unsigned(2);
            if (nLength && *nLength == 0xFFFE) {
                return std::nullopt;  // the wide-text form
            }
            if (nLength && *nLength == 0xFFFF) {
                nLength = Unsigned(4);
            }
        }
        if (!nLength || m_file.size() - m_nAt < *nLength) {
            return std::nullopt;
        }
        std::string strText(m_file.substr(m_nAt, *nLength));
        m_nAt += *nLength;
        return strText;
    }

  private:
    std::string_view m_file;
    std::size_t m_nAt = 0;
};

}  // namespace

CSettingsReference ReadSettingsReference(std::string_view file) {
    CSettingsReference settings;
    CReader reader(file);
    std::optional<std::int32_t> nCount = reader.Int32();
    if (!nCount) {
        return settings;
    }
    // A negative count runs no rounds. A huge one ends at the first missing string, since every
    // entry uses at least one byte; no space is reserved from the count.
    for (std::int32_t i = 0; i < *nCount; ++i) {
        std::optional<std::string> strEntry = reader.String();
        if (!strEntry) {
            return settings;
        }
        settings.entries.push_back(std::move(*strEntry));
    }
    settings.bSelectionRead = true;
    std::optional<std::int32_t> nChoice = reader.Int32();
    // Each read runs only if the one before it succeeded, so strEnd holds a value only when all
    // six do. Until then the result keeps its defaults.
    std::optional<std::int32_t> nFormat = nChoice ? reader.Int32() : std::nullopt;
    std::optional<std::int32_t> bStart = nFormat ? reader.Int32() : std::nullopt;
    std::optional<std::string> strStart = bStart ? reader.String() : std::nullopt;
    std::optional<std::int32_t> bEnd = strStart ? reader.Int32() : std::nullopt;
    std::optional<std::string> strEnd = bEnd ? reader.String() : std::nullopt;
    if (!strEnd) {
        return settings;
    }
    settings.bReferenceRead = true;
    settings.nReferenceChoice = *nChoice;
    settings.nFormatIndex = *nFormat;
    settings.bSetStartPoint = *bStart;
    settings.strStartText = *strStart;
    settings.bSetEndPoint = *bEnd;
    settings.strEndText = *strEnd;
    return settings;
}

void PutSettingsInt32(std::string& strOut, std::int32_t nValue) {
    // Converted to unsigned so that the shifts work on the plain bit pattern: -1 becomes four FF
    // bytes.
    const std::uint32_t n = static_cast<std::uint32_t>(nValue);
    for (int i = 0; i < 4; ++i) {
        strOut += static_cast<char>(n >> (8 * i));
    }
}

void PutSettingsString(std::string& strOut, std::string_view text) {
    const std::size_t n = text.size();
    if (n < 255) {
        strOut += static_cast<char>(n);
    } else if (n < 65534) {
        strOut += '\xFF';
        strOut += static_cast<char>(n);
        strOut += static_cast<char>(n >> 8);
    } else {
        strOut += "\xFF\xFF\xFF";
        PutSettingsInt32(strOut, static_cast<std::int32_t>(n));
    }
    strOut.append(text);
}
