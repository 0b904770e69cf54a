// ostrell-convert as a user runs it: its exit statuses and messages for bad input, real
// conversions of generated logs with every way of naming the output, settings files,
// several logs in parallel, and Ctrl-C.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <regex>

#include "logfile/LogWriter.h"
#include "tests/convert/ToolRunner.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Most tests here follow one path: a fixture lays out an application folder and a log of numbered
// records, the tool runs as a process of its own, and the test reads its exit status, its stderr
// and the CSV it leaves. The expected values follow from the record number, so a row count or a
// cell tells which messages were converted. Status 0 means converted, 1 that a log failed, 2 that
// the run was refused, 130 that a signal stopped it. Catalogue, log and settings must be in place
// before the tool starts. Because the tool appends to an existing CSV, tests that count rows need
// a new file or must allow for the earlier text.
const char* const kPci = "Serving Cell Measurement\\Physical Cell Id";
const char* const kEarfcn = "Serving Cell Measurement\\EARFCN";

// Returns bare names, subfolders included, and throws when the folder does not exist. The iterator
// gives entries in no defined order, so the sort is what lets callers compare with a fixed list or
// index the result.
std::vector<std::string> FilesIn(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The data lines of a CSV: after the four header lines, two empty lines, the column line
// and the empty first row.
std::vector<std::string> DataLines(const std::string& strCsv) {
    std::vector<std::string> lines = ReadLines(strCsv);
    // A file of 58 lines gives its last 50. With eight lines or fewer the result is empty, which
    // keeps begin() + 8 from running past the end and makes the caller's size check fail instead.
    // The count holds for one conversion per file: the header lines of an appended second text
    // would be returned as data.
    return lines.size() > 8 ? std::vector<std::string>(lines.begin() + 8, lines.end())
                            : std::vector<std::string>();
}

// The base of the other fixtures here. A derived class that overrides SetUp without calling this
// one, as ConvertToolInterrupt does, has to write the log itself.
class ConvertTool : public ::testing::Test {
  protected:
    // Record n carries cell id n and EARFCN 1000 + n, so the last of the 50 has 49 and 1049. The
    // limit tests also count on its time stamp and SFN growing with n. If writing fails, the
    // ASSERT in SetUp keeps the test body from running at all.
    void SetUp() override { ASSERT_TRUE(WriteServingCellLog(m_strLog, 50)); }

    // The arguments after --app-dir <the test's application folder>.
    std::vector<std::string> With(std::vector<std::string> args) const {
        // The arguments come in by value, so the insertion changes a copy and the caller's list
        // can be used again. A test that needs another --app-dir, or none, calls RunTool directly.
        args.insert(args.begin(), {"--app-dir", m_app.Path()});
        return args;
    }
    CToolResult Run(const std::vector<std::string>& args) const { return RunTool(With(args)); }

    // Must stay the first member: the two paths below are built from it by their initializers, and
    // members are initialized in the order of declaration.
    CTestAppFolder m_app;
    std::string m_strLog = m_app.File("cells.qlg");
    std::string m_strCsv = m_app.File("cells.csv");
};

}  // namespace

TEST_F(ConvertTool, HelpExplainsTheOptionsStatusesAndExamples) {
    // Calls RunTool without an --app-dir, so the help text must be available without an
    // application folder.
    CToolResult result = RunTool({"--help"});
    EXPECT_EQ(result.m_nStatus, 0);
    for (const char* pszPart :
         {"--settings", "--param", "--reference", "--output-dir", "--jobs", "Exit status", "130",
          "Examples", "UE Time Stamp (Marroq)", "0x00ff"}) {
        EXPECT_NE(result.m_strOut.find(pszPart), std::string::npos) << pszPart;
    }
}

TEST_F(ConvertTool, ListPrintsTheTreeWithTheEntryOfEveryParameter) {
    CToolResult result = Run({"--list"});
    EXPECT_EQ(result.m_nStatus, 0);
    // rfind with position 0 tries a match at the start only, so this checks that the output begins
    // with the text. Root, group and parameter are indented by 0, 2 and 4 spaces; after the tab
    // comes the path that --param takes, which leaves out the root "All".
    EXPECT_EQ(result.m_strOut.rfind("All\n  Serving Cell Measurement\n"
                                    "    Physical Cell Id\tServing Cell Measurement\\Physical "
                                    "Cell Id\n",
                                    0),
              0u)
        << result.m_strOut;
    EXPECT_NE(result.m_strOut.find("    Power Headroom\tUplink Power Control\\Power Headroom\n"),
              std::string::npos);
}

