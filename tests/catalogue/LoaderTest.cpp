// Loading the ExportParams table into a parameter list: the fixtures, the same rows through
// SQLite, and the failures a user can meet.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/ExportParamsSet.h"
#include "catalogue/ParamCatalog.h"
#include "tests/catalogue/CatalogueTestFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tools/catalogue/CatalogueCsv.h"
#include "tools/catalogue/SqliteCatalogueWriter.h"

namespace {

// Runs LoadExportParams on stored fixtures and on SQLite files built by the tests, then compares
// the parameter list, the load report and the message boxes with expected values. Load() starts
// from an empty list and bundles these results into one CLoad; tests that need a list with an
// entry already in it call LoadExportParams directly. The cases separate three outcomes: a failed
// open returns false and shows a box, a failed read returns true and fills m_strReadError, and a
// bad row is listed as rejected while the load goes on. Files made during a test go into its
// CTempDir, so that object has to outlive the load.
struct CLoad {
    bool m_bResult = false;
    CExportParamList m_list;
    CExportParamsLoadReport m_report;
    std::vector<CMessageBoxRequest> m_messages;
};

CLoad Load(const std::string& strPath) {
    // The recorder has to exist before the load starts, because Shown() is read afterwards to
    // learn which boxes the load raised.
    CRecordingMessageBox messages;
    CLoad load;
    load.m_bResult = LoadExportParams(load.m_list, &load.m_report, strPath);
    load.m_messages = messages.Shown();
    return load;
}

// Keeps the order of the report, so a comparison with a fixed list checks both which rows were
// refused and the sequence in which they were recorded. Row numbers count from 1.
std::vector<std::int32_t> RejectedRowNumbers(const CExportParamsLoadReport& report) {
    std::vector<std::int32_t> rows;
    for (const CRejectedExportParamRow& row : report.m_rejectedRows) {
        rows.push_back(row.m_nRowNumber);
    }
    return rows;
}

// Takes the CSV fixture through the parser and the SQLite writer, so the loader later reads rows
// that began as text. The suffix is added to the full CSV name: "edge-catalogue.csv" becomes
// "edge-catalogue.csv.sqlite" inside dir.
std::string ImportCsvToSqlite(const CTempDir& dir, const std::string& strCsvName) {
    const std::string strPath = dir.File(strCsvName + ".sqlite");
    WriteSqliteCatalogue(ParseCatalogueCsv(ReadFileBytes(FixtureFile(strCsvName))), strPath, false);
    return strPath;
}

void ExpectOpenErrorMessage(const CLoad& load) {
    EXPECT_FALSE(load.m_bResult);
    EXPECT_TRUE(load.m_list.empty());
    // Must stop here on a mismatch, since the lines below index the first message. ASSERT returns
    // from this helper and not from the calling test, and it needs a function that returns void.
    ASSERT_EQ(load.m_messages.size(), 1u);
    EXPECT_EQ(load.m_messages[0].m_strText, "Error opening 'ExportParams' table for reading.");
    EXPECT_EQ(load.m_messages[0].m_strCaption, "Convert Data");
    EXPECT_EQ(load.m_messages[0].m_nIcon, MSGBOX_ICON_WARNING);
    EXPECT_EQ(load.m_messages[0].m_nButtons, MSGBOX_BUTTONS_OK);
    // The box text is fixed, so the particular cause of the failure is looked for in the report.
    EXPECT_FALSE(load.m_report.m_strOpenError.empty());
}

// The verdicts of the edge fixture, row by row.
const std::vector<CParamFields> kEdgeAccepted = {
    {"L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Padded Group", "", "", 0, 2, false, ""},
    {"L1__MEAS__SERVING_CELL_IND", MSG_KIND_DIAG, "Empty Display 2", "", "", 2, 2, false, ""},
    {"DSP__GROUP__ID0x1A2b", MSG_KIND_DSP, "Dsp Good", "", "", 0, 1, false, "Group A"},
    {"DSP__GROUP__ID0x", MSG_KIND_DSP, "Dsp Bare Prefix", "", "", 0, 1, false, "Group A"},
    {"RRC_NO_SEPARATOR", MSG_KIND_GKI, "Gki Any Name", "", "", 0, 1, false, "Group B"},
    {"LAYER__UNIT__MSG", MSG_KIND_DIAG, "Function Only", "Fmt", "Formatters", -1, -1, true,
     "Group B"},
    {"LAYER__UNIT__MSG", MSG_KIND_DIAG, "Twin", "", "", 0, 1, false, "Group A"},
    {"LAYER__UNIT__MSG", MSG_KIND_DIAG, "Twin", "", "", 0, 1, false, "Group A"},
    {"LAYER__UNIT__MSG", MSG_KIND_DIAG, "Dll Only", "", "Formatters", 0, 1, false, "Group B"},
    {"DSP__GROUP__ID0X1F0x2", MSG_KIND_DSP, "Mixed Case Hex", "", "", 0, 1, false, "Group C"},
};
// Together with the ten entries of kEdgeAccepted this accounts for all 20 rows of the edge
// fixture. The accepted rows are therefore 1, 2, 5, 7, 10, 13, 15, 16, 17 and 19; "Function Only",
// the sixth entry above, is row 13. A row added to the fixture needs an entry in one of the two
// lists and a new total in the row count check.
const std::vector<std::int32_t> kEdgeRejected = {3, 4, 6, 8, 9, 11, 12, 14, 18, 20};

TEST(LoadExportParams, SampleCatalogueIsAcceptedWholeInBothAccessFormats) {
    const CLoad load2000 = Load(FixtureCatalogue("sample"));
    const CLoad load2003 = Load(FixtureCatalogue("sample-2003"));
    ASSERT_TRUE(load2000.m_bResult);
    // Fatal on a mismatch, because the loop and the back() call below rely on the list having its
    // rows.
    ASSERT_EQ(load2000.m_list.size(), 25u);
    EXPECT_TRUE(load2000.m_report.m_rejectedRows.empty());
    EXPECT_TRUE(load2000.m_messages.empty());
    // The 2003 file is checked by comparison alone: equal fields mean it also yields the same 25
    // entries in the same order.
    EXPECT_EQ(FieldsOf(load2003.m_list), FieldsOf(load2000.m_list));

    // Rows 6 and 11 name a formatter function; the others cut their value by offset and size.
    for (std::size_t nRow = 0; nRow < load2000.m_list.size(); ++nRow) {
        // nRow counts from 0, so indexes 5 and 10 are rows 6 and 11. As no row was rejected, index
        // + 1 is also the table row, and that is the number printed on failure.
        EXPECT_EQ(load2000.m_list[nRow]->m_bUseFunction, nRow == 5 || nRow == 10) << nRow + 1;
    }
    EXPECT_EQ(FieldsOf(load2000.m_list).back(),
              CParamFields("L1_POWER_CONTROL_IND", MSG_KIND_GKI, "Power Headroom", "", "", 1, 1,
                           false, "Uplink Power Control"));
}

// Holds a function instead of a finished path, because parameters are created before a test has
// its temporary directory. The name doubles as the test name suffix, so it must be unique and made
// of letters, digits or underscores.
struct CEdgeSource {
    const char* m_pName;
    std::function<std::string(const CTempDir&)> m_makeCatalogue;
};

// GoogleTest finds this overload through the parameter's type. Without it a failure would show the
// raw bytes of the struct.
void PrintTo(const CEdgeSource& namedCase, std::ostream* pOut) {
    *pOut << namedCase.m_pName;
}

class LoadEdgeCatalogueTest : public testing::TestWithParam<CEdgeSource> {
  protected:
    // GoogleTest builds a new fixture object for each test, so two tests never share this CTempDir
    // object.
    CTempDir m_dir;
};

TEST_P(LoadEdgeCatalogueTest, AcceptsAndRejectsEachRowAsItsRulesSay) {
    const CLoad load = Load(GetParam().m_makeCatalogue(m_dir));
    ASSERT_TRUE(load.m_bResult);
    EXPECT_TRUE(load.m_messages.empty());
    // Rejected rows count as read: 10 accepted + 10 rejected = 20.
    EXPECT_EQ(load.m_report.m_nRowsRead, 20);
    // Accepted rows keep table order, with the group name and message type trimmed and the
    // parameter and display names as read.
    EXPECT_EQ(FieldsOf(load.m_list), kEdgeAccepted);
    EXPECT_EQ(RejectedRowNumbers(load.m_report), kEdgeRejected);
}

TEST_P(LoadEdgeCatalogueTest, AppendsAfterWhatTheListAlreadyHolds) {
    CExportParamList list;
    list.push_back(std::make_unique<CExportParam>("KEEP__ME__X", MSG_KIND_DIAG, "Kept", "", "", 0,
                                                  1, false, "Kept"));
    CRecordingMessageBox messages;
    // Passing nullptr shows that the report is optional; the load must still succeed without it.
    ASSERT_TRUE(LoadExportParams(list, nullptr, GetParam().m_makeCatalogue(m_dir)));
    // Ten accepted rows plus the one already present make 11. Checking the front and the back then
    // shows that the old entry stays first and the new rows follow it.
    ASSERT_EQ(list.size(), kEdgeAccepted.size() + 1);
    EXPECT_EQ(list.front()->m_strParameterName, "Kept");
    EXPECT_EQ(list.back()->m_strParameterName, "Mixed Case Hex");
}

// Two sources times two TEST_P bodies give four tests, and both sources are held to the same
// expected lists. The final lambda turns the source name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Sources, LoadEdgeCatalogueTest,
    testing::Values(CEdgeSource{"Access", [](const CTempDir&) { return FixtureCatalogue("edge"); }},
                    CEdgeSource{"SqliteImportedFromCsv",
                                [](const CTempDir& dir) {
                                    return ImportCsvToSqlite(dir, "edge-catalogue.csv");
                                }}),
    [](const testing::TestParamInfo<CEdgeSource>& paramInfo) { return paramInfo.param.m_pName; });

