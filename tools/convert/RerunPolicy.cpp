/*
 * Puts a new or replaced output under a temporary name first and moves it to its final name at the
 * end. PrepareOutputWrite chooses the path to write, and the caller then ends with either
 * CommitOutputWrite or DiscardOutputWrite on the same COutputWrite. Whether the write path differs
 * from the final path is the only sign of a temporary file, so both do nothing for an output
 * appended in place. The final name may be taken between preparing and committing, which is why
 * the commit looks at the policy again.
 */
#include "tools/convert/RerunPolicy.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const char* const kTemporaryEnding = ".part";

// Appends the file's bytes to an existing file under the exclusive lock that writers of an
// output hold, so that the text lands whole after the texts before it.
bool AppendWholeFile(const std::string& strFrom, const std::string& strTo, std::string& strError) {
    const int nFrom = ::open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
    // There is no O_CREAT, so the target must exist already. If the source did not open, the
    // target is not tried and the single failure branch below handles both cases.
    const int nTo = nFrom < 0 ? -1 : ::open(strTo.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool bDone = nTo >= 0 && ::flock(nTo, LOCK_EX) == 0;
    std::vector<char> buffer(1 << 20);
    while (bDone) {
        ssize_t nRead = ::read(nFrom, buffer.data(), buffer.size());
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead <= 0) {
            bDone = nRead == 0;
            break;
        }
        // A write may take only part of the buffer: if 400000 of 1048576 bytes go out, the next
        // round starts at offset 400000 with 648576 left.
        for (ssize_t nDone = 0; nDone < nRead && bDone;) {
            ssize_t n =
                ::write(nTo, buffer.data() + nDone, static_cast<std::size_t>(nRead - nDone));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            bDone = n > 0;
            nDone += n > 0 ? n : 0;
        }
    }
    if (!bDone) {
        strError = "cannot append " + strFrom + " to " + strTo + ": " + std::strerror(errno) +
                   " (the CSV is kept under the temporary name)";
    }
    // Closing releases the lock and can also report a late write error, so its result counts.
    // bDone is tested last, so that the file is closed in every case but an earlier message is not
    // replaced.
    if (nTo >= 0 && ::close(nTo) != 0 && bDone) {
        bDone = false;
        strError = "cannot append " + strFrom + " to " + strTo + ": " + std::strerror(errno) +
                   " (the CSV is kept under the temporary name)";
    }
    if (nFrom >= 0) {
        ::close(nFrom);
    }
    return bDone;
}

bool Exists(const std::string& strPath) {
    struct stat status {};
    // lstat does not follow links, so a symbolic link with a missing target still counts as an
    // existing output.
    return ::lstat(strPath.c_str(), &status) == 0;
}

}  // namespace

bool PrepareOutputWrite(const std::string& strFinalPath, ExistingOutput nExisting,
                        COutputWrite& write, std::string& strError) {
    write = COutputWrite();
    write.m_strFinalPath = strFinalPath;
    write.m_strWritePath = strFinalPath;
    const bool bExists = Exists(strFinalPath);
    // The temporary file is made only after the two early returns, so a skipped log leaves nothing
    // behind.
    if (bExists && nExisting == EXISTING_SKIP) {
        write.m_bSkip = true;
        return true;
    }
    if (bExists && nExisting == EXISTING_APPEND) {
        return true;  // appended in place
    }
    // The temporary file goes in the folder of the final path because a rename works only within
    // one file system. "out/a.csv" splits into "out/" and "a.csv" and gives the template
    // "out/.a.csv.XXXXXX.part".
    const std::size_t nSlash = strFinalPath.rfind('/');
    const std::string strFolder =
        nSlash == std::string::npos ? std::string() : strFinalPath.substr(0, nSlash + 1);
    const std::string strName =
        nSlash == std::string::npos ? strFinalPath : strFinalPath.substr(nSlash + 1);
    std::string strTemplate = strFolder + "." + strName + ".XXXXXX" + kTemporaryEnding;
    std::vector<char> path(strTemplate.begin(), strTemplate.end());
    path.push_back('\0');
    // mkostemps replaces the six X in the buffer itself, so it needs a writable, null-terminated
    // copy, and it must be told the length of the ending after them, here 5.
    const int nFd =
        ::mkostemps(path.data(), static_cast<int>(std::strlen(kTemporaryEnding)), O_CLOEXEC);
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
    // The file exists but is empty and closed from here on; the job opens it again by this path.
    write.m_strWritePath = path.data();
    return true;
}

bool CommitOutputWrite(const COutputWrite& write, ExistingOutput nExisting, std::string& strError) {
    if (!write.IsTemporary()) {
        return true;
    }
    // Without the flag a rename silently replaces the target, which only the overwrite policy may
    // do.
    unsigned nFlags = nExisting == EXISTING_OVERWRITE ? 0u : RENAME_NOREPLACE;
    int nResult = ::renameat2(AT_FDCWD, write.m_strWritePath.c_str(), AT_FDCWD,
                              write.m_strFinalPath.c_str(), nFlags);
    // If the link finds the name taken, it sets EEXIST just as the rename would, so the append
    // case below works after either call.
    if (nResult != 0 && errno == EINVAL && nFlags != 0) {
        // A file system without RENAME_NOREPLACE: a hard link refuses an existing name too.
        nResult = ::link(write.m_strWritePath.c_str(), write.m_strFinalPath.c_str());
        if (nResult == 0) {
            ::unlink(write.m_strWritePath.c_str());
        }
    }
    if (nResult != 0 && errno == EEXIST && nExisting == EXISTING_APPEND) {
        // Another run made the file meanwhile: as with a file that was there before, this
        // conversion's text follows its text.
        if (!AppendWholeFile(write.m_strWritePath, write.m_strFinalPath, strError)) {
            return false;
        }
        ::unlink(write.m_strWritePath.c_str());
        return true;
    }
    // A name taken meanwhile under the skip policy also ends here, as an error that leaves both
    // files as they are.
    if (nResult != 0) {
        strError = "cannot rename " + write.m_strWritePath + " to " + write.m_strFinalPath + ": " +
                   std::strerror(errno) + " (the CSV is kept under the temporary name)";
        return false;
    }
    return true;
}

void DiscardOutputWrite(const COutputWrite& write) {
    // The test keeps an output written in place, which may hold earlier conversions, from being
    // deleted.
    if (write.IsTemporary()) {
        ::unlink(write.m_strWritePath.c_str());
    }
}
