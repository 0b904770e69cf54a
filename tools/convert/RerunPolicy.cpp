#include "tools/convert/RerunPolicy.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const char* const TEMPORARY_ENDING = ".part";

bool Exists(const std::string& strPath) {
    struct stat status {};
    return ::lstat(strPath.c_str(), &status) == 0;
}

}  // namespace

bool PrepareOutputWrite(const std::string& strFinalPath, ExistingOutput nExisting,
                        COutputWrite& write, std::string& strError) {
    write = COutputWrite();
    write.m_strFinalPath = strFinalPath;
    write.m_strWritePath = strFinalPath;
    const bool bExists = Exists(strFinalPath);
    if (bExists && nExisting == EXISTING_SKIP) {
        write.m_bSkip = true;
        return true;
    }
    if (bExists && nExisting == EXISTING_APPEND) {
        return true;  // appended in place
    }
    const std::size_t nSlash = strFinalPath.rfind('/');
    const std::string strFolder =
        nSlash == std::string::npos ? std::string() : strFinalPath.substr(0, nSlash + 1);
    const std::string strName =
        nSlash == std::string::npos ? strFinalPath : strFinalPath.substr(nSlash + 1);
    std::string strTemplate = strFolder + "." + strName + ".XXXXXX" + TEMPORARY_ENDING;
    std::vector<char> path(strTemplate.begin(), strTemplate.end());
    path.push_back('\0');
    const int nFd =
        ::mkostemps(path.data(), static_cast<int>(std::strlen(TEMPORARY_ENDING)), O_CLOEXEC);
    if (nFd < 0) {
        strError =
            "cannot create a temporary file beside " + strFinalPath + ": " + std::strerror(errno);
        return false;
    }
    // The CSV gets the permissions a new file of the job would get.
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    ::fchmod(nFd, 0644 & ~nMask);
    ::close(nFd);
    write.m_strWritePath = path.data();
    return true;
}

bool CommitOutputWrite(const COutputWrite& write, ExistingOutput nExisting, std::string& strError) {
    if (!write.IsTemporary()) {
        return true;
    }
    unsigned nFlags = nExisting == EXISTING_OVERWRITE ? 0u : RENAME_NOREPLACE;
    int nResult = ::renameat2(AT_FDCWD, write.m_strWritePath.c_str(), AT_FDCWD,
                              write.m_strFinalPath.c_str(), nFlags);
    if (nResult != 0 && errno == EINVAL && nFlags != 0) {
        // A file system without RENAME_NOREPLACE: a hard link refuses an existing name too.
        nResult = ::link(write.m_strWritePath.c_str(), write.m_strFinalPath.c_str());
        if (nResult == 0) {
            ::unlink(write.m_strWritePath.c_str());
        }
    }
    if (nResult != 0) {
        strError = "cannot rename " + write.m_strWritePath + " to " + write.m_strFinalPath + ": " +
                   std::strerror(errno) + " (the CSV is kept under the temporary name)";
        return false;
    }
    return true;
}

void DiscardOutputWrite(const COutputWrite& write) {
    if (write.IsTemporary()) {
        ::unlink(write.m_strWritePath.c_str());
    }
}
