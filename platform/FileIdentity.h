// Whether names or descriptors lead to one file (the same device and inode), however they
// are spelled: through links, "..", or another mount of the folder.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

struct CFileIdentity {
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;

    bool operator==(const CFileIdentity& other) const = default;
    bool operator<(const CFileIdentity& other) const {
        return std::tie(nDevice, nInode) < std::tie(other.nDevice, other.nInode);
    }
};

// False when the path names nothing (yet) or the descriptor is not open.
bool GetFileIdentity(const std::string& strPath, CFileIdentity& identity);
bool GetFileIdentity(int nFd, CFileIdentity& identity);

// False when either names nothing.
bool IsSameFile(int nFd1, int nFd2);
bool IsSameFile(const std::string& strPath1, const std::string& strPath2);
