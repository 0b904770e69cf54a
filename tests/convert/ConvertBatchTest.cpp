// ostrell-convert in batch work: reruns over existing outputs, runs killed outright, lists
// of logs, the JSON summary, settings files written and shown without a display, and the
// CSV on standard output.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/convert/ToolRunner.h"
#include "tests/wizard/support/WizardTestSupport.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

// A parameter is named by its group and its own name with one backslash between them; the second
// one in the source is the C++ escape.
const char* const kPci = "Serving Cell Measurement\\Physical Cell Id";

// Sorted because directory order is unspecified. Hidden names are included, which the tests need
// to see temporary files such as .cells.csv.*.
std::vector<std::string> FilesIn(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own application folder with a log of 50 messages, so outputs of one test
// never meet those of another.
class ConvertBatch : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(WriteServingCellLog(m_strLog, 50)); }

    // Puts --app-dir in front of the given arguments. Tests that call RunTool directly show that
    // an option works without an application folder.
    CToolResult Run(std::vector<std::string> args, const std::vector<std::string>& env = {}) const {
        args.insert(args.begin(), {"--app-dir", m_app.Path()});
        return RunTool(args, env);
    }

    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    CTestAppFolder m_app;
    std::string m_strLog = m_app.File("cells.qlg");
    std::string m_strCsv = m_app.File("cells.csv");
};

}  // namespace

TEST_F(ConvertBatch, AnExistingOutputIsAppendedToReplacedOrSkipped) {
    ASSERT_EQ(Run({"-p", kPci, "-o", m_strCsv, m_strLog}).m_nStatus, 0);
    const std::string strOnce = ReadFileBytes(m_strCsv);
    // With an empty first output, appending and overwriting would look the same and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(strOnce.empty());

    CToolResult append = Run({"-p", kPci, "-o", m_strCsv, m_strLog});
    EXPECT_EQ(append.m_nStatus, 0) << append.m_strErr;
    // Appending repeats the complete output, its heading lines included, and not just the rows.
    EXPECT_EQ(ReadFileBytes(m_strCsv), strOnce + strOnce);

    CToolResult overwrite = Run({"-p", kPci, "-o", m_strCsv, "--overwrite", m_strLog});
    EXPECT_EQ(overwrite.m_nStatus, 0) << overwrite.m_strErr;
    EXPECT_EQ(ReadFileBytes(m_strCsv), strOnce);

    // A text the tool would never write, so both replacing it and appending to it would be
    // noticed.
    WriteFileBytes(m_strCsv, "kept");
    CToolResult skip = Run({"-p", kPci, "-o", m_strCsv, "--skip-existing", m_strLog});
    EXPECT_EQ(skip.m_nStatus, 0) << skip.m_strErr;
    EXPECT_NE(skip.m_strErr.find(m_strLog + ": skipped, its CSV exists -> " + m_strCsv),
              std::string::npos)
        << skip.m_strErr;
    EXPECT_EQ(ReadFileBytes(m_strCsv), "kept");
    // No temporary file is left behind by any of the runs.
    EXPECT_EQ(FilesIn(m_app.Path()),
              (std::vector<std::string>{"DB", "Data Converter Files", "cells.csv", "cells.qlg"}));

    // The two options contradict each other, which is a usage error (2) and not a failed
    // conversion (1).
    CToolResult both =
        Run({"-p", kPci, "-o", m_strCsv, "--overwrite", "--skip-existing", m_strLog});
    EXPECT_EQ(both.m_nStatus, 2);
}

