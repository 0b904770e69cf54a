// ostrell-bench: converts generated logs of given sizes with ten selected parameters and sets
// each conversion beside a plain buffered copy that reads the same log and writes as many
// CSV bytes. Every run is its own child process, so its peak resident memory is the
// operating system's count for that run alone.
//
// With --output-formats it also converts each log to the tidy CSV and to SQLite, the same
// job with other sinks, and sets them beside the default CSV.
//
//     ostrell-bench [--app-dir DIR] [--work-dir DIR] [--messages 2000000,5000000]
//                   [--seed S] [--keep] [--output-formats]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "engine/ConversionJob.h"
#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/SqliteTableSink.h"
#include "engine/sinks/TidyCsvSink.h"
#include "tools/common/ToolCommandLine.h"

namespace {

// Ten parameters of the sample catalogue: DIAG, DSP and GKI fields, a raw text, and a
// formatting function that gives several values.
const char* const kBenchParams[] = {
    "Physical Cell Id", "EARFCN",   "RSRP Index",     "Neighbour PCI",  "Buffer Size",
    "BLER Percent",     "AGC Gain", "Tx Power Index", "Transaction Id", "Network Name"};

struct CRunFigures {
    bool bOk = false;
    double dSeconds = 0;     // wall time
    double dCpuSeconds = 0;  // user and system time of all its threads
    long nPeakKiB = 0;
};

// Runs fn in a child process; the figures are the child's wall time and peak memory.
template <typename F>
CRunFigures RunOnceInChild(F fn) {
    auto start = std::chrono::steady_clock::now();
    pid_t nChild = ::fork();
    if (nChild == 0) {
        ::_exit(fn() ? 0 : 1);
    }
    int nStatus = 0;
    struct rusage usage {};
    ::wait4(nChild, &nStatus, 0, &usage);
    CRunFigures figures;
    figures.dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.nPeakKiB = usage.ru_maxrss;
    figures.dCpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.bOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    return figures;
}

class CDoneObserver : public IConversionObserver {
  public:
    void OnConvertDone(ConversionResult nResult) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nResult = nResult;
        m_bDone = true;
        m_done.notify_all();
    }
    ConversionResult Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_bDone; });
        return m_nResult;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    ConversionResult m_nResult = CONVERT_ERRORS;
};

bool g_bInlinePlacement = false;
int g_nRepeat = 1;

// The fastest of g_nRepeat runs (the others only show what else the machine was doing).
template <typename F>
CRunFigures RunInChild(F fn) {
    CRunFigures best;
    for (int i = 0; i < g_nRepeat; ++i) {
        CRunFigures figures = RunOnceInChild(fn);
        if (!figures.bOk) {
            return figures;
        }
        if (i == 0 || figures.dSeconds < best.dSeconds) {
            best = figures;
        }
    }
    return best;
}

enum BenchOutput { BENCH_DEFAULT_CSV, BENCH_TIDY_CSV, BENCH_SQLITE };

bool Convert(const std::string& strLog, const std::string& strCsv,
             BenchOutput nOutput = BENCH_DEFAULT_CSV) {
    std::filesystem::remove(strCsv);  // the job appends
    CConversionJob job(nullptr);
    if (g_bInlinePlacement) {
        job.SetPlacementThreadFromBytes(~std::uint64_t{0});
    }
    for (const char* pName : kBenchParams) {
        for (const auto& pParam : CParamCatalog::Instance().GetExportParams()) {
            if (pParam->m_strParameterName == pName) {
                job.m_selectedParams.push_back(std::make_unique<CExportParam>(*pParam));
                break;
            }
        }
    }
    if (job.m_selectedParams.size() != std::size(kBenchParams)) {
        std::fprintf(stderr, "ostrell-bench: the catalogue lacks the benchmark's parameters\n");
        return false;
    }
    job.m_nReferenceKind = REF_UE_TIME_STAMP;
    job.m_nTimeFormat = TS_TESSALY_FAST;
    CViewer viewer;
    viewer.GetCurrentLog().SetPath(strLog);
    job.m_pViewer = &viewer;
    CDoneObserver observer;
    job.SetObserver(&observer);
    job.SetOutputPath(strCsv);
    std::unique_ptr<IOutputSink> pSink;
    std::unique_ptr<CSqliteOutputDatabase> pDatabase;
    if (nOutput == BENCH_TIDY_CSV) {
        pSink = std::make_unique<CTidyCsvSink>(strCsv);
    } else if (nOutput == BENCH_SQLITE) {
        pDatabase = std::make_unique<CSqliteOutputDatabase>(strCsv);
        pSink = std::make_unique<CSqliteTableSink>(*pDatabase, "bench");
    }
    job.SetOutputSink(pSink.get());
    job.StartConversion();
    ConversionResult nResult = observer.Wait();
    job.JoinWorker();
    if (nResult != CONVERT_OK && pSink) {
        std::fprintf(stderr, "ostrell-bench: %s\n", job.GetOutputSinkError().c_str());
    }
    return nResult == CONVERT_OK;
}

