/*
 * Opens a path only if it leads to a regular file, and reads such a file whole up to a byte limit.
 * ReadRegularFile builds on OpenRegularFileForReading, whose returned descriptor the caller must
 * close. Failures put a reason in strError, which is left alone on success.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFileForReading(const std::string& strPath, std::string& strError) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (nFd < 0) {
        strError = std::strerror(errno);
        return -1;
    }
    struct stat status = {};
    // Checks the opened descriptor, not the path, which could meanwhile lead to another file.
    if (::fstat(nFd, &status) != 0) {
        strError = std::strerror(errno);
        ::close(nFd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        strError = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(nFd);
        return -1;
    }
    int nFlags = ::fcntl(nFd, F_GETFL);
    // Non-blocking mode served only the open; the caller gets an ordinary blocking descriptor.
    if (nFlags == -1 || ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) == -1) {
        strError = std::strerror(errno);
        ::close(nFd);
        return -1;
    }
    return nFd;
}

bool ReadRegularFile(const std::string& strPath, std::uint64_t nMaxBytes, std::string& strBytes,
                     std::string& strError) {
    strBytes.clear();
    int nFd = OpenRegularFileForReading(strPath, strError);
    if (nFd < 0) {
        return false;
    }
    const std::string strTooLarge = "it is larger than " + std::to_string(nMaxBytes) + " bytes";
    struct stat status = {};
    // Refuses an oversized file before reading anything; if fstat fails, the loop's own check
    // still applies.
    if (::fstat(nFd, &status) == 0 && static_cast<std::uint64_t>(status.st_size) > nMaxBytes) {
        strError = strTooLarge;
        ::close(nFd);
        return false;
    }
    // The size is a hint only: the file may grow while it is read.
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(nFd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            strError = std::strerror(errno);
            ::close(nFd);
            return false;
        }
        if (n == 0) {
            break;
        }
        // Tested before appending, so strBytes never exceeds the limit: with a limit of 100000, a
        // first 65536 bytes fit, and a further 34465 would make 100001 and fail.
        if (strBytes.size() + static_cast<std::size_t>(n) > nMaxBytes) {
            strError = strTooLarge;
            ::close(nFd);
            strBytes.clear();
            return false;
        }
        strBytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(nFd);
    return true;
}
