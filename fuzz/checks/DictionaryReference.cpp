/*
 * Reads the text line by line and stops at the first line that breaks the format. Fields splits a
 * line, Number converts an id or a setting within a limit, and the first field selects what the
 * rest must look like. The names and settings already seen are kept for the whole text, so a
 * repeat is found however far apart the lines are. A failed result still holds the entries read
 * before the error, so bValid has to be looked at first.
 */
#include "fuzz/checks/DictionaryReference.h"

#include <optional>
#include <set>
#include <vector>

namespace {

// Runs of separators give no empty fields, so each field has at least one character. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t nStart = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        fields.push_back(line.substr(nStart, i - nStart));
    }
    return fields;
}

// Gives -1 for a character that is no digit in the base: 'a' is 10, which base 16 takes and base
// 10 refuses.
int DigitValue(char c, int nBase) {
    int n = -1;
    if (c >= '0' && c <= '9') {
        n = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        n = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        n = c - 'A' + 10;
    }
    return n < nBase ? n : -1;
}

// The number, when the text is one and it is at most nMax.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t nMax) {
    int nBase = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        nBase = 16;
        text.remove_prefix(2);
    }
    // A bare "0x" ends up here, with no digits left after the prefix.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t nValue = 0;
    bool bTooLarge = false;
    for (char c : text) {
        int nDigit = DigitValue(c, nBase);
        if (nDigit < 0) {
            return std::nullopt;
        }
        // Adding up stops once the limit is passed, so a long row of digits cannot wrap around to
        // a small value. With nMax 0xFFFF, "65536" goes from 6553 to 65536 and is too large.
        if (!bTooLarge) {
            nValue = nValue * static_cast<unsigned>(nBase) + static_cast<unsigned>(nDigit);
            bTooLarge = nValue > nMax;
        }
    }
    if (bTooLarge) {
        return std::nullopt;
    }
    return nValue;
}

}  // namespace

CDictionaryReference ReadDictionaryReference(std::string_view text) {
    CDictionaryReference dictionary;
    std::set<std::string> names;
    std::set<std::string> settings;
    auto fail = [&dictionary](int nLine) {
        dictionary.bValid = false;
        dictionary.nErrorLine = nLine;
        return dictionary;
    };
    int nLine = 0;
    while (!text.empty()) {
        std::size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        // A last line without "\n" uses up the whole text; a final "\n" does not start another,
        // empty line.
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        ++nLine;
        // Only one "\r" goes. A second one is no separator for Fields, so it stays as part of the
        // last field.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::vector<std::string_view> fields = Fields(line);
        if (fields.empty() || fields[0][0] == '#') {
            continue;
        }
        const std::string_view keyword = fields[0];
        int* pSetting = nullptr;
        std::uint64_t nSettingMax = 0xFFFF;
        if (keyword == "signal-header-size") {
            pSetting = &dictionary.nSignalHeaderSize;
        } else if (keyword == "frame-header-size") {
            pSetting = &dictionary.nFrameHeaderSize;
        } else if (keyword == "packing-mode") {
            pSetting = &dictionary.nPackingMode;
            nSettingMax = 0xFF;
        }
        if (pSetting) {
            std::optional<std::uint64_t> nValue;
            // The order matters: the field count makes fields[1] exist, and the keyword is
            // recorded as set only after its value was accepted.
            if (fields.size() != 2 || !(nValue = Number(fields[1], nSettingMax)) ||
                !settings.insert(std::string(keyword)).second) {
                return fail(nLine);
            }
            *pSetting = static_cast<int>(*nValue);
        } else if (keyword == "diag") {
            std::optional<std::uint64_t> nId1;
            std::optional<std::uint64_t> nId2;
            if (fields.size() != 4 || !(nId1 = Number(fields[1], 0xFFFF)) ||
                !(nId2 = Number(fields[2], 0xFFFF))) {
                return fail(nLine);
            }
            // Both ids are at most 0xFFFF, so they cannot overlap: ID1 1 and ID2 2 give
            // 0x00010002.
            const std::uint32_t nKey = static_cast<std::uint32_t>(*nId1 << 16 | *nId2);
            // The set of names is shared with the gki lines, so a name used there is refused here
            // as well, and the other way round.
            if (dictionary.diagNames.count(nKey) || !names.insert(std::string(fields[3])).second) {
                return fail(nLine);
            }
            dictionary.diagNames[nKey] = std::string(fields[3]);
        } else if (keyword == "gki") {
            std::optional<std::uint64_t> nId;
            if (fields.size() != 3 || !(nId = Number(fields[1], 0xFFFFFFFF))) {
                return fail(nLine);
            }
            const std::uint32_t nSignal = static_cast<std::uint32_t>(*nId);
            if (dictionary.gkiNames.count(nSignal) ||
                !names.insert(std::string(fields[2])).second) {
                return fail(nLine);
            }
            dictionary.gkiNames[nSignal] = std::string(fields[2]);
        } else {
            return fail(nLine);
        }
    }
    return dictionary;
}
