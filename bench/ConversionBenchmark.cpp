// ostrell-bench: converts generated logs of given sizes in several mixes (bench/BenchMixes.h)
// and sets each conversion beside a plain buffered copy that reads the same log and writes as
// many CSV bytes, both pinned to the same cores. Every run is its own child process, so its
// peak resident memory is the operating system's count for that run alone.
//
//     ostrell-bench [--app-dir DIR] [--work-dir DIR] [--messages 2000000,5000000]
//                   [--mix standard,dense,wide] [--cores 1,all] [--seed S] [--keep]
//                   [--output-formats]
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bench/BenchMixes.h"
#include "bench/StolenTime.h"
#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "engine/ConversionJob.h"
#include "engine/OutcomeWaiter.h"
#include "engine/sinks/SqliteOutputDatabase.h"
#include "engine/sinks/SqliteTableSink.h"
#include "engine/sinks/TidyCsvSink.h"
#include "tools/common/ToolCommandLine.h"

namespace {

// Starts out as a failed run; RunOnceInChild fills it in from the child's exit status and resource
// usage.
struct CRunFigures {
    bool bOk = false;
    double dSeconds = 0;     // wall time
    double dCpuSeconds = 0;  // user and system time of all its threads
    long nPeakKiB = 0;
    // CPU time the host took from the run's cores during the run; negative: not counted.
    double dStolenSeconds = -1;
};

// The cores the benchmark may use (its own affinity) and the ones its runs are pinned to.
cpu_set_t g_allCores;
// Set before each group of runs. The parent reads it for the steal count, and the child pins
// itself to it after the fork.
cpu_set_t g_runCores;

// The first nCores of the benchmark's own cores (all of them when nCores is 0).
cpu_set_t FirstCores(unsigned nCores) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    unsigned nTaken = 0;
    // Takes the lowest-numbered cores of the affinity mask: with cores 2, 3, 6 and 7 allowed,
    // nCores 2 gives 2 and 3. Asking for more than there are gives them all.
    for (int i = 0; i < CPU_SETSIZE && (nCores == 0 || nTaken < nCores); ++i) {
        if (CPU_ISSET(i, &g_allCores)) {
            CPU_SET(i, &cores);
            ++nTaken;
        }
    }
    return cores;
}

// Runs fn in a child process pinned to g_runCores; the figures are the child's wall time and
// peak memory. The files the run writes are removed before its clock starts: freeing the pages
// of a previous run's file of this size takes about as long as writing it, and only some of
// the runs would have it.
template <typename F>
CRunFigures RunOnceInChild(F fn, const std::vector<std::string>& outputs) {
    for (const std::string& strOutput : outputs) {
        // A file that does not exist is no error here, so the first run needs no special case.
        std::filesystem::remove(strOutput);
    }
    // Read before the fork and again after the wait, so that the difference spans the whole run.
    const std::optional<double> stolenBefore = StolenSeconds(g_runCores);
    auto start = std::chrono::steady_clock::now();
    // The child works on a copy of this process's memory, so fn can use what it captured by
    // reference, but only its exit status and the files it writes come back.
    pid_t nChild = ::fork();
    if (nChild == 0) {
        // Pinned before fn starts, so that the threads fn creates inherit the mask. The child
        // leaves through _exit, which does not flush the stdio buffers it inherited; otherwise
        // table text still waiting in them could be printed twice.
        if (::sched_setaffinity(0, sizeof g_runCores, &g_runCores) != 0) {
            ::_exit(2);
        }
        ::_exit(fn() ? 0 : 1);
    }
    int nStatus = 0;
    // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all the children so far.
    struct rusage usage {};
    ::wait4(nChild, &nStatus, 0, &usage);
    CRunFigures figures;
    // Includes the fork, the pinning and the child's exit, which are the same overhead for the
    // conversion, the copy and the read.
    figures.dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux counts ru_maxrss in KiB, hence the division by 1024 where the tables show MB.
    figures.nPeakKiB = usage.ru_maxrss;
    // Both readings are needed; without either one the figure stays negative and StolenText shows
    // "-".
    if (const std::optional<double> stolenAfter = StolenSeconds(g_runCores);
        stolenBefore && stolenAfter) {
        figures.dStolenSeconds = *stolenAfter - *stolenBefore;
    }
    // User and system time, each split into whole seconds and microseconds: 3 s and 250000 us make
    // 3.25. With several threads the sum can exceed the wall time.
    figures.dCpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child ended by a signal counts as failed too, not only one that returns a status other
    // than 0.
    figures.bOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    return figures;
}

