// ostrell-convert where the operating system stands in its way: an output that is the log,
// two runs writing one file at once, threads that cannot be started, a file size limit. The
// tool always ends with its outcome, never killed or aborted, and loses no row of a job it
// reports as converted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/convert/ToolRunner.h"
#include "tests/wizard/support/WizardTestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* const kPci = "Serving Cell Measurement\\Physical Cell Id";
const char* const kEarfcn = "Serving Cell Measurement\\EARFCN";
const char* const kRsrp = "Serving Cell Measurement\\RSRP Index";
const char* const kRsrq = "Serving Cell Measurement\\RSRQ Index";

class ConvertToolFaults : public ::testing::Test {
  protected:
    std::vector<std::string> With(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--app-dir", m_app.Path()});
        return args;
    }
    CToolResult Run(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) const {
        return RunTool(With(args), env);
    }

    CTestAppFolder m_app;
    std::string m_strLog = m_app.File("cells.qlg");
    std::string m_strCsv = m_app.File("cells.csv");
};

TEST_F(ConvertToolFaults, AnOutputThatIsTheLogIsRefusedAndTheLogKept) {
    ASSERT_TRUE(WriteServingCellLog(m_strLog, 50));
    const std::string strLog = ReadFileBytes(m_strLog);
    fs::create_directories(m_app.File("csv"));
    const struct {
        const char* pName;
        std::function<std::vector<std::string>()> args;
    } kCases[] = {
        {"--output the log",
         [&] {
             return std::vector<std::string>{"--output", m_strLog};
         }},
        {"--output another spelling",
         [&] {
             return std::vector<std::string>{"--output", m_app.File("csv/../cells.qlg")};
         }},
        {"--output a symbolic link",
         [&] {
             fs::create_symlink(m_strLog, m_app.File("link.csv"));
             return std::vector<std::string>{"--output", m_app.File("link.csv")};
         }},
        {"--output a hard link",
         [&] {
             fs::create_hard_link(m_strLog, m_app.File("hard.csv"));
             return std::vector<std::string>{"--output", m_app.File("hard.csv")};
         }},
        {"--output-dir with a link where the CSV goes",
         [&] {
             fs::create_symlink(m_strLog, m_app.File("csv/cells.csv"));
             return std::vector<std::string>{"--output-dir", m_app.File("csv")};
         }},
    };
    for (const auto& [pName, args] : kCases) {
        SCOPED_TRACE(pName);
        std::vector<std::string> all = args();
        all.insert(all.begin(), {"--param", kPci});
        all.push_back(m_strLog);
        CToolResult result = Run(all);
        EXPECT_EQ(result.m_nStatus, 2) << result.m_strErr;
        EXPECT_NE(result.m_strErr.find(" is the log " + m_strLog + " itself; nothing was written"),
                  std::string::npos)
            << result.m_strErr;
        EXPECT_EQ(ReadFileBytes(m_strLog), strLog);
        EXPECT_TRUE(fs::is_empty(m_app.OutputFolder()));
    }
}

// Two runs that write one file at the same time: one text after the other, each whole.
TEST_F(ConvertToolFaults, TwoRunsWritingOneFileAtOnceWriteWholeTexts) {
    // Bodies of a few MiB, written in several pieces.
    const std::string strLogs[2] = {m_app.File("first.qlg"), m_app.File("second.qlg")};
    ASSERT_TRUE(WriteServingCellLog(strLogs[0], 120000));
    ASSERT_TRUE(WriteServingCellLog(strLogs[1], 100000));
    std::string strTexts[2];
    for (int i = 0; i < 2; ++i) {
        const std::string strAlone = m_app.File("alone" + std::to_string(i) + ".csv");
        ASSERT_EQ(
            Run({"--param", kPci, "--param", kEarfcn, "--output", strAlone, strLogs[i]}).m_nStatus,
            0);
        strTexts[i] = ReadFileBytes(strAlone);
    }
    // Without the lock, about every second try mixes them.
    for (int nRound = 0; nRound < 6; ++nRound) {
        SCOPED_TRACE("round " + std::to_string(nRound));
        fs::remove(m_strCsv);
        CToolProcess first(
            With({"--param", kPci, "--param", kEarfcn, "--output", m_strCsv, strLogs[0]}));
        CToolProcess second(
            With({"--param", kPci, "--param", kEarfcn, "--output", m_strCsv, strLogs[1]}));
        EXPECT_EQ(first.Wait().m_nStatus, 0);
        EXPECT_EQ(second.Wait().m_nStatus, 0);
        const std::string strBoth = ReadFileBytes(m_strCsv);
        EXPECT_TRUE(strBoth == strTexts[0] + strTexts[1] || strBoth == strTexts[1] + strTexts[0])
            << "the texts are mixed";
    }
}

