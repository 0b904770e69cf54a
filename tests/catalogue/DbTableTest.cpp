// The table class over real Access and SQLite files.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "components/DbTable.h"
#include "components/SqliteTableReader.h"
#include "tests/catalogue/CatalogueTestFiles.h"
#include "tests/support/TempDir.h"
#include "tools/catalogue/CatalogueCsv.h"
#include "tools/catalogue/SqliteCatalogueWriter.h"

namespace {

// A table that reads nothing by itself; the tests read the current row through the record set.
class CProbeTable : public CDbTable {
  public:
    explicit CProbeTable(std::string strPath, std::string strTable = "[ExportParams]")
        : m_strPath(std::move(strPath)), m_strTable(std::move(strTable)) {}

    // Tests call Open without arguments, so the file and the table name reach the base class
    // through these two overrides.
    std::string GetDefaultConnect() const override { return m_strPath; }
    std::string GetDefaultSQL() const override { return m_strTable; }
    void DoFieldExchange(std::int32_t bLoad) override {
        // Called by the table when it moves to a row. The number comes from the record set, so the
        // list shows which rows were loaded and in what order.
        if (bLoad) {
            m_loadedRows.push_back(GetRecordset().GetRowNumber());
        }
    }

    // Row numbers count from 1. Nothing clears the list, so a second MoveFirst appends to it.
    std::vector<std::int32_t> m_loadedRows;

  private:
    std::string m_strPath;
    std::string m_strTable;
};

// Every row of the table, every column read as text with its NULL flag.
CCatalogueRows ReadAll(const std::string& strPath) {
    CProbeTable table(strPath);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(table.Open("", DB_OPEN_READ_ONLY));
    const CDbRecordset& recordset = table.GetRecordset();
    CCatalogueRows rows;
    for (table.MoveFirst(); !recordset.IsEOF(); table.MoveNext()) {
        CCatalogueRow row;
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            // The flag is needed beside the text because a NULL text reads as an empty string when
            // no default is given.
            row.m_cells[nColumn].m_bNull = recordset.IsFieldNull(kCatalogueColumns[nColumn]);
            recordset.GetFieldValue(kCatalogueColumns[nColumn], row.m_cells[nColumn].m_strText);
        }
        rows.push_back(row);
    }
    return rows;
}

// The expected cells for both engines come from this CSV form of the edge catalogue, so it must
// stay in step with the Access fixture of the same name.
CCatalogueRows EdgeRowsOfCsv() {
    return ParseCatalogueCsv(ReadFileBytes(FixtureFile("edge-catalogue.csv")));
}

// Written from the same CSV rows that serve as the expectation, so both engines are tested on the
// same 20 rows.
std::string SqliteEdgeCatalogue(const CTempDir& dir) {
    const std::string strPath = dir.File("edge.sqlite");
    WriteSqliteCatalogue(EdgeRowsOfCsv(), strPath, false);
    return strPath;
}

// One database engine for the shared tests. The function gets the test's folder because the SQLite
// file is built there; the Access case ignores it and returns the path of the fixture itself, so a
// test must not change the file.
struct CEngineCase {
    const char* m_pName;
    std::function<std::string(const CTempDir&)> m_makeEdgeCatalogue;
    const char* m_pEngineName;
};

void PrintTo(const CEngineCase& namedCase, std::ostream* pOut) {
    *pOut << namedCase.m_pName;
}

class DbTableEngineTest : public testing::TestWithParam<CEngineCase> {
  protected:
    CTempDir m_dir;
};

