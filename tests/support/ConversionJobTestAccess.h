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
    // Keeps the finished rows as CSV lines from here on, in that mode (straight into the
    // output file after its column line, or spooled), rewriting at most nRewriteBytes of
    // lines in place at a widening; encoded in the spool as before when no template can
    // write the layout's rows. Returns the mode taken.
    static CTextRows::Mode StartTextRows(CConversionJob& job, CTextRows::Mode nMode,
                                         std::uint64_t nRewriteBytes) {
        if (!CRowTemplate::CanWriteRowsAsText(job.m_work.m_layout)) {
            nMode = CTextRows::TEXT_ROWS_OFF;
        }
        job.m_work.m_textRows.Start(nMode, job.m_columnNames, job.m_work.m_layout,
                                    job.m_work.m_nColumnsVersion, job.m_outputFile, job.m_rows);
        job.m_work.m_textRows.SetRewriteBytes(nRewriteBytes);
        return nMode;
    }
    // The job's conversions keep their rows encoded in the spool, as any other sink has them.
    static void KeepRowsEncoded(CConversionJob& job) { job.m_bTextRows = false; }
    // The job's conversions write their lines into the spool, also into a regular file.
    static void SpoolLines(CConversionJob& job) { job.m_bSpoolTextRows = true; }
    // The job's large logs go through the pipeline of three threads, never to workers that
    // convert parts of the log.
    static void UsePipeline(CConversionJob& job) { job.m_bRangesAllowed = false; }
    // A widening of the job's conversions rewrites at most that many bytes of lines in place.
    static void SetRewriteBytes(CConversionJob& job, std::uint64_t nBytes) {
        job.m_nTextRowsRewriteBytes = nBytes;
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
        if (job.m_work.m_textRows.IsOn()) {
            job.m_work.m_textRows.EndRows(job.m_columnNames, job.m_work.m_layout,
                                          job.m_work.m_nColumnsVersion);
        }
        CTableReader table(job.m_columnNames, job.m_work.m_layout, job.m_rows, job.m_pCurrentRow);
        if (job.m_work.m_textRows.IsOn()) {
            table.SetTextRows(job.m_work.m_textRows);
        }
        CCsvFileSink sink(job.m_outputFile);
        std::string strError;
        sink.WriteTable(table, strError);
    }
};
