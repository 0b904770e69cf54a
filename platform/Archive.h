// The binary archive of the settings file: little-endian 32-bit integers and
// length-prefixed 8-bit strings, stored to or loaded from a file through a 4096-byte buffer.
// Any failure (a short file, a failed write, a string that cannot be read) raises
// CArchiveError.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

class CArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CArchive {
  public:
    enum Mode { store, load };

    // The archive works on an open file; it does not close it. For loading, nFileSize is
    // the number of bytes the file holds from its current position on: no string longer
    // than what is left of it is ever allocated.
    CArchive(std::FILE* pFile, Mode nMode, std::uint64_t nFileSize = 0);
    ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_nMode == store; }
    bool IsLoading() const { return m_nMode == load; }

    void WriteInt32(std::int32_t nValue);
    void WriteString(std::string_view text);
    std::int32_t ReadInt32();
    // Reads a string in any of the three length forms. The wide-text form (0xFF 0xFFFE)
    // and a length that runs past the end of the file raise CArchiveError.
    std::string ReadString();

    // Writes out what is buffered (storing). Raises CArchiveError when the write fails.
    void Flush();

  private:
    void WriteBytes(const void* p, std::size_t n);
    void ReadBytes(void* p, std::size_t n);
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();

    std::FILE* m_pFile;
    Mode m_nMode;
    std::uint64_t m_nRemaining;  // loading: bytes of the file not yet taken
    char m_buffer[4096];
    std::size_t m_nUsed = 0;  // storing: bytes in m_buffer; loading: bytes available
    std::size_t m_nNext = 0;  // loading: next byte of m_buffer
};
