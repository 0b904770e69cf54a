/*
 * Reads the bytes once from left to right with one index, in nested loops for records, fields and
 * characters, and gives up at the first byte that does not fit. Empty input gives an empty list,
 * not a failure.
 */
#include "fuzz/checks/CsvRecords.h"

std::optional<std::vector<CCsvRecord>> SplitCsvRecords(std::string_view bytes) {
    std::vector<CCsvRecord> records;
    std::size_t i = 0;
    while (i < bytes.size()) {
        CCsvRecord record;
        while (true) {
            // Also reached after a comma, so a comma must be followed by another quoted field.
            if (i >= bytes.size() || bytes[i] != '"') {
                return std::nullopt;
            }
            ++i;
            std::string strField;
            while (true) {
                if (i >= bytes.size()) {
                    return std::nullopt;
                }
                if (bytes[i] == '"') {
                    // A doubled quote is one quote of the field: "a""b" in the bytes gives a"b.
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        strField += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                strField += bytes[i++];
            }
            record.push_back(std::move(strField));
            if (i < bytes.size() && bytes[i] == ',') {
                ++i;
                continue;
            }
            if (bytes.substr(i, 2) == "\r\n") {
                i += 2;
                break;
            }
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    return records;
}