// The host's steal during the run, as the table shows it.
std::string StolenText(const CRunFigures& figures) {
    if (figures.dStolenSeconds < 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", figures.dStolenSeconds);
    return text;
}

bool g_bInlinePlacement = false;
// Kept within 1 to 100 by the option's check, so RunInChild makes at least one run.
int g_nRepeat = 1;

// The fastest of g_nRepeat runs (the others only show what else the machine was doing).
template <typename F>
CRunFigures RunInChild(F fn, const std::vector<std::string>& outputs) {
    CRunFigures best;
    for (int i = 0; i < g_nRepeat; ++i) {
        CRunFigures figures = RunOnceInChild(fn, outputs);
        // One failed run fails the whole measurement: its figures go back with bOk false, and the
        // remaining repeats are skipped.
        if (!figures.bOk) {
            return figures;
        }
        // The first run is taken whatever its time, since best starts at 0 seconds and no run
        // could beat that. The files left on disk are those of the last run, not of the fastest.
        if (i == 0 || figures.dSeconds < best.dSeconds) {
            best = figures;
        }
    }
    return best;
}

// The default CSV is written by the job itself; the other two go through a sink that Convert
// creates.
enum BenchOutput { BENCH_DEFAULT_CSV, BENCH_TIDY_CSV, BENCH_SQLITE };

// Does one whole conversion and blocks until it has ended. It is called in a child process, so its
// memory and threads count for that run alone.
bool Convert(const CExportParamList& selection, const std::string& strLog,
             const std::string& strCsv, BenchOutput nOutput = BENCH_DEFAULT_CSV) {
    std::filesystem::remove(strCsv);  // the job appends
    CConversionJob job(nullptr);
    if (g_bInlinePlacement) {
        // The largest 64-bit value, a size no log can reach, so that values stay on the
        // conversion's own thread.
        job.SetPlacementThreadFromBytes(~std::uint64_t{0});
    }
    for (const auto& pParam : selection) {
        // The job owns its parameters, so it gets copies and the selection can serve the next run.
        job.m_selectedParams.push_back(std::make_unique<CExportParam>(*pParam));
    }
    job.m_nReferenceKind = REF_UE_TIME_STAMP;
    job.m_nTimeFormat = TS_TESSALY_FAST;
    CViewer viewer;
    viewer.GetCurrentLog().SetPath(strLog);
    job.m_pViewer = &viewer;
    COutcomeWaiter observer;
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
    // Null for the default CSV, where the job has only the output path to go by.
    job.SetOutputSink(pSink.get());
    job.StartConversion();
    // Blocks until the observer has been told the outcome. The observer has to be set before
    // StartConversion, or the outcome could pass unseen.
    ConversionResult nResult = observer.Wait();
    // The viewer, the observer and the sink are declared after the job and so are destroyed before
    // it; the worker must have ended by then.
    job.JoinWorker();
    // Only a sink has an error text to print; a failed default CSV shows just in the return value.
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
    // Holds up to 1 MiB of the real CSV, so that the copy writes the same kind of text. A shorter
    // CSV is used whole and repeated.
    std::size_t nPattern = pCsv ? std::fread(pattern.data(), 1, pattern.size(), pCsv) : 0;
    if (pCsv) {
        std::fclose(pCsv);
    }
    std::FILE* pIn = std::fopen(strLog.c_str(), "rb");
    std::FILE* pOut = std::fopen(strOut.c_str(), "wb");
    // An empty pattern must be turned away here: the write loop below would take 0 bytes each time
    // and never end.
    if (!pIn || !pOut || nPattern == 0) {
        return false;
    }
    // setvbuf has to come before the first read or write on a stream.
    std::setvbuf(pIn, nullptr, _IOFBF, 1 << 20);
    std::setvbuf(pOut, nullptr, _IOFBF, 1 << 20);
    std::uint64_t nChecksum = 0;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pIn)) {
        nChecksum += static_cast<unsigned char>(buffer[n - 1]);
    }
    for (std::uint64_t nLeft = nCsvBytes; nLeft > 0;) {
        // The last piece is cut to fit: with a pattern of 1 MiB, a CSV of 2.5 MiB is written as 1,
        // 1 and 0.5 MiB.
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(nLeft, nPattern));
        if (std::fwrite(pattern.data(), 1, n, pOut) != n) {
            return false;
        }
        nLeft -= n;
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    bool bOk = std::fclose(pOut) == 0;
    std::fclose(pIn);
    // Each block adds at most 255, so no real log brings the sum to all ones. The test just makes
    // the result depend on the data read.
    return bOk && nChecksum != ~std::uint64_t{0};
}