TEST(LoadExportParams, SampleThroughSqliteGivesTheSameListAsThroughAccess) {
    CTempDir dir;
    const CLoad access = Load(FixtureCatalogue("sample"));
    const CLoad sqlite = Load(ImportCsvToSqlite(dir, "sample-catalogue.csv"));
    // Shows that the second load really went through SQLite; otherwise the comparison below could
    // be matching one reader with itself.
    EXPECT_EQ(sqlite.m_report.m_strEngineName, "SQLite 3");
    EXPECT_EQ(FieldsOf(sqlite.m_list), FieldsOf(access.m_list));
}

TEST(LoadExportParams, RejectedRowsTellTheRuleTheyBreak) {
    const CLoad load = Load(FixtureCatalogue("edge"));
    std::map<std::int32_t, std::string> rules;
    for (const CRejectedExportParamRow& row : load.m_report.m_rejectedRows) {
        // Joins the parameter name to the rule, so a match also shows that the row number belongs
        // to the intended row.
        rules[row.m_nRowNumber] = row.m_strParameterName + ": " + row.m_strRule;
    }
    // Covers eight of the ten rejected rows; 4 and 8 are checked by number in the edge catalogue
    // test. The texts are beginnings: row 14 stops after "No function is named", while row 12
    // spells the rule out, with -1 as the missing Size.
    const std::pair<std::int32_t, const char*> expected[] = {
        {3, "One Separator: Group_Name 'LAYER__MSG' is not a valid DIAG message name"},
        {6, "Dsp No Gap: Group_Name 'DSP__GROUP__0x1A2b' is not a valid DSP message name"},
        {9, "Blank Inside: Group_Name 'RRC CONNECTION' contains white space."},
        {11, "Bad Kind: Message_Type 'DIAG2' is not DIAG, GKI or DSP."},
        {12,
         "Offset Only: No function is named (DLL_Name and Func_Name), so Offset and Size "
         "are both needed; Offset is 4 and Size is -1"},
        {14, "Null Offset: No function is named"},
        {18, "Func With Blank: Func_Name 'Fmt X' contains white space."},
        {20, "Null Group: Group_Name is empty (or NULL)"},
    };
    for (const auto& [nRow, pStart] : expected) {
        // rfind with position 0 can match at the very start or not at all, so it acts as a "starts
        // with" test. If a row was not rejected, rules[nRow] creates an empty string and the check
        // fails as it should.
        EXPECT_EQ(rules[nRow].rfind(pStart, 0), 0u) << "row " << nRow << ": " << rules[nRow];
    }
}