// One refused command line. The cases are created before a fixture exists, so they cannot hold
// real paths; the placeholders in args are replaced when the test runs.
struct CBadInputCase {
    const char* pszName;
    std::vector<std::string> args;  // "LOG" stands for the test's log
    const char* pszMessage;         // a part of stderr
};

// Joins the fixture's folder and log with the case from GetParam(), so each case gets a fresh
// folder and one case cannot leave a file that another would find.
class ConvertToolBadInput : public ConvertTool,
                            public ::testing::WithParamInterface<CBadInputCase> {};

TEST_P(ConvertToolBadInput, ExitsWithStatus2AndItsMessageAndWritesNothing) {
    std::vector<std::string> args = GetParam().args;
    // "LOG" must be the whole argument, while "APP/" is a prefix of which substr(4) keeps the
    // rest: "APP/none/cells.csv" becomes the path of none/cells.csv in the test's folder. Other
    // arguments, such as parameter names, pass unchanged.
    for (std::string& strArg : args) {
        if (strArg == "LOG") {
            strArg = m_strLog;
        } else if (strArg.rfind("APP/", 0) == 0) {
            strArg = m_app.File(strArg.substr(4));
        }
    }
    // Written for every case, though only the ones that name APP/empty.rnf read it. APP/none.rnf
    // is never created, which gives the case of the missing settings file.
    WriteFileBytes(m_app.File("empty.rnf"), "");
    CToolResult result = Run(args);
    EXPECT_EQ(result.m_nStatus, 2) << result.m_strErr;
    EXPECT_NE(result.m_strErr.find(GetParam().pszMessage), std::string::npos) << result.m_strErr;
    // Two places have to be checked: a run without output options would write to the output
    // folder, and the cases with APP/cells.csv name exactly m_strCsv.
    EXPECT_TRUE(fs::is_empty(m_app.OutputFolder()));
    EXPECT_FALSE(fs::exists(m_strCsv));
}

// Each message is only a part of stderr, so a case pins the words that matter and not the whole
// line. Cases without --reference are judged as Message Index, as the text expected for "-1"
// shows. A case should have a single thing wrong with it, or the message depends on which check
// comes first. The last argument makes pszName the test's name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertToolBadInput,
    ::testing::Values(
        CBadInputCase{"NoParameter", {"LOG"}, "ostrell-convert: Please select parameters."},
        CBadInputCase{"UnknownParameter",
                      {"--param", kPci, "--param", "Serving Cell Measurement\\Nope", "LOG"},
                      "unknown parameter \"Serving Cell Measurement\\Nope\""},
        CBadInputCase{"GroupIsNoParameter",
                      {"--param", "All\\Serving Cell Measurement", "LOG"},
                      "unknown parameter \"All\\Serving Cell Measurement\""},
        CBadInputCase{"UnknownReference",
                      {"--param", kPci, "--reference", "UE Time Stamp", "LOG"},
                      "unknown reference \"UE Time Stamp\"; the names are \"Message Index\""},
        CBadInputCase{"StartNotDecimal",
                      {"--param", kPci, "--start", "-1", "LOG"},
                      "Message Index start value must be a positive integer."},
        CBadInputCase{"StartEmpty",
                      {"--param", kPci, "--start", "", "LOG"},
                      "Please enter a start point value, or uncheck the 'Set Start Point' "
                      "checkbox."},
        CBadInputCase{
            "TicksEndNotDecimal",
            {"--param", kPci, "--reference", "UE Time Stamp (Ticks)", "--end", "1e3", "LOG"},
            "UE Time Stamp (Ticks) end value must be a positive integer."},
        CBadInputCase{
            "SfnNotHex",
            {"--param", kPci, "--reference", "SFN (Diag Counter)", "--start", "0x00G1", "LOG"},
            "SFN (Diag Counter) start value must be a hexadecimal number"},
        CBadInputCase{"EndBeforeStart",
                      {"--param", kPci, "--start", "20", "--end", "10", "LOG"},
                      "End point value must be greater or equal to start point value."},
        CBadInputCase{
            "TimeTextNotFittingTheField",
            {"--param", kPci, "--reference", "UE Time Stamp (Slow)", "--start", "00:01.25", "LOG"},
            "--start \"00:01.25\" is not a text the limit field of UE Time Stamp "
            "(Slow) can show: it has the form __:__.___.___"},
        CBadInputCase{"SfnTextWithoutPrefix",
                      {"--param", kPci, "--reference", "SFN (Diag Counter)", "--end", "ff", "LOG"},
                      "for example 0x0000"},
        CBadInputCase{"EmptySettingsFile",
                      {"--settings", "APP/empty.rnf", "LOG"},
                      "Cannot Load Data Conversion Settings: "},
        CBadInputCase{"MissingSettingsFile",
                      {"--settings", "APP/none.rnf", "LOG"},
                      "Cannot Load Data Conversion Settings: "},
        CBadInputCase{"SettingsWithParam",
                      {"--settings", "APP/empty.rnf", "--param", kPci, "LOG"},
                      "excludes"},
        CBadInputCase{"OutputWithSeveralLogs",
                      {"--param", kPci, "--output", "APP/cells.csv", "LOG", "LOG"},
                      "--output takes one LOG only"},
        CBadInputCase{"OutputAndOutputDir",
                      {"--param", kPci, "--output", "APP/cells.csv", "--output-dir", "APP/", "LOG"},
                      "excludes"},
        CBadInputCase{"MissingOutputFolder",
                      {"--param", kPci, "--output", "APP/none/cells.csv", "LOG"},
                      "/none does not exist"},
        CBadInputCase{"MissingOutputDir",
                      {"--param", kPci, "--output-dir", "APP/none", "LOG"},
                      "/none does not exist"},
        CBadInputCase{
            "OutputIsAFolder", {"--param", kPci, "--output", "APP/DB", "LOG"}, "is a folder"},
        CBadInputCase{"NoLog", {"--param", kPci}, "no LOG given"},
        CBadInputCase{"NoJobs", {"--param", kPci, "--jobs", "0", "LOG"}, "--jobs"},
        CBadInputCase{"UnknownOption", {"--params", kPci, "LOG"}, "--params"}),
    [](const ::testing::TestParamInfo<CBadInputCase>& caseInfo) { return caseInfo.param.pszName; });

