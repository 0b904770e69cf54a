// How much the machine itself slows each thread down when several of its cores are busy: the
// same work on 1, 2, 4, ... threads, each pinned to a core of its own, timed against one
// thread. Three kinds of work: arithmetic that keeps the core's units busy, a copy within the
// core's own cache (256 KiB), and a copy through memory (64 MiB). No conversion can speed up
// with its cores by more than this machine lets the same kind of work. Then one file written
// by 1, 2, 4, ... threads, each its own share of it, with pwrite and through a shared mapping:
// whether the file system lets the writes of a CSV go on side by side.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

std::uint64_t g_nSink = 0;

// Six independent chains of additions and exclusive ors.
std::uint64_t Arithmetic(std::uint64_t nRounds) {
    std::uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    for (std::uint64_t i = 0; i < nRounds; ++i) {
        a += i;
        b ^= a;
        c += b;
        d ^= i;
        e += d;
        f ^= e;
        __asm__ volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
    }
    return a + b + c + d + e + f;
}

// Copies a buffer of nBytes into another until nTotal bytes are copied.
std::uint64_t Copy(std::size_t nBytes, std::uint64_t nTotal) {
    std::vector<char> from(nBytes, 1), to(nBytes, 2);
    for (std::uint64_t nDone = 0; nDone < nTotal; nDone += nBytes) {
        std::memcpy(to.data(), from.data(), nBytes);
        ++from[nDone % nBytes];
    }
    return static_cast<unsigned char>(to[nBytes / 2]);
}

std::vector<int> OwnCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &set)) {
                cores.push_back(i);
            }
        }
    }
    return cores;
}

void PinToCore(int nCore) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(nCore, &set);
    ::sched_setaffinity(0, sizeof set, &set);
}