// Reads the log through a 1 MiB buffer, and nothing else.
bool PlainRead(const std::string& strLog) {
    std::vector<char> buffer(1 << 20);
    std::FILE* pIn = std::fopen(strLog.c_str(), "rb");
    if (!pIn) {
        return false;
    }
    // Without a stream buffer, fread fills the 1 MiB buffer directly.
    std::setvbuf(pIn, nullptr, _IONBF, 0);
    std::uint64_t nChecksum = 0;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pIn)) {
        nChecksum += static_cast<unsigned char>(buffer[n - 1]);
    }
    std::fclose(pIn);
    return nChecksum != ~std::uint64_t{0};
}

std::vector<std::string> SplitList(const std::string& strList) {
    std::vector<std::string> items;
    std::size_t nStart = 0;
    // The end position itself is allowed, so a trailing comma leads to one more, empty item, which
    // is dropped: "1,,all," gives "1" and "all", and an empty list gives nothing.
    while (nStart <= strList.size()) {
        std::size_t nComma = strList.find(',', nStart);
        // Without a further comma the length comes out far too large, and substr cuts it to the
        // end of the string.
        std::string strItem = strList.substr(nStart, nComma - nStart);
        if (!strItem.empty()) {
            items.push_back(strItem);
        }
        if (nComma == std::string::npos) {
            break;
        }
        nStart = nComma + 1;
    }
    return items;
}

std::string ReadWhole(const std::string& strPath) {
    std::string strText;
    // A file that cannot be opened gives an empty string, just as an empty file does.
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb")) {
        char buffer[1 << 16];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pFile)) {
            strText.append(buffer, n);
        }
        std::fclose(pFile);
    }
    return strText;
}

bool WriteWhole(const std::string& strPath, const std::string& strText) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile) {
        return false;
    }
    bool bOk = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    // fclose stands first, so the file is closed even when the write fell short.
    return std::fclose(pFile) == 0 && bOk;
}

// True when both files hold the same bytes.
bool SameFiles(const std::string& strA, const std::string& strB) {
    std::FILE* pA = std::fopen(strA.c_str(), "rb");
    std::FILE* pB = std::fopen(strB.c_str(), "rb");
    // A file that cannot be opened counts as different, even when neither can be.
    bool bSame = pA && pB;
    std::vector<char> a(1 << 20);
    std::vector<char> b(1 << 20);
    while (bSame) {
        std::size_t nA = std::fread(a.data(), 1, a.size(), pA);
        std::size_t nB = std::fread(b.data(), 1, b.size(), pB);
        // The lengths are compared first: 1.5 MiB against 1 MiB differs in the second block, 512
        // KiB against 0. Both reading 0 bytes means that both ended together, and the result stays
        // true.
        bSame = nA == nB && std::memcmp(a.data(), b.data(), nA) == 0;
        if (nA == 0) {
            break;
        }
    }
    if (pA) {
        std::fclose(pA);
    }
    if (pB) {
        std::fclose(pB);
    }
    return bSame;
}

// Writes the mix's log of nMessages messages; false when ostrell-loggen fails.
bool GenerateLog(BenchMix nMix, const CExportParamList& selection, std::uint64_t nMessages,
                 std::uint64_t nSeed, const std::string& strApp, const std::string& strLog) {
    // ostrell-loggen is expected in the folder of this program. The single quotes keep paths with
    // spaces in one piece for the shell.
    std::string strCommand = "'" + GetExecutableFolder() + "/ostrell-loggen' --app-dir '" + strApp +
                             "' --messages " + std::to_string(nMessages) + " --seed " +
                             std::to_string(nSeed) + " --output '" + strLog + "'";
    // The generator gets a dictionary that names only the selection's messages. It lies beside the
    // log, and main removes it together with the log.
    if (IsDenseLog(nMix)) {
        std::string strDictionary = strLog + ".dictionary.txt";
        if (!WriteWhole(strDictionary,
                        DictionaryForSelection(ReadWhole(strApp + "/DB/MessageDictionary.txt"),
                                               selection))) {
            return false;
        }
        strCommand += " --noise 0 --known-dsp-ids-only --dictionary '" + strDictionary + "'";
    }
    return std::system(strCommand.c_str()) == 0;
}

