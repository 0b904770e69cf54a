// ostrell-catalogue: list, export and import, run in-process, and the program's command line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <sstream>

#include "catalogue/ExportParamsSet.h"
#include "tests/catalogue/CatalogueTestFiles.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tools/catalogue/CatalogueReader.h"
#include "tools/catalogue/ExportCommand.h"
#include "tools/catalogue/ImportCommand.h"
#include "tools/catalogue/ListCommand.h"

namespace {

// The result of one in-process command: List, Export and Import below run the command functions
// with string streams and copy both texts here. The exit code starts at -1, which differs from the
// 0, 1 and 2 that the program returns, so a run that was never filled in cannot pass as a success.
struct CRun {
    int m_nExitCode = -1;
    std::string m_strOut;
    std::string m_strErr;
};

// Runs the list command on a source given as {application folder, catalogue file}; the tests fill
// one and leave the other empty. The message box recorder is only kept alive during the call and
// its content is not checked here.
CRun List(const CCatalogueSource& source) {
    CRecordingMessageBox messages;
    std::ostringstream out;
    std::ostringstream err;
    CRun run;
    run.m_nExitCode = RunListCommand(source, out, err);
    run.m_strOut = out.str();
    run.m_strErr = err.str();
    return run;
}

// With an empty strOutput the CSV goes to the out stream and ends up in m_strOut; with a path it
// goes to that file. The round trip test relies on both ways giving the same bytes.
CRun Export(const std::string& strFile, const std::string& strOutput = "") {
    CExportOptions options;
    options.m_source.m_strFile = strFile;
    options.m_strOutput = strOutput;
    std::ostringstream out;
    std::ostringstream err;
    CRun run;
    run.m_nExitCode = RunExportCommand(options, out, err);
    run.m_strOut = out.str();
    run.m_strErr = err.str();
    return run;
}

// The braces fill the import options by position: input, output, force. A change in the order of
// those fields would silently swap the two paths, as both are strings.
CRun Import(const std::string& strInput, const std::string& strOutput, bool bForce = false) {
    std::ostringstream out;
    std::ostringstream err;
    CRun run;
    run.m_nExitCode = RunImportCommand({strInput, strOutput, bForce}, out, err);
    run.m_strOut = out.str();
    run.m_strErr = err.str();
    return run;
}

// Names of everything directly in the folder, hidden files and subfolders included, so a forgotten
// temporary file shows up in the comparisons.
std::vector<std::string> FolderEntries(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of directory_iterator is unspecified; without the sort, comparisons with a fixed
    // list would depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

// Loads a catalogue through the application's own loader, not through the tool's reader. The
// outcome of the load is not passed on, so a caller sees a failure only through the content of the
// list.
CExportParamList LoadList(const std::string& strPath) {
    CExportParamList list;
    LoadExportParams(list, nullptr, strPath);
    return list;
}

// What the list command prints for the edge fixture after its first line, which holds the path.
// Accepted rows keep the catalogue order and a group heading is printed each time the group
// changes, so Group A and Group B appear twice. Equal rows are both kept (Twin). Row numbers count
// from 1 over all rows, rejected ones included: the last of the 20 rows is row 20.
const char* const kEdgeListBody =
    "20 rows read, 10 parameters accepted, 10 rows rejected.\n"
    "\n"
    "(top level, no display name)\n"
    "    Padded Group  [DIAG L1__MEAS__SERVING_CELL_IND, offset 0, size 2]\n"
    "    Empty Display 2  [DIAG L1__MEAS__SERVING_CELL_IND, offset 2, size 2]\n"
    "Group A\n"
    "    Dsp Good  [DSP DSP__GROUP__ID0x1A2b, offset 0, size 1]\n"
    "    Dsp Bare Prefix  [DSP DSP__GROUP__ID0x, offset 0, size 1]\n"
    "Group B\n"
    "    Gki Any Name  [GKI RRC_NO_SEPARATOR, offset 0, size 1]\n"
    "    Function Only  [DIAG LAYER__UNIT__MSG, function Fmt in Formatters]\n"
    "Group A\n"
    "    Twin  [DIAG LAYER__UNIT__MSG, offset 0, size 1]\n"
    "    Twin  [DIAG LAYER__UNIT__MSG, offset 0, size 1]\n"
    "Group B\n"
    "    Dll Only  [DIAG LAYER__UNIT__MSG, offset 0, size 1]\n"
    "Group C\n"
    "    Mixed Case Hex  [DSP DSP__GROUP__ID0X1F0x2, offset 0, size 1]\n"
    "\n"
    "Rejected rows:\n"
    "    row 3 (One Separator): Group_Name 'LAYER__MSG' is not a valid DIAG message name: it "
    "needs two \"__\" separators with at least one character between them.\n"
    "    row 4 (Four Underscores): Group_Name 'A____B' is not a valid DIAG message name: it "
    "needs two \"__\" separators with at least one character between them.\n"
    "    row 6 (Dsp No Gap): Group_Name 'DSP__GROUP__0x1A2b' is not a valid DSP message name: "
    "it needs two \"__\" separators, at least one character after the second, and then a "
    "hexadecimal id (0x...) that runs to the end of the name.\n"
    "    row 8 (Dsp Bad Hex): Group_Name 'DSP__GROUP__ID0x12G' is not a valid DSP message "
    "name: it needs two \"__\" separators, at least one character after the second, and then "
    "a hexadecimal id (0x...) that runs to the end of the name.\n"
    "    row 9 (Blank Inside): Group_Name 'RRC CONNECTION' contains white space.\n"
    "    row 11 (Bad Kind): Message_Type 'DIAG2' is not DIAG, GKI or DSP.\n"
    "    row 12 (Offset Only): No function is named (DLL_Name and Func_Name), so Offset and "
    "Size are both needed; Offset is 4 and Size is -1 (-1 or NULL means not given).\n"
    "    row 14 (Null Offset): No function is named (DLL_Name and Func_Name), so Offset and "
    "Size are both needed; Offset is -1 and Size is 2 (-1 or NULL means not given).\n"
    "    row 18 (Func With Blank): Func_Name 'Fmt X' contains white space.\n"
    "    row 20 (Null Group): Group_Name is empty (or NULL), which is not a valid DIAG message "
    "name: it needs two \"__\" separators with at least one character between them.\n";

// Rejected rows are part of a normal report: ten of the twenty rows are refused, yet the exit code
// is OK and the error stream stays empty.
TEST(CatalogueToolList, ShowsTheTreeGroupsAndEveryRejectedRowWithItsRule) {
    const std::string strPath = FixtureCatalogue("edge");
    const CRun run = List({"", strPath});
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_OK);
    // Compares the whole text, so a change in wording, spacing or order in the command has to be
    // repeated in kEdgeListBody.
    EXPECT_EQ(run.m_strOut,
              "Catalogue " + strPath + " (Access (Jet 4))\n" + std::string(kEdgeListBody));
    EXPECT_EQ(run.m_strErr, "");
}

// The folder is given with a trailing slash, and the path in the report must still equal the one
// that appDir.File builds for DB/ExportParameters.mdb.
TEST(CatalogueToolList, ReadsTheCatalogueOfTheGivenApplicationFolder) {
    CTempDir appDir;
    std::filesystem::create_directories(appDir.File("DB"));
    std::filesystem::copy_file(FixtureCatalogue("sample"), appDir.File("DB/ExportParameters.mdb"));
    const CRun run = List({appDir.Path() + "/", ""});
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_OK);
    // rfind with position 0 can only match at the very start, so this is a prefix test: the first
    // lines are fixed and the 25 parameters after them are left open.
    EXPECT_EQ(run.m_strOut.rfind("Catalogue " + appDir.File("DB/ExportParameters.mdb") +
                                     " (Access (Jet 4))\n25 rows read, 25 parameters accepted, 0 "
                                     "rows rejected.\n\nServing Cell Measurement\n",
                                 0),
              0u)
        << run.m_strOut;
}

