/*
 * Carries finished CSV lines over to a changed column list without formatting their rows again.
 * MapColumns works out, for each new column, which old field it takes, and ComposeColumnMaps joins
 * two such maps so that lines can skip an intermediate list. RemapWholeLines applies a map to a
 * piece of text, copying fields with their quotes as they stand. Its caller passes the unconsumed
 * tail again with more text behind it.
 */
#include "engine/ColumnRemap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

CColumnMap MapColumns(const std::vector<std::string>& earlier,
                      const std::vector<std::string>& later, const CExportRowLayout& layout) {
    std::unordered_map<std::string_view, std::int32_t> earlierColumns;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        // A name that occurs twice keeps its first column, since emplace leaves an existing entry
        // alone.
        earlierColumns.emplace(earlier[i], static_cast<std::int32_t>(i));
    }
    std::unordered_set<std::string_view> cellNames;
    for (std::size_t nCell = 0; nCell < layout.GetCellCount(); ++nCell) {
        cellNames.insert(layout.GetName(nCell));
    }
    CColumnMap map(later.size(), -1);
    for (std::size_t i = 0; i < later.size(); ++i) {
        const std::string_view name = later[i];
        if (auto it = earlierColumns.find(name); it != earlierColumns.end()) {
            map[i] = it->second;
        } else if (!name.empty() && name.back() == '1') {
            const std::string_view own = name.substr(0, name.size() - 1);
            // With "Rx" at earlier column 3, a new "Rx1" maps to 3, but only if "Rx" is a cell of
            // the layout; any other column of that name leaves "Rx1" empty.
            if (auto itOwn = earlierColumns.find(own);
                itOwn != earlierColumns.end() && cellNames.count(own) != 0) {
                map[i] = itOwn->second;
            }
        }
    }
    return map;
}

CColumnMap ComposeColumnMaps(const CColumnMap& firstToSecond, const CColumnMap& secondToThird) {
    CColumnMap map(secondToThird.size(), -1);
    for (std::size_t i = 0; i < secondToThird.size(); ++i) {
        if (secondToThird[i] >= 0) {
            // A -1 in either map stays -1: {5, -1, 0} followed by {2, 1, -1} gives {0, -1, -1}.
            // Entries of the second map must be valid indexes into the first.
            map[i] = firstToSecond[static_cast<std::size_t>(secondToThird[i])];
        }
    }
    return map;
}

namespace {

[[noreturn]] void Damaged() {
    throw std::runtime_error("converted rows are damaged");
}

}  // namespace

std::size_t RemapWholeLines(std::string_view text, std::size_t nColumns, const CColumnMap& map,
                            std::string& strOut) {
    if (nColumns == 0) {
        if (!text.empty()) {
            Damaged();
        }
        return 0;
    }
    // Each field as it stands in the line, quotes included.
    std::vector<std::string_view> fields(nColumns);
    const char* const pStart = text.data();
    const char* const pEnd = pStart + text.size();
    const char* pLine = pStart;
    for (;;) {
        const char* p = pLine;
        for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
            // Reached at the first column when all lines are used up, and at a later one when the
            // text ends after a comma; either way only whole lines count.
            if (p == pEnd) {
                return static_cast<std::size_t>(pLine - pStart);
            }
            if (*p != '"') {
                Damaged();
            }
            const char* pField = p++;
            // The closing quote is the first one not doubled.
            for (;;) {
                const void* pQuote = std::memchr(p, '"', static_cast<std::size_t>(pEnd - p));
                if (!pQuote) {
                    return static_cast<std::size_t>(pLine - pStart);
                }
                p = static_cast<const char*>(pQuote) + 1;
                if (p == pEnd) {
                    // Either the closing quote or the first of a doubled one.
                    return static_cast<std::size_t>(pLine - pStart);
                }
                // A doubled quote is part of the text, so commas and line breaks inside a field
                // never end it.
                if (*p == '"') {
                    ++p;
                    continue;
                }
                break;
            }
            fields[nColumn] = std::string_view(pField, static_cast<std::size_t>(p - pField));
            const bool bLast = nColumn + 1 == nColumns;
            const std::size_t nSeparator = bLast ? 2 : 1;
            const std::size_t nLeft = static_cast<std::size_t>(pEnd - p);
            // Compares only the bytes that are there: a lone "\r" at the end passes and is then
            // treated as a cut line, while "\r" followed by anything but "\n" is damage.
            if (std::memcmp(p, bLast ? "\r\n" : ",", std::min(nLeft, nSeparator)) != 0) {
                Damaged();
            }
            if (nLeft < nSeparator) {
                return static_cast<std::size_t>(pLine - pStart);
            }
            p += nSeparator;
        }
        // Output starts only once the whole line has been checked, so a cut line leaves nothing in
        // strOut. The map {1, -1} turns "a","b" into "b","". Its entries must be below nColumns.
        for (std::size_t i = 0; i < map.size(); ++i) {
            if (i > 0) {
                strOut.push_back(',');
            }
            if (map[i] >= 0) {
                strOut.append(fields[static_cast<std::size_t>(map[i])]);
            } else {
                strOut.append("\"\"");
            }
        }
        strOut.append("\r\n");
        pLine = p;
    }
}
