/*
 * Builds CSV lines in two ways that share WriteField. The Append functions grow a string to the
 * worst-case size, write, then cut it back to the bytes used; WriteTidyCsvLine writes into memory
 * that the caller has sized with GetTidyCsvLineBound.
 */
#include "engine/sinks/TidyCsv.h"

#include <cstring>

namespace {

// Whether a character makes a field need quotes.
constexpr bool NeedsQuotes(char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

// Checks no bound: p needs room for 2 * text.size() + 2 bytes. Returns the end of what it wrote.
char* WriteField(char* p, std::string_view text) {
    bool bQuote = false;
    for (char c : text) {
        if (NeedsQuotes(c)) {
            bQuote = true;
            break;
        }
    }
    if (!bQuote) {
        // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
        if (!text.empty()) {
            std::memcpy(p, text.data(), text.size());
        }
        return p + text.size();
    }
    *p++ = '"';
    for (char c : text) {
        if (c == '"') {
            *p++ = '"';
        }
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

}  // namespace

void AppendTidyCsvField(std::string& strLine, std::string_view text) {
    const std::size_t nStart = strLine.size();
    strLine.resize(nStart + 2 * text.size() + 2);
    char* pEnd = WriteField(strLine.data() + nStart, text);
    strLine.resize(static_cast<std::size_t>(pEnd - strLine.data()));
}

std::size_t GetTidyCsvLineBound(const std::vector<std::string_view>& fields) {
    std::size_t nBound = 1;
    for (std::string_view field : fields) {
        // Every byte doubled, two enclosing quotes and a comma; the initial 1 is the LF. Fields of
        // 3 and 0 bytes give 1 + 9 + 3 = 13.
        nBound += 2 * field.size() + 3;
    }
    return nBound;
}

char* WriteTidyCsvLine(char* p, const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            *p++ = ',';
        }
        p = WriteField(p, fields[i]);
    }
    *p++ = '\n';
    return p;
}

void AppendTidyCsvLine(std::string& strLine, const std::vector<std::string_view>& fields) {
    const std::size_t nStart = strLine.size();
    strLine.resize(nStart + GetTidyCsvLineBound(fields));
    char* pEnd = WriteTidyCsvLine(strLine.data() + nStart, fields);
    strLine.resize(static_cast<std::size_t>(pEnd - strLine.data()));
}