// Reads the log through a 1 MiB buffer and writes nCsvBytes bytes taken from the start of
// the CSV file, again and again, through a 1 MiB buffer.
bool PlainCopy(const std::string& strLog, const std::string& strCsv, std::uint64_t nCsvBytes,
               const std::string& strOut) {
    std::vector<char> buffer(1 << 20);
    std::vector<char> pattern(1 << 20);
    std::FILE* pCsv = std::fopen(strCsv.c_str(), "rb");
    std::size_t nPattern = pCsv ? std::fread(pattern.data(), 1, pattern.size(), pCsv) : 0;
    if (pCsv) {
        std::fclose(pCsv);
    }
    std::FILE* pIn = std::fopen(strLog.c_str(), "rb");
    std::FILE* pOut = std::fopen(strOut.c_str(), "wb");
    if (!pIn || !pOut || nPattern == 0) {
        return false;
    }
    std::setvbuf(pIn, nullptr, _IOFBF, 1 << 20);
    std::setvbuf(pOut, nullptr, _IOFBF, 1 << 20);
    std::uint64_t nChecksum = 0;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pIn)) {
        nChecksum += static_cast<unsigned char>(buffer[n - 1]);
    }
    for (std::uint64_t nLeft = nCsvBytes; nLeft > 0;) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nLeft, nPattern));
        if (std::fwrite(pattern.data(), 1, n, pOut) != n) {
            return false;
        }
        nLeft -= n;
    }
    bool bOk = std::fclose(pOut) == 0;
    std::fclose(pIn);
    return bOk && nChecksum != ~std::uint64_t{0};
}

// Reads the log through a 1 MiB buffer, and nothing else.
bool PlainRead(const std::string& strLog) {
    std::vector<char> buffer(1 << 20);
    std::FILE* pIn = std::fopen(strLog.c_str(), "rb");
    if (!pIn) {
        return false;
    }
    std::setvbuf(pIn, nullptr, _IONBF, 0);
    std::uint64_t nChecksum = 0;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pIn)) {
        nChecksum += static_cast<unsigned char>(buffer[n - 1]);
    }
    std::fclose(pIn);
    return nChecksum != ~std::uint64_t{0};
}

