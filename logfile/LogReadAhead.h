// Reads the next block of a log on a thread of its own while the records of the current one
// are read, so that a pass over a whole log does not wait for the file. The thread comes from
// the process's thread budget; without one (none left, or none can be started) each block is
// read when it is asked for, on the asking thread.
#pragma once

#include <cstdint>
#include <vector>

#include "logfile/LogBlockPool.h"
#include "platform/OrderedWorkQueue.h"

class CLogReadAhead {
  public:
    explicit CLogReadAhead(int nFd);
    CLogReadAhead(const CLogReadAhead&) = delete;
    CLogReadAhead& operator=(const CLogReadAhead&) = delete;

    // Starts reading nSize bytes at file offset nOffset into the block, from block[nStart] on;
    // the block is held by nobody else and is given back by Take. At most one read is under
    // way: a read asked for before the last one was taken replaces it.
    void Request(CLogBlock block, std::size_t nStart, std::uint64_t nOffset, std::size_t nSize);
    // Whether the read under way starts at nOffset.
    bool IsReadingAt(std::uint64_t nOffset) const { return m_bRequested && m_nOffset == nOffset; }
    bool IsRequested() const { return m_bRequested; }
    std::size_t GetRequestedSize() const { return m_nSize; }
    // Waits for the read and gives its buffer back; nRead is the number of bytes read (fewer
    // than asked only at the end of the file), or -1 with the error in nErrno.
    CLogBlock Take(long& nRead, int& nErrno);

  private:
    struct CRead {
        CLogBlock block;
        std::size_t nStart = 0;
        std::uint64_t nOffset = 0;
        std::size_t nSize = 0;
        long nRead = 0;
        int nErrno = 0;
    };
    void Read(CRead& read) const;

    const int m_nFd;
    // The read under way, as it was asked for.
    std::uint64_t m_nOffset = 0;
    std::size_t m_nSize = 0;
    bool m_bRequested = false;
    // Last: its thread ends before what it uses goes.
    COrderedWorkQueue<CRead> m_reads;
};