// The first report line must not be printed before the catalogue is open, otherwise the output
// would not be empty here. The reason goes to the error stream behind the program name.
TEST(CatalogueToolList, FailsWithTheReasonWhenTheCatalogueCannotBeOpened) {
    CTempDir dir;
    const CRun run = List({"", dir.File("none.mdb")});
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_FAILURE);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_EQ(run.m_strErr, "ostrell-catalogue: Cannot open the database '" + dir.File("none.mdb") +
                                "': No such file or directory.\n");
}

TEST(CatalogueToolList, FailsWhenReadingStopsPartWay) {
    CTempDir dir;
    // This database opens and has the right table with one row, but no Size column. The failure
    // therefore comes from reading the table and not from opening the file, which the test above
    // covers.
    const std::string strPath = dir.File("nosize.sqlite");
    ExecuteSql(strPath,
               "CREATE TABLE ExportParams (Group_Name, Message_Type, Parameter_Name, Func_Name, "
               "DLL_Name, Offset, Display_Name);"
               "INSERT INTO ExportParams VALUES ('A__B__C', 'DIAG', 'p', '', '', 0, 'G');");
    const CRun run = List({"", strPath});
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_FAILURE);
    EXPECT_NE(run.m_strErr.find("The table has no column 'Size'."), std::string::npos)
        << run.m_strErr;
}