std::vector<std::uint64_t> ParseCounts(const std::string& strList) {
    std::vector<std::uint64_t> counts;
    std::size_t nStart = 0;
    while (nStart <= strList.size()) {
        std::size_t nComma = strList.find(',', nStart);
        std::string strItem = strList.substr(nStart, nComma - nStart);
        if (!strItem.empty()) {
            counts.push_back(std::stoull(strItem));
        }
        if (nComma == std::string::npos) {
            break;
        }
        nStart = nComma + 1;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Conversion throughput and peak memory beside a plain buffered copy.",
                 "ostrell-bench"};
    std::string strAppFolder;
    std::string strWork = std::filesystem::temp_directory_path().string();
    std::string strCounts = "2000000";
    std::uint64_t nSeed = 7;
    bool bKeep = false;
    bool bOutputFormats = false;
    app.add_option("--app-dir", strAppFolder, "Application folder with the sample catalogue");
    app.add_option("--work-dir", strWork, "Folder for the generated logs and CSV files")
        ->capture_default_str();
    app.add_option("--messages", strCounts, "Comma-separated message counts")
        ->capture_default_str();
    app.add_option("--seed", nSeed, "Seed of the generated logs")->capture_default_str();
    app.add_flag("--keep", bKeep, "Keep the generated files");
    app.add_option("--repeat", g_nRepeat, "Runs of each measurement; the fastest is shown")
        ->capture_default_str()
        ->check(CLI::Range(1, 100));
    app.add_flag("--inline-placement", g_bInlinePlacement,
                 "Place values on the conversion's own thread (for comparison)");
    app.add_flag("--output-formats", bOutputFormats,
                 "Also convert to the tidy CSV and to SQLite, beside the default CSV");
    AddVersionOption(app);
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }
    if (!strAppFolder.empty()) {
        SetAppFolder(strAppFolder);
    }
    const std::string strApp = GetAppFolder();

    std::printf(
        "| messages | log MB | CSV MB | conversion s | messages/s | log MB/s | "
        "CPU s | peak RSS MB | read s | copy s | copy peak RSS MB | "
        "conversion / copy speed |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::string strFormatRows;
    for (std::uint64_t nMessages : ParseCounts(strCounts)) {
        std::string strBase = strWork + "/ostrell-bench-" + std::to_string(nMessages);
        std::string strLog = strBase + ".qlg";
        std::string strCsv = strBase + ".csv";
        std::string strCopy = strBase + ".copy";
        std::filesystem::remove(strCsv);
        std::string strCommand = "'" + GetExecutableFolder() + "/ostrell-loggen' --app-dir '" +
                                 strApp + "' --messages " + std::to_string(nMessages) + " --seed " +
                                 std::to_string(nSeed) + " --output '" + strLog + "'";
        if (std::system(strCommand.c_str()) != 0) {
            std::fprintf(stderr, "ostrell-bench: cannot generate %s\n", strLog.c_str());
            return 1;
        }
        // Warm the page cache the same way for both runs.
        PlainCopy(strLog, strLog, 1, strCopy);

        CRunFigures conversion = RunInChild([&] { return Convert(strLog, strCsv); });
        std::uint64_t nLogBytes = std::filesystem::file_size(strLog);
        std::uint64_t nCsvBytes =
            std::filesystem::exists(strCsv) ? std::filesystem::file_size(strCsv) : 0;
        CRunFigures copy =
            RunInChild([&] { return PlainCopy(strLog, strCsv, nCsvBytes, strCopy); });
        CRunFigures read = RunInChild([&] { return PlainRead(strLog); });
        if (!conversion.bOk || !copy.bOk || !read.bOk) {
            std::fprintf(stderr, "ostrell-bench: the run for %llu messages failed\n",
                         static_cast<unsigned long long>(nMessages));
            return 1;
        }
        const double dMB = 1024.0 * 1024.0;
        std::printf(
            "| %llu | %.0f | %.0f | %.3f | %.0f | %.0f | %.2f | %.1f | %.3f | %.3f | %.1f | %.2f "
            "|\n",
            static_cast<unsigned long long>(nMessages), nLogBytes / dMB, nCsvBytes / dMB,
            conversion.dSeconds, nMessages / conversion.dSeconds,
            nLogBytes / dMB / conversion.dSeconds, conversion.dCpuSeconds,
            conversion.nPeakKiB / 1024.0, read.dSeconds, copy.dSeconds, copy.nPeakKiB / 1024.0,
            copy.dSeconds / conversion.dSeconds);
        std::fflush(stdout);
        if (bOutputFormats) {
            const struct {
                BenchOutput nOutput;
                const char* pszName;
                const char* pszEnding;
            } outputs[] = {{BENCH_TIDY_CSV, "tidy CSV", ".tidy.csv"},
                           {BENCH_SQLITE, "SQLite", ".sqlite"}};
            char row[256];
            std::snprintf(row, sizeof row,
                          "| %llu | default CSV | %.0f | %.3f | %.0f | %.2f | %.1f | 1.00 |\n",
                          static_cast<unsigned long long>(nMessages), nCsvBytes / dMB,
                          conversion.dSeconds, nMessages / conversion.dSeconds,
                          conversion.dCpuSeconds, conversion.nPeakKiB / 1024.0);
            strFormatRows += row;
            for (const auto& output : outputs) {
                const std::string strOut = strBase + output.pszEnding;
                std::filesystem::remove(strOut);
                CRunFigures figures =
                    RunInChild([&] { return Convert(strLog, strOut, output.nOutput); });
                if (!figures.bOk) {
                    std::fprintf(stderr, "ostrell-bench: the %s run failed\n", output.pszName);
                    return 1;
                }
                const double dBytes = std::filesystem::exists(strOut)
                                          ? static_cast<double>(std::filesystem::file_size(strOut))
                                          : 0;
                std::snprintf(
                    row, sizeof row, "| %llu | %s | %.0f | %.3f | %.0f | %.2f | %.1f | %.2f |\n",
                    static_cast<unsigned long long>(nMessages), output.pszName, dBytes / dMB,
                    figures.dSeconds, nMessages / figures.dSeconds, figures.dCpuSeconds,
                    figures.nPeakKiB / 1024.0, figures.dSeconds / conversion.dSeconds);
                strFormatRows += row;
                if (!bKeep) {
                    std::filesystem::remove(strOut);
                    std::filesystem::remove(strOut + ".json");
                }
            }
        }
        if (!bKeep) {
            std::filesystem::remove(strLog);
            std::filesystem::remove(strCsv);
        }
        std::filesystem::remove(strCopy);
    }
    if (bOutputFormats) {
        std::printf(
            "\n| messages | output | MB | conversion s | messages/s | CPU s | peak RSS MB | "
            "time / default CSV's |\n|---:|---|---:|---:|---:|---:|---:|---:|\n%s",
            strFormatRows.c_str());
    }
    return 0;
}