TEST_F(ConvertBatch, AKilledRunLeavesNoFileUnderTheFinalName) {
    // A parameter whose formatter holds the conversion at the message with cell id 100.
    fs::copy_file(OSTRELL_GATE_FORMATTERS, m_app.File("DB/GateFormatters.dll"));
    // Offset and size are -1, meaning not given, as the value comes from the named function in the
    // DLL copied above.
    m_app.UseCatalogue({{"L1__MEAS__SERVING_CELL_IND", "DIAG", "Gated Cell Id", "GatedCellId",
                         "GateFormatters", -1, -1, "Serving Cell Measurement"}});
    // Replaces the log of 50 messages from SetUp, which might never reach cell id 100; with 1000
    // the gate closes in the middle of the conversion.
    ASSERT_TRUE(WriteServingCellLog(m_strLog, 1000));
    const std::string strGate = m_app.File("gate");
    const std::string strOut = m_app.File("csv");
    fs::create_directories(strGate);
    fs::create_directories(strOut);
    {
        CToolProcess process({"--app-dir", m_app.Path(), "-p",
                              "Serving Cell Measurement\\Gated Cell Id", "-d", strOut, m_strLog},
                             {"OSTRELL_TEST_GATE=" + strGate});
        // The formatter reports through this file that it is holding the conversion. Waiting for
        // it makes sure that the kill hits a run that has begun its output, without relying on
        // timing.
        ASSERT_TRUE(WaitUntilFileExists(strGate + "/reached"));
        ::kill(process.GetPid(), SIGKILL);
        // Death by a signal is reported the way a shell does it: 128 + 9 = 137.
        EXPECT_EQ(process.Wait().m_nStatus, 128 + SIGKILL);
    }
    std::vector<std::string> files = FilesIn(strOut);
    ASSERT_EQ(files.size(), 1u);
    // What remains is the temporary file, recognisable by the leading dot and a suffix after the
    // final name. A cells.csv can therefore be taken as complete.
    EXPECT_EQ(files[0].rfind(".cells.csv.", 0), 0u) << files[0];
    EXPECT_FALSE(fs::exists(strOut + "/cells.csv"));

    // The rerun converts the log as if nothing had been there.
    WriteFileBytes(strGate + "/release", "");
    // The catalogue still names the gated formatter, so the rerun needs the gate folder too; the
    // release file is created first to let it through.
    CToolResult rerun =
        Run({"-p", "Serving Cell Measurement\\Gated Cell Id", "-d", strOut, m_strLog},
            {"OSTRELL_TEST_GATE=" + strGate});
    EXPECT_EQ(rerun.m_nStatus, 0) << rerun.m_strErr;
    EXPECT_EQ(ReadLines(strOut + "/cells.csv").size(), 8u + 1000u);
}

TEST_F(ConvertBatch, FilesFromAndSummaryDescribeEveryLog) {
    const std::string strSecond = m_app.File("second.qlg");
    ASSERT_TRUE(WriteServingCellLog(strSecond, 10));
    const std::string strMissing = m_app.File("missing.qlg");
    const std::string strList = m_app.File("logs.txt");
    // The list mixes line endings and has an empty line, which must not count as a log: two names
    // come out of it.
    WriteFileBytes(strList, strSecond + "\r\n\n" + strMissing + "\n");
    const std::string strOut = m_app.File("csv");
    fs::create_directories(strOut);
    const std::string strSummary = m_app.File("summary.jsonl");

    // Two jobs run at once, but the summary has to follow the input order: the log from the
    // command line first, then those of the list. One missing log makes the exit code 1 while the
    // other two are still converted.
    CToolResult result = Run({"-p", kPci, "-d", strOut, "-j", "2", "--files-from", strList,
                              "--summary", strSummary, m_strLog});
    EXPECT_EQ(result.m_nStatus, 1) << result.m_strErr;

    std::ifstream summary(strSummary);
    std::vector<nlohmann::json> lines;
    for (std::string strLine; std::getline(summary, strLine);) {
        lines.push_back(nlohmann::json::parse(strLine));
    }
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        std::string strLog;
        std::string strOutput;
        const char* pszOutcome;
        std::uint64_t nRows;
    };
    // The row count includes the empty first row, so 50 messages give 51 and 10 give 11. A log
    // that failed has no output name and zero rows and columns.
    const Expected expected[] = {
        {m_strLog, strOut + "/cells.csv", "converted", 51},  // with the empty first row
        {strSecond, strOut + "/second.csv", "converted", 11},
        {strMissing, "", "errors", 0},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& line = lines[i];
        EXPECT_EQ(line["log"], expected[i].strLog);
        EXPECT_EQ(line["output"], expected[i].strOutput);
        EXPECT_EQ(line["outcome"], expected[i].pszOutcome);
        EXPECT_EQ(line["rows"], expected[i].nRows);
        EXPECT_EQ(line["columns"], expected[i].nRows ? 2 : 0);
        EXPECT_TRUE(line["seconds"].is_number());
        EXPECT_TRUE(line["reason"].is_string());
    }
    // 10 messages make 18 lines: the 11 counted rows and 7 further lines that the summary does not
    // count.
    EXPECT_EQ(ReadLines(strOut + "/second.csv").size(), 8u + 10u);
    EXPECT_EQ(FilesIn(strOut), (std::vector<std::string>{"cells.csv", "second.csv"}));
}

