/*
 * Splits a converted file into lines and gives the quoted ones a meaning by their position among
 * themselves. Lines that don't start with a quote stay in m_lines but are not counted.
 */
#include "tests/gui/support/CsvOutput.h"

#include "tests/support/TempDir.h"

namespace {

// The fields of a line in which every field is quoted and no field holds a quote.
QStringList SplitQuotedLine(const QString& line) {
    // The line "a","b" splits into "a and b", and the two outer quotes are then removed. With a
    // single field, first and last are the same string and it loses both.
    QStringList fields = line.split(QStringLiteral("\",\""));
    if (!fields.isEmpty()) {
        fields.first().remove(0, 1);
        fields.last().chop(1);
    }
    return fields;
}

}  // namespace

CCsvOutput ReadCsvOutput(const std::string& strPath) {
    CCsvOutput output;
    const QString text = QString::fromLocal8Bit(ReadFileBytes(strPath).c_str());
    output.m_lines = text.split(QStringLiteral("\r\n"));
    // The CR LF that ends the file leaves an empty piece behind it, which is not a line.
    if (!output.m_lines.isEmpty() && output.m_lines.last().isEmpty()) {
        output.m_lines.removeLast();
    }
    int nQuotedLine = 0;
    for (const QString& line : output.m_lines) {
        if (!line.startsWith(QLatin1Char('"'))) {
            continue;
        }
        const QStringList fields = SplitQuotedLine(line);
        switch (nQuotedLine++) {
            case 0:
                output.m_columns = fields;
                break;
            case 1:
                output.m_firstRow = fields;
                break;
            default:
                output.m_references.append(fields.value(0));
                break;
        }
    }
    return output;
}
