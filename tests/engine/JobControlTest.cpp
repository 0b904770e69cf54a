// Starting, stopping and ending jobs: every outcome, the output file's name, folder and
// header lines, and what reaches the disk when something goes wrong.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/OutputFileName.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FaultySpillFiles.h"
#include "tests/support/ConversionJobTestAccess.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/WaitingObserver.h"

namespace {

const char* const kServing = "L1__MEAS__SERVING_CELL_IND";

std::vector<CRecord> ServingMessages(std::uint32_t nCount) {
    std::vector<CRecord> records;
    for (std::uint32_t i = 0; i < nCount; ++i) {
        records.push_back(
            Message(i, DiagMessage(0x0101, 0x0001, LittleEndian16(static_cast<std::uint16_t>(i)))));
    }
    return records;
}

CExportParamList OneParam(const std::string& strFunc = "", const std::string& strDll = "") {
    CExportParamList params;
    params.push_back(strFunc.empty()
                         ? Param(kServing, MSG_KIND_DIAG, "Pci", 0, 2)
                         : Param(kServing, MSG_KIND_DIAG, "Pci", -1, -1, strFunc, strDll));
    return params;
}

std::vector<std::string> Files(const std::string& strFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(JobControl, OutputNamedAfterTheStartTimeInTheApplicationFolder) {
    CEngineApp app;
    WriteLog(app.File("Field Test.qlg"), ServingMessages(3));
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    CViewer viewer;
    ASSERT_EQ(RunJob(job, viewer, app.File("Field Test.qlg")), CONVERT_OK);

    EXPECT_EQ(job.m_strOutputFolder, app.Path() + "/Data Converter Files/");
    EXPECT_TRUE(std::regex_match(
        job.m_strOutputFileName,
        std::regex(R"(Convert \d\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d\d )"
                   R"(\d\d;\d\d;\d\d\.csv)")))
        << job.m_strOutputFileName;
    std::string strCsv = ReadFileBytes(job.m_strOutputFolder + job.m_strOutputFileName);
    EXPECT_EQ(strCsv,
              "Log File Name: Field Test\r\n"
              "Test log\r\n"
              "UE Version: UE 1.0\r\n"
              "Log Creation Time:7/3/2026 - 9:5:2\r\n\r\n\r\n"
              "\"Message Index\",\"Pci\"\r\n"
              "\"\",\"\"\r\n"
              "\"0\",\"0\"\r\n\"1\",\"1\"\r\n\"2\",\"2\"\r\n");
}

TEST(JobControl, OutputFileNameFormat) {
    std::tm local{};
    local.tm_year = 126, local.tm_mon = 0, local.tm_mday = 5;
    local.tm_hour = 7, local.tm_min = 8, local.tm_sec = 9, local.tm_isdst = -1;
    EXPECT_EQ(MakeOutputFileName(std::mktime(&local)), "Convert 05-Jan-26 07;08;09.csv");
}

TEST(JobControl, OnlyALowerCaseQlgEndingIsRemoved) {
    const std::pair<const char*, const char*> kCases[] = {{"a.qlg", "Log File Name: a"},
                                                          {"a.QLG", "Log File Name: a.QLG"},
                                                          {"a.bin", "Log File Name: a.bin"},
                                                          {"qlg", "Log File Name: qlg"}};
    for (const auto& [pName, pLine] : kCases) {
        CEngineApp app;
        WriteLog(app.File(pName), {});
        CConversionJob job(nullptr);
        job.SetOutputPath(app.File("out.csv"));
        CViewer viewer;
        ASSERT_EQ(RunJob(job, viewer, app.File(pName)), CONVERT_OK);
        EXPECT_EQ(CsvLines(ReadFileBytes(app.File("out.csv")))[0], pLine);
    }
}

TEST(JobControl, LogWithoutRecordsGivesTheFirstRowOnly) {
    CEngineApp app;
    WriteFileBytes(app.File("tiny.qlg"), std::string("QLG\x01", 4));
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    job.SetOutputPath(app.File("out.csv"));
    CViewer viewer;
    ASSERT_EQ(RunJob(job, viewer, app.File("tiny.qlg")), CONVERT_OK);
    // No log information: empty header text and version, a zero creation time.
    EXPECT_EQ(ReadFileBytes(app.File("out.csv")),
              "Log File Name: tiny\r\n\r\nUE Version: \r\nLog Creation Time:0/0/0 - 0:0:0\r\n\r\n"
              "\r\n\"Message Index\",\"Pci\"\r\n\"\",\"\"\r\n");
}

TEST(JobControl, LogThatCannotBeOpened) {
    CEngineApp app;
    CRecordingMessageBox boxes;
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, app.File("missing.qlg")), CONVERT_ERRORS);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].m_strText, "Can't open log file.");
    EXPECT_EQ(boxes.Shown()[0].m_strCaption, "Convert Data");
    EXPECT_EQ(boxes.Shown()[0].m_nIcon, MSGBOX_ICON_WARNING);
    EXPECT_TRUE(job.m_strOutputFileName.empty());
    EXPECT_TRUE(Files(app.OutputFolder()).empty());
}