// Converts the log to the default CSV, the tidy CSV and SQLite on every core and adds a table
// row for each, the last two timed against the first.
bool RunOutputFormats(BenchMix nMix, const CExportParamList& selection, std::uint64_t nMessages,
                      const std::string& strLog, const std::string& strCsv, bool bKeep,
                      std::string& strRows) {
    // Overwrites the core set that main chose; main sets it again before its own next runs.
    g_runCores = FirstCores(0);
    // The default CSV has to stay first, because its time is the divisor in every row.
    const struct {
        BenchOutput nOutput;
        const char* pszName;
        const char* pszEnding;
    } outputs[] = {{BENCH_DEFAULT_CSV, "default CSV", ".formats.csv"},
                   {BENCH_TIDY_CSV, "tidy CSV", ".tidy.csv"},
                   {BENCH_SQLITE, "SQLite", ".sqlite"}};
    const double dMB = 1024.0 * 1024.0;
    double dDefaultSeconds = 0;
    for (const auto& output : outputs) {
        // The endings are added to the name of the first CSV, so none of these runs overwrites
        // that file.
        const std::string strOut = strCsv + output.pszEnding;
        std::filesystem::remove(strOut);
        // The list also names the ".json" beside the output, so that one left by an earlier run is
        // gone before the clock starts.
        CRunFigures figures =
            RunInChild([&] { return Convert(selection, strLog, strOut, output.nOutput); },
                       {strOut, strOut + ".json"});
        if (!figures.bOk) {
            std::fprintf(stderr, "ostrell-bench: the %s run failed\n", output.pszName);
            return false;
        }
        if (output.nOutput == BENCH_DEFAULT_CSV) {
            dDefaultSeconds = figures.dSeconds;
        }
        const double dBytes = std::filesystem::exists(strOut)
                                  ? static_cast<double>(std::filesystem::file_size(strOut))
                                  : 0;
        char row[256];
        // The nine columns follow the header that main prints at the end, so the two must change
        // together. The last one is relative: 3 s against 2 s for the default CSV gives 1.50, and
        // the default CSV's own row gives 1.00.
        std::snprintf(
            row, sizeof row, "| %s | %llu | %s | %.0f | %.3f | %.0f | %.2f | %.1f | %.2f |\n",
            BenchMixName(nMix), static_cast<unsigned long long>(nMessages), output.pszName,
            dBytes / dMB, figures.dSeconds, nMessages / figures.dSeconds, figures.dCpuSeconds,
            figures.nPeakKiB / 1024.0, figures.dSeconds / dDefaultSeconds);
        // Collected instead of printed, since main is still in the middle of its own table.
        strRows += row;
        if (!bKeep) {
            std::filesystem::remove(strOut);
            std::filesystem::remove(strOut + ".json");
        }
    }
    return true;
}

}  // namespace

