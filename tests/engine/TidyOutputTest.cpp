// The tidy table: the CSV dialect's quoting, the tidy CSV of a generated log against the
// default CSV of the same job, its JSON description, and how it replaces earlier files.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/NumericReference.h"
#include "engine/sinks/JobFacts.h"
#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/SqliteTableSink.h"
#include "engine/sinks/TidyCsv.h"
#include "engine/sinks/TidyCsvSink.h"
#include "tests/engine/TableOutputSupport.h"

namespace {

TEST(TidyCsv, QuotesOnlyWhatRfc4180Needs) {
    // Spaces alone need no quotes; a comma, a quote, a line feed or a carriage return does. A
    // field that is one quote becomes four: two around it and two for the doubled quote.
    const struct {
        std::string strText;
        std::string strField;
    } cases[] = {
        {"", ""},
        {"0x1A", "0x1A"},
        {" spaced ", " spaced "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& c : cases) {
        std::string strLine;
        AppendTidyCsvField(strLine, c.strText);
        EXPECT_EQ(strLine, c.strField) << c.strText;
        // What the field holds comes back whole.
        EXPECT_EQ(ReadCsvRecords(strLine + "\n"), CCsvRecords{{c.strText}}) << c.strText;
    }
    // The empty middle field stays as two adjacent commas, and the line ends in LF alone.
    std::string strLine;
    AppendTidyCsvLine(strLine, {"1", "", "a,b"});
    EXPECT_EQ(strLine, "1,,\"a,b\"\n");
}

// The text of the reference as the default CSV shows it, from the tidy table's count.
std::string ReferenceTextOfCount(const std::string& strCount, std::int32_t nKind,
                                 std::int32_t nTimeFormat) {
    // Comparing goes from count to text, so the count has to carry enough to rebuild what the
    // default CSV prints.
    return FormatLimitText(static_cast<std::uint32_t>(std::stoul(strCount)), nKind, nTimeFormat);
}

// One reference setting and the columns it must give. The number of names is also the number of
// leading columns the test skips before it compares parameter values.
struct CTidyCase {
    std::int32_t nKind;
    std::int32_t nTimeFormat;
    std::vector<std::string> referenceNames;
};

TEST(TidyCsvSink, HoldsTheDefaultCsvsValuesWithTheReferenceAsNumbers) {
    CEngineApp app;
    const std::string strLog = app.File("drive test.qlg");
    GenerateLog(strLog, 150000, 11);
    // The fast and slow clocks give a count and a seconds column. Ticks give a count only, and the
    // message index and SFN stay one column each.
    const CTidyCase cases[] = {
        {REF_MESSAGE_INDEX, TS_TESSALY_FAST, {"Message Index"}},
        {REF_SFN_DIAG, TS_TESSALY_FAST, {"SFN"}},
        {REF_UE_TIME_STAMP,
         TS_TESSALY_FAST,
         {"UE Time Stamp (Fast) count", "UE Time Stamp (Fast) seconds"}},
        {REF_UE_TIME_STAMP,
         TS_TESSALY_SLOW,
         {"UE Time Stamp (Slow) count", "UE Time Stamp (Slow) seconds"}},
        {REF_UE_TIME_STAMP, TS_TICKS, {"UE Time Stamp (Ticks) count"}},
    };
    for (const CTidyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nKind << "/" << c.nTimeFormat);
        const CCsvRecords expected = ConvertToDefaultCsv(app, c.nKind, c.nTimeFormat, strLog);
        // Guards the comparison below against passing on a nearly empty conversion, and makes
        // expected[0] valid to read.
        ASSERT_GT(expected.size(), 1000u);

        const std::string strTidy = app.File("tidy.csv");
        CTidyCsvSink sink(strTidy);
        CConversionJob job(nullptr);
        DescribeTableJob(job, c.nKind, c.nTimeFormat);
        job.SetOutputSink(&sink);
        CViewer viewer;
        ASSERT_EQ(RunJob(job, viewer, strLog), CONVERT_OK) << job.GetOutputSinkError();

        const std::string strBytes = ReadFileBytes(strTidy);
        // Checked on the raw bytes because ReadCsvRecords accepts CR LF as well and would hide the
        // difference.
        ASSERT_EQ(strBytes.find('\r'), std::string::npos);
        const CCsvRecords tidy = ReadCsvRecords(strBytes);
        const std::size_t nRef = c.referenceNames.size();
        // The header: the reference columns, then the parameter columns as the table has them.
        std::vector<std::string> header = c.referenceNames;
        // The default CSV has exactly one reference column, so its parameter columns start at
        // index 1 whatever nRef is.
        header.insert(header.end(), expected[0].begin() + 1, expected[0].end());
        ASSERT_EQ(tidy[0], header);

        // The two tables are walked with separate positions, since the tidy one lacks some rows.
        // Both start at 1, past the header.
        std::size_t nTidy = 1;
        std::size_t nWithReference = 0;
        for (std::size_t i = 1; i < expected.size(); ++i) {
            const std::vector<std::string>& row = expected[i];
            // The reference counts here too: a row with a reference but no values is still
            // expected in the tidy table.
            bool bAllEmpty = true;
            for (const std::string& strField : row) {
                bAllEmpty = bAllEmpty && strField.empty();
            }
            if (bAllEmpty) {
                continue;  // left out of the tidy table
            }
            ASSERT_LT(nTidy, tidy.size());
            const std::vector<std::string>& got = tidy[nTidy++];
            // One default reference field is replaced by nRef fields. A default row of 6 fields
            // becomes 7 when the clock gives both count and seconds.
            ASSERT_EQ(got.size(), row.size() - 1 + nRef) << "row " << i;
            EXPECT_EQ(std::vector<std::string>(got.begin() + nRef, got.end()),
                      std::vector<std::string>(row.begin() + 1, row.end()))
                << "row " << i;
            // A row may hold values without a reference, and then every reference column must be
            // empty, not zero. Leaving here also keeps std::stoul away from an empty string, on
            // which it throws.
            if (row[0].empty()) {
                for (std::size_t r = 0; r < nRef; ++r) {
                    EXPECT_EQ(got[r], "") << "row " << i;
                }
                continue;
            }
            ++nWithReference;
            ASSERT_EQ(ReferenceTextOfCount(got[0], c.nKind, c.nTimeFormat), row[0]) << "row " << i;
            // Two reference columns mean count and seconds. The seconds are formatted again from
            // the count in the same row, so the two columns cannot disagree unnoticed.
            if (nRef == 2) {
                char seconds[kNumericReferenceTextSize];
                const std::uint32_t nCount = static_cast<std::uint32_t>(std::stoul(got[0]));
                EXPECT_EQ(got[1], std::string(seconds, FormatTimeStampSeconds(nCount, c.nTimeFormat,
                                                                              seconds)));
            }
        }
        // Each default row that is not empty took one tidy row, so a position short of the end
        // means the tidy table has rows the default CSV lacks.
        EXPECT_EQ(nTidy, tidy.size());
        // Without this, a log whose rows mostly lack a reference would pass while hardly testing
        // the reference columns.
        EXPECT_GT(nWithReference, expected.size() / 2);
    }
}

TEST(TidyCsvSink, DescribesTheLogAndTheJobInJsonBesideTheTable) {
    CEngineApp app;
    const std::string strLog = app.File("cells.qlg");
    // The expected table puts 6500000 counts at 2 seconds and 9750000 at 3, which is 3250000
    // counts a second. The header text has a comma and quotes so that its escaping in the JSON is
    // tested too.
    WriteLog(strLog,
             {Message(1, DiagMessage(0x0101, 0x0001, {7, 0}, 6500000)),
              Message(2, DiagMessage(0x0101, 0x0001, {8, 0}, 9750000))},
             "Header, \"quoted\"", "UE 2.5");
    const std::string strTidy = app.File("cells.csv");
    CTidyCsvSink sink(strTidy);
    CConversionJob job(nullptr);
    DescribeTableJob(job, REF_UE_TIME_STAMP, TS_TESSALY_FAST);
    // The start limit is 1 second, before both messages, so it shows in the description without
    // removing a row. No end limit is set, which is why the JSON must hold null there.
    job.m_bStartLimit = 1;
    job.m_nStartLimit = 3250000;
    job.SetOutputSink(&sink);
    CViewer viewer;
    ASSERT_EQ(RunJob(job, viewer, strLog), CONVERT_OK) << job.GetOutputSinkError();

    // All four parameters keep their column although only the first has values, so "7" is followed
    // by three commas. Neighbour PCI has no number because nothing widened it.
    EXPECT_EQ(ReadFileBytes(strTidy),
              "UE Time Stamp (Fast) count,UE Time Stamp (Fast) seconds,Physical Cell Id,"
              "Neighbour PCI,AGC Gain,Tx Power Index\n"
              "6500000,2.0000000,7,,,\n"
              "9750000,3.0000000,8,,,\n");
    const nlohmann::json doc = nlohmann::json::parse(ReadFileBytes(strTidy + ".json"));
    EXPECT_EQ(doc["table"], "cells.csv");
    EXPECT_EQ(doc["log"]["file_name"], "cells.qlg");
    EXPECT_EQ(doc["log"]["header_text"], "Header, \"quoted\"");
    EXPECT_EQ(doc["log"]["ue_version"], "UE 2.5");
    EXPECT_EQ(doc["parameters"].size(), 4u);
    EXPECT_EQ(doc["parameters"][0]["message"], "L1__MEAS__SERVING_CELL_IND");
    EXPECT_EQ(doc["parameters"][0]["parameter"], "Physical Cell Id");
    // Entries follow the order of SampleTableParams, where index 2 is the AGC Gain of a DSP
    // message.
    EXPECT_EQ(doc["parameters"][2]["message_kind"], "DSP");
    EXPECT_EQ(doc["reference"]["name"], "UE Time Stamp (Fast)");
    EXPECT_EQ(doc["reference"]["clock"], "Fast");
    EXPECT_EQ(doc["limits"]["start"]["raw"], 3250000);
    EXPECT_EQ(doc["limits"]["start"]["text"], "00:01.000.000.0");
    EXPECT_TRUE(doc["limits"]["end"].is_null());
    EXPECT_EQ(doc["columns"][1], "UE Time Stamp (Fast) seconds");
    // Counts the two data rows, without the column line.
    EXPECT_EQ(doc["rows"], 2);
    EXPECT_EQ(doc["outcome"], "converted");
}

TEST(TidyCsvSink, ReplacesEarlierFilesWholeAndKeepsThemWhenItCannotStart) {
    CEngineApp app;
    const std::string strLog = app.File("small.qlg");
    WriteLog(strLog, {Message(5, DiagMessage(0x0101, 0x0001, {1, 0}))});
    const std::string strTidy = app.File("small.csv");
    // The second run meets the files of the first. Had it appended, the table would hold the
    // header and row twice and differ from strExpected.
    for (int nRun = 0; nRun < 2; ++nRun) {
        CTidyCsvSink sink(strTidy);
        CConversionJob job(nullptr);
        DescribeTableJob(job, REF_MESSAGE_INDEX, TS_TESSALY_FAST);
        job.SetOutputSink(&sink);
        CViewer viewer;
        ASSERT_EQ(RunJob(job, viewer, strLog), CONVERT_OK);
    }
    const std::string strExpected =
        "Message Index,Physical Cell Id,Neighbour PCI,AGC Gain,Tx Power Index\n5,1,,,\n";
    EXPECT_EQ(ReadFileBytes(strTidy), strExpected);
    // Nothing but the two files is left in the folder.
    std::size_t nFiles = 0;
    // A leftover temporary file would raise the count to four, and a missing description would
    // lower it to two.
    for (const auto& entry : std::filesystem::directory_iterator(app.Path())) {
        nFiles += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(nFiles, 3u);  // the log, the table and its description

    // A log that cannot be read leaves the earlier files as they were.
    CTidyCsvSink sink(strTidy);
    CConversionJob job(nullptr);
    DescribeTableJob(job, REF_MESSAGE_INDEX, TS_TESSALY_FAST);
    job.SetOutputSink(&sink);
    CViewer viewer;
    // The sink targets the existing table, so the comparison after this run shows whether a failed
    // start touched it.
    EXPECT_EQ(RunJob(job, viewer, app.File("missing.qlg")), CONVERT_ERRORS);
    EXPECT_EQ(ReadFileBytes(strTidy), strExpected);

    // A folder that does not exist fails the job with the reason.
    CTidyCsvSink lost(app.File("no folder/small.csv"));
    CConversionJob lostJob(nullptr);
    DescribeTableJob(lostJob, REF_MESSAGE_INDEX, TS_TESSALY_FAST);
    lostJob.SetOutputSink(&lost);
    EXPECT_EQ(RunJob(lostJob, viewer, strLog), CONVERT_ERRORS);
    // The error must name both the path and the system's reason, since that text is all the caller
    // gets besides CONVERT_ERRORS.
    EXPECT_NE(lostJob.GetOutputSinkError().find("no folder/small.csv"), std::string::npos)
        << lostJob.GetOutputSinkError();
    EXPECT_NE(lostJob.GetOutputSinkError().find("No such file or directory"), std::string::npos);
}

// Asks its job to stop as it begins, as Ctrl-C or "Break" right after the start would.
template <typename TSink>
class CStoppingSink : public TSink {
  public:
    // The job comes first and the other arguments are forwarded to the constructor of TSink, so
    // one template wraps sinks with different constructors.
    template <typename... TArgs>
    CStoppingSink(CConversionJob& job, TArgs&&... args)
        : TSink(std::forward<TArgs>(args)...), m_job(job) {}
    bool Begin(const COutputJobInfo& info, std::string& strError) override {
        // The stop is requested before the real Begin, which still runs, so the output is started
        // and the job then finds the request.
        m_job.RequestStop();
        return TSink::Begin(info, strError);
    }

  private:
    // Held by reference, so the job must outlive any use of the sink; the tests declare the job
    // first.
    CConversionJob& m_job;
};

TEST(TidyCsvSink, AStoppedJobKeepsWhatItReadAndSaysItStopped) {
    CEngineApp app;
    const std::string strLog = app.File("long.qlg");
    GenerateLog(strLog, 50000, 4);
    CViewer viewer;
    {
        CConversionJob job(nullptr);
        DescribeTableJob(job, REF_MESSAGE_INDEX, TS_TESSALY_FAST);
        CStoppingSink<CTidyCsvSink> sink(job, app.File("long.csv"));
        job.SetOutputSink(&sink);
        EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_STOPPED);
    }
    const CCsvRecords tidy = ReadCsvRecords(ReadFileBytes(app.File("long.csv")));
    ASSERT_FALSE(tidy.empty());
    EXPECT_EQ(tidy[0][0], "Message Index");
    const nlohmann::json doc = nlohmann::json::parse(ReadFileBytes(app.File("long.csv.json")));
    EXPECT_EQ(doc["outcome"], "stopped");
    // How many rows a stopped job writes is not fixed here. The description only has to agree with
    // the table, less its column line.
    EXPECT_EQ(doc["rows"], tidy.size() - 1);

    // Declared outside the block because the query below needs the connection after the job and
    // its sink are gone.
    CSqliteOutputDatabase database(app.File("long.sqlite"));
    {
        CConversionJob job(nullptr);
        DescribeTableJob(job, REF_MESSAGE_INDEX, TS_TESSALY_FAST);
        CStoppingSink<CSqliteTableSink> sink(job, database, "long");
        job.SetOutputSink(&sink);
        EXPECT_EQ(RunJob(job, viewer, strLog), CONVERT_STOPPED);
    }
    sqlite3* pDb = database.GetHandle();
    sqlite3_stmt* pStatement = nullptr;
    // SQLite gives a comparison as 1 or 0, so the second column is 1 when the recorded row count
    // matches the rows really in the table.
    ASSERT_EQ(sqlite3_prepare_v2(pDb,
                                 "SELECT outcome, row_count = (SELECT count(*) FROM long) "
                                 "FROM ostrell_logs",
                                 -1, &pStatement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(pStatement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(pStatement, 0)), "stopped");
    EXPECT_EQ(sqlite3_column_int(pStatement, 1), 1);
    // The statement has to be finalized before its connection closes.
    sqlite3_finalize(pStatement);
}

}  // namespace
