// The text of a CSV field between its double quotes, as every field of the CSV file is
// written: a double quote doubled, a line feed written as CR LF, the text ending at its first
// zero byte.
#pragma once

#include <cstddef>

// Writes the text at pOut, which has room for twice its length; returns the end.
inline char* PutCsvFieldText(char* pOut, const char* pText, std::size_t nLength) {
    const char* const pEnd = pText + nLength;
    for (; pText < pEnd; ++pText) {
        const char c = *pText;
        if (c == '"') {
            *pOut++ = '"';
            *pOut++ = '"';
        } else if (c == '\n') {
            *pOut++ = '\r';
            *pOut++ = '\n';
        } else if (c == '\0') {
            break;
        } else {
            *pOut++ = c;
        }
    }
    return pOut;
}