TEST_P(DbTableEngineTest, ReadsEveryCellInTableOrderWithNullsKeptApartFromEmptyTexts) {
    const CCatalogueRows expected = EdgeRowsOfCsv();
    const CCatalogueRows rows = ReadAll(GetParam().m_makeEdgeCatalogue(m_dir));
    // Stops here on a difference, since the loop below indexes both lists with the same row
    // number.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t nRow = 0; nRow < rows.size(); ++nRow) {
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            // Names the cell in every failure inside the loop; rows are counted from 1, as
            // GetRowNumber does.
            SCOPED_TRACE(testing::Message()
                         << "row " << nRow + 1 << " column " << kCatalogueColumns[nColumn]);
            EXPECT_EQ(rows[nRow].m_cells[nColumn].m_bNull, expected[nRow].m_cells[nColumn].m_bNull);
            EXPECT_EQ(rows[nRow].m_cells[nColumn].m_strText,
                      expected[nRow].m_cells[nColumn].m_strText);
        }
    }
}

TEST_P(DbTableEngineTest, NullReadsAsTheGivenDefaultAndEmptyTextStaysEmpty) {
    CProbeTable table(GetParam().m_makeEdgeCatalogue(m_dir));
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.GetRecordset().GetEngineName(), GetParam().m_pEngineName);
    const CDbRecordset& recordset = table.GetRecordset();
    table.MoveFirst();
    // Row 1: Display_Name is an empty text, not NULL.
    std::string strText = "unchanged";
    // The variable starts as "unchanged", so an empty result proves that the read wrote to it, and
    // "<null>" would show that the empty text was taken for NULL.
    recordset.GetFieldValue("Display_Name", strText, "<null>");
    EXPECT_EQ(strText, "");
    while (recordset.GetRowNumber() < 13) {
        table.MoveNext();
    }
    // Row 13: Offset and Size are NULL.
    std::int32_t nOffset = 0;
    // Without a given default a NULL integer reads as -1; the variable starts at 0, so the value
    // must come from the read.
    recordset.GetFieldValue("Offset", nOffset);
    EXPECT_EQ(nOffset, -1);
    // The variable holds -1 at this point, so 77 can only be the default passed in.
    recordset.GetFieldValue("Size", nOffset, 77);
    EXPECT_EQ(nOffset, 77);
    while (recordset.GetRowNumber() < 20) {
        table.MoveNext();
    }
    // Row 20: Group_Name is NULL.
    recordset.GetFieldValue("Group_Name", strText, "<null>");
    EXPECT_EQ(strText, "<null>");
    // The variable still holds "<null>", so the empty result shows that a NULL text without a
    // given default clears it.
    recordset.GetFieldValue("Group_Name", strText);
    EXPECT_EQ(strText, "");
    // Row 20 is the last one, so a single move reaches the end.
    table.MoveNext();
    EXPECT_TRUE(recordset.IsEOF());
}

TEST_P(DbTableEngineTest, LoadsEachRowOnceAndMoveFirstStartsAgain) {
    CProbeTable table(GetParam().m_makeEdgeCatalogue(m_dir));
    ASSERT_TRUE(table.Open());
    // The moves themselves load the rows, so the loop needs no body.
    for (table.MoveFirst(); !table.GetRecordset().IsEOF(); table.MoveNext()) {
    }
    table.MoveNext();  // past the end: nothing more is loaded
    EXPECT_EQ(table.m_loadedRows.size(), 20u);
    EXPECT_EQ(table.m_loadedRows.back(), 20);
    table.MoveFirst();
    EXPECT_FALSE(table.GetRecordset().IsEOF());
    EXPECT_EQ(table.GetRecordset().GetRowNumber(), 1);
    std::string strName;
    // The row number alone could be reset while the old row stayed in place; the value shows that
    // the first row is really current again.
    table.GetRecordset().GetFieldValue("Parameter_Name", strName);
    EXPECT_EQ(strName, "Padded Group");
}

TEST_P(DbTableEngineTest, ColumnNamesMatchExactlyFirstThenWithoutRegardToCase) {
    CProbeTable table(GetParam().m_makeEdgeCatalogue(m_dir));
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    std::int32_t nSize = 0;
    // The column is named Size, so this read succeeds only through the comparison that ignores
    // case.
    table.GetRecordset().GetFieldValue("SIZE", nSize);
    EXPECT_EQ(nSize, 2);
    try {
        // No column matches under either comparison. That is an error, unlike a NULL cell, which
        // gives the default.
        table.GetRecordset().GetFieldValue("Length", nSize);
        FAIL() << "a missing column was read";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_NO_COLUMN);
        EXPECT_STREQ(error.what(), "The table has no column 'Length'.");
    }
}

