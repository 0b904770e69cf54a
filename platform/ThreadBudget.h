// One budget of helper threads per process. A stage that would start a thread of its own
// takes it from the budget first, and runs on its caller's thread when none is left; a tool
// that runs several jobs at once takes its extra workers from it too, so that the jobs share
// what remains instead of each starting threads for every core. The process's budget starts
// as its usable cores less one: the thread that asks for helpers is one already.
#pragma once

#include <mutex>

class CThreadBudget {
  public:
    explicit CThreadBudget(unsigned nThreads) : m_nAvailable(nThreads) {}
    CThreadBudget(const CThreadBudget&) = delete;
    CThreadBudget& operator=(const CThreadBudget&) = delete;

    // The budget of this process.
    static CThreadBudget& ForProcess();

    // Takes up to nWanted threads and returns how many it took (0 when none is left).
    unsigned Take(unsigned nWanted);
    // Gives threads back.
    void Give(unsigned nThreads);
    unsigned GetAvailable() const;

    // The helper threads each of nJobs jobs may take when they run side by side on nCores,
    // each job's own thread counted: what is left after the jobs' threads, shared evenly.
    static unsigned ShareFor(unsigned nCores, unsigned nJobs);

  private:
    mutable std::mutex m_mutex;
    unsigned m_nAvailable;
};

// Threads taken from a budget for as long as it lives.
class CThreadLease {
  public:
    CThreadLease(CThreadBudget& budget, unsigned nWanted)
        : m_budget(budget), m_nThreads(budget.Take(nWanted)) {}
    ~CThreadLease() { Release(); }
    CThreadLease(const CThreadLease&) = delete;
    CThreadLease& operator=(const CThreadLease&) = delete;

    unsigned GetCount() const { return m_nThreads; }
    // Gives the threads back before the lease ends.
    void Release() { KeepOnly(0); }
    // Gives back all but nKept of the threads (those that could not be started, say).
    void KeepOnly(unsigned nKept) {
        if (nKept < m_nThreads) {
            m_budget.Give(m_nThreads - nKept);
            m_nThreads = nKept;
        }
    }

  private:
    CThreadBudget& m_budget;
    unsigned m_nThreads;
};
