#include "engine/sinks/TidyCsv.h"

void AppendTidyCsvField(std::string& strLine, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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
