// Splits CSV bytes into records of fields the way a reader that follows RFC 4180 does:
// fields enclosed in double quotes with "" for a quote inside, separated by commas, records
// ended by CR LF (a CR LF inside quotes belongs to the field).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CCsvRecord = std::vector<std::string>;

// The records, or none when the bytes are not such a file (a field without quotes,
// something after a closing quote, a quote left open, a last record without its CR LF).
std::optional<std::vector<CCsvRecord>> SplitCsvRecords(std::string_view bytes);
