// The file operations behind the row spool's temporary file, in one place, so that tests can
// put a layer in their place that fails as a full disk, a failing disk or a full memory
// would. The base class makes the system's calls; a test layer overrides what it breaks.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CSpillFileLayer {
  public:
    virtual ~CSpillFileLayer() = default;

    // An unnamed file in the folder, gone as soon as it is closed; -1 when none can be made.
    virtual int Create(const std::string& strFolder);
    // As pwrite and pread: the number of bytes written or read, or -1 with errno set.
    virtual ssize_t WriteAt(int nFd, const char* pData, std::size_t nSize, std::uint64_t nOffset);
    virtual ssize_t ReadAt(int nFd, char* pData, std::size_t nSize, std::uint64_t nOffset);
    // Gives the disk space of the bytes back to the file system (they are read as zeros
    // afterwards); false when the file system cannot.
    virtual bool Release(int nFd, std::uint64_t nOffset, std::uint64_t nLength);
    virtual void Close(int nFd);
    // Called before bytes that the file did not take are kept in memory instead; throws
    // std::bad_alloc when they cannot be (the system's layer: never, the allocation itself
    // throws then).
    virtual void Keep(std::size_t nBytes);

    // The layer of the system's calls, shared by every spool.
    static CSpillFileLayer& System();
};
