// The way in for tests to a job's table operations, which only the worker calls in a real
// conversion: start the table, start rows, place values, and write the CSV body into the
// job's output file, without a log.
#pragma once

#include <string>
#include <string_view>

#include "engine/ConversionJob.h"
#include "engine/sinks/CsvFileSink.h"

class CConversionJobTestAccess {
  public:
    // Builds the layout, the first row and the column names from the job's description.
    static void StartTable(CConversionJob& job) {
        job.StartFirstRow();
        job.BuildColumnNames();
    }
    static void AppendRow(CConversionJob& job) { job.AppendRow(); }
    static void PlaceValue(CConversionJob& job, std::string_view value, int nParam) {
        job.PlaceValue(value, nParam);
    }
    static void PlaceValues(CConversionJob& job, const CValueList& values, int nParam) {
        job.PlaceValues(values, nParam);
    }
    // Writes the column line and every row into job.m_outputFile, as the CSV sink does at
    // the end of a conversion.
    static void WriteBody(CConversionJob& job) {
        CTableReader table(job.m_columnNames, job.m_work.m_layout, job.m_rows, job.m_pCurrentRow);
        CCsvFileSink sink(job.m_outputFile);
        std::string strError;
        sink.WriteTable(table, strError);
    }
};