// Export works on the stored cells and not on the loaded parameters. Row 1 keeps its outer blanks
// and the spelling ' Diag ', where the list command shows the trimmed name and DIAG, and rejected
// rows such as 14 and 20 are written too.
TEST(CatalogueToolExport, WritesEveryRowAsStoredWithNullApartFromEmptyText) {
    const CRun run = Export(FixtureCatalogue("edge"));
    ASSERT_EQ(run.m_nExitCode, TOOL_EXIT_OK) << run.m_strErr;
    std::vector<std::string> lines;
    std::istringstream text(run.m_strOut);
    // Splitting at line breaks gives one entry per row only because no cell of this fixture
    // contains a line break; a quoted one would make two entries.
    for (std::string strLine; std::getline(text, strLine);) {
        lines.push_back(strLine);
    }
    // One header line and 20 rows. It is an ASSERT because the checks below index up to lines[20],
    // which would be out of bounds in a shorter output.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0],
              "Group_Name,Message_Type,Parameter_Name,Func_Name,DLL_Name,Offset,Size,"
              "Display_Name");
    // As the header is lines[0], lines[n] is row n of the catalogue. A bare NULL stands for a null
    // cell and a quoted empty field for empty text, so import can tell the two apart.
    EXPECT_EQ(lines[1],
              "\"  L1__MEAS__SERVING_CELL_IND  \",\" Diag \",Padded Group,\"\",\"\",0,2,\"\"");
    EXPECT_EQ(lines[13], "LAYER__UNIT__MSG,DIAG,Function Only,Fmt,Formatters,NULL,NULL,Group B");
    EXPECT_EQ(lines[14], "LAYER__UNIT__MSG,DIAG,Null Offset,\"\",\"\",NULL,2,Group B");
    EXPECT_EQ(lines[20], "NULL,DIAG,Null Group,\"\",\"\",0,1,Group C");
}

// The catalogue is read before an output appears: when the table is missing, neither out.csv nor a
// temporary file may exist afterwards.
TEST(CatalogueToolExport, FailsWithTheReasonAndWritesNothing) {
    CTempDir dir;
    const CRun run = Export(FixtureCatalogue("notable"), dir.File("out.csv"));
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_FAILURE);
    EXPECT_NE(run.m_strErr.find("no table 'ExportParams'"), std::string::npos) << run.m_strErr;
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());

    // An output that cannot be written as a file is reported and left alone.
    std::filesystem::create_directory(dir.File("folder"));
    const CRun intoFolder = Export(FixtureCatalogue("edge"), dir.File("folder"));
    EXPECT_EQ(intoFolder.m_nExitCode, TOOL_EXIT_FAILURE);
    EXPECT_NE(intoFolder.m_strErr.find("Cannot write"), std::string::npos) << intoFolder.m_strErr;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

