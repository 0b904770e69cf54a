/*
 * Puts faults in front of the real file calls. Creating, writing and reading either fail with
 * errno set or go on to the base class. Writes and reads share one interruption counter, so a lone
 * caller's immediate retry gets through.
 */
#include "tests/engine/FaultySpillFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>

int CFaultySpillFiles::Create(const std::string& strFolder) {
    if (m_bFailCreate) {
        errno = EACCES;
        return -1;
    }
    return CSpillFileLayer::Create(strFolder);
}

ssize_t CFaultySpillFiles::WriteAt(int nFd, const char* pData, std::size_t nSize,
                                   std::uint64_t nOffset) {
    if (m_bInterrupt && m_nCalls.fetch_add(1) % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    // Bounded so the subtraction can't wrap. With a budget of 10 and 8 written, a 5-byte write is
    // cut to 2 and the next one fails.
    const std::uint64_t nLeft = m_nWriteBudget - std::min(m_nWriteBudget, m_nWritten.load());
    if (nLeft == 0) {
        ++m_nFailedWrites;
        errno = m_nWriteErrno;
        return -1;
    }
    nSize = static_cast<std::size_t>(std::min<std::uint64_t>({nSize, m_nMaxWrite, nLeft}));
    ssize_t n = CSpillFileLayer::WriteAt(nFd, pData, nSize, nOffset);
    if (n > 0) {
        m_nWritten += static_cast<std::uint64_t>(n);
        m_nFileSize.store(std::max<std::uint64_t>(m_nFileSize.load(), nOffset + n));
    }
    return n;
}

ssize_t CFaultySpillFiles::ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset) {
    if (m_bInterrupt && m_nCalls.fetch_add(1) % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    if (m_nReadErrno != 0) {
        errno = m_nReadErrno;
        return -1;
    }
    // The write cap shortens reads too.
    return CSpillFileLayer::ReadAt(nFd, pData, std::min(nSize, m_nMaxWrite), nOffset);
}

void CFaultySpillFiles::Close(int nFd) {
    struct stat status = {};
    if (::fstat(nFd, &status) == 0) {
        // Counts allocated 512-byte blocks, not length, so holes don't count; needs the descriptor
        // still open.
        m_nBytesOnDiskAtClose.store(static_cast<std::int64_t>(status.st_blocks) * 512);
    }
    CSpillFileLayer::Close(nFd);
}

void CFaultySpillFiles::Keep(std::size_t) {
    // fetch_add gives the earlier count: with 2 allowed, the third call throws.
    if (m_nKeeps.fetch_add(1) >= m_nKeepsAllowed) {
        throw std::bad_alloc();
    }
}
