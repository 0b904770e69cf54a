/*
 * Runs one decoded program through the reference table and then through the engine, once for each
 * way of keeping rows, and compares the results. RunReference gives the expected bytes, columns
 * and row count a single time, since they do not depend on the row keeping. RunEngine builds a new
 * job and output file on each call, so nothing carries over between the ways. Any mismatch leaves
 * through Fail, which ends the whole check at the first one and gives its text as the result.
 */
#include "fuzz/checks/CsvWriterCheck.h"

#include <memory>

#include "engine/ConversionJob.h"
#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/CsvProgram.h"
#include "fuzz/checks/CsvRecords.h"
#include "fuzz/checks/CsvReferenceTable.h"
#include "fuzz/checks/MemoryFile.h"
#include "tests/support/ConversionJobTestAccess.h"

namespace {

// Serves the failure messages only; the check itself compares the lists of names.
std::string Columns(const std::vector<std::string>& columns) {
    std::string str;
    for (const std::string& strColumn : columns) {
        str += (str.empty() ? "" : " ") + Printable(strColumn);
    }
    return str;
}

// The first line (split at CR LF) where the two differ, both ways round.
std::string FirstDifference(const std::string& strGot, const std::string& strExpected) {
    // Lines are counted at every CR LF, also one inside a quoted field. A value with a line end
    // therefore makes the line number run ahead of the record number.
    std::size_t nLine = 0;
    std::size_t a = 0;
    std::size_t b = 0;
    while (true) {
        std::size_t nEndA = strGot.find("\r\n", a);
        std::size_t nEndB = strExpected.find("\r\n", b);
        // Without a further line end the count is npos, which takes the rest of the text. The loop
        // then returns, so it ends even if one text is just the beginning of the other.
        std::string strA = strGot.substr(a, nEndA == std::string::npos ? nEndA : nEndA - a);
        std::string strB = strExpected.substr(b, nEndB == std::string::npos ? nEndB : nEndB - b);
        if (strA != strB || nEndA == std::string::npos || nEndB == std::string::npos) {
            return "line " + std::to_string(nLine + 1) + ": written " + Printable(strA) +
                   ", expected " + Printable(strB);
        }
        a = nEndA + 2;
        b = nEndB + 2;
        ++nLine;
    }
}

// How the engine keeps the finished rows: encoded until the body is written, or as CSV lines
// written straight into the file (rewritten in place at a widening, or moved to the spool at
// the first one), or spooled from the start.
struct CRowKeeping {
    const char* pName;
    CTextRows::Mode nMode;
    // Tells the two direct ways apart: the default amount lets lines be rewritten in place, and 0
    // has them moved to the spool. It is not used for encoded rows, as StartTextRows is not called
    // for them.
    std::uint64_t nRewriteBytes;
};
constexpr CRowKeeping kRowKeepings[] = {
    {"encoded rows", CTextRows::TEXT_ROWS_OFF, 0},
    {"lines rewritten in place", CTextRows::TEXT_ROWS_DIRECT, CTextRows::kDefaultRewriteBytes},
    {"lines moved to the spool", CTextRows::TEXT_ROWS_DIRECT, 0},
    {"spooled lines", CTextRows::TEXT_ROWS_SPOOLED, 0},
};

std::string RunEngine(const CCsvProgram& program, const CRowKeeping& keeping,
                      std::vector<std::string>& columns) {
    CConversionJob job(nullptr);
    job.m_nReferenceKind = program.nReferenceKind;
    for (const CCsvParam& param : program.params) {
        // Added in the program's order, because a step's nParam is an index into this list here
        // and into the same list in the reference table. Kind and the other arguments are fixed,
        // since the reference knows only name, group and display name.
        job.m_selectedParams.push_back(std::make_unique<CExportParam>(
            param.strGroup, MSG_KIND_DIAG, param.strName, "", "", 0, 1, false, param.strDisplay));
    }
    CConversionJobTestAccess::StartTable(job);
    CMemoryFile output;
    if (!job.m_outputFile.Open(output.GetPath())) {
        Fail("cannot open the output file: " + job.m_outputFile.GetErrorText());
    }
    // Comes after the table is started and the output file is open, because direct lines go
    // straight into that file, and before the first step, so that all the program's rows are kept
    // the chosen way.
    if (keeping.nMode != CTextRows::TEXT_ROWS_OFF) {
        CConversionJobTestAccess::StartTextRows(job, keeping.nMode, keeping.nRewriteBytes);
    }
    CValueList values;
    for (const CCsvStep& step : program.steps) {
        const int nParam = static_cast<int>(step.nParam);
        switch (step.nKind) {
            case CSV_STEP_START_ROW:
                CConversionJobTestAccess::AppendRow(job);
                break;
            case CSV_STEP_SET_REFERENCE:
                // Cell 0 is the reference cell. The current row is taken from the job at each
                // step, since earlier steps can have changed it.
                job.m_pCurrentRow->SetValue(0, step.values[0]);
                break;
            case CSV_STEP_PLACE_VALUE:
                CConversionJobTestAccess::PlaceValue(job, step.values[0], nParam);
                break;
            case CSV_STEP_PLACE_VALUES:
                // The list is shared by all steps, so it must be emptied or the values of an
                // earlier step would be placed again.
                values.Clear();
                for (const std::string& strValue : step.values) {
                    values.Append(strValue);
                }
                CConversionJobTestAccess::PlaceValues(job, values, nParam);
                break;
        }
    }
    // Taken after the last step, because placing several values can widen the columns at any step.
    columns = job.m_columnNames;
    CConversionJobTestAccess::WriteBody(job);
    // The file is closed before it is read back, and a failure reported by the close ends the
    // check here instead of showing up as a difference in the body.
    if (!job.m_outputFile.Close()) {
        Fail("the output file failed: " + job.m_outputFile.GetErrorText());
    }
    return output.Read();
}

std::string RunReference(const CCsvProgram& program, std::vector<std::string>& columns,
                         std::size_t& nRows) {
    CReferenceTable table(program.strReferenceName, program.params);
    // The column names are read from the cells of the first row, so that row must exist before
    // BuildColumnNames.
    table.StartFirstRow();
    table.BuildColumnNames();
    for (const CCsvStep& step : program.steps) {
        switch (step.nKind) {
            case CSV_STEP_START_ROW:
                table.StartRow();
                break;
            case CSV_STEP_SET_REFERENCE:
                table.SetReference(step.values[0]);
                break;
            case CSV_STEP_PLACE_VALUE:
                table.PlaceValue(step.values[0], step.nParam);
                break;
            case CSV_STEP_PLACE_VALUES:
                table.PlaceValues(step.values, step.nParam);
                break;
        }
    }
    columns = table.GetColumnNames();
    // The count cannot be told from the start steps alone: there is a first row before any step,
    // and a value that finds no free cell adds another.
    nRows = table.GetRowCount();
    return table.WriteBody();
}

}  // namespace

