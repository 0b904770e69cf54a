/*
 * Turns the dictionary text into hash maps that are searched by id and by name. Load reads the
 * whole file into memory and passes it to Parse, which splits each line into fields, checks them
 * through CDictionaryLine and stores them. The first error throws CDictionaryError and the partly
 * filled dictionary is dropped, so a caller gets a complete dictionary or none. Ids and names are
 * each kept unique, which makes the two directions of look-up exact inverses.
 */
#include "decoder/MessageDictionary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/RegularFile.h"

namespace {

std::string ErrorText(const std::string& strFile, int nLine, const std::string& strReason) {
    // Without a line number the text is "file: reason", otherwise "file:12: reason".
    if (nLine <= 0) {
        return strFile + ": " + strReason;
    }
    return strFile + ":" + std::to_string(nLine) + ": " + strReason;
}

std::vector<std::string> SplitFields(const std::string& strLine) {
    std::vector<std::string> fields;
    std::size_t nAt = 0;
    while ((nAt = strLine.find_first_not_of(" \t", nAt)) != std::string::npos) {
        // For the last field nEnd is npos: substr then takes the rest of the line, and the next
        // search from npos finds nothing, which ends the loop. Runs of blanks never produce an
        // empty field.
        std::size_t nEnd = strLine.find_first_of(" \t", nAt);
        fields.push_back(strLine.substr(nAt, nEnd == std::string::npos ? nEnd : nEnd - nAt));
        nAt = nEnd;
    }
    return fields;
}

enum NumberResult { NUMBER_OK, NUMBER_INVALID, NUMBER_TOO_LARGE };

// A decimal or 0x-hexadecimal number of at most nMax; no sign, no blanks.
NumberResult ParseNumber(const std::string& strText, std::uint64_t nMax, std::uint64_t& nValue) {
    std::size_t nAt = 0;
    unsigned nBase = 10;
    // Only the prefix selects the base, so "010" is decimal ten. A bare "0x" has no digits left
    // and is rejected below, as is an empty text.
    if (strText.size() > 1 && strText[0] == '0' && (strText[1] == 'x' || strText[1] == 'X')) {
        nAt = 2;
        nBase = 16;
    }
    if (nAt == strText.size()) {
        return NUMBER_INVALID;
    }
    std::uint64_t n = 0;
    bool bTooLarge = false;
    // The test in this loop asks whether n * nBase + nDigit would exceed nMax without computing
    // it, so nothing can wrap. For nMax 65535 and n 6553, digit 5 passes as (65535 - 5) / 10 is
    // 6553, while digit 6 gives 6552 and is too large. nMax must be at least 15, or the
    // subtraction itself would wrap.
    for (; nAt < strText.size(); ++nAt) {
        char c = strText[nAt];
        unsigned nDigit = 0;
        if (c >= '0' && c <= '9') {
            nDigit = static_cast<unsigned>(c - '0');
        } else if (nBase == 16 && c >= 'a' && c <= 'f') {
            nDigit = static_cast<unsigned>(c - 'a' + 10);
        } else if (nBase == 16 && c >= 'A' && c <= 'F') {
            nDigit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return NUMBER_INVALID;
        }
        // Keep scanning after an overflow: a later non-digit makes it "not a number".
        if (bTooLarge || n > (nMax - nDigit) / nBase) {
            bTooLarge = true;
        } else {
            n = n * nBase + nDigit;
        }
    }
    if (bTooLarge) {
        return NUMBER_TOO_LARGE;
    }
    // Written only on success; on the other results the caller's value is unchanged.
    nValue = n;
    return NUMBER_OK;
}

// nDigits is a minimum width filled with zeros: 0x12 with 4 digits gives "0x0012". Eight digits,
// the most a 32-bit value needs, fit the buffer with the prefix and the ending zero.
std::string Hex(std::uint32_t nValue, int nDigits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", nDigits, nValue);
    return text;
}

std::string FirstDefinedOn(int nLine) {
    return " (first defined on line " + std::to_string(nLine) + ")";
}

// One line of the file being parsed: its fields, and the errors it can raise.
class CDictionaryLine {
  public:
    CDictionaryLine(const std::string& strFileName, int nLine, std::vector<std::string> fields)
        : m_strFileName(strFileName), m_nLine(nLine), m_fields(std::move(fields)) {}

