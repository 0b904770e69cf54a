#include "engine/SpillWriter.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>

namespace {

constexpr std::size_t kMaxWaiting = 3;

}  // namespace

CSpillWriter::CSpillWriter(std::string strFolder, CSpillFileLayer& files,
                           std::uint64_t nMemoryBound)
    : m_strFolder(std::move(strFolder)), m_files(files), m_nMemoryBound(nMemoryBound) {
    try {
        m_thread = std::thread([this] { Run(); });
        m_bThreaded = true;
    } catch (const std::system_error&) {
        m_bThreaded = false;
    }
}

CSpillWriter::~CSpillWriter() {
    if (m_bThreaded) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    if (m_nFd >= 0) {
        m_files.Close(m_nFd);
    }
}

void CSpillWriter::Submit(std::string& buffer) {
    if (!m_bThreaded) {
        Write(buffer);
        buffer.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < kMaxWaiting; });
    m_queue.push_back(std::move(buffer));
    if (!m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        buffer = std::string();
    }
    buffer.clear();
    m_changed.notify_all();
}

std::uint64_t CSpillWriter::Finish(std::vector<std::string>& kept) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_bBusy; });
    for (std::string& buffer : m_kept) {
        kept.push_back(std::move(buffer));
    }
    m_kept.clear();
    return m_nWritten;
}

void CSpillWriter::Run() {
    for (;;) {
        std::string buffer;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            if (m_queue.empty()) {
                return;
            }
            buffer = std::move(m_queue.front());
            m_queue.pop_front();
            m_bBusy = true;
        }
        Write(buffer);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            buffer.clear();
            try {
                m_spare.push_back(std::move(buffer));
            } catch (const std::bad_alloc&) {
                // Only a buffer to reuse is lost: the next one is made anew.
            }
            m_bBusy = false;
        }
        m_changed.notify_all();
    }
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
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.push_back(std::move(buffer));
        m_nKeptBytes.fetch_add(m_kept.back().size());
    } catch (const std::bad_alloc&) {
        m_bLost.store(true);
    }
}
