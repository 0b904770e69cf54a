#include "platform/TextOutputFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
// Text from this size on goes to the file as it is, not through the buffer.
constexpr std::size_t kDirectBytes = 256 << 10;
// Disk space is reserved ahead once a file has this many bytes, in steps of the other.
constexpr std::uint64_t kReserveFromBytes = 4 << 20;
constexpr std::uint64_t kReserveStepBytes = 8 << 20;

// Whether space reserved beyond the file's end can be given back: not on memory file systems
// (which gain nothing from it anyway: it only clears their pages ahead), nor in a file that
// may only be appended to (it cannot be cut to its own size).
bool CanReserveAhead(int nFd) {
    struct statfs info = {};
    if (::fstatfs(nFd, &info) != 0 || info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC) {
        return false;
    }
    int nFlags = 0;
    return ::ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) != 0 || (nFlags & FS_APPEND_FL) == 0;
}
}  // namespace

CTextOutputFile::~CTextOutputFile() {
    if (IsOpen()) {
        Close();
    }
}

bool CTextOutputFile::Open(const std::string& strPath) {
    if (IsOpen()) {
        Close();
    }
    m_bFailed = false;
    m_strError.clear();
    m_strPath = strPath;
    m_nUsed = 0;
    m_nBytesWritten = 0;
    m_bLockTaken = false;
    m_nFileEnd = 0;
    m_nReservedEnd = 0;
    m_bReserving = false;
    m_nFd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_nFd < 0) {
        m_strError = std::string("cannot open ") + strPath + ": " + std::strerror(errno);
        return false;
    }
    // A file without a name from the start (an unnamed or memory file) cannot lose it.
    struct stat status = {};
    m_bNamedAtOpen = ::fstat(m_nFd, &status) == 0 && status.st_nlink > 0;
    m_buffer.resize(kBufferSize);
    return true;
}

void CTextOutputFile::Fail(const char* pWhat, int nErrno) {
    if (!m_bFailed) {
        m_bFailed = true;
        m_strError = std::string(pWhat) + " " + m_strPath + ": " + std::strerror(nErrno);
    }
}

void CTextOutputFile::Append(const char* p, std::size_t n) {
    m_nBytesWritten += n;
    if (n >= kDirectBytes) {
        // Large texts (the lines of many rows at once) are not copied once more.
        if (Flush()) {
            WriteOut(p, n);
        }
        return;
    }
    while (n > 0 && !m_bFailed) {
        if (m_nUsed == m_buffer.size() && !Flush()) {
            return;
        }
        std::size_t nChunk = std::min(n, m_buffer.size() - m_nUsed);
        std::memcpy(m_buffer.data() + m_nUsed, p, nChunk);
        m_nUsed += nChunk;
        p += nChunk;
        n -= nChunk;
    }
}

void CTextOutputFile::WriteString(std::string_view text) {
    if (!IsOpen() || m_bFailed) {
        return;
    }
    const char* p = text.data();
    const char* pEnd = p + text.size();
    while (p < pEnd) {
        const void* pFound = std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p));
        const char* pLineEnd = pFound ? static_cast<const char*>(pFound) : pEnd;
        Append(p, static_cast<std::size_t>(pLineEnd - p));
        if (!pFound) {
            break;
        }
        Append("\r\n", 2);
        p = pLineEnd + 1;
    }
}

void CTextOutputFile::WriteRaw(std::string_view bytes) {
    if (!IsOpen() || m_bFailed) {
        return;
    }
    Append(bytes.data(), bytes.size());
}

char* CTextOutputFile::ReserveRawAfterFlush(std::size_t nBytes) {
    if (!IsOpen() || m_bFailed) {
        return nullptr;
    }
    if (m_buffer.size() - m_nUsed < nBytes) {
        if (!Flush()) {
            return nullptr;
        }
        if (m_buffer.size() < nBytes) {
            m_buffer.resize(nBytes);
        }
    }
    return m_buffer.data() + m_nUsed;
}