TEST(LoadExportParams, ChecksRunInOrderAndStopAtTheFirstFailure) {
    // The row of each case breaks several rules; the first in check order is reported.
    CTempDir dir;
    const std::string strPath = dir.File("order.sqlite");
    // Each row gets one step further. White space is checked in Group_Name (p1), Message_Type
    // (p2), Func_Name (p3, p4) and DLL_Name (p5). Next come the known message kind (p6), the shape
    // of the name (p7) and the need for Offset and Size (p8). Row p3 shows that the unknown kind
    // 'XY' is noticed after the blank in Func_Name, and p6 that it is noticed before the bad shape
    // of 'A__B'.
    ExecuteSql(strPath, std::string(kCreateExportParamsSql) +
                            "INSERT INTO ExportParams VALUES "
                            "('A B', 'X Y', 'p1', 'f g', 'd l', NULL, NULL, ''),"
                            "('A__B', 'X Y', 'p2', 'f g', 'd l', NULL, NULL, ''),"
                            "('A__B', 'XY', 'p3', 'f g', 'd l', NULL, NULL, ''),"
                            "('A__B', 'DIAG', 'p4', 'f g', 'd l', NULL, NULL, ''),"
                            "('A__B', 'DIAG', 'p5', 'f', 'd l', NULL, NULL, ''),"
                            "('A__B', 'XY', 'p6', 'f', 'd', NULL, NULL, ''),"
                            "('A__B', 'DIAG', 'p7', '', '', NULL, NULL, ''),"
                            "('A__B__C', 'DIAG', 'p8', '', 'd', NULL, 4, '');");
    const CLoad load = Load(strPath);
    const char* const expectedStarts[] = {"Group_Name", "Message_Type", "Func_Name",
                                          "Func_Name",  "DLL_Name",     "Message_Type",
                                          "Group_Name", "No function"};
    // Guards the indexing in the loop and shows that all eight rows were refused.
    ASSERT_EQ(load.m_report.m_rejectedRows.size(), std::size(expectedStarts));
    for (std::size_t i = 0; i < std::size(expectedStarts); ++i) {
        EXPECT_EQ(load.m_report.m_rejectedRows[i].m_strRule.rfind(expectedStarts[i], 0), 0u)
            << load.m_report.m_rejectedRows[i].m_strRule;
    }
    EXPECT_TRUE(load.m_list.empty());
}