TEST_P(DbTableEngineTest, RefusesToWriteAndToOpenForAnythingButReading) {
    const std::string strPath = GetParam().m_makeEdgeCatalogue(m_dir);
    // The bytes are compared at the end because reading must not change the file either. For the
    // Access case it is the fixture that other tests use too.
    const std::string strBefore = ReadFileBytes(strPath);
    CProbeTable table(strPath);
    // The refused call must leave the table closed, because the Open below would throw on a table
    // that is already open.
    EXPECT_THROW(table.Open("", 2), CDbError);
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    try {
        table.GetRecordset().SetFieldValue("Offset", 5);
        FAIL() << "a field was written";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_READ_ONLY);
    }
    // Walks to the end, so that the comparison covers the reading of every row.
    for (; !table.GetRecordset().IsEOF(); table.MoveNext()) {
    }
    // Closed before the file is read again, so that anything written on closing would be noticed
    // as well.
    table.Close();
    EXPECT_EQ(ReadFileBytes(strPath), strBefore);
}

TEST_P(DbTableEngineTest, EndTestAndReadsNeedAMoveAndAnOpenTable) {
    CProbeTable table(GetParam().m_makeEdgeCatalogue(m_dir));
    // The states are tested in order: closed, open without a current row, and closed again.
    EXPECT_FALSE(table.GetRecordset().IsReady());
    EXPECT_THROW(table.GetRecordset().IsEOF(), CDbError);
    EXPECT_THROW(table.MoveFirst(), CDbError);
    ASSERT_TRUE(table.Open());
    EXPECT_TRUE(table.GetRecordset().IsReady());
    // Being ready is not enough: until MoveFirst there is neither a row nor an end to report. This
    // is why the loops in these tests start with MoveFirst.
    EXPECT_THROW(table.GetRecordset().IsEOF(), CDbError);
    std::string strText;
    EXPECT_THROW(table.GetRecordset().GetFieldValue("Group_Name", strText), CDbError);
    EXPECT_THROW(table.Open(), CDbError);  // already open
    table.Close();
    EXPECT_FALSE(table.GetRecordset().IsReady());
    EXPECT_THROW(table.GetRecordset().IsEOF(), CDbError);
}

// Each test of the suite runs once per engine. The case name becomes part of the test name, so it
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Engines, DbTableEngineTest,
    testing::Values(CEngineCase{"Access", [](const CTempDir&) { return FixtureCatalogue("edge"); },
                                "Access (Jet 4)"},
                    CEngineCase{"Sqlite", SqliteEdgeCatalogue, "SQLite 3"}),
    [](const testing::TestParamInfo<CEngineCase>& paramInfo) { return paramInfo.param.m_pName; });

TEST(DbTableAccess, ReadsBothAccessFormatsAlike) {
    // Compared as CSV text, so that a difference is readable in the output.
    EXPECT_EQ(FormatCatalogueCsv(ReadAll(FixtureCatalogue("sample"))),
              FormatCatalogueCsv(ReadAll(FixtureCatalogue("sample-2003"))));
    // Two empty results would be equal too, so the number of rows is checked separately.
    EXPECT_EQ(ReadAll(FixtureCatalogue("sample")).size(), 25u);
}

TEST(DbTableAccess, EmptyTableIsReadyAndAtItsEndAtOnce) {
    CProbeTable table(FixtureCatalogue("empty"));
    ASSERT_TRUE(table.Open());
    EXPECT_TRUE(table.GetRecordset().IsReady());
    // On a table without rows the move does not throw; it goes straight to the end and loads
    // nothing.
    table.MoveFirst();
    EXPECT_TRUE(table.GetRecordset().IsEOF());
    EXPECT_TRUE(table.m_loadedRows.empty());
}

