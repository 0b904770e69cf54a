// Writes the spooled rows to an unnamed temporary file on a thread of its own, so that the
// conversion never waits for the disk. Buffers are written in the order they are handed
// over; when the file cannot be made or a write fails, what could not be written is kept in
// memory, in order, and nothing is lost.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSpillWriter {
  public:
    // The file goes into strFolder, else into $TMPDIR or /tmp.
    explicit CSpillWriter(std::string strFolder);
    ~CSpillWriter();
    CSpillWriter(const CSpillWriter&) = delete;
    CSpillWriter& operator=(const CSpillWriter&) = delete;

    // Takes the buffer's bytes to be written and leaves an empty buffer (with memory to
    // fill) in its place. Waits while a few buffers are already waiting.
    void Submit(std::string& buffer);
    // Waits until every buffer handed over is written or kept. Returns the number of bytes in
    // the file (the first bytes handed over) and appends the rest, in order, to strKept.
    std::uint64_t Finish(std::string& strKept);
    // The file, for reading back after Finish; -1 when there is none.
    int GetFd() const { return m_nFd; }

  private:
    void Run();
    void Write(std::string& buffer);

    std::string m_strFolder;
    int m_nFd = -1;
    bool m_bFailed = false;  // no more writes: keep everything from now on
    std::uint64_t m_nWritten = 0;
    std::string m_strKept;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spare;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread;
};
