// How much the machine itself slows each thread down when several of its cores are busy: the
// same work on 1, 2, 4, ... threads, each pinned to a core of its own, timed against one
// thread. Three kinds of work: arithmetic that keeps the core's units busy, a copy within the
// core's own cache (256 KiB), and a copy through memory (64 MiB). No conversion can speed up
// with its cores by more than this machine lets the same kind of work.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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

// The wall time of nThreads threads, each doing work once on a core of its own.
template <typename F>
double RunOnThreads(const std::vector<int>& cores, unsigned nThreads, F work) {
    std::vector<std::thread> threads;
    std::vector<std::uint64_t> results(nThreads);
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < nThreads; ++i) {
        threads.emplace_back([&, i] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cores[i], &set);
            ::sched_setaffinity(0, sizeof set, &set);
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"How much each thread slows down when several cores work at once.",
                 "ostrell-core-scaling"};
    int nRepeat = 3;
    app.add_option("--repeat", nRepeat, "Runs of each; the fastest is shown")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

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
    return g_nSink == 42 ? 2 : 0;
}