TEST(JobControl, MissingOutputFolderWritesNothing) {
    CEngineApp app;
    WriteLog(app.File("test.qlg"), ServingMessages(3));
    std::filesystem::remove_all(app.OutputFolder());
    CRecordingMessageBox boxes;
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_ERRORS);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(std::filesystem::exists(app.OutputFolder()));
}

TEST(JobControl, DamagedRecordEndsWithErrorsKeepingTheRowsBeforeIt) {
    const std::pair<const char*, std::function<void(std::string&)>> kDamages[] = {
        {"cut inside a record's data", [](std::string& log) { log.resize(log.size() - 3); }},
        {"cut inside a record's header", [](std::string& log) { log += std::string(7, '\0'); }},
        {"a record claiming 20 MB",
         [](std::string& log) {
             std::string header(16, '\0');
             header[0] = 1;
             header[12] = 0x00, header[13] = 0x2D, header[14] = 0x31, header[15] = 0x01;
             log += header + std::string(64, '\0');
         }},
    };
    // On the loop's thread, and in parts on workers, whose reading walks the records the
    // buffer holds whole and reads the damaged one alone.
    CLargerBudget budget;
    for (bool bOnWorkers : {false, true}) {
        for (const auto& [pName, damage] : kDamages) {
            SCOPED_TRACE(std::string(pName) + (bOnWorkers ? ", on workers" : ""));
            CEngineApp app;
            WriteLog(app.File("test.qlg"), ServingMessages(3));
            std::string strLog = ReadFileBytes(app.File("test.qlg"));
            damage(strLog);
            WriteFileBytes(app.File("test.qlg"), strLog);
            CConversionJob job(nullptr);
            job.m_selectedParams = OneParam();
            job.SetPlacementThreadFromBytes(bOnWorkers ? 0 : ~std::uint64_t{0});
            job.SetOutputPath(app.File("out.csv"));
            CViewer viewer;
            EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_ERRORS);
            std::vector<std::string> body = CsvBody(ReadFileBytes(app.File("out.csv")));
            std::vector<std::string> rows(body.begin() + 2, body.end());
            bool bCut = std::string(pName).find("data") != std::string::npos;
            std::vector<std::string> expected = {R"("0","0")", R"("1","1")", R"("2","2")"};
            if (bCut) {
                expected.pop_back();
            }
            EXPECT_EQ(rows, expected);
        }
    }
}

// Keeps the reason told with the outcome.
class CReasonObserver : public CWaitingObserver {
  public:
    void OnConvertDoneWithReason(ConversionResult nResult, const std::string& strReason) override {
        m_strReason = strReason;
        OnConvertDone(nResult);
    }
    std::string m_strReason;
};

