/*
 * Backs a named path with an anonymous memory file whose descriptor lives as long as the object.
 * Writing and reading go through that descriptor with explicit offsets, so neither depends on a
 * shared file position. System call failures are thrown as runtime_error, except interrupted
 * transfers, which are retried.
 */
#include "fuzz/checks/MemoryFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

CMemoryFile::CMemoryFile() {
    m_nFd = ::memfd_create("ostrell-fuzz", MFD_CLOEXEC);
    if (m_nFd < 0) {
        throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
    }
    // The path goes through this process's descriptor table, so it names this file only while
    // m_nFd stays open.
    m_strPath = "/proc/self/fd/" + std::to_string(m_nFd);
}

CMemoryFile::~CMemoryFile() {
    ::close(m_nFd);
}

void CMemoryFile::Write(std::string_view bytes) {
    Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void CMemoryFile::Write(const std::uint8_t* pData, std::size_t nSize) {
    // Emptying the file first keeps the tail of longer, older contents from surviving a shorter
    // write.
    if (::ftruncate(m_nFd, 0) != 0) {
        throw std::runtime_error(std::string("ftruncate: ") + std::strerror(errno));
    }
    std::size_t nDone = 0;
    while (nDone < nSize) {
        ssize_t n = ::pwrite(m_nFd, pData + nDone, nSize - nDone, static_cast<off_t>(nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error(std::string("pwrite: ") + std::strerror(errno));
        }
        nDone += static_cast<std::size_t>(n);
    }
}

std::string CMemoryFile::Read() const {
    struct stat status = {};
    if (::fstat(m_nFd, &status) != 0) {
        throw std::runtime_error(std::string("fstat: ") + std::strerror(errno));
    }
    std::string strBytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t nDone = 0;
    while (nDone < strBytes.size()) {
        ssize_t n = ::pread(m_nFd, strBytes.data() + nDone, strBytes.size() - nDone,
                            static_cast<off_t>(nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes before the size from fstat is reached means the file shrank meanwhile; it
        // throws instead of looping forever.
        if (n <= 0) {
            throw std::runtime_error(std::string("pread: ") + std::strerror(errno));
        }
        nDone += static_cast<std::size_t>(n);
    }
    return strBytes;
}
