// ostrell-convert given inputs that are not what they claim: named pipes in place of every
// file it reads, and formatter libraries that only the loader's search path, the working
// folder or a name climbing out of DB/ could supply.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/convert/ToolRunner.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/support/WizardTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kPci = "Serving Cell Measurement\\Physical Cell Id";

class HostileInputTool : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(WriteServingCellLog(m_strLog, 5)); }

    std::vector<std::string> With(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-dir", m_app.Path()});
        return args;
    }

    CTestAppFolder m_app;
    std::string m_strLog = m_app.File("cells.qlg");
    std::string m_strCsv = m_app.File("cells.csv");
};

// Each read would wait for a writer for ever; each is refused at once with its reason.
TEST_F(HostileInputTool, ANamedPipeInPlaceOfAnyInputIsRefusedAtOnce) {
    const struct {
        const char* pName;
        std::string strPipe;
        std::vector<std::string> args;
        int nStatus;
        const char* pMessage;
    } cases[] = {
        {"settings",
         m_app.File("choice.rnf"),
         {"--settings", m_app.File("choice.rnf"), m_strLog},
         2,
         "choice.rnf"},
        {"dictionary",
         m_app.File("DB/MessageDictionary.txt"),
         {"--param", kPci, m_strLog},
         2,
         "it is not a regular file"},
        {"catalogue",
         m_app.File("DB/ExportParameters.mdb"),
         {"--param", kPci, m_strLog},
         2,
         "Error opening 'ExportParams' table for reading."},
        {"log", m_strLog, {"--param", kPci, m_strLog}, 1, "Can't open log file."},
    };
    for (const auto& oneCase : cases) {
        SCOPED_TRACE(oneCase.pName);
        const std::string strSaved = oneCase.strPipe + ".saved";
        const bool bExisted = fs::exists(oneCase.strPipe);
        if (bExisted) {
            fs::rename(oneCase.strPipe, strSaved);
        }
        ASSERT_EQ(::mkfifo(oneCase.strPipe.c_str(), 0600), 0);
        std::vector<std::string> args = oneCase.args;
        args.insert(args.end() - 1, {"--output", m_strCsv});
        CToolResult result = RunTool(With(args));
        EXPECT_EQ(result.m_nStatus, oneCase.nStatus) << result.m_strErr;
        EXPECT_NE(result.m_strErr.find(oneCase.pMessage), std::string::npos) << result.m_strErr;
        EXPECT_FALSE(fs::exists(m_strCsv));
        fs::remove(oneCase.strPipe);
        if (bExisted) {
            fs::rename(strSaved, oneCase.strPipe);
        }
    }
}

// The library exists only in the working folder, beside the application folder and where
// LD_LIBRARY_PATH points (an empty entry and "." both mean the working folder); DB/ has none.
TEST_F(HostileInputTool, OnlyDbSuppliesFormatterLibraries) {
    const std::string strWork = m_app.File("work");
    fs::create_directories(strWork);
    fs::copy_file(OSTRELL_TEST_EVIL_FORMATTERS, strWork + "/Evil.dll");
    fs::copy_file(OSTRELL_TEST_EVIL_FORMATTERS, m_app.File("Evil.dll"));
    m_app.UseCatalogue({{"L1__MEAS__SERVING_CELL_IND", "DIAG", "Physical Cell Id", "", "", 0, 2,
                         "Serving Cell Measurement"},
                        {"L1__MEAS__SERVING_CELL_IND", "DIAG", "Evil", "Values", "Evil", -1, -1,
                         "Serving Cell Measurement"},
                        {"L1__MEAS__SERVING_CELL_IND", "DIAG", "Climb", "Values", "../Evil", -1, -1,
                         "Serving Cell Measurement"}});
    const std::string strMarker = m_app.File("loaded");
    const fs::path previous = fs::current_path();
    fs::current_path(strWork);
    for (const std::string& strSearch : std::vector<std::string>{":", ".", "", strWork}) {
        SCOPED_TRACE("LD_LIBRARY_PATH=" + strSearch);
        fs::remove(m_strCsv);
        CToolResult result =
            RunTool(With({"--param", kPci, "--param", "Serving Cell Measurement\\Evil", "--param",
                          "Serving Cell Measurement\\Climb", "--output", m_strCsv, m_strLog}),
                    {"LD_LIBRARY_PATH=" + strSearch, "OSTRELL_TEST_MARKER=" + strMarker});
        EXPECT_EQ(result.m_nStatus, 0) << result.m_strErr;
        EXPECT_FALSE(fs::exists(strMarker));
        std::vector<std::string> lines = ReadLines(m_strCsv);
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[6], R"("Message Index","Physical Cell Id","Evil","Climb")");
        EXPECT_EQ(lines[12], R"("4","4","","")");
    }
    fs::current_path(previous);
}

}  // namespace