// A CSV written over the catalogue would destroy it: an output that is the catalogue, by
// any name, is refused and the catalogue stays as it was.
TEST(CatalogueToolExport, AnOutputThatIsTheCatalogueIsRefusedAndTheCatalogueKept) {
    CTempDir dir;
    const std::string strCatalogue = dir.File("ExportParameters.mdb");
    std::filesystem::copy_file(FixtureCatalogue("sample"), strCatalogue);
    const std::string strBytes = ReadFileBytes(strCatalogue);
    // The folder must exist for the path sub/../ExportParameters.mdb to resolve, since the system
    // looks up sub before it goes back up.
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(strCatalogue, dir.File("link.csv"));
    // A hard link is an equal second name of the same file. No resolving of paths leads from it to
    // the catalogue's name, so this case fails if the command compares paths instead of file
    // identity.
    std::filesystem::create_hard_link(strCatalogue, dir.File("hard.csv"));
    // Four names for one file: the same path, a detour through a subfolder, a symbolic link and a
    // hard link. The message must name the catalogue by the path it was opened with, whatever the
    // output was called.
    for (const std::string& strOutput : {strCatalogue, dir.File("sub/../ExportParameters.mdb"),
                                         dir.File("link.csv"), dir.File("hard.csv")}) {
        SCOPED_TRACE(strOutput);
        const CRun run = Export(strCatalogue, strOutput);
        EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_BAD_INPUT);
        EXPECT_NE(
            run.m_strErr.find("is the catalogue " + strCatalogue + " itself; nothing was written."),
            std::string::npos)
            << run.m_strErr;
        // Checked after each attempt, so the trace names the output that did the damage; the bytes
        // were taken before the first export.
        EXPECT_EQ(ReadFileBytes(strCatalogue), strBytes);
    }
}

// Goes from catalogue to CSV to a new catalogue and compares at both levels: the cells through a
// second export, and the parameters through the loader. The empty fixture covers a catalogue for
// which only little more than the header may travel.
TEST(CatalogueToolRoundTrip, ExportThenImportKeepsEveryCellAndTheLoadedList) {
    CTempDir dir;
    for (const char* pFixture : {"edge", "sample", "empty"}) {
        SCOPED_TRACE(pFixture);
        const std::string strCsv = dir.File(std::string(pFixture) + ".csv");
        const std::string strDatabase = dir.File(std::string(pFixture) + ".mdb");
        ASSERT_EQ(Export(FixtureCatalogue(pFixture), strCsv).m_nExitCode, TOOL_EXIT_OK);
        const CRun import = Import(strCsv, strDatabase);
        ASSERT_EQ(import.m_nExitCode, TOOL_EXIT_OK) << import.m_strErr;

        // Import writes SQLite whatever the file is called; the .mdb ending does not select the
        // Access format, and the reader recognises the engine in spite of the name.
        EXPECT_EQ(ReadCatalogueTable(strDatabase).m_strEngineName, "SQLite 3");
        EXPECT_EQ(Export(strDatabase).m_strOut, ReadFileBytes(strCsv));
        // The recorder has to exist before the two loads below, so that a message box from either
        // of them would be found by the check on Shown().
        CRecordingMessageBox messages;
        EXPECT_EQ(FieldsOf(LoadList(strDatabase)), FieldsOf(LoadList(FixtureCatalogue(pFixture))));
        EXPECT_TRUE(messages.Shown().empty());
    }
}

