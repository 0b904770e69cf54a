/*
 * Reduces a path or an open descriptor to its device and inode numbers, and calls two files the
 * same when both numbers match. On failure the caller's identity is left unchanged.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace {

CFileIdentity IdentityOf(const struct stat& status) {
    return CFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

bool GetFileIdentity(const std::string& strPath, CFileIdentity& identity) {
    // stat follows symbolic links, so a link yields its target's identity.
    struct stat status = {};
    if (::stat(strPath.c_str(), &status) != 0) {
        return false;
    }
    identity = IdentityOf(status);
    return true;
}

bool GetFileIdentity(int nFd, CFileIdentity& identity) {
    struct stat status = {};
    if (nFd < 0 || ::fstat(nFd, &status) != 0) {
        return false;
    }
    identity = IdentityOf(status);
    return true;
}

bool IsSameFile(int nFd1, int nFd2) {
    CFileIdentity a;
    CFileIdentity b;
    // Both look-ups must succeed before comparing: two failed ones would leave equal, zeroed
    // identities.
    return GetFileIdentity(nFd1, a) && GetFileIdentity(nFd2, b) && a == b;
}

bool IsSameFile(const std::string& strPath1, const std::string& strPath2) {
    CFileIdentity a;
    CFileIdentity b;
    return GetFileIdentity(strPath1, a) && GetFileIdentity(strPath2, b) && a == b;
}