TEST_F(ConvertTool, AnEmptyCatalogueIsBadInput) {
    // Replaces the catalogue that the fixture started with. The parameter asked for is then
    // unknown as well, but the message about the empty catalogue must win over "unknown
    // parameter".
    m_app.UseCatalogue({});
    CToolResult result = Run({"--param", kPci, m_strLog});
    EXPECT_EQ(result.m_nStatus, 2);
    EXPECT_NE(result.m_strErr.find("No parameters are available. Please check the validity of "
                                   "the ExportParameters database."),
              std::string::npos)
        << result.m_strErr;
}

TEST_F(ConvertTool, AMissingApplicationFolderIsBadInput) {
    // Goes past Run, which would put the fixture's valid --app-dir in front of this one.
    CToolResult result = RunTool({"--app-dir", m_app.File("nowhere"), "--list"});
    EXPECT_EQ(result.m_nStatus, 2);
    EXPECT_NE(result.m_strErr.find("nowhere does not exist"), std::string::npos);
}

TEST_F(ConvertTool, ABadMessageDictionaryIsBadInputAndNamesTheFile) {
    // The dictionary is read by the tool when it runs, so it can be overwritten here after SetUp.
    // That no CSV exists afterwards shows that the dictionary has to be loaded before the output
    // file is created.
    WriteFileBytes(m_app.File("DB/MessageDictionary.txt"), "diag 1 2 A\nnonsense line\n");
    CToolResult result = Run({"--param", kPci, "--output", m_strCsv, m_strLog});
    EXPECT_EQ(result.m_nStatus, 2);
    EXPECT_NE(result.m_strErr.find("Can't load the message dictionary."), std::string::npos);
    EXPECT_NE(result.m_strErr.find("MessageDictionary.txt"), std::string::npos) << result.m_strErr;
    EXPECT_FALSE(fs::exists(m_strCsv));
}

TEST_F(ConvertTool, ConvertsOneLogToTheGivenFileAndAppendsOnTheNextRun) {
    CToolResult result = Run({"--param", kPci, "--param", kEarfcn, "--output", m_strCsv, m_strLog});
    EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("Conversion ended successfully -> " + m_strCsv),
              std::string::npos)
        << result.m_strErr;
    std::vector<std::string> lines = ReadLines(m_strCsv);
    // 58 lines are the 8 before the data and 50 records. This is an ASSERT because the lines below
    // index up to 57 and would read past the end of a shorter file.
    ASSERT_EQ(lines.size(), 58u);
    EXPECT_EQ(lines[0], "Log File Name: cells");
    EXPECT_EQ(lines[6], "\"Message Index\",\"Physical Cell Id\",\"EARFCN\"");
    EXPECT_EQ(lines[57], "\"49\",\"49\",\"1049\"");

    // The second run appends a whole text with its own header lines, even though it selects other
    // columns: 58 + 58 lines, not 58 + 50.
    EXPECT_EQ(Run({"--quiet", "--param", kPci, "--output", m_strCsv, m_strLog}).m_nStatus, 0);
    EXPECT_EQ(ReadLines(m_strCsv).size(), 58u + 58u);
}

