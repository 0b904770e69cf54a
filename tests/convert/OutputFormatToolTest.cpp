// ostrell-convert's --dialect tidy and --format sqlite as a user runs them: where the files
// go, several logs into one database, and the messages for choices that cannot work.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "tests/convert/ToolRunner.h"
#include "tests/wizard/support/WizardTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kPci = "Serving Cell Measurement\\Physical Cell Id";

// Every line gets a "\n", the last one too, so the text ends in a newline whether or not the file
// does. Line breaks in the expected strings are therefore plain "\n".
std::string ReadAll(const std::string& strPath) {
    std::vector<std::string> lines = ReadLines(strPath);
    std::string strText;
    for (const std::string& strLine : lines) {
        strText += strLine + "\n";
    }
    return strText;
}

// The values of a one-column query, as text.
std::vector<std::string> Query(const std::string& strDb, const std::string& strSql) {
    // Failures come back as values too: a failed open gives "cannot open", and SQL that does not
    // compile gives SQLite's message. The caller's EXPECT_EQ then prints the reason instead of an
    // unexplained empty list.
    std::vector<std::string> values;
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(strDb.c_str(), &pDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and it has to be closed all
        // the same; closing a null handle does nothing.
        sqlite3_close(pDb);
        return {"cannot open"};
    }
    sqlite3_stmt* pStatement = nullptr;
    if (sqlite3_prepare_v2(pDb, strSql.c_str(), -1, &pStatement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(pStatement) == SQLITE_ROW) {
            const unsigned char* pText = sqlite3_column_text(pStatement, 0);
            // A NULL column gives a null pointer, from which no std::string may be built. The text
            // belongs to the statement and lasts only until the next step, so it is copied here.
            values.push_back(pText ? reinterpret_cast<const char*>(pText) : "NULL");
        }
    } else {
        values.push_back(sqlite3_errmsg(pDb));
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is still open. After a failed prepare the pointer is null, which finalize accepts.
    sqlite3_finalize(pStatement);
    sqlite3_close(pDb);
    return values;
}

class OutputFormatTool : public ::testing::Test {
  protected:
    // The row counts differ, 30 and 50, so a table filled from the wrong log shows up in the
    // counts.
    void SetUp() override {
        ASSERT_TRUE(WriteServingCellLog(m_app.File("north.qlg"), 30));
        ASSERT_TRUE(WriteServingCellLog(m_app.File("south.qlg"), 50));
    }
    CToolResult Run(std::vector<std::string> args) const {
        // The common options go in front, so the logs at the end of args stay last on the command
        // line.
        args.insert(args.begin(), {"--app-dir", m_app.Path(), "--param", kPci});
        return RunTool(args);
    }

    CTestAppFolder m_app;
};

TEST_F(OutputFormatTool, TidyCsvTakesTheDefaultNameWithItsDescriptionBeside) {
    CToolResult result =
        Run({"--dialect", "tidy", "--reference", "SFN (Diag Counter)", m_app.File("north.qlg")});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_app.OutputFolder())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order. Sorted, the CSV comes first, because "x.csv" is a
    // prefix of "x.csv.json".
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // The size check comes before the compare, since size() - 4 would wrap around for a shorter
    // name.
    EXPECT_TRUE(names[0].rfind("Convert ", 0) == 0 && names[0].size() > 4 &&
                names[0].compare(names[0].size() - 4, 4, ".csv") == 0)
        << names[0];
    EXPECT_EQ(names[1], names[0] + ".json");
    const std::string strCsv = m_app.OutputFolder() + names[0];
    const std::string strText = ReadAll(strCsv);
    // The reference column is headed "SFN", without the "(Diag Counter)" of the option. Only the
    // start of the text is compared: the header and the first three of the 30 rows.
    EXPECT_EQ(strText.rfind("SFN,Physical Cell Id\n0,0\n1,1\n2,2\n", 0), 0u) << strText;
    EXPECT_NE(result.m_strErr.find("-> " + strCsv), std::string::npos) << result.m_strErr;
    EXPECT_NE(ReadAll(strCsv + ".json").find("\"creation_time\": \"2024-03-05T10:00:00\""),
              std::string::npos);
}

