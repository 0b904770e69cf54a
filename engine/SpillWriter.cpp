#include "engine/SpillWriter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/ThreadBudget.h"

namespace {

// Buffers handed over and not yet taken back: being written, waiting, or written.
constexpr std::size_t kMaxInFlight = 4;

}  // namespace

CSpillWriter::CSpillWriter(std::string strFolder, CSpillFileLayer& files,
                           std::uint64_t nMemoryBound)
    : m_strFolder(std::move(strFolder)),
      m_files(files),
      m_nMemoryBound(nMemoryBound),
      m_queue(
          [this](std::string& buffer) {
              Write(buffer);
              buffer.clear();
          },
          CThreadBudget::ForProcess(), 1, kMaxInFlight) {}

CSpillWriter::~CSpillWriter() {
    // What was handed over is still written, before the file goes.
    m_queue.EndThreads();
    if (m_nFd >= 0) {
        m_files.Close(m_nFd);
    }
}

void CSpillWriter::Submit(std::string& buffer) {
    std::string spare;
    if (m_queue.IsFull()) {
        spare = m_queue.TakeNext();
    }
    m_queue.Submit(std::move(buffer));
    if (m_queue.GetThreadCount() == 0) {
        spare = m_queue.TakeNext();  // written as it was handed over
    }
    // The memory of a written buffer is filled again.
    buffer = std::move(spare);
    buffer.clear();
}

std::uint64_t CSpillWriter::Finish(std::vector<std::string>& kept) {
    while (!m_queue.IsEmpty()) {
        m_queue.TakeNext();
    }
    m_queue.EndThreads();
    for (std::string& buffer : m_kept) {
        kept.push_back(std::move(buffer));
    }
    m_kept.clear();
    return m_nWritten;
}

void CSpillWriter::Write(std::string& buffer) {
    if (m_bLost.load()) {
        return;  // rows before these are gone: these would follow a gap
    }
    if (!m_bFailed && m_nFd < 0) {
        m_nFd = m_files.Create(m_strFolder);
        if (m_nFd < 0) {
            const char* pTemp = std::getenv("TMPDIR");
            m_nFd = m_files.Create(pTemp && *pTemp ? pTemp : "/tmp");
        }
        m_bFailed = m_nFd < 0;
    }
    std::size_t nDone = 0;
    while (!m_bFailed && nDone < buffer.size()) {
        ssize_t n = m_files.WriteAt(m_nFd, buffer.data() + nDone, buffer.size() - nDone,
                                    m_nWritten + nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_bFailed = true;  // a full disk, say: keep the rest in memory
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    m_nWritten += nDone;
    if (nDone < buffer.size()) {
        buffer.erase(0, nDone);
        Keep(buffer);
    }
}

// Keeps the buffer (its memory, not a copy) after those kept before.
void CSpillWriter::Keep(std::string& buffer) {
    try {
        m_files.Keep(buffer.size());
        m_kept.push_back(std::move(buffer));
        m_nKeptBytes.fetch_add(m_kept.back().size());
    } catch (const std::bad_alloc&) {
        m_bLost.store(true);
    }
}