TEST_F(ConvertTool, LimitsReachTheJobInRawReferenceUnits) {
    // Both limits are inclusive: 10 to 12 gives three rows. Either one may be left out: a start of
    // 47000 ticks runs on to the last record, 49, and an end of 0x0001 begins at record 0.
    struct {
        std::vector<std::string> args;
        std::vector<std::string> rows;  // the Physical Cell Id of each row
    } cases[] = {
        {{"--start", "10", "--end", "12"}, {"10", "11", "12"}},
        {{"--reference", "UE Time Stamp (Ticks)", "--start", "47000"}, {"47", "48", "49"}},
        {{"--reference", "SFN (Diag Counter)", "--end", "0x0001"}, {"0", "1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--param", kPci, "--output", m_strCsv};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(m_strLog);
        // Without this the tool would append, and DataLines would return the rows of the previous
        // case too.
        fs::remove(m_strCsv);
        CToolResult result = Run(args);
        ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
        std::vector<std::string> cells;
        for (const std::string& strLine : DataLines(m_strCsv)) {
            // Cuts the last cell out of its quotes. In "10","10" (9 characters) the last comma
            // before a quote is at 4, so the text starts at 6 and is 9 - 4 - 3 = 2 characters
            // long.
            cells.push_back(strLine.substr(strLine.rfind(",\"") + 2,
                                           strLine.size() - strLine.rfind(",\"") - 3));
        }
        EXPECT_EQ(cells, c.rows) << c.args[1];
    }
}

TEST_F(ConvertTool, OneLogWithoutOutputOptionsGetsTheWizardsFileName) {
    CToolResult result = Run({"--param", kPci, m_strLog});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    std::vector<std::string> files = FilesIn(m_app.OutputFolder());
    ASSERT_EQ(files.size(), 1u);
    // The name holds the time of the run, so only its form can be checked, for example "Convert
    // 05-Jan-24 13;45;09.csv". Semicolons separate the parts of the time.
    EXPECT_TRUE(std::regex_match(
        files[0], std::regex(R"(Convert \d\d-[A-Z][a-z]{2}-\d\d \d\d;\d\d;\d\d\.csv)")))
        << files[0];
}

TEST_F(ConvertTool, SeveralLogsGetFilesOfTheirOwnAndAFailingLogFailsTheRun) {
    // Has the file name of the fixture's log but lies in another folder, so the two outputs would
    // collide if they were named after the log alone.
    const std::string strOther = m_app.File("more/cells.qlg");
    fs::create_directories(m_app.File("more"));
    ASSERT_TRUE(WriteServingCellLog(strOther, 5));
    CToolResult result =
        Run({"--jobs", "2", "--param", kPci, m_strLog, strOther, m_app.File("missing.qlg")});
    EXPECT_EQ(result.m_nStatus, 1);
    // The engine's message, with the name of its log.
    EXPECT_NE(result.m_strErr.find("ostrell-convert: missing.qlg: Can't open log file."),
              std::string::npos)
        << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("missing.qlg: Some errors occured while converting the data"),
              std::string::npos);

    // Two files for three logs: the one that could not be opened leaves none. A space sorts before
    // a dot, so "cells (2).csv" comes first. The plain name belongs to the log given first, with
    // 50 rows, and "(2)" to the second, with 5, although two jobs run side by side.
    std::vector<std::string> files = FilesIn(m_app.OutputFolder());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Convert .* - cells \(2\)\.csv)")))
        << files[0];
    EXPECT_TRUE(std::regex_match(files[1], std::regex(R"(Convert .* - cells\.csv)")));
    EXPECT_EQ(DataLines(m_app.OutputFolder() + files[1]).size(), 50u);
    EXPECT_EQ(DataLines(m_app.OutputFolder() + files[0]).size(), 5u);
}

TEST_F(ConvertTool, OutputDirNamesEachCsvAfterItsLogAndRefusesTwoLogsOfOneName) {
    const std::string strOut = m_app.File("csv");
    fs::create_directories(strOut);
    const std::string strOther = m_app.File("second.qlg");
    ASSERT_TRUE(WriteServingCellLog(strOther, 3));
    CToolResult result = Run({"--param", kPci, "--output-dir", strOut, m_strLog, strOther});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    EXPECT_EQ(FilesIn(strOut), (std::vector<std::string>{"cells.csv", "second.csv"}));
    EXPECT_EQ(DataLines(strOut + "/second.csv").size(), 3u);

    // Both logs are now called cells.qlg and would go to csv/cells.csv. With --output-dir no "(2)"
    // is added as in the default folder; the run is refused with status 2.
    fs::create_directories(m_app.File("more"));
    fs::copy_file(m_strLog, m_app.File("more/cells.qlg"));
    result = Run({"--param", kPci, "--output-dir", strOut, m_strLog, m_app.File("more/cells.qlg")});
    EXPECT_EQ(result.m_nStatus, 2);
    EXPECT_NE(result.m_strErr.find("would both write"), std::string::npos);
}

