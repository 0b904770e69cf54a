// Reads the next block of a log on a thread of its own while the records of the current one
// are read, so that a pass over a whole log does not wait for the file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CLogReadAhead {
  public:
    explicit CLogReadAhead(int nFd);
    ~CLogReadAhead();
    CLogReadAhead(const CLogReadAhead&) = delete;
    CLogReadAhead& operator=(const CLogReadAhead&) = delete;

    // Starts reading nSize bytes at file offset nOffset into buffer, from buffer[nStart] on;
    // the buffer is taken and given back by Take. At most one read is under way.
    void Request(std::vector<std::uint8_t> buffer, std::size_t nStart, std::uint64_t nOffset,
                 std::size_t nSize);
    // Whether the read under way starts at nOffset.
    bool IsReadingAt(std::uint64_t nOffset) const { return m_bRequested && m_nOffset == nOffset; }
    bool IsRequested() const { return m_bRequested; }
    std::size_t GetRequestedSize() const { return m_nSize; }
    // Waits for the read and gives its buffer back; nRead is the number of bytes read (fewer
    // than asked only at the end of the file), or -1 with the error in nErrno.
    std::vector<std::uint8_t> Take(long& nRead, int& nErrno);

  private:
    void Run();

    const int m_nFd;
    // Written only while no read is under way; read by the thread while one is.
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_nStart = 0;
    std::uint64_t m_nOffset = 0;
    std::size_t m_nSize = 0;
    bool m_bRequested = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bWork = false;  // a read is to be done
    bool m_bDone = false;  // it is done
    bool m_bStop = false;
    long m_nRead = 0;
    int m_nErrno = 0;
    std::thread m_thread;
};