TEST(JobControl, FullDiskIsAnErrorThatNamesTheFile) {
    CEngineApp app;
    WriteLog(app.File("test.qlg"), ServingMessages(100));
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    job.SetOutputPath("/dev/full");
    CViewer viewer;
    viewer.GetCurrentLog().SetPath(app.File("test.qlg"));
    job.m_pViewer = &viewer;
    CReasonObserver observer;
    job.SetObserver(&observer);
    job.StartConversion();
    EXPECT_EQ(observer.Wait(), CONVERT_ERRORS);
    job.JoinWorker();
    // The CSV file is the job's own output: its failure is the job's reason, not a sink's.
    EXPECT_EQ(observer.m_strReason.rfind("Can't write the output file: /dev/full: ", 0), 0u)
        << observer.m_strReason;
    EXPECT_EQ(job.GetOutputSinkError(), "");
    EXPECT_TRUE(job.HasWrittenBody());
    EXPECT_EQ(job.GetWrittenRowCount(), 101u);
}

TEST(JobControl, TwoJobsIntoOneFileAppend) {
    CEngineApp app;
    WriteLog(app.File("test.qlg"), ServingMessages(2));
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    job.SetOutputPath(app.File("out.csv"));
    CViewer viewer;
    ASSERT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_OK);
    std::string strFirst = ReadFileBytes(app.File("out.csv"));
    ASSERT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_OK);
    EXPECT_EQ(ReadFileBytes(app.File("out.csv")), strFirst + strFirst);
}

// A formatting function that blocks holds the worker inside a known message while the stop
// is requested: the job ends before the next record, with the rows read so far.
class CGatedJob {
  public:
    explicit CGatedJob(std::uint32_t nMessages = 50) : m_nMessages(nMessages) {
        std::filesystem::copy_file(OSTRELL_TEST_FORMATTERS, m_app.File("DB/TestFormatters.dll"));
        m_pLibrary = ::dlopen(m_app.File("DB/TestFormatters.dll").c_str(), RTLD_NOW);
        m_pGateCalls = reinterpret_cast<int (*)()>(::dlsym(m_pLibrary, "GateCalls"));
        m_pSetGate = reinterpret_cast<void (*)(int)>(::dlsym(m_pLibrary, "SetGate"));
        m_pSetGate(0);
        WriteLog(m_app.File("test.qlg"), ServingMessages(nMessages));
        m_pJob->m_selectedParams = OneParam("Gate", "TestFormatters");
        m_pJob->SetOutputPath(m_app.File("out.csv"));
        m_viewer.GetCurrentLog().SetPath(m_app.File("test.qlg"));
        m_pJob->m_pViewer = &m_viewer;
        m_pJob->SetObserver(&m_observer);
    }
    ~CGatedJob() {
        m_pSetGate(1);
        m_pJob.reset();
        m_pSetGate(0);
    }
    CConversionJob& Job() { return *m_pJob; }
    void Start() {
        m_nCallsBefore = m_pGateCalls();
        m_pJob->m_stopEvent.ResetEvent();
        m_pJob->StartConversion();
    }
    // Waits until the worker is inside the nth call of this job.
    void WaitForCall(int n) {
        while (m_pGateCalls() < m_nCallsBefore + n) {
            std::this_thread::yield();
        }
    }
    void Open() { m_pSetGate(1); }
    std::vector<std::string> Rows() {
        std::vector<std::string> body = CsvBody(ReadFileBytes(m_app.File("out.csv")));
        return std::vector<std::string>(body.begin() + 2, body.end());
    }

    struct CObserver : IConversionObserver {
        void OnConvertDone(ConversionResult nResult) override {
            std::lock_guard<std::mutex> lock(mutex);
            results.push_back(nResult);
            done.notify_all();
        }
        std::vector<ConversionResult> Wait(std::size_t n) {
            std::unique_lock<std::mutex> lock(mutex);
            done.wait(lock, [&] { return results.size() >= n; });
            return results;
        }
        std::mutex mutex;
        std::condition_variable done;
        std::vector<ConversionResult> results;
    };