TEST(LoadExportParams, TrimsOnlyTheNameColumnsAndKeepsLabelsAsRead) {
    CTempDir dir;
    const std::string strPath = dir.File("labels.sqlite");
    // The escapes are resolved by C++, so real control characters end up in the SQL literals.
    // Offset and Size are NULL, which is allowed because a function and a DLL are named; both load
    // as -1, and the flag for using the function is true.
    ExecuteSql(strPath, std::string(kCreateExportParamsSql) +
                            "INSERT INTO ExportParams VALUES (' \tA__B__C\r\n', ' gki ', "
                            "'  Padded Label  ', '\vFmt\f', ' Lib ', NULL, NULL, ' Shown ');");
    const CLoad load = Load(strPath);
    EXPECT_EQ(FieldsOf(load.m_list),
              (std::vector<CParamFields>{{"A__B__C", MSG_KIND_GKI, "  Padded Label  ", "Fmt", "Lib",
                                          -1, -1, true, " Shown "}}));
}

TEST(LoadExportParams, EmptyTableGivesAnEmptyListWithoutMessage) {
    const CLoad load = Load(FixtureCatalogue("empty"));
    EXPECT_TRUE(load.m_bResult);
    EXPECT_TRUE(load.m_list.empty());
    EXPECT_TRUE(load.m_messages.empty());
    EXPECT_EQ(load.m_report.m_nRowsRead, 0);
    // A table without a needed column also returns true with an empty list, so this field is what
    // tells a truly empty table from one that could not be read.
    EXPECT_TRUE(load.m_report.m_strReadError.empty());
}

struct COpenFailureCase {
    const char* m_pName;
    // Runs inside the test, so a case can first put a file into the temporary directory and then
    // return its path.
    std::function<std::string(const CTempDir&)> m_makePath;
};

void PrintTo(const COpenFailureCase& namedCase, std::ostream* pOut) {
    *pOut << namedCase.m_pName;
}

class LoadOpenFailureTest : public testing::TestWithParam<COpenFailureCase> {};