TEST_F(ConvertTool, ASettingsFileSavedByTheWizardDrivesTheConversion) {
    const std::string strSettings = m_app.File("choice.rnf");
    {
        // Makes the test's folder the application folder of the wizard model in this process. It
        // is declared before the wizard so that it outlives it, and the block ends both before the
        // tool is started.
        CScopedAppFolder scope(m_app.Path());
        CWizardModel wizard;
        ASSERT_TRUE(wizard.OnCreate());
        CParamTree& tree = wizard.GetTree();
        // Walks the whole tree until GetNextItem returns null and checks the parameter by its
        // shown text, as a user would. Should a second item have this text, it would be checked
        // too and add a column.
        for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
            if (p->GetText() == "EARFCN") {
                tree.CheckItem(p);
            }
        }
        CReferencePageModel& page = wizard.GetReferencePage();
        page.OnReferenceClicked(REFERENCE_CHOICE_SFN_DIAG);
        page.OnStartPointClicked(true);
        // 0x30 is 48, and the fixture's SFN values end at 49 (0x31), so two rows remain. The end
        // point stays off.
        page.SetStartText("0x0030");
        ASSERT_TRUE(SaveSettings(strSettings, wizard));
    }
    CToolResult result = Run({"--settings", strSettings, "--output", m_strCsv, m_strLog});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    std::vector<std::string> lines = ReadLines(m_strCsv);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[6], "\"SFN\",\"EARFCN\"");
    EXPECT_EQ(DataLines(m_strCsv).size(), 2u);  // SFN 0x30 and 0x31
}

TEST_F(ConvertTool, ALogThatEndsInAnErrorKeepsItsRowsAndFailsTheRun) {
    {
        // A record header cut short by the end of the file.
        ASSERT_TRUE(WriteServingCellLog(m_strLog, 20));
        // The log was just rewritten with 20 records. Seven more bytes are too few for a record
        // header, so the reader meets the error only after the 20 good records.
        std::string strBytes = ReadFileBytes(m_strLog);
        WriteFileBytes(m_strLog, strBytes + std::string(7, '\x01'));
    }
    CToolResult result = Run({"--param", kPci, "--output", m_strCsv, m_strLog});
    EXPECT_EQ(result.m_nStatus, 1);
    EXPECT_NE(result.m_strErr.find("cells.qlg: Some errors occured while converting the data"),
              std::string::npos)
        << result.m_strErr;
    // The failed status does not undo the output: the rows read before the damage must still be in
    // the CSV.
    EXPECT_EQ(DataLines(m_strCsv).size(), 20u);
}

// Stops a conversion at a known message, so that a signal arrives in the middle of a job without
// relying on timing. Test and formatter talk through files in the gate folder: "reached" appears
// when the conversion is held, and "release" lets it go on.
class ConvertToolInterrupt : public ConvertTool {
  protected:
    void SetUp() override {
        // A parameter whose formatter holds the conversion at the message with cell id 100.
        fs::copy_file(OSTRELL_GATE_FORMATTERS, m_app.File("DB/GateFormatters.dll"));
        // The catalogue now has this one parameter only, so these tests must select "Gated Cell
        // Id"; kPci would be unknown.
        m_app.UseCatalogue({{"L1__MEAS__SERVING_CELL_IND", "DIAG", "Gated Cell Id", "GatedCellId",
                             "GateFormatters", -1, -1, "Serving Cell Measurement"}});
        // With 1000 records there is plenty left to read after the message that is held, so a job
        // that ignored the stop would show in the number of rows.
        ASSERT_TRUE(WriteServingCellLog(m_strLog, 1000));
        fs::create_directories(m_strGate);
    }
    // Starts the tool, waits until the conversion is held at the gate, interrupts the tool,
    // lets the conversion go on once the tool has asked its jobs to stop, and waits for it.
    CToolResult InterruptAtTheGate(const std::vector<std::string>& args, int nSignal) {
        // The gate folder reaches the formatter through the tool's environment. It has to exist by
        // now, which SetUp sees to.
        CToolProcess process(With(args), {"OSTRELL_TEST_GATE=" + m_strGate});
        // The order of the steps is the point. A signal sent before "reached" could stop the job
        // at any row, and a release before the tool has reported the interruption could let it
        // read on. EXPECT is used because ASSERT cannot return from a function with a result, and
        // so the release and the Wait below are always carried out.
        EXPECT_TRUE(WaitUntilFileExists(m_strGate + "/reached"));
        ::kill(process.GetPid(), nSignal);
        EXPECT_TRUE(
            WaitUntil([&] { return process.ReadErr().find("interrupted:") != std::string::npos; }));
        // Without this file the conversion would stay held and Wait could not see the tool end
        // normally.
        WriteFileBytes(m_strGate + "/release", "");
        return process.Wait();
    }