    std::uint32_t m_nMessages;
    CEngineApp m_app;
    void* m_pLibrary = nullptr;
    int (*m_pGateCalls)() = nullptr;
    void (*m_pSetGate)(int) = nullptr;
    int m_nCallsBefore = 0;
    CViewer m_viewer;
    CObserver m_observer;
    std::unique_ptr<CConversionJob> m_pJob = std::make_unique<CConversionJob>(nullptr);
};

TEST(JobControl, StopKeepsTheRowsReadBeforeIt) {
    for (bool bThreaded : {false, true}) {
        SCOPED_TRACE(bThreaded ? "placement on its own thread" : "placement on the loop's thread");
        CGatedJob gated;
        gated.Job().SetPlacementThreadFromBytes(bThreaded ? 0 : ~std::uint64_t{0});
        gated.Start();
        gated.WaitForCall(1);  // inside message 0
        EXPECT_TRUE(gated.Job().IsRunning());
        gated.Job().RequestStop();
        gated.Job().RequestStop();  // twice: still one outcome
        gated.Open();
        EXPECT_EQ(gated.m_observer.Wait(1), std::vector<ConversionResult>{CONVERT_STOPPED});
        gated.Job().WaitForWorker();
        EXPECT_FALSE(gated.Job().IsRunning());
        EXPECT_EQ(gated.Rows(), std::vector<std::string>{R"("0","gate")"});
        EXPECT_EQ(gated.m_observer.results.size(), 1u);

        // The event stays set after a stop; the next start resets it and runs to the end.
        EXPECT_TRUE(gated.Job().m_stopEvent.IsSignalled());
        gated.Start();
        EXPECT_EQ(gated.m_observer.Wait(2),
                  (std::vector<ConversionResult>{CONVERT_STOPPED, CONVERT_OK}));
    }
}

// Rows 0 to n - 1, as the gated job writes them.
std::vector<std::string> GateRows(std::size_t n) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < n; ++i) {
        rows.push_back("\"" + std::to_string(i) + "\",\"gate\"");
    }
    return rows;
}

TEST(JobControl, LogDeletedWhileConvertedIsConvertedToItsEnd) {
    CGatedJob gated(100000);
    gated.Start();
    gated.WaitForCall(1);
    std::filesystem::remove(gated.m_app.File("test.qlg"));
    gated.Open();
    EXPECT_EQ(gated.m_observer.Wait(1), std::vector<ConversionResult>{CONVERT_OK});
    EXPECT_EQ(gated.Rows(), GateRows(100000));
}

TEST(JobControl, LogCutWhileConvertedEndsWithErrorsKeepingTheRowsBeforeTheCut) {
    const std::uint32_t nMessages = 100000;  // 3 MB: read ahead while it is converted
    CGatedJob gated(nMessages);
    gated.Start();
    gated.WaitForCall(1);
    const std::uint64_t nRecordSize = 16 + 14;
    // After the log information: two texts with their lengths and the creation time.
    const std::uint64_t nFirstRecord = 4 + 16 + (2 + 8 + 2 + 6 + 16);
    const std::uint64_t nCut = nFirstRecord + 90000 * nRecordSize + 7;
    ASSERT_EQ(::truncate(gated.m_app.File("test.qlg").c_str(), static_cast<off_t>(nCut)), 0);
    gated.Open();
    EXPECT_EQ(gated.m_observer.Wait(1), std::vector<ConversionResult>{CONVERT_ERRORS});
    std::vector<std::string> rows = gated.Rows();
    // Every message wholly before the cut is converted; what was read before the cut (the
    // file held it then) may be too, never a message after the last one read.
    EXPECT_GE(rows.size(), 90000u);
    EXPECT_LT(rows.size(), nMessages);
    EXPECT_EQ(rows, GateRows(rows.size()));
}