// Every thread the converter starts, in turn, cannot be started: the batch runner's, the
// job's worker, the stages beside the loop, the reading ahead, the spool's writer and the
// body's formatters. Each falls back to fewer threads, or the job ends with errors.
TEST_F(ConvertToolFaults, ThreadsThatCannotBeStartedNeverEndTheProgram) {
    // Just large enough for every thread: placement beside the loop (4 MiB of log), reading
    // ahead, rows spilled to the temporary file (4 MiB of them) and a body formatted in chunks.
    ASSERT_TRUE(WriteServingCellLog(m_strLog, 120000));
    const std::vector<std::string> params = {"--param", kPci,  "--param", kEarfcn,
                                             "--param", kRsrp, "--param", kRsrq};
    auto argsFor = [&](const std::string& strCsv) {
        std::vector<std::string> args = params;
        args.insert(args.end(), {"--output", strCsv, m_strLog});
        return With(args);
    };
    ASSERT_EQ(RunTool(argsFor(m_strCsv)).m_nStatus, 0);
    const std::string strExpected = ReadFileBytes(m_strCsv);

    // A sanitizer's runtime would want to come first.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    const std::string strAsan = pszAsan ? pszAsan : "";
    ::setenv("ASAN_OPTIONS", (strAsan + ":verify_asan_link_order=0").c_str(), 1);
    const int kMaxAllowed = 14;
    const int kAtOnce = 3;
    int nSucceeded = 0;
    for (int nFirst = 0; nFirst <= kMaxAllowed; nFirst += kAtOnce) {
        std::vector<std::unique_ptr<CToolProcess>> runs;
        for (int n = nFirst; n < nFirst + kAtOnce && n <= kMaxAllowed; ++n) {
            runs.push_back(std::make_unique<CToolProcess>(
                argsFor(m_app.File(std::to_string(n) + ".csv")),
                std::vector<std::string>{"LD_PRELOAD=" + std::string(OSTRELL_THREAD_CREATION_LIMIT),
                                         "OSTRELL_TEST_THREADS_ALLOWED=" + std::to_string(n)}));
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const int nAllowed = nFirst + static_cast<int>(i);
            SCOPED_TRACE(std::to_string(nAllowed) + " threads allowed");
            CToolResult result = runs[i]->Wait();
            ASSERT_TRUE(result.m_nStatus == 0 || result.m_nStatus == 1) << result.m_strErr;
            if (result.m_nStatus == 0) {
                ++nSucceeded;
                EXPECT_NE(result.m_strErr.find("Conversion ended successfully"), std::string::npos);
                EXPECT_TRUE(ReadFileBytes(m_app.File(std::to_string(nAllowed) + ".csv")) ==
                            strExpected)
                    << "rows lost or changed";
            } else {
                EXPECT_NE(result.m_strErr.find("Can't start the conversion: "), std::string::npos)
                    << result.m_strErr;
                EXPECT_NE(result.m_strErr.find("Some errors occured while converting the data"),
                          std::string::npos)
                    << result.m_strErr;
            }
        }
    }
    if (pszAsan) {
        ::setenv("ASAN_OPTIONS", strAsan.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    // Only without a worker thread for the job (none at all, or the batch runner's only) is
    // nothing converted.
    EXPECT_EQ(nSucceeded, kMaxAllowed - 1);
}

// Runs the tool with a file size limit and the signal it raises at its default action (as a
// shell's `ulimit -f` leaves it); returns the exit status, 128 + n when killed by signal n.
int RunUnderFileSizeLimit(const std::vector<std::string>& args, rlim_t nBytes,
                          std::string& strErr) {
    char szErr[] = "/tmp/ostrell-fsize-XXXXXX";
    const int nErrFd = ::mkstemp(szErr);
    if (nErrFd < 0) {
        return -1;
    }
    std::vector<std::string> argStrings{OSTRELL_CONVERT_TOOL};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& str : argStrings) {
        argv.push_back(str.data());
    }
    argv.push_back(nullptr);
    const pid_t nPid = ::fork();
    if (nPid == 0) {
        struct rlimit limit = {nBytes, nBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        ::dup2(nErrFd, STDERR_FILENO);
        const int nNull = ::open("/dev/null", O_RDWR);
        ::dup2(nNull, STDIN_FILENO);
        ::dup2(nNull, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int nStatus = 0;
    ::waitpid(nPid, &nStatus, 0);
    ::close(nErrFd);
    strErr = ReadFileBytes(szErr);
    ::unlink(szErr);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

TEST_F(ConvertToolFaults, AFileSizeLimitEndsTheJobWithErrorsNotTheProgram) {
    ASSERT_TRUE(WriteServingCellLog(m_strLog, 20000));
    std::string strErr;
    EXPECT_EQ(RunUnderFileSizeLimit(
                  With({"--param", kPci, "--param", kEarfcn, "--output", m_strCsv, m_strLog}),
                  64 << 10, strErr),
              1)
        << strErr;
    EXPECT_NE(strErr.find("Some errors occured while converting the data"), std::string::npos)
        << strErr;
}

}  // namespace