// Three causes must look alike to the user: a catalogue without the table, a path where nothing
// was created, and a file whose bytes are no database.
TEST_P(LoadOpenFailureTest, ShowsTheOpenMessageAndLoadsNothing) {
    CTempDir dir;
    ExpectOpenErrorMessage(Load(GetParam().m_makePath(dir)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOpenFailureTest,
    testing::Values(
        COpenFailureCase{"NoTable", [](const CTempDir&) { return FixtureCatalogue("notable"); }},
        COpenFailureCase{"MissingFile",
                         [](const CTempDir& dir) { return dir.File("DB/ExportParameters.mdb"); }},
        COpenFailureCase{"Garbage",
                         [](const CTempDir& dir) {
                             // The file has to be there before its path is returned; otherwise
                             // this case would repeat MissingFile.
                             WriteFileBytes(dir.File("garbage.mdb"), std::string(5000, '\x5a'));
                             return dir.File("garbage.mdb");
                         }}),
    [](const testing::TestParamInfo<COpenFailureCase>& paramInfo) {
        return paramInfo.param.m_pName;
    });

TEST(LoadExportParams, ValueThatIsNoNumberRejectsOnlyItsRow) {
    CTempDir dir;
    const std::string strPath = dir.File("values.sqlite");
    // SQLite can hold text in a numeric column, so 'four' reaches the loader as it stands. The
    // good rows on either side show that the load continues past the bad one.
    ExecuteSql(strPath, std::string(kCreateExportParamsSql) +
                            "INSERT INTO ExportParams VALUES "
                            "('A__B__C', 'DIAG', 'first', '', '', 0, 1, 'G'),"
                            "('A__B__C', 'DIAG', 'bad', '', '', 'four', 1, 'G'),"
                            "('A__B__C', 'DIAG', 'last', '', '', 2, 1, 'G');");
    const CLoad load = Load(strPath);
    ASSERT_EQ(load.m_list.size(), 2u);
    // Index 1 is the third table row, because the rejected second row leaves no gap in the list.
    EXPECT_EQ(load.m_list[1]->m_strParameterName, "last");
    ASSERT_EQ(load.m_report.m_rejectedRows.size(), 1u);
    EXPECT_EQ(load.m_report.m_rejectedRows[0].m_nRowNumber, 2);
    EXPECT_EQ(load.m_report.m_rejectedRows[0].m_strRule,
              "The column 'Offset' of row 2 holds 'four', which is not a 32-bit whole number.");
}

TEST(LoadExportParams, TableWithoutAColumnLoadsAsAnEmptyTable) {
    CTempDir dir;
    const std::string strPath = dir.File("nosize.sqlite");
    // The row would be a candidate for loading if the table had a Size column, so the empty list
    // comes from the missing column and not from a lack of data.
    ExecuteSql(strPath,
               "CREATE TABLE ExportParams (Group_Name, Message_Type, Parameter_Name, Func_Name, "
               "DLL_Name, Offset, Display_Name);"
               "INSERT INTO ExportParams VALUES ('A__B__C', 'DIAG', 'p', '', '', 0, 'G');");
    const CLoad load = Load(strPath);
    EXPECT_TRUE(load.m_bResult);
    EXPECT_TRUE(load.m_list.empty());
    EXPECT_TRUE(load.m_messages.empty());
    EXPECT_EQ(load.m_report.m_strReadError, "The table has no column 'Size'.");
}

TEST(LoadExportParams, ReadFailurePartWayTakesBackTheRowsOfThisLoad) {
    CTempDir dir;
    const std::string strPath = dir.File("damaged.sqlite");
    // page_size takes effect only if it is set before the first table is created. 200 rows with
    // 300 filler characters each come to at least 60,000 bytes, which spreads the table over
    // dozens of 1024-byte pages.
    ExecuteSql(strPath, "PRAGMA page_size = 1024;" + std::string(kCreateExportParamsSql) +
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 200) INSERT INTO ExportParams SELECT 'A__B__C', 'DIAG', "
                            "'P' || i, '', '', 0, 1, printf('%.300c', 'x') FROM n;");
    std::string strBytes = ReadFileBytes(strPath);
    // Overwrites exactly the last page. The first page, with the file header and the schema, stays
    // whole, so the table opens and the fault appears during reading. The count here must match
    // the page size above.
    strBytes.replace(strBytes.size() - 1024, 1024, std::string(1024, '\xff'));
    WriteFileBytes(strPath, strBytes);

    CExportParamList list;
    list.push_back(std::make_unique<CExportParam>("KEEP__ME__X", MSG_KIND_DIAG, "Kept", "", "", 0,
                                                  1, false, "Kept"));
    CExportParamsLoadReport report;
    CRecordingMessageBox messages;
    EXPECT_TRUE(LoadExportParams(list, &report, strPath));
    // Rows added before the fault have to be removed again, while the entry that was there before
    // the load must survive.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->m_strParameterName, "Kept");
    EXPECT_TRUE(messages.Shown().empty());
    // Proves that the failure came part way: with no rows read there would have been nothing to
    // take back.
    EXPECT_GT(report.m_nRowsRead, 0);
    EXPECT_NE(report.m_strReadError.find("malformed"), std::string::npos) << report.m_strReadError;
}

TEST(ExportParamsSet, NamesTheCatalogueOfTheApplicationFolder) {
    EXPECT_EQ(CExportParamsSet::DatabasePathIn("/opt/app"), "/opt/app/DB/ExportParameters.mdb");
    EXPECT_EQ(CExportParamsSet().GetDefaultSQL(), "[ExportParams]");
    EXPECT_EQ(CExportParamsSet("/x/y.db").GetDefaultConnect(), "/x/y.db");
    const CExportParamsSet set;
    EXPECT_EQ(set.Group_Name, "");
    // -1 marks a number that has not been set, the same value that a NULL Offset or Size has in a
    // loaded parameter.
    EXPECT_EQ(set.Offset, -1);
    EXPECT_EQ(set.Size, -1);
}

}  // namespace