TEST(JobControl, OutputThatCannotBeOpenedWritesNothing) {
    CEngineApp app;
    WriteLog(app.File("test.qlg"), ServingMessages(3));
    CRecordingMessageBox boxes;
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    job.SetOutputPath("/proc/ostrell-cannot-write-here.csv");
    CViewer viewer;
    EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_ERRORS);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Converts under a file size limit that the output runs into; exits 0 when the job ends
// with errors.
[[noreturn]] void ConvertUnderFileSizeLimit(CEngineApp& app) {
    struct rlimit limit = {};
    limit.rlim_cur = limit.rlim_max = 64 << 10;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CConversionJob job(nullptr);
    job.m_selectedParams = OneParam();
    job.SetOutputPath(app.File("out.csv"));
    CViewer viewer;
    std::_Exit(RunJob(job, viewer, app.File("test.qlg")) == CONVERT_ERRORS ? 0 : 1);
}

TEST(JobControlDeathTest, FileSizeLimitIsAnError) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    CEngineApp app;
    WriteLog(app.File("test.qlg"), ServingMessages(20000));
    EXPECT_EXIT(ConvertUnderFileSizeLimit(app), ::testing::ExitedWithCode(0), "");
}

TEST(JobControl, DestroyingARunningJobStopsItAndWritesItsRows) {
    CGatedJob gated;
    gated.Start();
    gated.WaitForCall(1);  // inside message 0
    // Destruction waits for the worker; let the worker leave the message meanwhile.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gated.Open();
    });
    gated.m_pJob.reset();
    opener.join();
    EXPECT_EQ(gated.m_observer.Wait(1), std::vector<ConversionResult>{CONVERT_STOPPED});
    EXPECT_EQ(gated.Rows(), std::vector<std::string>{R"("0","gate")"});
}

// The CSV appended to the log would damage it: an output that is the log, by any name, is
// refused before anything is written, and the log stays as it was.
TEST(JobControl, OutputThatIsTheLogIsRefusedAndTheLogKept) {
    const std::pair<const char*, std::function<std::string(const CEngineApp&)>> kNames[] = {
        {"the same path", [](const CEngineApp& app) { return app.File("test.qlg"); }},
        {"another spelling", [](const CEngineApp& app) { return app.File("DB/../test.qlg"); }},
        {"a symbolic link",
         [](const CEngineApp& app) {
             std::filesystem::create_symlink(app.File("test.qlg"), app.File("link.csv"));
             return app.File("link.csv");
         }},
        {"a hard link",
         [](const CEngineApp& app) {
             std::filesystem::create_hard_link(app.File("test.qlg"), app.File("hard.csv"));
             return app.File("hard.csv");
         }},
    };
    for (const auto& [pName, name] : kNames) {
        SCOPED_TRACE(pName);
        CEngineApp app;
        WriteLog(app.File("test.qlg"), ServingMessages(3));
        const std::string strLog = ReadFileBytes(app.File("test.qlg"));
        CRecordingMessageBox boxes;
        CConversionJob job(nullptr);
        job.m_selectedParams = OneParam();
        job.SetOutputPath(name(app));
        CViewer viewer;
        EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), CONVERT_ERRORS);
        EXPECT_EQ(ReadFileBytes(app.File("test.qlg")), strLog);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].m_strText.find("is the log file itself; nothing was written"),
                  std::string::npos)
            << boxes.Shown()[0].m_strText;
        EXPECT_EQ(boxes.Shown()[0].m_strCaption, "Convert Data");
    }
}

TEST(JobControl, OutputFolderDeletedWhileConvertedIsAnError) {
    CGatedJob gated;
    std::filesystem::create_directory(gated.m_app.File("out"));
    gated.Job().SetOutputPath(gated.m_app.File("out/out.csv"));
    gated.Start();
    gated.WaitForCall(1);
    std::filesystem::remove_all(gated.m_app.File("out"));
    gated.Open();
    // The rows went into a file that no longer has a name: they are lost, not converted.
    EXPECT_EQ(gated.m_observer.Wait(1), std::vector<ConversionResult>{CONVERT_ERRORS});
}

