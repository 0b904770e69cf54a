/*
 * Turns one raw row into the record it must be stored as, or into nothing, with simple passes over
 * the strings and no shared state. AcceptCatalogueRow trims four fields first, so the white space
 * test, the kind lookup and the shape test all work on trimmed text. The kind must be settled
 * before HasGroupNameShape runs, because the shape demanded depends on it. The first rule that
 * fails ends the work with no record.
 */
#include "fuzz/checks/CatalogueRowReference.h"

namespace {

// Moves both ends inwards. In a text of only white space nBegin reaches nEnd, so the second loop
// does not run and the result is empty.
std::string Trimmed(const std::string& str) {
    std::size_t nBegin = 0;
    std::size_t nEnd = str.size();
    while (nBegin < nEnd && IsCatalogueWhiteSpace(str[nBegin])) {
        ++nBegin;
    }
    while (nEnd > nBegin && IsCatalogueWhiteSpace(str[nEnd - 1])) {
        --nEnd;
    }
    return str.substr(nBegin, nEnd - nBegin);
}

// Only the letters of a are raised to upper case, so b must be given in upper case. Both texts
// must end together: "DIA" and "DIAGX" both differ from "DIAG".
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != b[i]) {
            return false;
        }
    }
    return i == a.size() && !b[i];
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Position of the first "__" at or after nFrom, or npos.
std::size_t Separator(const std::string& str, std::size_t nFrom) {
    // Written as i + 1 < size because size - 1 would wrap round for an empty text. A start past
    // the end finds nothing.
    for (std::size_t i = nFrom; i + 1 < str.size(); ++i) {
        if (str[i] == '_' && str[i + 1] == '_') {
            return i;
        }
    }
    return std::string::npos;
}

std::size_t Find(const std::string& str, const char* pNeedle, std::size_t nFrom) {
    return nFrom > str.size() ? std::string::npos : str.find(pNeedle, nFrom);
}

}  // namespace

bool IsCatalogueWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool HoldsWhiteSpace(const std::string& str) {
    for (char c : str) {
        if (IsCatalogueWhiteSpace(c)) {
            return true;
        }
    }
    return false;
}

bool HasGroupNameShape(const std::string& strName, std::int32_t nKind) {
    if (nKind == 1) {
        return true;  // GKI: any name
    }
    // For "A__B__C0x1F" b is 1, c is 4 and the id is sought from 7, where "0x" stands.
    // "A__B__0x1F" is refused for DSP, as its "0x" begins at 6, before the search starts.
    const std::size_t b = Separator(strName, 0);
    if (b == std::string::npos) {
        return false;
    }
    // The second separator begins at least three characters after the first begins.
    const std::size_t c = Separator(strName, b + 3);
    if (c == std::string::npos) {
        return false;
    }
    if (nKind == 0) {
        return true;  // DIAG
    }
    // DSP: a hexadecimal id, found from three characters after the second separator's start
    // ("0x" first, "0X" only when there is no "0x"), running to the end of the name.
    std::size_t x = Find(strName, "0x", c + 3);
    if (x == std::string::npos) {
        x = Find(strName, "0X", c + 3);
    }
    if (x == std::string::npos) {
        return false;
    }
    // The first "0x" found is the one that counts, so any later character that is not a
    // hexadecimal digit, even the x of another "0x", refuses the name.
    for (std::size_t i = x + 2; i < strName.size(); ++i) {
        if (!IsHexDigit(strName[i])) {
            return false;
        }
    }
    return true;
}

std::optional<CCatalogueRecord> AcceptCatalogueRow(const CCatalogueRow& row) {
    CCatalogueRecord record;
    record.strGroupName = Trimmed(row.strGroupName);
    const std::string strType = Trimmed(row.strMessageType);
    record.strFuncName = Trimmed(row.strFuncName);
    record.strDllName = Trimmed(row.strDllName);
    // After trimming only inner white space can be left, so " DIAG " passes and "DI AG" does not.
    if (HoldsWhiteSpace(record.strGroupName) || HoldsWhiteSpace(strType) ||
        HoldsWhiteSpace(record.strFuncName) || HoldsWhiteSpace(record.strDllName)) {
        return std::nullopt;
    }
    if (EqualsIgnoringCase(strType, "DIAG")) {
        record.nKind = 0;
    } else if (EqualsIgnoringCase(strType, "GKI")) {
        record.nKind = 1;
    } else if (EqualsIgnoringCase(strType, "DSP")) {
        record.nKind = 2;
    } else {
        return std::nullopt;
    }
    if (!HasGroupNameShape(record.strGroupName, record.nKind)) {
        return std::nullopt;
    }
    // Tested on the trimmed names, so a library name of blanks counts as absent. Without a
    // function, -1 marks a number as not given, while 0 is a given value.
    record.bUseFunction = !record.strDllName.empty() && !record.strFuncName.empty();
    if (!record.bUseFunction && (row.nOffset == -1 || row.nSize == -1)) {
        return std::nullopt;
    }
    // The parameter and display names are copied as they came, neither trimmed nor tested for
    // white space.
    record.strParameterName = row.strParameterName;
    record.nOffset = row.nOffset;
    record.nSize = row.nSize;
    record.strDisplayName = row.strDisplayName;
    return record;
}
