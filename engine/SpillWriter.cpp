#include "engine/SpillWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr std::size_t kMaxWaiting = 3;

// An unnamed file in the folder, gone as soon as it is closed; -1 when none can be made.
int CreateUnnamedFile(const std::string& strFolder) {
    if (strFolder.empty()) {
        return -1;
    }
#ifdef O_TMPFILE
    int nFd = ::open(strFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (nFd >= 0) {
        return nFd;
    }
#endif
    std::string strTemplate = strFolder + "/.ostrell-rows-XXXXXX";
    nFd = ::mkstemp(strTemplate.data());
    if (nFd >= 0) {
        ::unlink(strTemplate.c_str());
        ::fcntl(nFd, F_SETFD, FD_CLOEXEC);
    }
    return nFd;
}

}  // namespace

CSpillWriter::CSpillWriter(std::string strFolder)
    : m_strFolder(std::move(strFolder)), m_thread([this] { Run(); }) {}

CSpillWriter::~CSpillWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (m_nFd >= 0) {
        ::close(m_nFd);
    }
}

void CSpillWriter::Submit(std::string& buffer) {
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

std::uint64_t CSpillWriter::Finish(std::string& strKept) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_bBusy; });
    strKept.append(m_strKept);
    m_strKept.clear();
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
            m_spare.push_back(std::move(buffer));
            m_bBusy = false;
        }
        m_changed.notify_all();
    }
}

void CSpillWriter::Write(std::string& buffer) {
    if (!m_bFailed && m_nFd < 0) {
        m_nFd = CreateUnnamedFile(m_strFolder);
        if (m_nFd < 0) {
            const char* pTemp = std::getenv("TMPDIR");
            m_nFd = CreateUnnamedFile(pTemp && *pTemp ? pTemp : "/tmp");
        }
        m_bFailed = m_nFd < 0;
    }
    std::size_t nDone = 0;
    while (!m_bFailed && nDone < buffer.size()) {
        ssize_t n = ::pwrite(m_nFd, buffer.data() + nDone, buffer.size() - nDone,
                             static_cast<off_t>(m_nWritten + nDone));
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
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strKept.append(buffer, nDone, std::string::npos);
    }
}
