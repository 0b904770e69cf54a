// A spill file layer over the system's real files that fails as it is told to: a disk that
// fills up after so many bytes (or fails with another error), writes that take only a few
// bytes at a time or are interrupted, reads that fail, and memory that runs out when rows
// are to be kept in it. It also tells how much of the file was still on the disk when it
// was closed.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "engine/SpillFileLayer.h"

class CFaultySpillFiles : public CSpillFileLayer {
  public:
    // What to break (set before the spool spills).
    bool m_bFailCreate = false;
    std::uint64_t m_nWriteBudget = std::numeric_limits<std::uint64_t>::max();
    int m_nWriteErrno = ENOSPC;  // what a write past the budget fails with
    std::size_t m_nMaxWrite = std::numeric_limits<std::size_t>::max();
    bool m_bInterrupt = false;  // every other write and read fails with EINTR first
    int m_nKeepsAllowed = std::numeric_limits<int>::max();
    int m_nReadErrno = 0;  // non-zero: every read fails with it

    // What happened.
    std::atomic<int> m_nFailedWrites{0};
    std::atomic<int> m_nKeeps{0};
    std::atomic<std::uint64_t> m_nFileSize{0};
    std::atomic<std::int64_t> m_nBytesOnDiskAtClose{-1};

    int Create(const std::string& strFolder) override;
    ssize_t WriteAt(int nFd, const char* pData, std::size_t nSize, std::uint64_t nOffset) override;
    ssize_t ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset) override;
    void Close(int nFd) override;
    void Keep(std::size_t nBytes) override;

  private:
    std::atomic<std::uint64_t> m_nWritten{0};
    std::atomic<unsigned> m_nCalls{0};
};