TEST_F(OutputFormatTool, SqliteTakesSeveralLogsIntoOneDatabase) {
    const std::string strDb = m_app.File("drive.sqlite");
    CToolResult result = Run({"--format", "sqlite", "--jobs", "2", "--output", strDb,
                              m_app.File("north.qlg"), m_app.File("south.qlg")});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    // Each table is named after its log's file name without the extension. ORDER BY keeps the
    // result independent of which of the two jobs finishes first.
    EXPECT_EQ(Query(strDb,
                    "SELECT table_name || ':' || row_count FROM ostrell_logs "
                    "ORDER BY table_name"),
              (std::vector<std::string>{"north:30", "south:50"}));
    // The cell ids of the 50 rows run from 0 to 49, so the sum is 49 * 50 / 2 = 1225.
    EXPECT_EQ(Query(strDb, "SELECT sum(\"Physical Cell Id\") FROM south"),
              std::vector<std::string>{"1225"});
    EXPECT_EQ(Query(strDb, "SELECT typeof(\"Physical Cell Id\") FROM north LIMIT 1"),
              std::vector<std::string>{"integer"});

    // A rerun replaces the tables it wrote.
    result = Run({"--format", "sqlite", "--output", strDb, m_app.File("north.qlg")});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    // Rows appended by the second run would make this 60.
    EXPECT_EQ(Query(strDb, "SELECT count(*) FROM north"), std::vector<std::string>{"30"});

    // --output-dir gives each log a database of its own.
    const std::string strFolder = m_app.File("databases");
    fs::create_directory(strFolder);
    result = Run({"--format", "sqlite", "--output-dir", strFolder, m_app.File("north.qlg"),
                  m_app.File("south.qlg")});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    EXPECT_EQ(Query(strFolder + "/south.sqlite", "SELECT table_name FROM ostrell_logs"),
              std::vector<std::string>{"south"});
    EXPECT_TRUE(fs::exists(strFolder + "/north.sqlite"));
}

// A choice refused up front ends with status 2; a log that fails during conversion ends with
// status 1.
TEST_F(OutputFormatTool, RefusesChoicesThatCannotWorkWithTheReason) {
    const std::string strDb = m_app.File("drive.sqlite");
    const std::string strOther = m_app.File("other");
    fs::create_directory(strOther);
    // The same file name in two folders leads to the same table name, which one database cannot
    // hold twice.
    fs::copy_file(m_app.File("north.qlg"), strOther + "/north.qlg");
    const struct {
        std::vector<std::string> args;
        int nStatus;
        std::string strMessage;
    } cases[] = {
        {{"--format", "sqlite", "--dialect", "tidy", m_app.File("north.qlg")},
         2,
         "--dialect applies to --format csv only"},
        {{"--dialect", "tidy", "--output", m_app.File("x.csv"), m_app.File("north.qlg"),
          m_app.File("south.qlg")},
         2,
         "--output takes one LOG only"},
        {{"--format", "parquet", m_app.File("north.qlg")}, 2, "parquet"},
        {{"--format", "sqlite", "--output", strDb, m_app.File("north.qlg"),
          strOther + "/north.qlg"},
         2,
         "would both write the table \"north\""},
    };
    for (const auto& c : cases) {
        CToolResult result = Run(c.args);
        EXPECT_EQ(result.m_nStatus, c.nStatus) << c.strMessage;
        EXPECT_NE(result.m_strErr.find(c.strMessage), std::string::npos) << result.m_strErr;
    }
    // Only the last case names this path, and its refusal comes before the database is created.
    EXPECT_FALSE(fs::exists(strDb));

    // A table of that name that the tool did not write fails the log, with the reason.
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(strDb.c_str(), &pDb), SQLITE_OK);
    sqlite3_exec(pDb, "CREATE TABLE north (x)", nullptr, nullptr, nullptr);
    sqlite3_close(pDb);
    CToolResult result = Run({"--format", "sqlite", "--output", strDb, m_app.File("north.qlg")});
    // The options are valid this time and the trouble lies in the database, so the status is 1,
    // not 2.
    EXPECT_EQ(result.m_nStatus, 1);
    EXPECT_NE(result.m_strErr.find("already holds a table or index \"north\" that this tool did "
                                   "not write"),
              std::string::npos)
        << result.m_strErr;
}

}  // namespace
