/*
 * Converts integers and strings to and from little-endian bytes and moves them through one fixed
 * buffer. When storing, WriteBytes fills the buffer and writes it out only when more bytes need
 * the room, so the caller must end with Flush; the destructor writes nothing. When loading,
 * ReadBytes refills the buffer from the file and counts m_nRemaining down. m_nUsed serves both
 * directions, so an archive keeps the mode it was made with.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(std::FILE* pFile, Mode nMode, std::uint64_t nFileSize)
    : m_pFile(pFile), m_nMode(nMode), m_nRemaining(nFileSize) {}

void CArchive::WriteBytes(const void* p, std::size_t n) {
    const char* pBytes = static_cast<const char*>(p);
    while (n > 0) {
        // A buffer that is exactly full waits until another byte comes. 5000 bytes into an empty
        // buffer copy 4096, flush, and leave 904 buffered.
        if (m_nUsed == sizeof(m_buffer)) {
            Flush();
        }
        std::size_t nChunk = std::min(n, sizeof(m_buffer) - m_nUsed);
        std::memcpy(m_buffer + m_nUsed, pBytes, nChunk);
        m_nUsed += nChunk;
        pBytes += nChunk;
        n -= nChunk;
    }
}

void CArchive::Flush() {
    if (!IsStoring() || m_nUsed == 0) {
        return;
    }
    std::size_t nWant = m_nUsed;
    // Reset before writing, so a Flush after a failed one does not write the same bytes a second
    // time.
    m_nUsed = 0;
    if (std::fwrite(m_buffer, 1, nWant, m_pFile) != nWant) {
        throw CArchiveError("write failed");
    }
    // fwrite may only have filled the stdio buffer; fflush brings out an error that shows when the
    // bytes leave it.
    if (std::fflush(m_pFile) != 0 || std::ferror(m_pFile)) {
        throw CArchiveError("write failed");
    }
}

void CArchive::WriteInt32(std::int32_t nValue) {
    std::uint32_t u = static_cast<std::uint32_t>(nValue);
    unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16),
                              static_cast<unsigned char>(u >> 24)};
    WriteBytes(bytes, 4);
}

void CArchive::WriteString(std::string_view text) {
    std::size_t n = text.size();
    // The length takes the shortest form. 254 is one byte; 255 is the marker for a longer form, so
    // 300 becomes FF 2C 01. The 16-bit form stops below 65534 because ReadString gives 0xFFFE and
    // 0xFFFF meanings of their own; 70000 becomes FF FF FF 70 11 01 00.
    if (n < 255) {
        unsigned char b = static_cast<unsigned char>(n);
        WriteBytes(&b, 1);
    } else if (n < 65534) {
        unsigned char bytes[3] = {0xFF, static_cast<unsigned char>(n),
                                  static_cast<unsigned char>(n >> 8)};
        WriteBytes(bytes, 3);
    } else {
        if (n > 0xFFFFFFFFu) {
            throw CArchiveError("string too long");
        }
        std::uint32_t u = static_cast<std::uint32_t>(n);
        unsigned char bytes[7] = {0xFF,
                                  0xFF,
                                  0xFF,
                                  static_cast<unsigned char>(u),
                                  static_cast<unsigned char>(u >> 8),
                                  static_cast<unsigned char>(u >> 16),
                                  static_cast<unsigned char>(u >> 24)};
        WriteBytes(bytes, 7);
    }
    WriteBytes(text.data(), n);
}

void CArchive::ReadBytes(void* p, std::size_t n) {
    char* pOut = static_cast<char*>(p);
    while (n > 0) {
        if (m_nNext == m_nUsed) {
            // Reading ends at the size given to the constructor, even if the file goes on. With
            // that size left at 0, the first read of a byte throws.
            if (m_nRemaining == 0) {
                throw CArchiveError("unexpected end of file");
            }
            std::size_t nWant =
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof(m_buffer), m_nRemaining));
            std::size_t nGot = std::fread(m_buffer, 1, nWant, m_pFile);
            if (nGot == 0) {
                throw CArchiveError("unexpected end of file");
            }
            // fread may return less than asked; only what came is counted, and the loop refills
            // again if n is not yet met.
            m_nRemaining -= nGot;
            m_nUsed = nGot;
            m_nNext = 0;
        }
        std::size_t nChunk = std::min(n, m_nUsed - m_nNext);
        std::memcpy(pOut, m_buffer + m_nNext, nChunk);
        m_nNext += nChunk;
        pOut += nChunk;
        n -= nChunk;
    }
}

std::uint8_t CArchive::ReadByte() {
    unsigned char b;
    ReadBytes(&b, 1);
    return b;
}

std::uint16_t CArchive::ReadUInt16() {
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CArchive::ReadUInt32() {
    unsigned char b[4];
    ReadBytes(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t CArchive::ReadInt32() {
    return static_cast<std::int32_t>(ReadUInt32());
}

std::string CArchive::ReadString() {
    std::uint64_t nLength = ReadByte();
    if (nLength == 0xFF) {
        nLength = ReadUInt16();
        if (nLength == 0xFFFE) {
            throw CArchiveError("wide-text strings are not supported");
        }
        if (nLength == 0xFFFF) {
            nLength = ReadUInt32();
        }
    }
    // What is left is the unread part of the file plus the unread part of the buffer. Checking the
    // length against it before allocating means a length of 200 with 10 bytes left throws instead
    // of reserving memory.
    std::uint64_t nAvailable = m_nRemaining + (m_nUsed - m_nNext);
    if (nLength > nAvailable) {
        throw CArchiveError("string runs past the end of the file");
    }
    std::string text(static_cast<std::size_t>(nLength), '\0');
    ReadBytes(text.data(), text.size());
    return text;
}
