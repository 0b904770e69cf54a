/*
 * Makes a temporary file with no name left in the folder and forwards offset-based reads, writes
 * and hole punching to the system; it keeps no state, so one static instance can serve every
 * spool, and retrying short or interrupted calls is left to the caller.
 */
#include "engine/SpillFileLayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

int CSpillFileLayer::Create(const std::string& strFolder) {
    if (strFolder.empty()) {
        return -1;
    }
#ifdef O_TMPFILE
    int nFd = ::open(strFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (nFd >= 0) {
        return nFd;
    }
#endif
    // Reached when O_TMPFILE is not defined or its open fails, as on a file system without support
    // for it; unlinking the file while it is open leaves its data reachable through nFd alone.
    std::string strTemplate = strFolder + "/.ostrell-rows-XXXXXX";
    nFd = ::mkstemp(strTemplate.data());
    if (nFd >= 0) {
        ::unlink(strTemplate.c_str());
        ::fcntl(nFd, F_SETFD, FD_CLOEXEC);
    }
    return nFd;
}

ssize_t CSpillFileLayer::WriteAt(int nFd, const char* pData, std::size_t nSize,
                                 std::uint64_t nOffset) {
    return ::pwrite(nFd, pData, nSize, static_cast<off_t>(nOffset));
}

ssize_t CSpillFileLayer::ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset) {
    return ::pread(nFd, pData, nSize, static_cast<off_t>(nOffset));
}

bool CSpillFileLayer::Release(int nFd, std::uint64_t nOffset, std::uint64_t nLength) {
    return ::fallocate(nFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(nOffset),
                       static_cast<off_t>(nLength)) == 0;
}

void CSpillFileLayer::Close(int nFd) {
    ::close(nFd);
}

void CSpillFileLayer::Keep(std::size_t) {}

CSpillFileLayer& CSpillFileLayer::System() {
    static CSpillFileLayer layer;
    return layer;
}