    std::string m_strGate = m_app.File("gate");
};

TEST_F(ConvertToolInterrupt, CtrlCStopsTheRunningJobLikeBreakAndKeepsTheRowsReadSoFar) {
    CToolResult result = InterruptAtTheGate(
        {"--param", "Serving Cell Measurement\\Gated Cell Id", "--output", m_strCsv, m_strLog},
        SIGINT);
    // 130 is 128 + 2, the number of SIGINT, as shells report it.
    EXPECT_EQ(result.m_nStatus, 130) << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("Converting operation was not fully completed"),
              std::string::npos)
        << result.m_strErr;
    std::vector<std::string> rows = DataLines(m_strCsv);
    // The message that was held is finished and written, so cell id 100 is still included: ids 0
    // to 100 make 101 rows of the 1000.
    ASSERT_EQ(rows.size(), 101u);  // cell ids 0 to 100: read before the stop
    EXPECT_EQ(rows.back(), "\"100\",\"100\"");
}

TEST_F(ConvertToolInterrupt, SigtermSkipsTheLogsNotYetStarted) {
    // With --jobs 1 this log has to wait while the first is held at the gate, so it cannot have
    // started when the signal arrives.
    const std::string strSecond = m_app.File("second.qlg");
    ASSERT_TRUE(WriteServingCellLog(strSecond, 10));
    const std::string strOut = m_app.File("csv");
    fs::create_directories(strOut);
    CToolResult result =
        InterruptAtTheGate({"--jobs", "1", "--param", "Serving Cell Measurement\\Gated Cell Id",
                            "--output-dir", strOut, m_strLog, strSecond},
                           SIGTERM);
    // SIGTERM gives the same 130 as Ctrl-C, not 128 + 15.
    EXPECT_EQ(result.m_nStatus, 130) << result.m_strErr;
    EXPECT_NE(result.m_strErr.find(strSecond + ": not converted (interrupted before its turn)"),
              std::string::npos)
        << result.m_strErr;
    EXPECT_EQ(FilesIn(strOut), std::vector<std::string>{"cells.csv"});
}

// Parameters that share a name, in plain and in indexed columns: each gets its own column
// and keeps its own values.
TEST_F(ConvertTool, SharedParameterNamesGetColumnsOfTheirOwn) {
    const char* const kServing = "L1__MEAS__SERVING_CELL_IND";
    // The two numbers are the offset and the length of the value in the message. "Cell" occurs
    // three times, twice in the group "Serving A" at different offsets. "Quality" reads the same
    // byte as the third entry but has a name of its own, so its column needs no group behind it.
    m_app.UseCatalogue({{kServing, "DIAG", "Cell", "", "", 0, 2, "Serving A"},
                        {kServing, "DIAG", "Cell", "", "", 2, 4, "Serving B"},
                        {kServing, "DIAG", "Cell", "", "", 6, 1, "Serving A"},
                        {kServing, "DIAG", "Quality", "", "", 6, 1, "Serving A"}});
    // A single --param "Serving A\Cell" selects both entries with that path, so three options give
    // four parameter columns.
    CToolResult result = Run({"--param", "Serving A\\Cell", "--param", "Serving B\\Cell", "--param",
                              "Serving A\\Quality", "--output", m_strCsv, m_strLog});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    std::vector<std::string> lines = ReadLines(m_strCsv);
    ASSERT_EQ(lines.size(), 58u);
    // In the tree's order; the second "Cell (Serving A)" is numbered.
    EXPECT_EQ(lines[6],
              R"c("Message Index","Cell (Serving A)","Cell (Serving B)","Cell (Serving A) (2)",)c"
              R"c("Quality")c");
    // Physical Cell Id 49 (offset 0), EARFCN 1049 (offset 2), RSRP index 40 (offset 6).
    EXPECT_EQ(lines[57], R"("49","49","1049","40","40")");
}

