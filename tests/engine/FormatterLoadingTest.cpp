// Formatter libraries named by a hostile catalogue: only a file inside <app>/DB/ is ever
// loaded, only a function that library defines is ever called, and every refusal has a
// reason the job keeps. The library that must never load leaves a marker file when it does.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ConversionJob.h"
#include "engine/FormatterLibraries.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr std::uint16_t kServing1 = 0x0101, kServing2 = 0x0001;  // L1__MEAS__SERVING_CELL_IND
const char* const kServing = "L1__MEAS__SERVING_CELL_IND";

template <typename... T>
CExportParamList Params(T... params) {
    CExportParamList list;
    (list.push_back(std::move(params)), ...);
    return list;
}

// <root>/app/inner is the application folder; copies of the library that must not load lie
// where names that climb out of DB/ (or a link inside it) lead.
class FormatterLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_strApp + "/DB/sub");
        for (const char* pPlace :
             {"/Evil.dll", "/app/Evil.dll", "/app/inner/Evil.dll", "/app/inner/DB/sub/Evil.dll"}) {
            fs::copy_file(OSTRELL_TEST_EVIL_FORMATTERS, m_root.Path() + pPlace);
        }
        fs::create_symlink(m_root.File("Evil.dll"), m_strApp + "/DB/Linked.dll");
        fs::copy_file(OSTRELL_TEST_FORMATTERS, m_strApp + "/DB/TestFormatters.dll");
        ::setenv("OSTRELL_TEST_MARKER", m_strMarker.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("OSTRELL_TEST_MARKER"); }

    CTempDir m_root;
    std::string m_strApp = m_root.File("app/inner");
    std::string m_strMarker = m_root.File("loaded");
};

struct CRefusedName {
    std::string m_strDll;
    std::string m_strFunc;
    const char* m_pReason;  // part of the failure's reason
};

TEST_F(FormatterLoading, NamesThatLeaveDbOrHideBytesAreRefusedAndLoadNothing) {
    const std::vector<CRefusedName> cases = {
        {"libc.so.6\0x"s, "system", "control character"},
        {"TestFormatters\0"s, "AppendsThree", "control character"},
        {"TestFormatters\n", "AppendsThree", "control character"},
        {"TestFormatters", "AppendsThree\0x"s, "control character"},
        {"../../Evil", "Values", "path separator"},
        {"../Evil", "Values", "path separator"},
        {"sub/Evil", "Values", "path separator"},
        {"..\\Evil", "Values", "path separator"},
        {"..", "Values", "\"..\""},
        {"", "Values", "empty"},
        // Not in DB/: the loader's search would find it and, through its dependencies, libc.
        {"libsqlite3.so", "system", "No such file"},
        {"Linked", "Values", "lies outside"},
    };
    for (const CRefusedName& refused : cases) {
        SCOPED_TRACE(refused.m_strDll + " / " + refused.m_strFunc);
        CFormatterLibraries libraries(m_strApp);
        EXPECT_EQ(libraries.Find(refused.m_strDll, refused.m_strFunc, 7), nullptr);
        ASSERT_EQ(libraries.GetFailures().size(), 1u);
        const CFormatterFailure& failure = libraries.GetFailures()[0];
        EXPECT_EQ(failure.m_strDllName, refused.m_strDll);
        EXPECT_EQ(failure.m_strFuncName, refused.m_strFunc);
        EXPECT_NE(failure.m_strReason.find(refused.m_pReason), std::string::npos)
            << failure.m_strReason;
        EXPECT_EQ(failure.m_params, std::vector<std::size_t>{7});
    }
    EXPECT_FALSE(fs::exists(m_strMarker));
}

TEST_F(FormatterLoading, OnlyFunctionsTheLibraryItselfDefinesAreFound) {
    CFormatterLibraries libraries(m_strApp);
    EXPECT_NE(libraries.Find("TestFormatters", "AppendsThree", 0), nullptr);
    // Found by a look-up on the library's handle, but defined by libc, one of its dependencies.
    EXPECT_EQ(libraries.Find("TestFormatters", "system", 1), nullptr);
    EXPECT_EQ(libraries.Find("TestFormatters", "malloc", 2), nullptr);
    EXPECT_EQ(libraries.Find("TestFormatters", "system", 3), nullptr);
    ASSERT_EQ(libraries.GetFailures().size(), 2u);
    EXPECT_EQ(libraries.GetFailures()[0].m_strFuncName, "system");
    EXPECT_EQ(libraries.GetFailures()[0].m_strReason, "the library does not define the function");
    EXPECT_EQ(libraries.GetFailures()[0].m_params, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(libraries.GetFailures()[1].m_strFuncName, "malloc");
}

TEST_F(FormatterLoading, TheWorkingFolderNeverSuppliesALibrary) {
    const fs::path previous = fs::current_path();
    fs::current_path(m_root.Path());
    CFormatterLibraries libraries(m_strApp);
    EXPECT_EQ(libraries.Find("Evil", "Values", 0), nullptr);
    EXPECT_EQ(libraries.Find("./Evil", "Values", 1), nullptr);
    fs::current_path(previous);
    EXPECT_EQ(libraries.GetFailures().size(), 2u);
    EXPECT_FALSE(fs::exists(m_strMarker));
}

// A log whose payload is a shell command, and a catalogue row that names libc's system()
// behind a zero byte: the command never runs, the job converts the rest, and the job keeps
// why each formatter gives no values.
TEST(FormatterLoadingJob, ALibcSystemRowRunsNothingAndTheJobKeepsTheReasons) {
    CEngineApp app;
    const std::string strMarker = app.File("ran");
    std::string strCommand = "touch '" + strMarker + "'";
    CBytes payload(strCommand.begin(), strCommand.end());
    payload.push_back(0);
    WriteLog(app.File("test.qlg"), {Message(1, DiagMessage(kServing1, kServing2, payload))});
    CConversionJob job(nullptr);
    job.m_selectedParams =
        Params(Param(kServing, MSG_KIND_DIAG, "First byte", 0, 1),
               Param(kServing, MSG_KIND_DIAG, "Shell", -1, -1, "system", "libc.so.6\0x"s),
               Param(kServing, MSG_KIND_DIAG, "Shell again", -1, -1, "system", "libc.so.6\0x"s),
               Param(kServing, MSG_KIND_DIAG, "Missing", -1, -1, "NeighbourPcis", "NoSuchLibrary"));
    job.SetOutputPath(app.File("out.csv"));
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_OK);
    EXPECT_FALSE(fs::exists(strMarker));
    EXPECT_EQ(
        CsvBody(ReadFileBytes(app.File("out.csv"))),
        (std::vector<std::string>{R"("Message Index","First byte","Shell","Shell again","Missing")",
                                  R"("","","","","")", R"("1","116","","","")"}));
    const std::vector<CFormatterFailure>& failures = job.GetFormatterFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].m_strDllName, "libc.so.6\0x"s);
    EXPECT_EQ(failures[0].m_strReason, "the library name holds a control character");
    EXPECT_EQ(failures[0].m_params, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(failures[1].m_strDllName, "NoSuchLibrary");
    EXPECT_NE(failures[1].m_strReason.find("NoSuchLibrary.dll: No such file or directory"),
              std::string::npos)
        << failures[1].m_strReason;
    EXPECT_EQ(failures[1].m_params, std::vector<std::size_t>{3});
}

}  // namespace