    // Needs at least one field, which Parse ensures by skipping blank lines before it builds the
    // object.
    const std::string& Keyword() const { return m_fields[0]; }
    const std::string& Field(std::size_t n) const { return m_fields[n]; }

    [[noreturn]] void Fail(const std::string& strReason) const {
        throw CDictionaryError(m_strFileName, m_nLine, strReason);
    }

    // Requires exactly the fields of strUsage (keyword included).
    void ExpectFields(std::size_t nCount, const std::string& strUsage) const {
        if (m_fields.size() < nCount) {
            Fail("missing field: expected \"" + strUsage + "\"");
        }
        // m_fields[nCount] is the first surplus field, so "gki 5 NAME x" reports "x".
        if (m_fields.size() > nCount) {
            Fail("extra field \"" + m_fields[nCount] + "\": expected \"" + strUsage + "\"");
        }
    }

    // Returns a value of at most nMax or throws, which is what lets Parse cast the result to a
    // narrower type. The index is not checked here, so ExpectFields has to run first.
    std::uint64_t Number(std::size_t nField, std::uint64_t nMax, const std::string& strWhat,
                         const std::string& strRange) const {
        std::uint64_t nValue = 0;
        switch (ParseNumber(m_fields[nField], nMax, nValue)) {
            case NUMBER_OK:
                return nValue;
            case NUMBER_INVALID:
                // Fail does not return, so this case cannot run on into the next one.
                Fail(strWhat + " \"" + m_fields[nField] +
                     "\" is not a number (decimal or 0x-hexadecimal)");
            case NUMBER_TOO_LARGE:
                break;
        }
        Fail(strWhat + " \"" + m_fields[nField] + "\" is out of range (" + strRange + ")");
    }

  private:
    // A reference, not a copy: the object must not outlive the name given to Parse.
    const std::string& m_strFileName;
    int m_nLine;
    std::vector<std::string> m_fields;
};

}  // namespace

CDictionaryError::CDictionaryError(const std::string& strFile, int nLine,
                                   const std::string& strReason)
    : std::runtime_error(ErrorText(strFile, nLine, strReason)),
      m_strFile(strFile),
      m_nLine(nLine) {}