// A limit whose raw value needs more than 32 bits is refused with the reference page's
// message, by --start/--end and by a settings file; the last value 32 bits hold passes.
TEST_F(ConvertTool, LimitsBeyond32BitsAreRefusedLikeThePageRefusesThem) {
    // 4294967295 is 2^32 - 1, the same value as 0xffffffff. For the time stamps, pszLast and
    // pszBeyond are neighbouring texts on either side of that bound, so they differ only in their
    // last digits.
    struct {
        const char* pszReference;
        const char* pszLast;
        const char* pszBeyond;
        bool bTypable;  // the field's mask shows the texts (else only a settings file holds them)
    } cases[] = {
        {"Message Index", "4294967295", "4294967296", true},
        {"UE Time Stamp (Ticks)", "4294967295", "4294967296", true},
        {"UE Time Stamp (Fast)", "22:01.528.398.5", "22:01.528.398.8", true},
        {"UE Time Stamp (Marroq)", "19:25.210.877.7", "19:25.210.878.0", true},
        {"SFN (Diag Counter)", "0xffffffff", "0x100000000", false},
    };
    const std::string strSettings = m_app.File("limits.rnf");
    // Saves a settings file the way the wizard does, for texts that the command line cannot pass
    // on. Each call writes the same path again, so the file must be used before the next call.
    auto saveSettings = [&](const std::string& strReference, const std::string& strStart,
                            const std::string& strEnd) {
        CScopedAppFolder scope(m_app.Path());
        CWizardModel wizard;
        ASSERT_TRUE(wizard.OnCreate());
        CParamTree& tree = wizard.GetTree();
        for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
            if (p->GetText() == "Physical Cell Id") {
                tree.CheckItem(p);
            }
        }
        std::int32_t nChoice = 0;
        std::int32_t nFormat = 0;
        // Turns a name as --reference takes it into the two values that the page is given
        // separately, the choice and the format.
        ASSERT_TRUE(CReferencePageModel::FindReferenceName(strReference, nChoice, nFormat));
        CReferencePageModel& page = wizard.GetReferencePage();
        page.OnReferenceClicked(nChoice);
        page.OnFormatChanged(nFormat);
        page.OnStartPointClicked(true);
        page.SetStartText(strStart);
        page.OnEndPointClicked(true);
        page.SetEndText(strEnd);
        ASSERT_TRUE(SaveSettings(strSettings, wizard));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszReference);
        const std::string strName = c.pszReference;
        // A start of zero written in the form of each reference's field. A plain "0" would not fit
        // the mask of a time stamp or the 0x form of the SFN.
        const std::string strZero =
            strName == "SFN (Diag Counter)" ? "0x0000"
            : strName == "UE Time Stamp (Fast)" || strName == "UE Time Stamp (Marroq)"
                ? "00:00.000.000.0"
                : "0";
        // SFN is skipped here because its long texts do not fit the field and would be refused for
        // their form, not for their range.
        if (c.bTypable) {
            std::vector<std::string> args{"--param", kPci,       "--reference",
                                          strName,   "--output", m_strCsv};
            auto with = [&](std::vector<std::string> limits) {
                std::vector<std::string> all = args;
                all.insert(all.end(), limits.begin(), limits.end());
                all.push_back(m_strLog);
                return Run(all);
            };
            CToolResult result = with({"--start", strZero, "--end", c.pszLast});
            EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;
            // Only one limit is given in each refused run, so the message must be about that limit
            // and cannot come from comparing start with end. The whole of stderr is compared: no
            // other line may appear.
            result = with({"--end", c.pszBeyond});
            EXPECT_EQ(result.m_nStatus, 2);
            EXPECT_EQ(result.m_strErr,
                      "ostrell-convert: " + strName + " end value is out of range.\n");
            result = with({"--start", c.pszBeyond});
            EXPECT_EQ(result.m_nStatus, 2);
            EXPECT_EQ(result.m_strErr,
                      "ostrell-convert: " + strName + " start value is out of range.\n");
        }
        saveSettings(strName, strZero, c.pszLast);
        // Accepted runs keep appending to the same CSV, which does no harm because this test looks
        // at statuses and messages, not at rows.
        CToolResult result = Run({"--settings", strSettings, "--output", m_strCsv, m_strLog});
        EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;
        // Start and end are equal, so the order of the limits is valid and only their size is
        // wrong. Both are out of range, and the start is the one reported.
        saveSettings(strName, c.pszBeyond, c.pszBeyond);
        result = Run({"--settings", strSettings, "--output", m_strCsv, m_strLog});
        EXPECT_EQ(result.m_nStatus, 2);
        EXPECT_EQ(result.m_strErr,
                  "ostrell-convert: " + strName + " start value is out of range.\n");
    }
}

