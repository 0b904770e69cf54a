// A job with an output sink hands it exactly the table that the CSV file would hold: the same
// rows, the same fields, and the raw reference value behind every reference text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ReferenceText.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Converts one generated log twice for each reference kind, first to a CSV file and then into a
// recording sink, and compares the two line by line. Both jobs get the same parameters, reference
// kind and time format, so the place the output goes to is the only setting that differs. The sink
// copies the job's description when it begins, rebuilds CSV lines from the table it is handed, and
// notes the result when it ends; the test reads these after the job has run. A second test lets
// the sink refuse to begin and checks what the job reports.
CExportParamList SampleParams() {
    CExportParamList params;
    params.push_back(Param("L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Physical Cell Id", 0, 2));
    params.push_back(Param("L1__MEAS__NEIGHBOUR_CELL_IND", MSG_KIND_DIAG, "Neighbour PCI", -1, -1,
                           "NeighbourPcis", "SampleFormatters"));
    params.push_back(Param("HAL__IPC__PLP_MSG0x01A3", MSG_KIND_DSP, "AGC Gain", 0, 2));
    params.push_back(Param("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Tx Power Index", 0, 1));
    return params;
}

// Keeps the table as CSV lines of its own (every field quoted, quotes doubled, CR LF) and the
// reference values, and what it was told.
class CRecordingSink : public IOutputSink {
  public:
    bool Begin(const COutputJobInfo& job, std::string& strError) override {
        m_info = job;
        // Counted now because pParams is a pointer and the test looks at the number after the job
        // has run; a null list counts as none.
        m_nParams = job.pParams ? job.pParams->size() : 0;
        if (m_bFailBegin) {
            strError = "no room for the table";
            return false;
        }
        return true;
    }
    bool WriteTable(CTableReader& table, std::string&) override {
        m_nRowCount = table.GetRowCount();
        std::string strLine;
        for (const std::string& strName : table.GetColumnNames()) {
            Field(strLine, strName);
        }
        m_lines.push_back(strLine);
        // A first pass counts the rows; the second keeps them.
        std::uint64_t nCounted = 0;
        while (table.NextRow()) {
            ++nCounted;
        }
        EXPECT_EQ(nCounted, m_nRowCount);
        // Without going back to the start, the second pass would find no rows and m_lines would
        // hold the column line alone.
        table.Rewind();
        while (table.NextRow()) {
            strLine.clear();
            for (std::size_t c = 0; c < table.GetColumnCount(); ++c) {
                Field(strLine, table.GetField(c));
            }
            m_lines.push_back(strLine);
            // The signed 64-bit element keeps -1 for "no reference" apart from the largest 32-bit
            // value, 4294967295.
            m_references.push_back(table.HasReference() ? std::int64_t{table.GetReference()} : -1);
        }
        return true;
    }
    bool End(ConversionResult nResult, std::string&) override {
        // Results are appended, not overwritten, so a second call would show up in the test's
        // comparison.
        m_results.push_back(nResult);
        return true;
    }

    bool m_bFailBegin = false;
    COutputJobInfo m_info;
    std::size_t m_nParams = 0;
    std::uint64_t m_nRowCount = 0;
    std::vector<std::string> m_lines;
    std::vector<std::int64_t> m_references;
    std::vector<ConversionResult> m_results;

  private:
    static void Field(std::string& strLine, std::string_view text) {
        // An empty line means that this is the first field. That holds even after an empty value,
        // because its two quotes are already in the line.
        if (!strLine.empty()) {
            strLine += ',';
        }
        strLine += '"';
        // The text is cut at its first zero byte; without one, find gives npos and substr keeps
        // the whole text. A value a"b becomes "a""b" with its outer quotes.
        for (char c : text.substr(0, text.find('\0'))) {
            strLine += c == '"' ? "\"\"" : c == '\n' ? "\r\n" : std::string(1, c);
        }
        strLine += '"';
    }
};

void Describe(CConversionJob& job, std::int32_t nReferenceKind) {
    job.m_selectedParams = SampleParams();
    job.m_nReferenceKind = nReferenceKind;
    job.m_nTimeFormat = TS_TESSALY_FAST;
}