TEST(CatalogueToolRoundTrip, TextsThatLookLikeNullOrNeedQuotesSurvive) {
    CTempDir dir;
    const std::string strSource = dir.File("source.sqlite");
    // The first row holds text that CSV could confuse or break: the word NULL, a comma, double
    // quotes, a line break and a single blank. It also has a real null, an empty text and the
    // lowest 32-bit number; the second row is null except for the highest one. char(10) makes the
    // line break, as SQL text has no escape for it.
    ExecuteSql(strSource, std::string(kCreateExportParamsSql) +
                              "INSERT INTO ExportParams VALUES ('NULL', 'a,b', 'say \"hi\"', "
                              "'two' || char(10) || 'lines', ' ', NULL, -2147483648, ''),"
                              "(NULL, NULL, NULL, NULL, NULL, 2147483647, NULL, NULL);");
    const std::string strCsv = dir.File("rows.csv");
    ASSERT_EQ(Export(strSource, strCsv).m_nExitCode, TOOL_EXIT_OK);
    ASSERT_EQ(Import(strCsv, dir.File("copy.sqlite")).m_nExitCode, TOOL_EXIT_OK);

    // Compares raw cells and not loaded parameters: the loader would refuse rows like these, since
    // 'a,b' is no message type, and the comparison would then have nothing to look at.
    const CCatalogueRows original = ReadCatalogueTable(strSource).m_rows;
    const CCatalogueRows copy = ReadCatalogueTable(dir.File("copy.sqlite")).m_rows;
    // Must stop the test on a difference, because the loop indexes both tables with the row count
    // of the copy.
    ASSERT_EQ(copy.size(), original.size());
    for (std::size_t nRow = 0; nRow < copy.size(); ++nRow) {
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            // The null flag is compared apart from the text, so a null that came back as an empty
            // text is noticed.
            EXPECT_EQ(copy[nRow].m_cells[nColumn].m_bNull, original[nRow].m_cells[nColumn].m_bNull);
            EXPECT_EQ(copy[nRow].m_cells[nColumn].m_strText,
                      original[nRow].m_cells[nColumn].m_strText);
        }
    }
    // States the result outright: the loop only shows that both reads agree, which would also hold
    // if the reader took the text NULL for a null in both files.
    EXPECT_FALSE(copy[0].m_cells[0].m_bNull);
    EXPECT_EQ(copy[0].m_cells[0].m_strText, "NULL");
}

TEST(CatalogueToolImport, TakesTheFixtureCsvWithItsExtraColumn) {
    CTempDir dir;
    const CRun run = Import(FixtureFile("edge-catalogue.csv"), dir.File("edge.mdb"));
    ASSERT_EQ(run.m_nExitCode, TOOL_EXIT_OK) << run.m_strErr;
    // All 20 rows are written, also the ten that the list command rejects. Import checks the CSV's
    // shape and its numbers but leaves the rules for message names to whoever loads the catalogue.
    EXPECT_EQ(run.m_strOut,
              "Wrote 20 rows to the SQLite catalogue " + dir.File("edge.mdb") + ".\n");
    EXPECT_EQ(FieldsOf(LoadList(dir.File("edge.mdb"))),
              FieldsOf(LoadList(FixtureCatalogue("edge"))));
}

TEST(CatalogueToolImport, ReplacesAnExistingFileOnlyWhenForced) {
    CTempDir dir;
    const std::string strOutput = dir.File("ExportParameters.mdb");
    // The old content is no database, so the forced run below can only succeed by replacing the
    // file, not by opening it and changing its rows.
    WriteFileBytes(strOutput, "keep me");
    const CRun refused = Import(FixtureFile("sample-catalogue.csv"), strOutput);
    // An output that exists counts as a failure (1) and not as bad input (2), as the CSV itself is
    // in order.
    EXPECT_EQ(refused.m_nExitCode, TOOL_EXIT_FAILURE);
    EXPECT_EQ(refused.m_strErr, "ostrell-catalogue: '" + strOutput +
                                    "' already exists; add --force to replace it.\n");
    EXPECT_EQ(ReadFileBytes(strOutput), "keep me");

    const CRun forced = Import(FixtureFile("sample-catalogue.csv"), strOutput, true);
    EXPECT_EQ(forced.m_nExitCode, TOOL_EXIT_OK) << forced.m_strErr;
    EXPECT_EQ(LoadList(strOutput).size(), 25u);
    // The folder holds the output alone, so a forced import leaves no temporary file and no backup
    // of the old one.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"ExportParameters.mdb"}));
}

// A named pipe would keep the read waiting for a writer, /dev/zero would never end.
TEST(CatalogueToolImport, RefusesANamedPipeOrADeviceAtOnceAndWritesNothing) {
    CTempDir dir;
    const std::string strPipe = dir.File("rows.csv");
    ASSERT_EQ(::mkfifo(strPipe.c_str(), 0600), 0);
    for (const std::string& strInput : {strPipe, std::string("/dev/zero")}) {
        const CRun run = Import(strInput, dir.File("out.mdb"));
        EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_FAILURE);
        EXPECT_EQ(run.m_strErr,
                  "ostrell-catalogue: Cannot read '" + strInput + "': it is not a regular file.\n");
    }
    // The one entry left is the pipe that the test made itself; out.mdb must not appear for either
    // input.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"rows.csv"}));
}

