// What the viewer shows of one log record: its index, record type, message kind, the
// message's name from the dictionary, UE time stamp, SFN, data length and first data bytes.
// Fields that the record's bytes do not hold stay empty.
#pragma once

#include <QString>

struct CLogMessage;

enum RecordColumn {
    RECORD_COLUMN_INDEX,
    RECORD_COLUMN_TYPE,
    RECORD_COLUMN_KIND,
    RECORD_COLUMN_MESSAGE,
    RECORD_COLUMN_TIME_STAMP,
    RECORD_COLUMN_SFN,
    RECORD_COLUMN_LENGTH,
    RECORD_COLUMN_DATA,
    RECORD_COLUMN_COUNT,
};

struct CRecordDescription {
    QString m_columns[RECORD_COLUMN_COUNT];
};

// The column titles.
QString GetRecordColumnTitle(int nColumn);

// How many data bytes the data column shows.
constexpr int kRecordDataBytesShown = 16;

// Describes a record; names come from the process's shared decoder.
CRecordDescription DescribeRecord(const CLogMessage& message);