CMessageDictionary CMessageDictionary::Parse(std::istream& input, const std::string& strFileName) {
    CMessageDictionary dictionary;
    // Where each id, name and setting was defined, to point at the first of two definitions.
    std::unordered_map<std::uint32_t, int> diagLines;
    std::unordered_map<std::uint32_t, int> gkiLines;
    // Shared by diag and gki lines, so a name may be used once in the whole file, not once per
    // kind.
    std::unordered_map<std::string, int> nameLines;
    std::unordered_map<std::string, int> settingLines;

    auto defineName = [&](const CDictionaryLine& line, const std::string& strName, int nLine) {
        // emplace keeps an existing entry, so on a duplicate it->second is still the line of the
        // first definition.
        auto [it, bNew] = nameLines.emplace(strName, nLine);
        if (!bNew) {
            line.Fail("second definition of the name " + strName + FirstDefinedOn(it->second));
        }
    };

    std::string strText;
    int nLine = 0;
    while (std::getline(input, strText)) {
        ++nLine;
        if (!strText.empty() && strText.back() == '\r') {
            strText.pop_back();  // a file saved with CR LF line ends
        }
        std::vector<std::string> fields = SplitFields(strText);
        // Only a leading '#' makes a comment; one after the fields of an entry counts as an extra
        // field and fails.
        if (fields.empty() || fields[0][0] == '#') {
            continue;
        }
        CDictionaryLine line(strFileName, nLine, std::move(fields));
        const std::string& strKeyword = line.Keyword();

        // Stays null for diag, gki and unknown keywords; otherwise it points at the member to
        // fill, so the three settings share one path.
        int* pSetting = nullptr;
        std::uint64_t nSettingMax = 0xFFFF;
        if (strKeyword == "signal-header-size") {
            pSetting = &dictionary.m_nSignalHeaderSize;
        } else if (strKeyword == "frame-header-size") {
            pSetting = &dictionary.m_nFrameHeaderSize;
        } else if (strKeyword == "packing-mode") {
            pSetting = &dictionary.m_nPackingMode;
            nSettingMax = 0xFF;
        }

        if (pSetting) {
            line.ExpectFields(2, strKeyword + " N");
            std::uint64_t nValue =
                line.Number(1, nSettingMax, "the value", "0 to " + std::to_string(nSettingMax));
            auto [it, bNew] = settingLines.emplace(strKeyword, nLine);
            if (!bNew) {
                line.Fail("second definition of " + strKeyword + FirstDefinedOn(it->second));
            }
            *pSetting = static_cast<int>(nValue);
        } else if (strKeyword == "diag") {
            line.ExpectFields(4, "diag ID1 ID2 NAME");
            auto nId1 = static_cast<std::uint16_t>(
                line.Number(1, 0xFFFF, "the first diagnostic id", "0 to 0xFFFF"));
            auto nId2 = static_cast<std::uint16_t>(
                line.Number(2, 0xFFFF, "the second diagnostic id", "0 to 0xFFFF"));
            const std::string& strName = line.Field(3);
            // Ids 0x0012 and 0x0034 make the key 0x00120034, so the order of the two ids matters.
            std::uint32_t nKey = DiagKey(nId1, nId2);
            auto [it, bNew] = diagLines.emplace(nKey, nLine);
            if (!bNew) {
                line.Fail("second definition of the diagnostic ids " + Hex(nId1, 4) + " " +
                          Hex(nId2, 4) + FirstDefinedOn(it->second));
            }
            // Runs before either map is touched: once both the ids and the name are known to be
            // new, neither emplace below can be ignored and the maps stay in step.
            defineName(line, strName, nLine);
            dictionary.m_diagNames.emplace(nKey, strName);
            dictionary.m_diagKeys.emplace(strName, nKey);
        } else if (strKeyword == "gki") {
            line.ExpectFields(3, "gki ID NAME");
            auto nId = static_cast<std::uint32_t>(
                line.Number(1, 0xFFFFFFFF, "the signal id", "0 to 0xFFFFFFFF"));
            const std::string& strName = line.Field(2);
            auto [it, bNew] = gkiLines.emplace(nId, nLine);
            if (!bNew) {
                line.Fail("second definition of the signal id " + Hex(nId, 8) +
                          FirstDefinedOn(it->second));
            }
            defineName(line, strName, nLine);
            dictionary.m_gkiNames.emplace(nId, strName);
            dictionary.m_gkiIds.emplace(strName, nId);
        } else {
            // Keywords are compared exactly, so "Diag" also ends here instead of being skipped
            // silently.
            line.Fail("unknown keyword \"" + strKeyword +
                      "\" (expected diag, gki, signal-header-size, frame-header-size or "
                      "packing-mode)");
        }
    }
    // getline stops in the same way at the end of the input and on a read error; bad() tells them
    // apart. The error names the line after the last one read.
    if (input.bad()) {
        throw CDictionaryError(strFileName, nLine + 1, "cannot read the message dictionary");
    }
    return dictionary;
}

CMessageDictionary CMessageDictionary::Load(const std::string& strPath) {
    std::string strText;
    std::string strError;
    if (!ReadRegularFile(strPath, kMaxFileBytes, strText, strError)) {
        throw CDictionaryError(strPath, 0, "cannot open the message dictionary: " + strError);
    }
    std::istringstream input(std::move(strText));
    return Parse(input, strPath);
}

// The pointer leads into the map and is valid only while this dictionary lives, so callers that
// keep the name copy it.
const std::string* CMessageDictionary::FindDiagName(std::uint32_t nDiagKey) const {
    auto it = m_diagNames.find(nDiagKey);
    return it == m_diagNames.end() ? nullptr : &it->second;
}

// The match is exact, case included, and nDiagKey is unchanged when the name is unknown.
bool CMessageDictionary::FindDiagKey(const std::string& strName, std::uint32_t& nDiagKey) const {
    auto it = m_diagKeys.find(strName);
    if (it == m_diagKeys.end()) {
        return false;
    }
    nDiagKey = it->second;
    return true;
}

const std::string* CMessageDictionary::FindGkiName(std::uint32_t nSignalId) const {
    auto it = m_gkiNames.find(nSignalId);
    return it == m_gkiNames.end() ? nullptr : &it->second;
}

// The reverse of FindGkiName; an unknown name leaves nSignalId as it was.
bool CMessageDictionary::FindGkiId(const std::string& strName, std::uint32_t& nSignalId) const {
    auto it = m_gkiIds.find(strName);
    if (it == m_gkiIds.end()) {
        return false;
    }
    nSignalId = it->second;
    return true;
}
