// Comma-separated values as RFC 4180 writes them: fields separated by commas, records by line
// breaks (LF or CR LF), a field that holds a comma, a double quote or a line break enclosed in
// double quotes with inner quotes doubled. The reader also keeps whether each field was
// quoted, so that an unquoted NULL can mean "no value" while "NULL" stays a text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A malformed file: the 1-based line where the fault was found and what it is.
class CCsvError : public std::runtime_error {
  public:
    CCsvError(std::int32_t nLine, const std::string& strMessage)
        : std::runtime_error(strMessage), m_nLine(nLine) {}

    std::int32_t GetLine() const { return m_nLine; }

  private:
    std::int32_t m_nLine;
};

struct CCsvField {
    std::string m_strText;
    bool m_bQuoted = false;
};

struct CCsvRecord {
    std::int32_t m_nLine = 0;  // the line on which the record starts
    std::vector<CCsvField> m_fields;
};

// All records of a CSV text. A leading UTF-8 byte order mark and empty lines are skipped.
// Throws CCsvError for a quoted field that is not closed, a character other than a comma or a
// line break after a closing quote, or a double quote inside an unquoted field.
std::vector<CCsvRecord> ParseCsv(const std::string& strText);

// One field as written: enclosed in double quotes when bQuote is set or the text needs it.
std::string FormatCsvField(const std::string& strText, bool bQuote);
