#include "logfile/LogReadAhead.h"

#include <unistd.h>
#include <cerrno>

CLogReadAhead::CLogReadAhead(int nFd) : m_nFd(nFd), m_thread([this] { Run(); }) {}

CLogReadAhead::~CLogReadAhead() {
    if (m_bRequested) {
        long nRead = 0;
        int nErrno = 0;
        Take(nRead, nErrno);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CLogReadAhead::Request(std::vector<std::uint8_t> buffer, std::size_t nStart,
                            std::uint64_t nOffset, std::size_t nSize) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffer = std::move(buffer);
        m_nStart = nStart;
        m_nOffset = nOffset;
        m_nSize = nSize;
        m_bWork = true;
        m_bDone = false;
    }
    m_bRequested = true;
    m_changed.notify_all();
}

std::vector<std::uint8_t> CLogReadAhead::Take(long& nRead, int& nErrno) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bDone; });
    m_bRequested = false;
    m_bDone = false;
    nRead = m_nRead;
    nErrno = m_nErrno;
    return std::move(m_buffer);
}

void CLogReadAhead::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStop || m_bWork; });
        if (!m_bWork) {
            return;
        }
        m_bWork = false;
        std::uint8_t* p = m_buffer.data() + m_nStart;
        const std::size_t nSize = m_nSize;
        const std::uint64_t nOffset = m_nOffset;
        lock.unlock();
        std::size_t nDone = 0;
        long nResult = 0;
        int nErrno = 0;
        while (nDone < nSize) {
            ssize_t n =
                ::pread(m_nFd, p + nDone, nSize - nDone, static_cast<off_t>(nOffset + nDone));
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
        lock.lock();
        m_nRead = nResult < 0 ? -1 : static_cast<long>(nDone);
        m_nErrno = nErrno;
        m_bDone = true;
        m_changed.notify_all();
    }
}