std::string CheckCsvWriter(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        const CCsvProgram program = DecodeCsvProgram(pData, nSize);
        std::vector<std::string> expectedColumns;
        std::size_t nRows = 0;
        const std::string strExpected = RunReference(program, expectedColumns, nRows);
        for (const CRowKeeping& keeping : kRowKeepings) {
            std::vector<std::string> columns;
            const std::string strWritten = RunEngine(program, keeping, columns);
            const std::string strProgram = "\nwith " + std::string(keeping.pName) +
                                           ", program: " + DescribeCsvProgram(program);

            // The form of the body is tested before its content, so a broken quote or line end is
            // reported as such and not as a mere difference.
            std::optional<std::vector<CCsvRecord>> records = SplitCsvRecords(strWritten);
            if (!records) {
                Fail("the written body is not well-formed CSV" + strProgram);
            }
            // The extra record is the line of column names: a program without steps has one row
            // and must give two records.
            if (records->size() != 1 + nRows) {
                Fail("the body has " + std::to_string(records->size()) + " lines for " +
                     std::to_string(nRows) + " rows" + strProgram);
            }
            // Rows finished before a widening need the new fields too. When three values turn
            // column A into A1, A2 and A3, an earlier row must also have a field for each.
            for (std::size_t i = 0; i < records->size(); ++i) {
                if ((*records)[i].size() != columns.size()) {
                    Fail("line " + std::to_string(i + 1) + " has " +
                         std::to_string((*records)[i].size()) + " fields for " +
                         std::to_string(columns.size()) + " columns" + strProgram);
                }
            }
            // A wrong column also changes the body, so the columns are compared first and reported
            // by name.
            if (columns != expectedColumns) {
                Fail("columns " + Columns(columns) + "\nexpected " + Columns(expectedColumns) +
                     strProgram);
            }
            // The last test is byte for byte, so it also catches wrong values and values in the
            // wrong row or column, which the counts above let through.
            if (strWritten != strExpected) {
                Fail("body differs at " + FirstDifference(strWritten, strExpected) + "\ncolumns " +
                     Columns(columns) + strProgram);
            }
        }
    });
}