void CTextOutputFile::LockForWriting() {
    m_bLockTaken = true;
    // A file system without locks (some network file systems) is written unlocked.
    while (::flock(m_nFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // From here on the file's end moves only by this writer's bytes.
    struct stat status = {};
    if (::fstat(m_nFd, &status) == 0 && S_ISREG(status.st_mode)) {
        m_nFileEnd = static_cast<std::uint64_t>(status.st_size);
        m_nReservedEnd = m_nFileEnd;
        m_bReserving = CanReserveAhead(m_nFd);
    }
}

void CTextOutputFile::ReserveAhead(std::size_t nBytes) {
    if (!m_bReserving || m_nFileEnd + nBytes < kReserveFromBytes ||
        m_nFileEnd + nBytes <= m_nReservedEnd) {
        return;
    }
    const std::uint64_t nFrom = std::max(m_nFileEnd, m_nReservedEnd);
    const std::uint64_t nLength = std::max<std::uint64_t>(kReserveStepBytes, nBytes);
    // Refused (no such reservations here, or not that much space left): written without.
    if (::fallocate(m_nFd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(nFrom),
                    static_cast<off_t>(nLength)) != 0) {
        m_bReserving = false;
        return;
    }
    m_nReservedEnd = nFrom + nLength;
}

void CTextOutputFile::ReleaseReserved() {
    if (m_nReservedEnd <= m_nFileEnd) {
        return;
    }
    // Cutting the file to its own size keeps every byte and frees the blocks after them.
    struct stat status = {};
    if (::fstat(m_nFd, &status) == 0) {
        while (::ftruncate(m_nFd, status.st_size) != 0 && errno == EINTR) {
        }
    }
    m_nReservedEnd = m_nFileEnd;
}

bool CTextOutputFile::Flush() {
    if (!IsOpen()) {
        return !m_bFailed;
    }
    WriteOut(m_buffer.data(), m_nUsed);
    m_nUsed = 0;
    return !m_bFailed;
}

void CTextOutputFile::WriteOut(const char* p, std::size_t n) {
    if (n > 0 && !m_bFailed && !m_bLockTaken) {
        LockForWriting();
    }
    if (n > 0 && !m_bFailed) {
        ReserveAhead(n);
    }
    std::size_t nDone = 0;
    while (nDone < n && !m_bFailed) {
        ssize_t nWritten = ::write(m_nFd, p + nDone, n - nDone);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot write", errno);
        } else if (nWritten == 0) {
            Fail("cannot write", ENOSPC);
        } else {
            nDone += static_cast<std::size_t>(nWritten);
            m_nFileEnd += static_cast<std::uint64_t>(nWritten);
        }
    }
}

bool CTextOutputFile::IsRegularFile() const {
    struct stat status = {};
    return IsOpen() && ::fstat(m_nFd, &status) == 0 && S_ISREG(status.st_mode);
}

std::int64_t CTextOutputFile::FlushAndGetSize() {
    if (!IsOpen() || !Flush()) {
        return -1;
    }
    const off_t nSize = ::lseek(m_nFd, 0, SEEK_END);
    if (nSize < 0) {
        Fail("cannot find the end of", errno);
        return -1;
    }
    return static_cast<std::int64_t>(nSize);
}

bool CTextOutputFile::CutBackTo(std::uint64_t nSize) {
    if (!IsOpen() || !Flush()) {
        return false;
    }
    const std::int64_t nOld = ::lseek(m_nFd, 0, SEEK_END);
    if (nOld < 0 || static_cast<std::uint64_t>(nOld) < nSize) {
        Fail("cannot cut back", nOld < 0 ? errno : EINVAL);
        return false;
    }
    int nResult = 0;
    while ((nResult = ::ftruncate(m_nFd, static_cast<off_t>(nSize))) != 0 && errno == EINTR) {
    }
    if (nResult != 0) {
        Fail("cannot cut back", errno);
        return false;
    }
    // The reservation after the old end went with it.
    m_nFileEnd = nSize;
    m_nReservedEnd = nSize;
    m_nBytesWritten -=
        std::min<std::uint64_t>(m_nBytesWritten, static_cast<std::uint64_t>(nOld) - nSize);
    return true;
}

bool CTextOutputFile::Close() {
    if (!IsOpen()) {
        return !m_bFailed;
    }
    Flush();
    struct stat status = {};
    if (m_bNamedAtOpen && !m_bFailed && ::fstat(m_nFd, &status) == 0 && status.st_nlink == 0) {
        m_bFailed = true;
        m_strError = "the file " + m_strPath + " was deleted while it was written";
    }
    ReleaseReserved();
    if (m_bLockTaken) {
        // Let the next writer go on at once, not only when the last copy of the descriptor
        // (in a child being started, say) is closed.
        ::flock(m_nFd, LOCK_UN);
    }
    if (::close(m_nFd) != 0) {
        Fail("cannot close", errno);
    }
    m_nFd = -1;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return !m_bFailed;
}