// Reading back the spooled rows holds at its first read after the body has begun to reach
// the output file, until the test lets it go on.
class CHeldReadBack : public CSpillFileLayer {
  public:
    explicit CHeldReadBack(std::string strOutput) : m_strOutput(std::move(strOutput)) {}
    ssize_t ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::error_code error;
        if (!m_bHeld && std::filesystem::file_size(m_strOutput, error) > 0 && !error) {
            m_bHeld = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bReleased; });
        }
        lock.unlock();
        return CSpillFileLayer::ReadAt(nFd, pData, nSize, nOffset);
    }
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bHeld; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

  private:
    const std::string m_strOutput;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    bool m_bReleased = false;
};

// Whether some process waits for a lock on the file (a "->" line of /proc/locks).
bool SomeoneWaitsToLock(const std::string& strPath) {
    struct stat status = {};
    if (::stat(strPath.c_str(), &status) != 0) {
        return false;
    }
    const std::string strInode = ":" + std::to_string(status.st_ino) + " ";
    const std::string strLocks = ReadFileBytes("/proc/locks");
    std::size_t nLine = 0;
    while (nLine < strLocks.size()) {
        std::size_t nEnd = strLocks.find('\n', nLine);
        nEnd = nEnd == std::string::npos ? strLocks.size() : nEnd;
        const std::string strLine = strLocks.substr(nLine, nEnd - nLine);
        if (strLine.find("->") != std::string::npos &&
            strLine.find(strInode) != std::string::npos) {
            return true;
        }
        nLine = nEnd + 1;
    }
    return false;
}

// Two jobs that write one file at the same time (two starts in the same second): the second
// waits while the first is in the middle of its body, and its text follows the first's whole.
TEST(JobControl, AJobWritingTheFileOfAnotherWaitsAndFollowsItsTextWhole) {
    CEngineApp app;
    WriteLog(app.File("long.qlg"), ServingMessages(250000));  // 5 MiB of rows to read back
    WriteLog(app.File("short.qlg"), ServingMessages(10));
    std::string strTexts[2];
    for (int i = 0; i < 2; ++i) {
        CConversionJob job(nullptr);
        job.m_selectedParams = OneParam();
        job.SetOutputPath(app.File("alone.csv"));
        CViewer viewer;
        std::filesystem::remove(app.File("alone.csv"));
        ASSERT_EQ(RunJob(job, viewer, app.File(i == 0 ? "long.qlg" : "short.qlg")), CONVERT_OK);
        strTexts[i] = ReadFileBytes(app.File("alone.csv"));
    }

    const std::string strBoth = app.File("both.csv");
    CHeldReadBack held(strBoth);
    ConversionResult nFirst = CONVERT_ERRORS;
    std::thread first([&] {
        CConversionJob job(nullptr);
        // Its rows are read back at the end, which is where the test holds it.
        CConversionJobTestAccess::KeepRowsEncoded(job);
        job.m_rows.SetFileLayer(held);
        job.m_rows.SetBufferSize(64 << 10);
        job.m_selectedParams = OneParam();
        job.SetOutputPath(strBoth);
        CViewer viewer;
        nFirst = RunJob(job, viewer, app.File("long.qlg"));
    });
    held.WaitUntilHeld();  // the first text has begun

    std::atomic<bool> bSecondDone{false};
    ConversionResult nSecond = CONVERT_ERRORS;
    std::thread second([&] {
        CConversionJob job(nullptr);
        job.m_selectedParams = OneParam();
        job.SetOutputPath(strBoth);
        CViewer viewer;
        nSecond = RunJob(job, viewer, app.File("short.qlg"));
        bSecondDone.store(true);
    });
    // Until the first job closes the file, the second can only wait for it.
    while (!bSecondDone.load() && !SomeoneWaitsToLock(strBoth)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    held.Release();
    first.join();
    second.join();
    EXPECT_EQ(nFirst, CONVERT_OK);
    EXPECT_EQ(nSecond, CONVERT_OK);
    EXPECT_TRUE(ReadFileBytes(strBoth) == strTexts[0] + strTexts[1]) << "the texts are mixed";
}

// The rows "0","0" to "n-1","n-1" of ServingMessages.
std::vector<std::string> ServingRows(std::size_t n) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < n; ++i) {
        rows.push_back("\"" + std::to_string(i) + "\",\"" + std::to_string(i) + "\"");
    }
    return rows;
}