TEST(DbTableAccess, FindsTheTableWithoutRegardToCase) {
    // This fixture has no ExportParams table but does have this one, whose name is given here in
    // lower case.
    CProbeTable table(FixtureCatalogue("notable"), "[othertable]");
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    std::string strName;
    table.GetRecordset().GetFieldValue("Parameter_Name", strName);
    EXPECT_EQ(strName, "Physical Cell Id");
}

class DbTableSqliteTest : public testing::Test {
  protected:
    // Runs the script on a file in the test's folder and returns its path. The name is fixed, so a
    // second call in the same test would work on the same file.
    std::string Catalogue(const std::string& strSql) {
        const std::string strPath = m_dir.File("catalogue.sqlite");
        ExecuteSql(strPath, strSql);
        return strPath;
    }

    CTempDir m_dir;
};

TEST_F(DbTableSqliteTest, FindsColumnsByNameWhateverTheirOrder) {
    // Extra stands first here, where the usual table has Group_Name, so reading by position would
    // give 'x' for the group. Columns that are missing do no harm as long as nobody reads them.
    CProbeTable table(
        Catalogue("CREATE TABLE ExportParams (Extra TEXT, Size INTEGER, Display_Name TEXT, "
                  "Offset INTEGER, Group_Name TEXT);"
                  "INSERT INTO ExportParams VALUES ('x', 4, 'Shown', 8, 'A__B__C');"));
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    std::int32_t nOffset = 0;
    std::int32_t nSize = 0;
    std::string strGroup;
    table.GetRecordset().GetFieldValue("Offset", nOffset);
    table.GetRecordset().GetFieldValue("Size", nSize);
    table.GetRecordset().GetFieldValue("Group_Name", strGroup);
    EXPECT_EQ(nOffset, 8);
    EXPECT_EQ(nSize, 4);
    EXPECT_EQ(strGroup, "A__B__C");
}

