#include "engine/sinks/TidyCsv.h"

namespace {

// Whether a character makes a field need quotes.
constexpr bool NeedsQuotes(char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

}  // namespace

void AppendTidyCsvField(std::string& strLine, std::string_view text) {
    bool bQuote = false;
    for (char c : text) {
        if (NeedsQuotes(c)) {
            bQuote = true;
            break;
        }
    }
    if (!bQuote) {
        strLine.append(text);
        return;
    }
    strLine += '"';
    for (char c : text) {
        if (c == '"') {
            strLine += '"';
        }
        strLine += c;
    }
    strLine += '"';
}
void AppendTidyCsvLine(std::string& strLine, const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            strLine += ',';
        }
        AppendTidyCsvField(strLine, fields[i]);
    }
    strLine += '\n';
}