// One malformed CSV and the complaint expected for it. The name also becomes the last part of the
// test's name, so it must be unique and, as GoogleTest demands, made of letters, digits or
// underscores.
struct CBadCsvCase {
    const char* m_pName;
    std::string m_strCsv;
    // Starts with the line number; the test puts the file name before it and "Nothing was
    // written." after it.
    const char* m_pMessage;  // after "<file>:"
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CBadCsvCase. Without it a failure would print the bytes of the struct instead of the case
// name.
void PrintTo(const CBadCsvCase& namedCase, std::ostream* pOut) {
    *pOut << namedCase.m_pName;
}

const std::string kHeader =
    "Group_Name,Message_Type,Parameter_Name,Func_Name,DLL_Name,Offset,Size,Display_Name\n";
const std::string kGoodRow = "A__B__C,DIAG,P,,,0,1,G\n";

class CatalogueToolBadCsvTest : public testing::TestWithParam<CBadCsvCase> {};

// Import must find the error before it leaves any output: afterwards the folder holds only the
// CSV.
TEST_P(CatalogueToolBadCsvTest, NamesTheLineExitsWithTwoAndLeavesNothing) {
    CTempDir dir;
    const std::string strInput = dir.File("in.csv");
    WriteFileBytes(strInput, GetParam().m_strCsv);
    const CRun run = Import(strInput, dir.File("out.mdb"));
    EXPECT_EQ(run.m_nExitCode, TOOL_EXIT_BAD_INPUT);
    EXPECT_EQ(run.m_strErr, "ostrell-catalogue: " + strInput + ":" + GetParam().m_pMessage +
                                " Nothing was written.\n");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"in.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueToolBadCsvTest,
    testing::Values(
        CBadCsvCase{"TooFewFields", kHeader + kGoodRow + "A__B__C,DIAG,P,,,0,1\n",
                    "3: 7 fields, but the header has 8."},
        CBadCsvCase{"TooManyFields", kHeader + "A__B__C,DIAG,P,,,0,1,G,extra\n",
                    "2: 9 fields, but the header has 8."},
        CBadCsvCase{"WordAsOffset", kHeader + kGoodRow + kGoodRow + "A__B__C,DIAG,P,,,four,1,G\n",
                    "4: Offset 'four' is neither a whole number from -2147483648 to 2147483647 "
                    "nor NULL."},
        CBadCsvCase{"FractionAsSize", kHeader + "A__B__C,DIAG,P,,,0,1.5,G\n",
                    "2: Size '1.5' is neither a whole number from -2147483648 to 2147483647 nor "
                    "NULL."},
        CBadCsvCase{"EmptyOffset", kHeader + "A__B__C,DIAG,P,,,,1,G\n",
                    "2: Offset '' is neither a whole number from -2147483648 to 2147483647 nor "
                    "NULL."},
        CBadCsvCase{"QuotedNullIsText", kHeader + "A__B__C,DIAG,P,,,\"NULL\",1,G\n",
                    "2: Offset 'NULL' is neither a whole number from -2147483648 to 2147483647 "
                    "nor NULL."},
        CBadCsvCase{"OutOfRange", kHeader + "A__B__C,DIAG,P,,,2147483648,1,G\n",
                    "2: Offset '2147483648' is neither a whole number from -2147483648 to "
                    "2147483647 nor NULL."},
        CBadCsvCase{"UnterminatedQuote",
                    kHeader + kGoodRow + "\"A__B__C,DIAG,P,,,0,1,G\n" + kGoodRow,
                    "3: a quoted field starts here and its closing double quote is missing."},
        CBadCsvCase{"LinesCountedAcrossQuotedLineBreaks",
                    kHeader + "A__B__C,DIAG,\"two\r\nlines\",,,0,1,G\r\nA__B__C,DIAG,P,,,x,1,G\r\n",
                    "4: Offset 'x' is neither a whole number from -2147483648 to 2147483647 nor "
                    "NULL."},
        CBadCsvCase{"HeaderLacksAColumn",
                    "Group_Name,Message_Type,Parameter_Name,Func_Name,DLL_Name,Offset,"
                    "Display_Name\n",
                    "1: the header has no column Size."},
        CBadCsvCase{"HeaderNamesAColumnTwice", "Size," + kHeader,
                    "1: the header names the column Size twice."},
        CBadCsvCase{"Empty", "", "1: the file is empty; it needs at least the header line."}),
    [](const testing::TestParamInfo<CBadCsvCase>& paramInfo) { return paramInfo.param.m_pName; });

// The program itself: its exit codes, as a shell sees them.
int RunProgram(const std::string& strArguments) {
    // The program path is quoted here, but callers must quote the paths inside strArguments
    // themselves.
    const std::string strCommand =
        std::string("'") + OSTRELL_CATALOGUE_TOOL + "' " + strArguments + " >/dev/null 2>&1";
    const int nStatus = std::system(strCommand.c_str());
    // std::system returns a wait status, not the exit code. A shell that ended by a signal gives
    // -1, which no test expects.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The steps build on each other: export writes e.csv, the first import turns it into e.mdb, the
// second one fails with 1 because e.mdb now exists, and the one with --force succeeds. The codes
// are plain numbers and not the TOOL_EXIT constants, so renumbering those would fail here.
TEST(CatalogueToolProgram, ExitCodesTellSuccessFailureAndBadInput) {
    CTempDir dir;
    const std::string strEdge = FixtureCatalogue("edge");
    EXPECT_EQ(RunProgram("list --file '" + strEdge + "'"), 0);
    EXPECT_EQ(RunProgram("export --file '" + strEdge + "' --output '" + dir.File("e.csv") + "'"),
              0);
    EXPECT_EQ(RunProgram("import --input '" + dir.File("e.csv") + "' --output '" +
                         dir.File("e.mdb") + "'"),
              0);
    EXPECT_EQ(RunProgram("import --input '" + dir.File("e.csv") + "' --output '" +
                         dir.File("e.mdb") + "'"),
              1);
    EXPECT_EQ(RunProgram("import --force --input '" + dir.File("e.csv") + "' --output '" +
                         dir.File("e.mdb") + "'"),
              0);
    EXPECT_EQ(RunProgram("list --file '" + dir.File("none.mdb") + "'"), 1);
    // Six fields under a header of eight: bad content in a CSV gives 2, where the missing
    // catalogue above gave 1.
    WriteFileBytes(dir.File("bad.csv"), kHeader + "A__B__C,DIAG,P,,,0\n");
    EXPECT_EQ(RunProgram("import --input '" + dir.File("bad.csv") + "' --output '" +
                         dir.File("bad.mdb") + "'"),
              2);
    // Wrong command lines share the code 2 with bad input: two sources at once, an import without
    // an output, and no command at all. Asking for help is a success.
    EXPECT_EQ(RunProgram("list --file a --app-dir b"), 2);
    EXPECT_EQ(RunProgram("import --input x"), 2);
    EXPECT_EQ(RunProgram(""), 2);
    EXPECT_EQ(RunProgram("--help"), 0);
}

// A file size limit (ulimit -f) makes the write fail, which is reported like any failed
// write, with nothing left behind; it does not kill the program.
TEST(CatalogueToolProgram, AFileSizeLimitIsAFailedWrite) {
    CTempDir dir;
    // Writing past the limit raises SIGXFSZ, which by default ends the process, so the program has
    // to survive that signal to see the failed write. With exec the tool takes the shell's place,
    // and a death by signal reaches the status below directly instead of as a shell exit code. The
    // test needs a CSV larger than one block.
    const std::string strCommand = std::string("ulimit -f 1 && exec '") + OSTRELL_CATALOGUE_TOOL +
                                   "' export --file '" + FixtureCatalogue("edge") + "' --output '" +
                                   dir.File("e.csv") + "' >/dev/null 2>&1";
    const int nStatus = std::system(strCommand.c_str());
    ASSERT_TRUE(WIFEXITED(nStatus)) << "killed by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), TOOL_EXIT_FAILURE);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

}  // namespace
