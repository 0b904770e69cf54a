// The SQLite output: typed tables of generated logs against their tidy CSV, the metadata
// tables, several logs into one database from parallel jobs, and reruns.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <thread>

#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/SqliteTableSink.h"
#include "engine/sinks/TidyCsvSink.h"
#include "tests/engine/TableOutputSupport.h"

namespace {

// Converts logs into SQLite tables and reads the database back through a connection of its own.
// RunIntoSink drives one conversion job into a given sink, and CQuery returns each value with its
// storage type in front, so a comparison covers type and text together. The tidy CSV of the same
// log serves as the expected content of the typed table. Further tests cover the text and name
// helpers, four jobs writing at once, a second run over the same database, and targets that have
// to be refused.
TEST(SqliteTableSink, TakesAsIntegersOnlyTextsThatReadBackTheSame) {
    // A text counts as an integer when printing the number would give the same text again. "007"
    // would come back as 7 and "-0" as 0, so both stay text; 9223372036854775808 is one past the
    // largest 64-bit value and does too.
    const struct {
        const char* pszText;
        bool bInteger;
        std::int64_t nValue;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"12345678901234567890", false, 0},
        {"007", false, 0},
        {"-0", false, 0},
        {"+1", false, 0},
        {"0x1A", false, 0},
        {"1.5", false, 0},
        {" 1", false, 0},
        {"-", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t nValue = 0;
        EXPECT_EQ(ParseTidyInteger(c.pszText, nValue), c.bInteger) << c.pszText;
        if (c.bInteger) {
            EXPECT_EQ(nValue, c.nValue) << c.pszText;
        }
    }
}

// The extension goes, and a name starting with sqlite_, in whatever case, or with ostrell_ gets
// log_ in front, which keeps it apart from SQLite's own tables and the metadata tables. A quote
// stays as it is in the name and is doubled when the name is quoted for SQL.
TEST(SqliteTableSink, NamesTablesAfterTheLogAwayFromReservedNames) {
    EXPECT_EQ(CSqliteTableSink::MakeTableName("drive 1.qlg"), "drive 1");
    EXPECT_EQ(CSqliteTableSink::MakeTableName("a\"b.qlg"), "a\"b");
    EXPECT_EQ(CSqliteTableSink::MakeTableName("SQLite_master.qlg"), "log_SQLite_master");
    EXPECT_EQ(CSqliteTableSink::MakeTableName("ostrell_logs.qlg"), "log_ostrell_logs");
    EXPECT_EQ(QuoteSqlIdentifier("say \"x\""), "\"say \"\"x\"\"\"");
}

// An open database for the checks.
class CQuery {
  public:
    // Opened read-only, so a missing database is a failure here and is not created empty by the
    // check itself.
    explicit CQuery(const std::string& strPath) {
        EXPECT_EQ(sqlite3_open_v2(strPath.c_str(), &m_pDb, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
    }
    ~CQuery() { sqlite3_close(m_pDb); }
    // Every row of the query, each value as "TYPE:text" ("NULL" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& strSql) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* pStatement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_pDb, strSql.c_str(), -1, &pStatement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_pDb);
        // A statement that failed to prepare is null: the test has already failed, and the query
        // then gives no rows.
        while (pStatement && sqlite3_step(pStatement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(pStatement); ++c) {
                // The type has to be read before the text: sqlite3_column_text may convert the
                // value, after which its type is no longer defined.
                const int nType = sqlite3_column_type(pStatement, c);
                const char* pText =
                    reinterpret_cast<const char*>(sqlite3_column_text(pStatement, c));
                // Null is tested first because its text pointer is null, from which no std::string
                // may be built.
                row.push_back(nType == SQLITE_NULL      ? "NULL"
                              : nType == SQLITE_INTEGER ? "INTEGER:" + std::string(pText)
                              : nType == SQLITE_FLOAT   ? "REAL:" + std::string(pText)
                                                        : "TEXT:" + std::string(pText));
            }
            rows.push_back(row);
        }
        // Has to come before the connection closes, as sqlite3_close refuses while a statement is
        // still open.
        sqlite3_finalize(pStatement);
        return rows;
    }
    // The first value of the first row; "none" means no row came back, which differs from "NULL",
    // a row holding a null.
    std::string One(const std::string& strSql) const {
        auto rows = Rows(strSql);
        return rows.empty() || rows[0].empty() ? "none" : rows[0][0];
    }

  private:
    sqlite3* m_pDb = nullptr;
};

// The error text is copied out before returning because the job that holds it ends with this
// function. The sink belongs to the caller and has to outlive the call.
ConversionResult RunIntoSink(IOutputSink& sink, const std::string& strLog, std::int32_t nKind,
                             std::int32_t nTimeFormat, std::string* pError = nullptr) {
    CConversionJob job(nullptr);
    DescribeTableJob(job, nKind, nTimeFormat);
    job.SetOutputSink(&sink);
    CViewer viewer;
    ConversionResult nResult = RunJob(job, viewer, strLog);
    if (pError) {
        *pError = job.GetOutputSinkError();
    }
    return nResult;
}

TEST(SqliteTableSink, HoldsTheTidyTableTypedWithItsMetadata) {
    CEngineApp app;
    const std::string strLog = app.File("drive.qlg");
    GenerateLog(strLog, 120000, 3);
    const std::string strDb = app.File("out.sqlite");
    const std::string strTidy = app.File("drive.csv");
    {
        // Both runs take the same log, reference and time format, so the CSV and the table should
        // hold the same rows. The block ends the sinks and the database before either file is read
        // back.
        CTidyCsvSink tidySink(strTidy);
        ASSERT_EQ(RunIntoSink(tidySink, strLog, REF_UE_TIME_STAMP, TS_TESSALY_FAST), CONVERT_OK);
        CSqliteOutputDatabase database(strDb);
        CSqliteTableSink sink(database, "drive");
        std::string strError;
        ASSERT_EQ(RunIntoSink(sink, strLog, REF_UE_TIME_STAMP, TS_TESSALY_FAST, &strError),
                  CONVERT_OK)
            << strError;
    }
    const CCsvRecords tidy = ReadCsvRecords(ReadFileBytes(strTidy));
    CQuery query(strDb);
    auto columns = query.Rows(
        "SELECT column_name, type FROM ostrell_columns "
        "WHERE table_name = 'drive' ORDER BY position");
    // Fatal on a mismatch, since the loop below indexes both lists by the same position.
    ASSERT_EQ(columns.size(), tidy[0].size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(columns[c][0], "TEXT:" + tidy[0][c]);
    }
    EXPECT_EQ(columns[0][1], "TEXT:INTEGER");
    EXPECT_EQ(columns[1][1], "TEXT:REAL");
    EXPECT_EQ(columns[2][1], "TEXT:INTEGER");  // Physical Cell Id: decimal numbers

    auto rows = query.Rows("SELECT * FROM \"drive\" ORDER BY rowid");
    // The CSV has a header record ahead of its rows, hence the one added here and tidy[i + 1]
    // below.
    ASSERT_EQ(rows.size() + 1, tidy.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& expected = tidy[i + 1];
        ASSERT_EQ(rows[i].size(), expected.size());
        for (std::size_t c = 0; c < expected.size(); ++c) {
            const std::string& strGot = rows[i][c];
            // An empty CSV field stands for a missing value, which the table holds as NULL and not
            // as an empty text.
            if (expected[c].empty()) {
                EXPECT_EQ(strGot, "NULL") << i << "/" << c;
            } else if (c == 1) {
                // Compared as numbers, because SQLite may print a REAL with other digits than the
                // CSV has; substr(5) drops "REAL:".
                ASSERT_EQ(strGot.rfind("REAL:", 0), 0u);
                EXPECT_NEAR(std::stod(strGot.substr(5)), std::stod(expected[c]), 1e-7);
            } else {
                // The declared type arrives as "TEXT:INTEGER"; without its first five characters
                // it is the very prefix that CQuery puts before a stored integer.
                const std::string strType = columns[c][1].substr(5);
                EXPECT_EQ(strGot, strType + ":" + expected[c]) << i << "/" << c;
            }
        }
    }
    EXPECT_EQ(query.One("SELECT row_count FROM ostrell_logs WHERE table_name = 'drive'"),
              "INTEGER:" + std::to_string(rows.size()));
    EXPECT_EQ(query.One("SELECT reference || '|' || clock || '|' || outcome || '|' || "
                        "log_file_name FROM ostrell_logs"),
              "TEXT:UE Time Stamp (Fast)|Fast|converted|drive.qlg");
    EXPECT_EQ(query.One("SELECT count(*) FROM ostrell_parameters WHERE table_name = 'drive'"),
              "INTEGER:4");
}

TEST(SqliteTableSink, ParallelJobsShareOneDatabaseAndARerunReplacesItsTable) {
    CEngineApp app;
    const std::vector<std::string> names = {"one", "two", "three", "four"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The second argument differs for each log, from 20000 to 35000, as does the third, so the
        // four inputs are not alike.
        GenerateLog(app.File(names[i] + ".qlg"), 20000 + 5000 * static_cast<unsigned>(i),
                    static_cast<unsigned>(i + 1));
    }
    const std::string strDb = app.File("all.sqlite");
    // The second pass opens the file that the first one filled, so each sink meets a table of its
    // own name already there.
    for (int nRun = 0; nRun < 2; ++nRun) {
        CSqliteOutputDatabase database(strDb);
        std::vector<std::unique_ptr<CSqliteTableSink>> sinks;
        std::vector<std::thread> threads;
        // Starts as errors, so a result that no thread has set cannot pass for success.
        std::vector<ConversionResult> results(names.size(), CONVERT_ERRORS);
        for (std::size_t i = 0; i < names.size(); ++i) {
            sinks.push_back(std::make_unique<CSqliteTableSink>(database, names[i]));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The index is captured by value, as the loop changes it while threads run. Each
            // thread writes its own element of a vector that does not grow, so the results need no
            // lock.
            threads.emplace_back([&, i] {
                results[i] = RunIntoSink(*sinks[i], app.File(names[i] + ".qlg"), REF_SFN_DIAG,
                                         TS_TESSALY_FAST);
            });
        }
        // Joined before the results are read and before the sinks and database that the threads
        // use go away.
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(results, std::vector<ConversionResult>(names.size(), CONVERT_OK));
    }
    CQuery query(strDb);
    // Four and not eight after two runs: the rerun replaced each log's entry.
    EXPECT_EQ(query.One("SELECT count(*) FROM ostrell_logs"), "INTEGER:4");
    for (const std::string& strName : names) {
        SCOPED_TRACE(strName);
        const std::string strRows = query.One("SELECT count(*) FROM \"" + strName + "\"").substr(8);
        EXPECT_EQ(
            query.One("SELECT row_count FROM ostrell_logs WHERE table_name = '" + strName + "'"),
            "INTEGER:" + strRows);
        // Column entries left over from the first run would make this count larger than the log's
        // column_count.
        EXPECT_EQ(
            query.One("SELECT count(*) FROM ostrell_columns WHERE table_name = '" + strName + "'"),
            query.One("SELECT column_count FROM ostrell_logs WHERE table_name = '" + strName +
                      "'"));
        // Checks the storage class of a stored value, not the declared column type; typeof gives
        // its name in lower case, as text.
        EXPECT_EQ(query.One("SELECT typeof(SFN) FROM \"" + strName + "\" WHERE SFN IS NOT NULL"),
                  "TEXT:integer");
    }
}

TEST(SqliteTableSink, LeavesATableItDidNotWriteAndTellsWhy) {
    CEngineApp app;
    const std::string strLog = app.File("cells.qlg");
    WriteLog(strLog, {Message(1, DiagMessage(0x0101, 0x0001, {1, 0}))});
    const std::string strDb = app.File("mine.sqlite");
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(strDb.c_str(), &pDb), SQLITE_OK);
    // The table is "Cells" and the sink asks for "cells": SQLite compares table names without
    // regard to case, so the two collide.
    ASSERT_EQ(sqlite3_exec(pDb, "CREATE TABLE Cells (note TEXT); INSERT INTO Cells VALUES ('x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(pDb);

    CSqliteOutputDatabase database(strDb);
    CSqliteTableSink sink(database, "cells");
    std::string strError;
    EXPECT_EQ(RunIntoSink(sink, strLog, REF_MESSAGE_INDEX, TS_TESSALY_FAST, &strError),
              CONVERT_ERRORS);
    EXPECT_NE(strError.find("already holds a table or index \"cells\""), std::string::npos)
        << strError;
    CQuery query(strDb);
    EXPECT_EQ(query.One("SELECT note FROM Cells"), "TEXT:x");
    // The metadata table exists but has no entry, so the refused log is not listed as converted.
    EXPECT_EQ(query.One("SELECT count(*) FROM ostrell_logs"), "INTEGER:0");

    // A file that is not a database is told as such, and left as it was.
    const std::string strNotDb = app.File("notes.sqlite");
    // 4096 bytes of 'n' lack the header that SQLite looks for at the start of a database file.
    WriteFileBytes(strNotDb, std::string(4096, 'n'));
    CSqliteOutputDatabase notDatabase(strNotDb);
    CSqliteTableSink notSink(notDatabase, "cells");
    EXPECT_EQ(RunIntoSink(notSink, strLog, REF_MESSAGE_INDEX, TS_TESSALY_FAST, &strError),
              CONVERT_ERRORS);
    EXPECT_NE(strError.find("notes.sqlite: file is not a database"), std::string::npos) << strError;
    EXPECT_EQ(ReadFileBytes(strNotDb), std::string(4096, 'n'));
}

}  // namespace