// For each mix and message count, generates a log, measures conversion, copy and read on each
// number of cores, compares the CSV files and prints a row. It stops with status 1 at the first
// step that fails.
int main(int argc, char** argv) {
    CLI::App app{"Conversion throughput and peak memory beside a plain buffered copy.",
                 "ostrell-bench"};
    std::string strAppFolder;
    std::string strWork = std::filesystem::temp_directory_path().string();
    std::string strCounts = "2000000";
    std::string strMixes = "standard,dense,wide";
    std::string strCores = "1,all";
    std::size_t nWideParams = 300;
    std::uint64_t nSeed = 7;
    bool bKeep = false;
    bool bOutputFormats = false;
    app.add_option("--app-dir", strAppFolder, "Application folder with the sample catalogue");
    app.add_option("--work-dir", strWork, "Folder for the generated logs and CSV files")
        ->capture_default_str();
    app.add_option("--messages", strCounts, "Comma-separated message counts")
        ->capture_default_str();
    app.add_option("--mix", strMixes, "Comma-separated mixes: standard, dense, wide")
        ->capture_default_str();
    app.add_option("--cores", strCores,
                   "Comma-separated numbers of cores to pin each run to; all: every core")
        ->capture_default_str();
    app.add_option("--wide-params", nWideParams, "Parameters of the wide mix")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t(1), std::size_t(100000)));
    app.add_option("--seed", nSeed, "Seed of the generated logs")->capture_default_str();
    app.add_flag("--keep", bKeep, "Keep the generated files");
    app.add_option("--repeat", g_nRepeat, "Runs of each measurement; the fastest is shown")
        ->capture_default_str()
        ->check(CLI::Range(1, 100));
    app.add_flag("--inline-placement", g_bInlinePlacement,
                 "Place values on the conversion's own thread (for comparison)");
    app.add_flag("--output-formats", bOutputFormats,
                 "Also convert to the tidy CSV and to SQLite on all cores, beside the default CSV");
    AddVersionOption(app);
    // A negative status means go on; anything else is the exit status to leave with.
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }
    // Must come before GetAppFolder below, whose result is used for the generator's folder and its
    // dictionary.
    if (!strAppFolder.empty()) {
        SetAppFolder(strAppFolder);
    }
    const std::string strApp = GetAppFolder();
    // FirstCores picks from this mask, so it has to be filled before any run.
    if (::sched_getaffinity(0, sizeof g_allCores, &g_allCores) != 0) {
        std::perror("ostrell-bench: sched_getaffinity");
        return 1;
    }
    const unsigned nAllCores = static_cast<unsigned>(CPU_COUNT(&g_allCores));

    // All mixes are checked before the first log is generated, so a misspelt last one fails at
    // once and not after a long run.
    std::vector<BenchMix> mixes;
    for (const std::string& strMix : SplitList(strMixes)) {
        BenchMix nMix = BENCH_MIX_STANDARD;
        if (!ParseBenchMix(strMix, nMix)) {
            std::fprintf(stderr, "ostrell-bench: no mix is called %s\n", strMix.c_str());
            return 1;
        }
        mixes.push_back(nMix);
    }
    std::vector<unsigned> coreCounts;
    for (const std::string& strCount : SplitList(strCores)) {
        unsigned nCount =
            strCount == "all" ? nAllCores : static_cast<unsigned>(std::stoul(strCount));
        // Kept between 1 and the cores there are: on 4 cores, 8 becomes 4 and 0 becomes 1.
        // FirstCores therefore never gets the 0 that means all from here.
        coreCounts.push_back(std::min(std::max(nCount, 1u), nAllCores));
    }

    // The 17 columns match the row format further down; a column added here needs its value there.
    std::printf(
        "| mix | params | cores | messages | log MB | CSV MB | conversion s | messages/s | "
        "CSV MB/s | CPU s | peak RSS MB | read s | copy s | copy peak RSS MB | "
        "conversion / copy speed | host's steal s | times one core |\n");
    std::printf(
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        "\n");
    std::string strFormatRows;
    for (BenchMix nMix : mixes) {
        // Made once for each mix and shared by all of its logs, whatever their size.
        CExportParamList selection =
            SelectBenchParams(nMix, CParamCatalog::Instance().GetExportParams(), nWideParams);
        if (selection.empty()) {
            std::fprintf(stderr, "ostrell-bench: the catalogue lacks the benchmark's parameters\n");
            return 1;
        }
        for (const std::string& strCount : SplitList(strCounts)) {
            const std::uint64_t nMessages = std::stoull(strCount);
            // The mix and the count are part of each file name, as in
            // ostrell-bench-dense-2000000.qlg, so the logs of one call do not overwrite each
            // other.
            std::string strBase = strWork + "/ostrell-bench-" + BenchMixName(nMix) + "-" + strCount;
            std::string strLog = strBase + ".qlg";
            std::string strCopy = strBase + ".copy";
            if (!GenerateLog(nMix, selection, nMessages, nSeed, strApp, strLog)) {
                std::fprintf(stderr, "ostrell-bench: cannot generate %s\n", strLog.c_str());
                return 1;
            }
            // Warm the page cache the same way for both runs.
            PlainCopy(strLog, strLog, 1, strCopy);
            std::string strFirstCsv;
            // The one-core run of this log, once measured: the runs after it show their
            // speed-up over it.
            double dOneCoreSeconds = 0;
            for (unsigned nCores : coreCounts) {
                // Holds for the conversion, the copy and the read below, so that all three have
                // the same cores.
                g_runCores = FirstCores(nCores);
                std::string strCsv = strBase + "-" + std::to_string(nCores) + ".csv";
                // The conversion must run first: the copy takes both its pattern and its number of
                // bytes from the CSV written here.
                CRunFigures conversion =
                    RunInChild([&] { return Convert(selection, strLog, strCsv); }, {strCsv});
                std::uint64_t nLogBytes = std::filesystem::file_size(strLog);
                std::uint64_t nCsvBytes =
                    std::filesystem::exists(strCsv) ? std::filesystem::file_size(strCsv) : 0;
                CRunFigures copy = RunInChild(
                    [&] { return PlainCopy(strLog, strCsv, nCsvBytes, strCopy); }, {strCopy});
                CRunFigures read = RunInChild([&] { return PlainRead(strLog); }, {});
                // Checked before the files are compared or a row is printed, so a row never shows
                // the figures of a failed run.
                if (!conversion.bOk || !copy.bOk || !read.bOk) {
                    std::fprintf(stderr, "ostrell-bench: the %s run for %llu messages failed\n",
                                 BenchMixName(nMix), static_cast<unsigned long long>(nMessages));
                    return 1;
                }
                // Every number of cores must give the same bytes.
                if (strFirstCsv.empty()) {
                    // The first number of cores gives the reference that the later ones are
                    // compared with.
                    strFirstCsv = strCsv;
                } else if (!SameFiles(strFirstCsv, strCsv)) {
                    std::fprintf(stderr, "ostrell-bench: %s and %s differ\n", strFirstCsv.c_str(),
                                 strCsv.c_str());
                    return 1;
                }
                if (nCores == 1) {
                    dOneCoreSeconds = conversion.dSeconds;
                }
                char speedUp[32] = "-";
                // Depends on the order of --cores: after a one-core run of 12 s, a run of 4 s
                // shows 3.00, but with "all,1" the first row shows "-" unless it ran on one core
                // itself.
                if (dOneCoreSeconds > 0) {
                    std::snprintf(speedUp, sizeof speedUp, "%.2f",
                                  dOneCoreSeconds / conversion.dSeconds);
                }
                const double dMB = 1024.0 * 1024.0;
                // Copy time over conversion time gives the relative speed: 1 s against 4 s shows
                // 0.25, a conversion at a quarter of the copy's speed.
                std::printf(
                    "| %s | %zu | %u | %llu | %.0f | %.0f | %.3f | %.0f | %.0f | %.2f | %.1f | "
                    "%.3f | %.3f | %.1f | %.2f | %s | %s |\n",
                    BenchMixName(nMix), selection.size(), nCores,
                    static_cast<unsigned long long>(nMessages), nLogBytes / dMB, nCsvBytes / dMB,
                    conversion.dSeconds, nMessages / conversion.dSeconds,
                    nCsvBytes / dMB / conversion.dSeconds, conversion.dCpuSeconds,
                    conversion.nPeakKiB / 1024.0, read.dSeconds, copy.dSeconds,
                    copy.nPeakKiB / 1024.0, copy.dSeconds / conversion.dSeconds,
                    StolenText(conversion).c_str(), speedUp);
                // Makes each row appear as soon as it is measured, also when the output goes to a
                // file or a pipe.
                std::fflush(stdout);
                // The first CSV has to stay for the comparisons still to come and for the names of
                // the output formats; it is removed after them.
                if (!bKeep && strCsv != strFirstCsv) {
                    std::filesystem::remove(strCsv);
                }
            }
            // Runs after the loop over the cores because it builds its file names on the first
            // CSV's.
            if (bOutputFormats && !RunOutputFormats(nMix, selection, nMessages, strLog, strFirstCsv,
                                                    bKeep, strFormatRows)) {
                return 1;
            }
            if (!bKeep) {
                std::filesystem::remove(strLog);
                // Only the dense and wide mixes have this file; for the standard mix, removing it
                // does nothing.
                std::filesystem::remove(strLog + ".dictionary.txt");
                std::filesystem::remove(strFirstCsv);
            }
            // The copy goes even with --keep, as it only repeats the start of the CSV.
            std::filesystem::remove(strCopy);
        }
    }
    // Printed last, so that the rows of the second table do not break up the first.
    if (bOutputFormats) {
        std::printf(
            "\n| mix | messages | output | MB | conversion s | messages/s | CPU s | peak RSS MB | "
            "time / default CSV's |\n|---|---:|---|---:|---:|---:|---:|---:|---:|\n%s",
            strFormatRows.c_str());
    }
    return 0;
}
