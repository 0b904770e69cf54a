// The tidy CSV dialect's fields: a field is enclosed in double quotes only when it holds a
// comma, a double quote, a CR or an LF (a double quote inside is doubled); lines end in LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

void AppendTidyCsvField(std::string& strLine, std::string_view text);
// The fields separated by commas, and an LF.
void AppendTidyCsvLine(std::string& strLine, const std::vector<std::string_view>& fields);
