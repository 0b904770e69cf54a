// The tidy CSV dialect's fields: a field is enclosed in double quotes only when it holds a
// comma, a double quote, a CR or an LF (a double quote inside is doubled); lines end in LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

void AppendTidyCsvField(std::string& strLine, std::string_view text);
// The fields separated by commas, and an LF.
void AppendTidyCsvLine(std::string& strLine, const std::vector<std::string_view>& fields);

// The most bytes the line of these fields can take, and the line written at p (returns its
// end): for writing straight into an output buffer.
std::size_t GetTidyCsvLineBound(const std::vector<std::string_view>& fields);
char* WriteTidyCsvLine(char* p, const std::vector<std::string_view>& fields);