TEST(OutputSink, GetsTheRowsAndFieldsOfTheCsvWithRawReferences) {
    CEngineApp app;
    std::string strLog = app.File("log.qlg");
    std::string strCommand =
        std::string("'") + OSTRELL_APP_DIR + "/ostrell-loggen' --dictionary '" + OSTRELL_APP_DIR +
        "/DB/MessageDictionary.txt' --messages 200000 " + "--seed 5 --output '" + strLog + "'";
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    for (std::int32_t nKind : {REF_MESSAGE_INDEX, REF_UE_TIME_STAMP, REF_SFN_DIAG}) {
        SCOPED_TRACE(nKind);
        CViewer viewer;
        CConversionJob csvJob(nullptr);
        Describe(csvJob, nKind);
        std::string strCsv = app.File("out.csv");
        // The three reference kinds share this file name, so the file of the round before is
        // removed and cannot be mistaken for the output of this one.
        std::remove(strCsv.c_str());
        csvJob.SetOutputPath(strCsv);
        ASSERT_EQ(RunJob(csvJob, viewer, strLog), CONVERT_OK);
        std::vector<std::string> body = CsvBody(ReadFileBytes(strCsv));
        // The job counts the rows under the column line.
        EXPECT_EQ(csvJob.GetWrittenRowCount() + 1, body.size());

        CRecordingSink sink;
        CConversionJob sinkJob(nullptr);
        Describe(sinkJob, nKind);
        sinkJob.SetOutputSink(&sink);
        // A path is set although a sink is in place, so that the check below can show that no file
        // is created there.
        std::string strUnused = app.File("unused.csv");
        sinkJob.SetOutputPath(strUnused);
        ASSERT_EQ(RunJob(sinkJob, viewer, strLog), CONVERT_OK);

        EXPECT_FALSE(std::filesystem::exists(strUnused));
        EXPECT_EQ(sink.m_results, std::vector<ConversionResult>{CONVERT_OK});
        EXPECT_EQ(sink.m_info.strLogFileName, "log.qlg");
        EXPECT_EQ(sink.m_nParams, 4u);
        // Also keeps the comparison from passing on two nearly empty tables.
        ASSERT_GT(body.size(), 1000u);
        ASSERT_EQ(sink.m_lines.size(), body.size());
        EXPECT_EQ(sink.m_nRowCount + 1, body.size());
        EXPECT_EQ(sinkJob.GetWrittenRowCount(), sink.m_nRowCount);
        for (std::size_t i = 0; i < body.size(); ++i) {
            ASSERT_EQ(sink.m_lines[i], body[i]) << "line " << i;
        }
        // The reference text of each row started by a message is that of its raw value.
        std::size_t nWithReference = 0;
        for (std::size_t i = 0; i < sink.m_references.size(); ++i) {
            if (sink.m_references[i] < 0) {
                continue;
            }
            ++nWithReference;
            char text[kReferenceTextSize];
            std::uint32_t nValue = static_cast<std::uint32_t>(sink.m_references[i]);
            std::size_t n = nKind == REF_MESSAGE_INDEX ? FormatDecimal(nValue, text)
                            : nKind == REF_SFN_DIAG
                                ? FormatSfn(nValue, text)
                                : FormatTimeStampText(nValue, TS_TESSALY_FAST, text);
            // Reference i belongs to body[i + 1], as body[0] is the column line. The n + 2
            // characters take in both quotes: for 12, n is 2 and the line must start with "12"
            // including its closing quote, so a longer number does not pass.
            ASSERT_EQ(body[i + 1].substr(0, n + 2), "\"" + std::string(text, n) + "\"") << i;
        }
        // Rows without a reference are skipped above, so this makes sure that the loop really
        // compared a good part of the table.
        EXPECT_GT(nWithReference, body.size() / 2);
        EXPECT_EQ(sink.m_references.front(), -1);  // the first row is started empty
    }
}

TEST(OutputSink, AFailedBeginEndsTheJobWithItsReasonAndWritesNothing) {
    CEngineApp app;
    std::string strLog = app.File("small.qlg");
    WriteLog(strLog, {Message(1, DiagMessage(0x0101, 0x0001, {1, 2}))});
    CRecordingSink sink;
    sink.m_bFailBegin = true;
    CConversionJob job(nullptr);
    Describe(job, REF_MESSAGE_INDEX);
    job.SetOutputSink(&sink);
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_ERRORS);
    EXPECT_EQ(job.GetOutputSinkError(), "no room for the table");
    // A sink that refused to begin is still told the end, once, with the error result.
    EXPECT_EQ(sink.m_results, std::vector<ConversionResult>{CONVERT_ERRORS});
    // WriteTable stores the column line before it reads a row, so an empty list shows that it was
    // not called at all.
    EXPECT_TRUE(sink.m_lines.empty());
}

}  // namespace
