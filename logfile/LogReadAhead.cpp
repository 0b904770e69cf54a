/*
 * Fills one block at a time with pread through an ordered work queue: Request submits the read,
 * Read runs as the queue's work function, and Take collects the block with its byte count or
 * errno.
 */
#include "logfile/LogReadAhead.h"

#include <unistd.h>
#include <cerrno>

#include "platform/ThreadBudget.h"

CLogReadAhead::CLogReadAhead(int nFd)
    : m_nFd(nFd), m_reads([this](CRead& read) { Read(read); }, CThreadBudget::ForProcess(), 1, 1) {}

void CLogReadAhead::Request(CLogBlock block, std::size_t nStart, std::uint64_t nOffset,
                            std::size_t nSize) {
    // Takes and drops a read nobody collected, so that the next Take returns the block asked for
    // here.
    if (m_bRequested) {
        long nRead = 0;
        int nErrno = 0;
        Take(nRead, nErrno);
    }
    CRead read;
    read.block = std::move(block);
    read.nStart = nStart;
    read.nOffset = nOffset;
    read.nSize = nSize;
    m_reads.Submit(std::move(read));
    m_nOffset = nOffset;
    m_nSize = nSize;
    m_bRequested = true;
}

CLogBlock CLogReadAhead::Take(long& nRead, int& nErrno) {
    CRead read = m_reads.TakeNext();
    m_bRequested = false;
    nRead = read.nRead;
    nErrno = read.nErrno;
    return std::move(read.block);
}

void CLogReadAhead::Read(CRead& read) const {
    std::uint8_t* p = read.block->data() + read.nStart;
    std::size_t nDone = 0;
    long nResult = 0;
    int nErrno = 0;
    while (nDone < read.nSize) {
        ssize_t n =
            ::pread(m_nFd, p + nDone, read.nSize - nDone, static_cast<off_t>(read.nOffset + nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            nResult = -1;
            nErrno = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    // An error discards the count of bytes already read, while the end of the file keeps it: 100
    // asked with 60 left gives 60.
    read.nRead = nResult < 0 ? -1 : static_cast<long>(nDone);
    read.nErrno = nErrno;
}
