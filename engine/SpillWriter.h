// Writes the spooled rows to an unnamed temporary file on a thread of its own, so that the
// conversion never waits for the disk. Buffers are written in the order they are handed
// over. When the file cannot be made or a write fails (a full disk, a file size limit), what
// could not be written is kept in memory, in order, up to a bound; past the bound the writer
// is full and the conversion must end. When not even that memory can be had, the rows from
// there on are dropped and the writer says so: what it gives back is then the rows before
// them, never rows with a gap.
//
// Its thread comes from the process's thread budget; without one (none left, or none can be
// started) it writes on the thread that hands the buffers over.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SpillFileLayer.h"
#include "platform/OrderedWorkQueue.h"

class CSpillWriter {
  public:
    // The file goes into strFolder, else into $TMPDIR or /tmp. At most nMemoryBound bytes
    // that the file does not take are kept in memory.
    CSpillWriter(std::string strFolder, CSpillFileLayer& files, std::uint64_t nMemoryBound);
    ~CSpillWriter();
    CSpillWriter(const CSpillWriter&) = delete;
    CSpillWriter& operator=(const CSpillWriter&) = delete;

    // Takes the buffer's bytes to be written and leaves an empty buffer (with memory to
    // fill) in its place. Waits while a few buffers are already waiting.
    void Submit(std::string& buffer);
    // True once the rows handed over can no longer all be held: the file did not take them
    // and those kept in memory have reached the bound, or rows were dropped.
    bool IsFull() const { return m_bLost.load() || m_nKeptBytes.load() >= m_nMemoryBound; }
    // True once rows were dropped for want of memory.
    bool HasLostRows() const { return m_bLost.load(); }
    // Waits until every buffer handed over is written, kept or dropped, and gives the thread
    // back (buffers handed over later are written on the caller's thread). Returns the
    // number of bytes in the file (the first bytes handed over) and moves the kept buffers,
    // in order, to the end of kept.
    std::uint64_t Finish(std::vector<std::string>& kept);
    // The file, for reading back after Finish; -1 when there is none.
    int GetFd() const { return m_nFd; }
    CSpillFileLayer& GetFileLayer() const { return m_files; }

  private:
    void Write(std::string& buffer);
    void Keep(std::string& buffer);

    std::string m_strFolder;
    CSpillFileLayer& m_files;
    const std::uint64_t m_nMemoryBound;
    // The writer's: read by others only once the buffers handed over are taken back.
    int m_nFd = -1;
    bool m_bFailed = false;  // no more writes: keep everything from now on
    std::uint64_t m_nWritten = 0;
    std::vector<std::string> m_kept;
    std::atomic<std::uint64_t> m_nKeptBytes{0};
    std::atomic<bool> m_bLost{false};

    // Buffers to write, given back emptied; last: its thread ends before what it uses goes.
    COrderedWorkQueue<std::string> m_queue;
};