TEST_F(ConvertBatch, SaveSettingsWritesWhatTheWindowWritesAndShowSettingsReadsIt) {
    const std::string strFromTool = m_app.File("tool.rnf");
    CToolResult saved = Run({"-p", kPci, "--reference", "UE Time Stamp (Fast)", "--start",
                             "00:01.000.000.0", "--save-settings", strFromTool});
    ASSERT_EQ(saved.m_nStatus, 0) << saved.m_strErr;

    const std::string strFromWindow = m_app.File("window.rnf");
    {
        // Declared before the wizard and so destroyed after it: the application folder stays set
        // for the model's whole life.
        CScopedAppFolder scope(m_app.Path());
        CWizardModel wizard;
        ASSERT_TRUE(wizard.OnCreate());
        CParamTree& tree = wizard.GetTree();
        for (CParamTreeItem* p = tree.GetFirstItem(); p; p = tree.GetNextItem(p)) {
            // The group is compared as well, since a parameter name alone does not identify an
            // item in the tree.
            if (p->GetText() == "Physical Cell Id" &&
                p->GetParentText() == "Serving Cell Measurement") {
                tree.CheckItem(p);
            }
        }
        CReferencePageModel& page = wizard.GetReferencePage();
        page.OnReferenceClicked(REFERENCE_CHOICE_UE_TIME_STAMP);
        page.OnFormatChanged(FORMAT_ITEM_FAST);
        page.OnStartPointClicked(true);
        page.SetStartText("00:01.000.000.0");
        ASSERT_TRUE(SaveSettings(strFromWindow, wizard));
    }
    // Byte for byte, so the tool and the wizard model must write the same choices in exactly the
    // same form.
    EXPECT_EQ(ReadFileBytes(strFromTool), ReadFileBytes(strFromWindow));

    CToolResult shown = RunTool({"--show-settings", strFromTool});
    EXPECT_EQ(shown.m_nStatus, 0) << shown.m_strErr;
    EXPECT_EQ(shown.m_strOut,
              "Parameters: 1\n  Serving Cell Measurement\\Physical Cell Id\n"
              "Reference: UE Time Stamp (Fast)\nStart: 00:01.000.000.0\nEnd: none\n");

    // The length is passed because the text contains zero bytes; without it the string would end
    // after the first byte. A settings file cut off this early is bad input.
    WriteFileBytes(m_app.File("short.rnf"), std::string("\x01\x00\x00", 3));
    EXPECT_EQ(RunTool({"--show-settings", m_app.File("short.rnf")}).m_nStatus, 2);
}

TEST_F(ConvertBatch, DashWritesTheCsvToStandardOutput) {
    ASSERT_EQ(Run({"-p", kPci, "-o", m_strCsv, m_strLog}).m_nStatus, 0);
    CToolResult result = Run({"-p", kPci, "-o", "-", m_strLog});
    EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;
    // Standard output must carry the CSV and nothing else, so the closing message goes to the
    // error stream, where "-" stands as the output name.
    EXPECT_EQ(result.m_strOut, ReadFileBytes(m_strCsv));
    EXPECT_NE(result.m_strErr.find("Conversion ended successfully -> -"), std::string::npos);
}

TEST_F(ConvertBatch, CatalogueAndDictionaryOverrideTheApplicationFolders) {
    const std::string strDb = m_app.File("elsewhere.mdb");
    // Once the catalogue is moved, the application folder alone is no longer enough (2), which
    // shows that the next run really uses --catalogue.
    fs::rename(m_app.File("DB/ExportParameters.mdb"), strDb);
    EXPECT_EQ(Run({"-p", kPci, "-o", m_strCsv, m_strLog}).m_nStatus, 2);
    CToolResult result = Run({"--catalogue", strDb, "-p", kPci, "-o", m_strCsv, m_strLog});
    EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;

    const std::string strDictionary = m_app.File("dictionary.txt");
    WriteFileBytes(strDictionary, "not a dictionary\n");
    CToolResult bad = Run({"--catalogue", strDb, "--dictionary", strDictionary, "-p", kPci, "-o",
                           m_app.File("other.csv"), m_strLog});
    EXPECT_EQ(bad.m_nStatus, 2) << bad.m_strErr;
    // The catalogue is valid in this run, so the message has to point to the dictionary as the
    // cause.
    EXPECT_NE(bad.m_strErr.find("dictionary"), std::string::npos) << bad.m_strErr;
}

TEST_F(ConvertBatch, VersionAndUsageErrors) {
    CToolResult version = RunTool({"--version"});
    EXPECT_EQ(version.m_nStatus, 0);
    // Only the beginning is fixed, so a new version number does not break the test.
    EXPECT_EQ(version.m_strOut.rfind("ostrell-convert ", 0), 0u) << version.m_strOut;
    // An unknown option, an option without its value, a job count of zero and a list that cannot
    // be read all end with the usage code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-such-option"},
          {"-j"},
          {"-j", "0", "x.qlg"},
          {"--files-from", "/nonexistent/list", "-p", kPci}}) {
        EXPECT_EQ(Run(args).m_nStatus, 2) << args[0];
    }
}
