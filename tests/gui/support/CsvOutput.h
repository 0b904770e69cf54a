// Reading back a converted CSV file: its lines (ended by CR LF), the column line, the first
// row (which a job starts with; it gets values only from a message whose first parameter
// gives none, so it is usually empty), and the first field (the reference) of every other
// row.
#pragma once

#include <QStringList>
#include <string>

struct CCsvOutput {
    // Every line of the file, without its CR LF.
    QStringList m_lines;
    // The fields of the column line, without their quotes; empty when there is none.
    QStringList m_columns;
    // The fields of the first row after the column line.
    QStringList m_firstRow;
    // The first field of every further row, without its quotes.
    QStringList m_references;
};

CCsvOutput ReadCsvOutput(const std::string& strPath);
