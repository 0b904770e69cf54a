/*
 * Splits CSV text into records and fields, and writes single fields back. One parser walks the
 * text with a position and a line counter that its steps share, each step leaving the position on
 * the next character to look at. An accepted field ends at a comma, a line break or the end of the
 * text, and ParseRecord tells from that whether the record goes on.
 */
#include "tools/catalogue/Csv.h"

namespace {

class CCsvParser {
  public:
    explicit CCsvParser(const std::string& strText) : m_strText(strText) {
        if (m_strText.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            m_nPos = 3;
        }
    }

    std::vector<CCsvRecord> Parse() {
        std::vector<CCsvRecord> records;
        while (!AtEnd()) {
            if (AtLineBreak()) {
                SkipLineBreak();
                continue;
            }
            records.push_back(ParseRecord());
        }
        return records;
    }

  private:
    bool AtEnd() const { return m_nPos >= m_strText.size(); }

    bool AtLineBreak() const {
        // A CR counts only with an LF behind it; a lone CR is ordinary field text.
        return !AtEnd() && (m_strText[m_nPos] == '\n' ||
                            (m_strText[m_nPos] == '\r' && m_nPos + 1 < m_strText.size() &&
                             m_strText[m_nPos + 1] == '\n'));
    }

    // Call only while AtLineBreak() holds: a CR is then known to be followed by its LF, so two
    // characters can be skipped.
    void SkipLineBreak() {
        m_nPos += m_strText[m_nPos] == '\r' ? 2 : 1;
        ++m_nLine;
    }

    CCsvRecord ParseRecord() {
        CCsvRecord record;
        record.m_nLine = m_nLine;
        for (;;) {
            // The field is read before the end is tested, so "a," yields two fields, the second
            // one empty.
            record.m_fields.push_back(ParseField());
            if (AtEnd()) {
                break;
            }
            if (AtLineBreak()) {
                SkipLineBreak();
                break;
            }
            ++m_nPos;  // the comma
        }
        return record;
    }

    CCsvField ParseField() {
        CCsvField field;
        if (!AtEnd() && m_strText[m_nPos] == '"') {
            field.m_bQuoted = true;
            ParseQuoted(field.m_strText);
            return field;
        }
        while (!AtEnd() && m_strText[m_nPos] != ',' && !AtLineBreak()) {
            if (m_strText[m_nPos] == '"') {
                throw CCsvError(m_nLine,
                                "a double quote inside a field that does not start with one; "
                                "enclose the whole field in double quotes and double the quote "
                                "inside it.");
            }
            field.m_strText += m_strText[m_nPos++];
        }
        return field;
    }

    void ParseQuoted(std::string& strOut) {
        // m_nLine moves on with line breaks inside the field, so the starting line is saved for
        // the missing-quote error.
        const std::int32_t nStartLine = m_nLine;
        ++m_nPos;  // the opening quote
        for (;;) {
            if (AtEnd()) {
                throw CCsvError(nStartLine,
                                "a quoted field starts here and its closing double quote is "
                                "missing.");
            }
            const char c = m_strText[m_nPos++];
            if (c == '"') {
                // A doubled quote stands for one: "a""b" is read as a"b, and the quote after b
                // ends the field.
                if (!AtEnd() && m_strText[m_nPos] == '"') {
                    strOut += '"';
                    ++m_nPos;
                    continue;
                }
                break;
            }
            // Counting LF alone counts a CR LF once; both characters stay in the field's text.
            if (c == '\n') {
                ++m_nLine;
            }
            strOut += c;
        }
        if (!AtEnd() && m_strText[m_nPos] != ',' && !AtLineBreak()) {
            throw CCsvError(m_nLine, "unexpected text after the closing double quote of a field.");
        }
    }

    // A reference, so the text must outlive the parser.
    const std::string& m_strText;
    std::size_t m_nPos = 0;
    std::int32_t m_nLine = 1;
};

}  // namespace

std::vector<CCsvRecord> ParseCsv(const std::string& strText) {
    return CCsvParser(strText).Parse();
}

std::string FormatCsvField(const std::string& strText, bool bQuote) {
    if (!bQuote && strText.find_first_of(",\"\r\n") == std::string::npos) {
        return strText;
    }
    std::string strField = "\"";
    for (char c : strText) {
        // Doubles each inner quote, the reverse of ParseQuoted: a"b is written as "a""b".
        if (c == '"') {
            strField += '"';
        }
        strField += c;
    }
    strField += '"';
    return strField;
}