// After the outcome texts the tool tells the cause: the system's reason for a log it could
// not open, the log reader's own text for a damaged record.
TEST_F(ConvertTool, FailuresTellTheirCause) {
    const std::string strMissing = m_app.File("missing.qlg");
    CToolResult result = Run({"--param", kPci, "--output", m_strCsv, strMissing});
    EXPECT_EQ(result.m_nStatus, 1);
    // The failure is told twice: first the engine's message with the bare file name, then the
    // outcome line with the full path and the system's reason.
    EXPECT_NE(result.m_strErr.find("ostrell-convert: missing.qlg: Can't open log file.\n"),
              std::string::npos)
        << result.m_strErr;
    EXPECT_NE(result.m_strErr.find(strMissing +
                                   ": Some errors occured while converting the data: Can't "
                                   "open log file: " +
                                   strMissing + ": No such file or directory"),
              std::string::npos)
        << result.m_strErr;

    // A record header cut short at byte 4 + 50 records of 36 bytes (and the information).
    std::string strBytes = ReadFileBytes(m_strLog);
    // The added bytes begin where the intact log ended, so its size is the position that the
    // message must name. Taking it from the file keeps the test right if the size of the generated
    // log changes.
    const std::size_t nDamagedAt = strBytes.size();
    WriteFileBytes(m_strLog, strBytes + std::string(7, '\x01'));
    result = Run({"--param", kPci, "--output", m_strCsv, m_strLog});
    EXPECT_EQ(result.m_nStatus, 1);
    EXPECT_NE(result.m_strErr.find(": Some errors occured while converting the data: record at "
                                   "byte " +
                                   std::to_string(nDamagedAt) + ": "),
              std::string::npos)
        << result.m_strErr;
}

// A formatting function that cannot be used is told once per log, with the columns that
// stay empty; every log's line tells how many rows and columns were written.
TEST_F(ConvertTool, MissingFormattersAreWarnedAboutAndTheTableIsCounted) {
    const char* const kServing = "L1__MEAS__SERVING_CELL_IND";
    // Both lost parameters name the same function and library, so they must share one warning that
    // lists both columns.
    m_app.UseCatalogue(
        {{kServing, "DIAG", "Physical Cell Id", "", "", 0, 2, "Serving"},
         {kServing, "DIAG", "Lost A", "NoFunction", "NoSuchLibrary", -1, -1, "Serving"},
         {kServing, "DIAG", "Lost B", "NoFunction", "NoSuchLibrary", -1, -1, "Serving"}});
    const std::string strOther = m_app.File("second.qlg");
    ASSERT_TRUE(WriteServingCellLog(strOther, 3));
    const std::string strOut = m_app.File("csv");
    fs::create_directories(strOut);
    CToolResult result =
        Run({"--param", "Serving\\Physical Cell Id", "--param", "Serving\\Lost A", "--param",
             "Serving\\Lost B", "--output-dir", strOut, m_strLog, strOther});
    ASSERT_EQ(result.m_nStatus, 0) << result.m_strErr;
    // Leaves out the name of the log, so the same text can be checked behind either log's path and
    // counted over the whole of stderr below.
    const std::string strWarning =
        ": warning: the formatting function NoFunction of the library NoSuchLibrary could not "
        "be loaded (" +
        m_app.Path() +
        "/DB/NoSuchLibrary.dll: No such file or directory); "
        "these columns stay empty: \"Lost A\", \"Lost B\"\n";
    EXPECT_NE(result.m_strErr.find("ostrell-convert: " + m_strLog + strWarning), std::string::npos)
        << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("ostrell-convert: " + strOther + strWarning), std::string::npos);
    std::size_t nWarnings = 0;
    for (std::size_t n = result.m_strErr.find(strWarning); n != std::string::npos;
         n = result.m_strErr.find(strWarning, n + 1)) {
        ++nWarnings;
    }
    EXPECT_EQ(nWarnings, 2u) << "one warning per log";
    // 51 rows are the 50 records and the empty first row; 4 columns are the Message Index and the
    // three parameters, the two empty ones included. The second log has 3 + 1 = 4 rows.
    EXPECT_NE(result.m_strErr.find(m_strLog + ": Conversion ended successfully -> " + strOut +
                                   "/cells.csv (51 rows, 4 columns)\n"),
              std::string::npos)
        << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("/second.csv (4 rows, 4 columns)\n"), std::string::npos);

    // --quiet drops the outcome line but not the warning, which is then the whole of stderr. With
    // one column the text changes to "this column stays empty". A missing formatter still leaves
    // the status at 0.
    result = Run({"--quiet", "--param", "Serving\\Lost A", "--output", m_strCsv, m_strLog});
    ASSERT_EQ(result.m_nStatus, 0);
    EXPECT_EQ(result.m_strErr,
              "ostrell-convert: " + m_strLog +
                  ": warning: the formatting function NoFunction of the library NoSuchLibrary "
                  "could not be loaded (" +
                  m_app.Path() +
                  "/DB/NoSuchLibrary.dll: No such file "
                  "or directory); this column stays empty: \"Lost A\"\n");
}