TEST_F(DbTableSqliteTest, DeliversRowsInRowidOrder) {
    // The rows are inserted as 30, 10, 20, so delivery in the order of insertion would start with
    // 'third'.
    CProbeTable table(Catalogue(
        "CREATE TABLE ExportParams (Parameter_Name TEXT);"
        "INSERT INTO ExportParams (rowid, Parameter_Name) VALUES (30, 'third'), (10, 'first'), "
        "(20, 'second');"));
    ASSERT_TRUE(table.Open());
    std::vector<std::string> names;
    for (table.MoveFirst(); !table.GetRecordset().IsEOF(); table.MoveNext()) {
        names.emplace_back();
        table.GetRecordset().GetFieldValue("Parameter_Name", names.back());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(DbTableSqliteTest, IntegersMustBeWhole32BitNumbers) {
    // A value as it is written in the SQL text, whether it must be readable, and the number
    // expected; the number is not used for refused values.
    struct CCase {
        const char* m_pSqlValue;
        bool m_bValid;
        std::int32_t m_nValue;
    };
    // 2147483648 is one above the largest 32-bit number and must be refused, not wrapped. Text
    // made of digits counts as a number, but a leading blank, a fraction, an empty text or a blob
    // does not.
    const CCase cases[] = {{"7", true, 7},
                           {"'7'", true, 7},
                           {"-2147483648", true, INT32_MIN},
                           {"2147483647", true, INT32_MAX},
                           {"2147483648", false, 0},
                           {"'abc'", false, 0},
                           {"4.5", false, 0},
                           {"''", false, 0},
                           {"' 7'", false, 0},
                           {"x'07'", false, 0}};
    // The column has no declared type, so SQLite keeps each value as it was written. Declared
    // INTEGER, it would turn the text '7' into a number before the reader saw it.
    std::string strSql = "CREATE TABLE ExportParams (Offset);";
    for (const CCase& oneCase : cases) {
        strSql += std::string("INSERT INTO ExportParams VALUES (") + oneCase.m_pSqlValue + ");";
    }
    CProbeTable table(Catalogue(strSql));
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    // Rows come back in the order of insertion, so case and row stay in step as long as each pass
    // makes exactly one move.
    for (const CCase& oneCase : cases) {
        SCOPED_TRACE(oneCase.m_pSqlValue);
        ASSERT_FALSE(table.GetRecordset().IsEOF());
        std::int32_t nValue = 0;
        if (oneCase.m_bValid) {
            table.GetRecordset().GetFieldValue("Offset", nValue);
            EXPECT_EQ(nValue, oneCase.m_nValue);
        } else {
            try {
                table.GetRecordset().GetFieldValue("Offset", nValue);
                // ADD_FAILURE does not leave the test, so the remaining cases are still tried.
                ADD_FAILURE() << "read as " << nValue;
            } catch (const CDbError& error) {
                EXPECT_EQ(error.GetCode(), DB_ERROR_BAD_VALUE);
            }
        }
        // Reached after a refused value as well: the error belongs to that one read, and the next
        // row can still be used.
        table.MoveNext();
    }
}

TEST_F(DbTableSqliteTest, TableNamesAreQuotedNotPastedIntoTheQuery) {
    // The double quote would end a quoted name if it were not doubled, and the rest would then run
    // as a DROP. The script below doubles it to create a table with this very name.
    const std::string strOddName = "Odd\"Name; DROP TABLE ExportParams; --";
    const std::string strPath =
        Catalogue(std::string(kCreateExportParamsSql) +
                  "CREATE TABLE \"Odd\"\"Name; DROP TABLE ExportParams; --\" (Parameter_Name TEXT);"
                  "INSERT INTO \"Odd\"\"Name; DROP TABLE ExportParams; --\" VALUES ('odd row');");
    CProbeTable odd(strPath, "[" + strOddName + "]");
    ASSERT_TRUE(odd.Open());
    odd.MoveFirst();
    std::string strName;
    odd.GetRecordset().GetFieldValue("Parameter_Name", strName);
    EXPECT_EQ(strName, "odd row");

    // Taken as a name, this matches no table, so opening must fail; pasted into the query, it
    // would change what is selected.
    CProbeTable missing(strPath, "[ExportParams\" WHERE 0 UNION SELECT * FROM sqlite_master --]");
    EXPECT_THROW(missing.Open(), CDbError);
    // Opening ExportParams again shows that the DROP inside the odd name never ran.
    CProbeTable plain(strPath);
    EXPECT_TRUE(plain.Open());
}

TEST_F(DbTableSqliteTest, ReadFailurePartWayIsReportedByTheEndTest) {
    // Enough rows for many pages; the last page is then overwritten.
    std::string strSql = "PRAGMA page_size = 1024;" + std::string(kCreateExportParamsSql) +
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 200) INSERT INTO ExportParams SELECT 'A__B__C', 'DIAG', "
                         "'P' || i, '', '', 0, 1, printf('%.300c', 'x') FROM n;";
    // Each of the 200 rows carries a text of 300 characters, so a page of 1024 bytes holds at most
    // three and the table spreads over more than 60 pages.
    const std::string strPath = Catalogue(strSql);
    std::string strBytes = ReadFileBytes(strPath);
    // With only a few pages the damage could hit what Open itself reads, and the test would fail
    // in the wrong place.
    ASSERT_GT(strBytes.size(), 20u * 1024u);
    // Replaces exactly one page, the last, with bytes that form no valid page.
    strBytes.replace(strBytes.size() - 1024, 1024, std::string(1024, '\xff'));
    WriteFileBytes(strPath, strBytes);

    CProbeTable table(strPath);
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    try {
        // The failure has to arrive as an exception. If the end test simply returned true, the
        // rows read so far would pass for the whole table.
        while (!table.GetRecordset().IsEOF()) {
            table.MoveNext();
        }
        FAIL() << "the damaged page was not noticed";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_READ);
        EXPECT_NE(std::string(error.what()).find("malformed"), std::string::npos) << error.what();
    }
    // The rows before the damage were delivered and those behind it were not, so the count lies
    // strictly between 1 and 200.
    EXPECT_GT(table.m_loadedRows.size(), 1u);
    EXPECT_LT(table.m_loadedRows.size(), 200u);
}

