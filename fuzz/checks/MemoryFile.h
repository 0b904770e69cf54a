// A file that lives in memory only (memfd), reachable by a path, so that code that opens
// files by name can read a fuzz input or write its output without touching the disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CMemoryFile {
  public:
    CMemoryFile();
    ~CMemoryFile();
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    // A path that opens this file (/proc/self/fd/N).
    const std::string& GetPath() const { return m_strPath; }
    // Replaces the contents.
    void Write(std::string_view bytes);
    void Write(const std::uint8_t* pData, std::size_t nSize);
    // The whole contents.
    std::string Read() const;

  private:
    int m_nFd = -1;
    std::string m_strPath;
};