// The spooled rows meet a failing temporary file: transient faults change nothing; a disk or
// memory that cannot hold the rows ends the job with errors, with the rows converted until
// then written, in order, none twice.
TEST(JobControl, TemporaryFileFaultsEndWithErrorsKeepingTheRowsSoFarOrChangeNothing) {
    // Enough rows after the temporary file fails for the job to see it (when workers place
    // parts of the log, it looks once per part).
    const std::uint32_t nMessages = 60000;
    const struct {
        const char* pName;
        std::function<void(CFaultySpillFiles&)> fault;
        ConversionResult nResult;
    } kFaults[] = {
        {"short and interrupted writes",
         [](CFaultySpillFiles& f) { f.m_nMaxWrite = 100, f.m_bInterrupt = true; }, CONVERT_OK},
        {"disk full", [](CFaultySpillFiles& f) { f.m_nWriteBudget = 20000; }, CONVERT_ERRORS},
        {"I/O error", [](CFaultySpillFiles& f) { f.m_nWriteBudget = 0, f.m_nWriteErrno = EIO; },
         CONVERT_ERRORS},
        {"no temporary file", [](CFaultySpillFiles& f) { f.m_bFailCreate = true; }, CONVERT_ERRORS},
        {"memory runs out",
         [](CFaultySpillFiles& f) { f.m_nWriteBudget = 20000, f.m_nKeepsAllowed = 1; },
         CONVERT_ERRORS},
        {"reading back fails", [](CFaultySpillFiles& f) { f.m_nReadErrno = EIO; }, CONVERT_ERRORS},
    };
    for (bool bThreaded : {false, true}) {
        for (bool bLines : {false, true}) {
            for (const auto& [pName, fault, nResult] : kFaults) {
                SCOPED_TRACE(std::string(pName) + (bThreaded ? ", threads" : "") +
                             (bLines ? ", spooled lines" : ", encoded rows"));
                CEngineApp app;
                WriteLog(app.File("test.qlg"), ServingMessages(nMessages));
                CFaultySpillFiles files;
                fault(files);
                CConversionJob job(nullptr);
                job.SetPlacementThreadFromBytes(bThreaded ? 0 : ~std::uint64_t{0});
                if (bLines) {
                    CConversionJobTestAccess::SpoolLines(job);
                } else {
                    CConversionJobTestAccess::KeepRowsEncoded(job);
                }
                job.m_rows.SetFileLayer(files);
                job.m_rows.SetBufferSize(4096);
                job.m_rows.SetMemoryBound(64 << 10);
                job.m_selectedParams = OneParam();
                job.SetOutputPath(app.File("out.csv"));
                CViewer viewer;
                EXPECT_EQ(RunJob(job, viewer, app.File("test.qlg")), nResult);
                // The column line, then the rows from the empty first one on.
                std::vector<std::string> body = CsvBody(ReadFileBytes(app.File("out.csv")));
                ASSERT_GE(body.size(), 1u);
                EXPECT_EQ(body[0], R"("Message Index","Pci")");
                std::vector<std::string> expected = ServingRows(nMessages);
                expected.insert(expected.begin(), R"("","")");
                if (nResult == CONVERT_OK) {
                    EXPECT_EQ(std::vector<std::string>(body.begin() + 1, body.end()), expected);
                } else {
                    EXPECT_LT(body.size(), expected.size() + 1);
                    expected.resize(body.size() - 1);
                    EXPECT_EQ(std::vector<std::string>(body.begin() + 1, body.end()), expected);
                }
            }
        }
    }
}

}  // namespace