TEST_F(DbTableSqliteTest, LockedFileFailsToOpenWithTheReason) {
    const std::string strPath = Catalogue(kCreateExportParamsSql);
    sqlite3* pWriter = nullptr;
    ASSERT_EQ(sqlite3_open(strPath.c_str(), &pWriter), SQLITE_OK);
    // Outside WAL mode an exclusive transaction keeps other connections from reading too, so the
    // table cannot get at the file.
    ASSERT_EQ(sqlite3_exec(pWriter, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    CProbeTable table(strPath);
    try {
        table.Open();
        // Does not leave the test, so the rollback and the close below run in either case.
        ADD_FAILURE() << "a locked file was opened";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_OPEN);
        EXPECT_NE(std::string(error.what()).find("locked"), std::string::npos) << error.what();
    }
    sqlite3_exec(pWriter, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(pWriter);
}

// Names of the folder's entries, sorted.
std::vector<std::string> EntriesOf(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, and the names are compared as a list.
    std::sort(names.begin(), names.end());
    return names;
}

// A catalogue in WAL mode, in a folder nobody may write (root included, as far as the test
// can tell: it checks that nothing appears) whose name holds a URI's special characters.
TEST_F(DbTableSqliteTest, WalCatalogueInAReadOnlyFolderIsReadAndNothingIsWritten) {
    // In a URI the ? starts the options, # starts the fragment and %41 stands for A. A path passed
    // on without encoding would name another file and bring its own mode option.
    const std::string strFolder = m_dir.File("DB ?mode=rwc#%41&x");
    std::filesystem::create_directories(strFolder);
    const std::string strPath = strFolder + "/ExportParameters.mdb";
    ExecuteSql(strPath, "PRAGMA journal_mode = WAL;" + std::string(kCreateExportParamsSql) +
                            "INSERT INTO ExportParams (Group_Name) VALUES ('A__B__C');");
    // Both bytes are 2 in the header of a SQLite file in WAL mode, so this confirms that the test
    // starts from such a file.
    ASSERT_EQ(ReadFileBytes(strPath).substr(18, 2), std::string("\2\2", 2));
    // SQLite removes its WAL side files when the last connection closes. Any that appear later
    // must come from the table under test.
    ASSERT_EQ(EntriesOf(strFolder), std::vector<std::string>{"ExportParameters.mdb"});
    // The right is taken from the folder and not from the file, because creating side files needs
    // write access to the folder.
    std::filesystem::permissions(strFolder,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    {
        // The table lives in a block of its own, so the folder can be checked both while it is
        // open and after its destructor has run.
        CProbeTable table(strPath);
        ASSERT_TRUE(table.Open());
        table.MoveFirst();
        ASSERT_FALSE(table.GetRecordset().IsEOF());
        std::string strGroup;
        table.GetRecordset().GetFieldValue("Group_Name", strGroup);
        EXPECT_EQ(strGroup, "A__B__C");
        EXPECT_EQ(EntriesOf(strFolder), std::vector<std::string>{"ExportParameters.mdb"});
    }
    EXPECT_EQ(EntriesOf(strFolder), std::vector<std::string>{"ExportParameters.mdb"});
    // Given back so that the entries of the folder can be deleted again.
    std::filesystem::permissions(strFolder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// A few hundred bytes of schema that would make megabytes of text in every row.
TEST_F(DbTableSqliteTest, TextsBeyondTheLengthBoundAreAReadErrorNotMegabytes) {
    // hex() writes two digits per byte, so 3000000 zero bytes become a text of 6000000 characters.
    // The column is virtual, so the text is not stored but computed on reading.
    CProbeTable table(Catalogue(
        "CREATE TABLE ExportParams (Group_Name TEXT, Display_Name TEXT GENERATED ALWAYS AS "
        "(hex(zeroblob(3000000))) VIRTUAL);"
        "INSERT INTO ExportParams (Group_Name) VALUES ('A__B__C');"));
    ASSERT_TRUE(table.Open());
    table.MoveFirst();
    try {
        // Inside the try block because either the end test or the field read may be the one that
        // reports the error.
        EXPECT_FALSE(table.GetRecordset().IsEOF());
        std::string strDisplay;
        table.GetRecordset().GetFieldValue("Display_Name", strDisplay);
        ADD_FAILURE() << "read " << strDisplay.size() << " bytes";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_READ);
        EXPECT_NE(std::string(error.what()).find("too big"), std::string::npos) << error.what();
    }
}

TEST(SqliteFileUri, EveryByteButThePlainOnesIsPercentEncoded) {
    EXPECT_EQ(MakeSqliteFileUri("/a/b-c_d.e~f/G9"), "file:///a/b-c_d.e~f/G9");
    // With "file:" alone, x would be taken for a host name. The two added slashes keep both
    // slashes of the path.
    EXPECT_EQ(MakeSqliteFileUri("//x/y"), "file:////x/y");
    // A relative path gets "file:" only. The slash stays as it is, while the blank and the
    // characters with a meaning in a URI are encoded.
    EXPECT_EQ(MakeSqliteFileUri("rel/a b?c#d%e&f"), "file:rel/a%20b%3Fc%23d%25e%26f");
    // The length is given because a C string would end at the zero byte. The byte 0xff must come
    // out as exactly two digits, also where char is signed.
    EXPECT_EQ(MakeSqliteFileUri(std::string("a\0\xff", 3)), "file:a%00%FF");
}

// A file that must be refused, made on demand in the folder of the test.
struct CBadFileCase {
    const char* m_pName;
    std::function<std::string(const CTempDir&)> m_makeFile;
    const char* m_pReason;  // part of the message
};

void PrintTo(const CBadFileCase& namedCase, std::ostream* pOut) {
    *pOut << namedCase.m_pName;
}

class DbTableBadFileTest : public testing::TestWithParam<CBadFileCase> {
  protected:
    CTempDir m_dir;
};

TEST_P(DbTableBadFileTest, FailsToOpenWithTheReason) {
    const std::string strPath = GetParam().m_makeFile(m_dir);
    CProbeTable table(strPath);
    try {
        table.Open();
        FAIL() << "opened";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.GetCode(), DB_ERROR_OPEN);
        // The message must name the file as well as the reason, so that it is useful without
        // further context.
        EXPECT_NE(std::string(error.what()).find(strPath), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().m_pReason), std::string::npos)
            << error.what();
    }
    // A failed Open must leave the record set closed, not half open.
    EXPECT_FALSE(table.GetRecordset().IsOpen());
}

// Uses the catalogue's usual file name for any content, so only the bytes can tell the reader what
// it has.
std::string WriteFile(const CTempDir& dir, const std::string& strBytes) {
    const std::string strPath = dir.File("ExportParameters.mdb");
    WriteFileBytes(strPath, strBytes);
    return strPath;
}

// The start of a working Access file: 20 bytes reach just past the format name, and 8192 bytes are
// two pages of a Jet 4 file.
std::string AccessPrefix(std::size_t nBytes) {
    return ReadFileBytes(FixtureCatalogue("sample")).substr(0, nBytes);
}

// The cases follow the checks on opening. Some are refused for what they are, before their content
// matters; some have content of neither format; some look right at the start and then fail inside
// the engine named in the reason; the last two are working databases without the table.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbTableBadFileTest,
    testing::Values(
        CBadFileCase{"Missing", [](const CTempDir& dir) { return dir.File("none.mdb"); },
                     "No such file"},
        CBadFileCase{"Folder", [](const CTempDir& dir) { return dir.Path(); }, "folder"},
        // Opening a named pipe for reading would wait for a writer for ever.
        CBadFileCase{"NamedPipe",
                     [](const CTempDir& dir) {
                         const std::string strPath = dir.File("ExportParameters.mdb");
                         // EXPECT again, because the lambda returns a string.
                         EXPECT_EQ(::mkfifo(strPath.c_str(), 0600), 0);
                         return strPath;
                     },
                     "it is not a regular file"},
        CBadFileCase{"Device", [](const CTempDir&) { return std::string("/dev/zero"); },
                     "it is not a regular file"},
        CBadFileCase{"Empty", [](const CTempDir& dir) { return WriteFile(dir, ""); },
                     "neither an Access nor a SQLite database"},
        CBadFileCase{"Text",
                     [](const CTempDir& dir) {
                         return WriteFile(dir, "Group_Name,Message_Type\nA__B__C,DIAG\n");
                     },
                     "neither an Access nor a SQLite database"},
        CBadFileCase{"JetNameAtTheWrongPlace",
                     [](const CTempDir& dir) {
                         // The length is given because the text holds zero bytes. The name stands
                         // at byte 0, while a real Access file has it a few bytes further in, so
                         // finding the name somewhere is not enough.
                         return WriteFile(dir, std::string("Standard Jet DB\0\0\0\0\0\0\0", 22));
                     },
                     "neither an Access nor a SQLite database"},
        CBadFileCase{"SqliteNameWithoutItsZeroByte",
                     [](const CTempDir& dir) {
                         // A SQLite file starts with these 15 characters and a zero byte; here a
                         // blank stands in the place of the zero.
                         return WriteFile(dir, "SQLite format 3 and then some text");
                     },
                     "neither an Access nor a SQLite database"},
        CBadFileCase{"SqliteHeaderThenGarbage",
                     [](const CTempDir& dir) {
                         // With the zero byte in place the file passes as SQLite, and the failure
                         // comes only when SQLite reads the rest.
                         return WriteFile(
                             dir, std::string("SQLite format 3\0", 16) + std::string(4000, 'z'));
                     },
                     "SQLite database"},
        CBadFileCase{"AccessHeaderOnly",
                     [](const CTempDir& dir) { return WriteFile(dir, AccessPrefix(20)); },
                     "Access database"},
        CBadFileCase{"AccessCutShort",
                     [](const CTempDir& dir) { return WriteFile(dir, AccessPrefix(8192)); },
                     "Access database"},
        CBadFileCase{"AccessWithoutTheTable",
                     [](const CTempDir&) { return FixtureCatalogue("notable"); },
                     "no table 'ExportParams'"},
        CBadFileCase{"SqliteWithoutTheTable",
                     [](const CTempDir& dir) {
                         const std::string strPath = dir.File("other.sqlite");
                         // The database itself is sound, so the reason must be the table and not
                         // the file.
                         ExecuteSql(strPath, "CREATE TABLE OtherTable (A TEXT);");
                         return strPath;
                     },
                     "no table 'ExportParams'"}),
    [](const testing::TestParamInfo<CBadFileCase>& paramInfo) { return paramInfo.param.m_pName; });

TEST(TableNameOfQuery, AcceptsBracketedAndPlainNamesOnly) {
    EXPECT_EQ(TableNameOfQuery("[ExportParams]"), "ExportParams");
    EXPECT_EQ(TableNameOfQuery("ExportParams"), "ExportParams");
    EXPECT_EQ(TableNameOfQuery("[Export Params]"), "Export Params");
    // Refused are an empty name with or without brackets, a bracket that is never closed, and a
    // closing bracket inside the name or without an opening one.
    for (const char* pBad : {"", "[]", "[ExportParams", "[a]b]", "a]"}) {
        EXPECT_THROW(TableNameOfQuery(pBad), CDbError) << pBad;
    }
}

}  // namespace