// The wall time of nThreads threads, each doing work once on a core of its own.
template <typename F>
double RunOnThreads(const std::vector<int>& cores, unsigned nThreads, F work) {
    std::vector<std::thread> threads;
    std::vector<std::uint64_t> results(nThreads);
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < nThreads; ++i) {
        threads.emplace_back([&, i] {
            PinToCore(cores[i]);
            results[i] = work();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::uint64_t n : results) {
        g_nSink += n;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How the threads put their shares of one file into it.
enum FileWrite {
    // pwrite, 1 MiB at a time.
    FILE_WRITE_PWRITE,
    // The same 1 MiB blocks copied into a shared mapping of the file, whose space is reserved
    // first (fallocate): no system call per block, and no lock of the file's while the pages
    // are filled.
    FILE_WRITE_MAPPING,
};

// Writes nTotal bytes into a new file at strPath on nThreads threads pinned as above, thread
// i writing the i-th share; the wall time from the file's creation to its close, or a negative
// time and the error's number in nError when a call fails. The file is removed afterwards,
// outside the time.
double WriteOneFile(const std::string& strPath, const std::vector<int>& cores, unsigned nThreads,
                    std::uint64_t nTotal, FileWrite nHow, int& nError) {
    constexpr std::size_t kChunk = 1 << 20;
    const std::uint64_t nShare = nTotal / nThreads;
    const std::vector<char> chunk(kChunk, 'x');
    std::error_code ignored;
    std::filesystem::remove(strPath, ignored);
    auto start = std::chrono::steady_clock::now();
    const int nFd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (nFd < 0) {
        nError = errno;
        return -1;
    }
    char* pMapped = nullptr;
    if (nHow == FILE_WRITE_MAPPING) {
        const off_t nSize = static_cast<off_t>(nShare * nThreads);
        nError = ::posix_fallocate(nFd, 0, nSize);
        void* p = nError == 0 ? ::mmap(nullptr, static_cast<std::size_t>(nSize),
                                       PROT_READ | PROT_WRITE, MAP_SHARED, nFd, 0)
                              : MAP_FAILED;
        if (p == MAP_FAILED) {
            nError = nError != 0 ? nError : errno;
            ::close(nFd);
            std::filesystem::remove(strPath, ignored);
            return -1;
        }
        pMapped = static_cast<char*>(p);
    }
    std::vector<std::thread> threads;
    std::vector<int> errors(nThreads, 0);
    for (unsigned i = 0; i < nThreads; ++i) {
        threads.emplace_back([&, i] {
            PinToCore(cores[i]);
            for (std::uint64_t nDone = 0; nDone < nShare;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, nShare - nDone));
                if (pMapped) {
                    std::memcpy(pMapped + i * nShare + nDone, chunk.data(), n);
                    nDone += n;
                    continue;
                }
                const ssize_t nWritten =
                    ::pwrite(nFd, chunk.data(), n, static_cast<off_t>(i * nShare + nDone));
                if (nWritten <= 0) {
                    errors[i] = nWritten < 0 ? errno : ENOSPC;
                    return;
                }
                nDone += static_cast<std::uint64_t>(nWritten);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (pMapped && ::munmap(pMapped, nShare * nThreads) != 0) {
        nError = errno;
    }
    nError = ::close(nFd) == 0 ? nError : errno;
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(strPath, ignored);
    for (int nThreadError : errors) {
        nError = nError != 0 ? nError : nThreadError;
    }
    return nError == 0 ? dSeconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"How much each thread slows down when several cores work at once.",
                 "ostrell-core-scaling"};
    int nRepeat = 3;
    app.add_option("--repeat", nRepeat, "Runs of each; the fastest is shown")
        ->check(CLI::PositiveNumber);
    std::string strFileFolder = std::filesystem::temp_directory_path().string();
    app.add_option("--file-dir", strFileFolder, "Folder of the file the write test writes")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (std::error_code error; !std::filesystem::is_directory(strFileFolder, error)) {
        std::fprintf(stderr, "ostrell-core-scaling: %s is not a folder\n", strFileFolder.c_str());
        return 1;
    }

    const std::vector<int> cores = OwnCores();
    if (cores.empty()) {
        std::fprintf(stderr, "ostrell-core-scaling: cannot read the process's cores\n");
        return 1;
    }
    std::vector<unsigned> counts;
    for (unsigned n = 1; n < cores.size(); n *= 2) {
        counts.push_back(n);
    }
    counts.push_back(static_cast<unsigned>(cores.size()));

    const struct {
        const char* pszName;
        std::uint64_t (*work)();
    } kinds[] = {
        {"arithmetic", [] { return Arithmetic(400000000); }},
        {"copy within the cache (256 KiB)", [] { return Copy(256 << 10, 4ull << 30); }},
        {"copy through memory (64 MiB)", [] { return Copy(64 << 20, 4ull << 30); }},
    };
    std::printf("| work | threads | wall s | time of one thread's work / alone | speed-up |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const auto& kind : kinds) {
        double dAlone = 0;
        for (unsigned nThreads : counts) {
            double dBest = 0;
            for (int i = 0; i < nRepeat; ++i) {
                double d = RunOnThreads(cores, nThreads, kind.work);
                dBest = i == 0 ? d : std::min(dBest, d);
            }
            if (nThreads == 1) {
                dAlone = dBest;
            }
            std::printf("| %s | %u | %.3f | %.2f | %.2f |\n", kind.pszName, nThreads, dBest,
                        dBest / dAlone, nThreads * dAlone / dBest);
            std::fflush(stdout);
        }
    }

    // The same bytes on more threads: a speed-up only where the file system takes writes to
    // one file side by side.
    constexpr std::uint64_t kFileBytes = 256ull << 20;
    const std::string strFile = strFileFolder + "/ostrell-core-scaling-" +
                                std::to_string(static_cast<long>(::getpid())) + ".bin";
    std::printf("\n| writing one file of 256 MiB | how | threads | wall s | speed-up |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    const struct {
        const char* pszName;
        FileWrite nHow;
    } ways[] = {{"pwrite", FILE_WRITE_PWRITE}, {"shared mapping", FILE_WRITE_MAPPING}};
    // Both against one thread's pwrite.
    double dAlone = 0;
    for (const auto& way : ways) {
        for (unsigned nThreads : counts) {
            double dBest = 0;
            for (int i = 0; i < nRepeat; ++i) {
                int nError = 0;
                const double d =
                    WriteOneFile(strFile, cores, nThreads, kFileBytes, way.nHow, nError);
                if (d < 0) {
                    std::fprintf(stderr, "ostrell-core-scaling: cannot write %s: %s\n",
                                 strFile.c_str(), std::strerror(nError));
                    return 1;
                }
                dBest = i == 0 ? d : std::min(dBest, d);
            }
            if (nThreads == 1 && way.nHow == FILE_WRITE_PWRITE) {
                dAlone = dBest;
            }
            std::printf("| %s | %s | %u | %.3f | %.2f |\n", strFileFolder.c_str(), way.pszName,
                        nThreads, dBest, dAlone / dBest);
            std::fflush(stdout);
        }
    }
    return g_nSink == 42 ? 2 : 0;
}
