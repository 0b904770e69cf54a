/*
 * Keeps a mutex-guarded count of free helper threads. Take never waits, and Give has no upper
 * check, so callers must return exactly what they took.
 */
#include "platform/ThreadBudget.h"

#include <algorithm>

#include "platform/UsableCores.h"

CThreadBudget& CThreadBudget::ForProcess() {
    static CThreadBudget budget(GetUsableCores() - 1);
    return budget;
}

unsigned CThreadBudget::Take(unsigned nWanted) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const unsigned nTaken = std::min(nWanted, m_nAvailable);
    m_nAvailable -= nTaken;
    return nTaken;
}

void CThreadBudget::Give(unsigned nThreads) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nAvailable += nThreads;
}

unsigned CThreadBudget::GetAvailable() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAvailable;
}

unsigned CThreadBudget::ShareFor(unsigned nCores, unsigned nJobs) {
    nJobs = std::max(nJobs, 1u);
    // 16 cores and 3 jobs give (16 - 3) / 3 = 4 helpers each; the comparison keeps the unsigned
    // subtraction from wrapping.
    return nCores > nJobs ? (nCores - nJobs) / nJobs : 0;
}
