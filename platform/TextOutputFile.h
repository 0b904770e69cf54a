// A buffered text output file opened for appending: every "\n" written reaches the disk as
// CR LF, every write goes to the end of the file, and a failed write is remembered so that
// the caller can tell a complete file from a damaged one.
//
// Several writers may append to one file (two jobs started in the same second get the same
// name). Each takes an exclusive lock (flock) on the file before its first bytes reach it and
// keeps it until it is closed, so that the texts of the writers follow each other whole,
// never mixed: everything written since Open (the header lines too) stays in the buffer
// until the lock is held.
//
// Once a file has grown past a few megabytes, the disk space for the next bytes is reserved
// ahead of them in steps (beyond the file's end, which does not move: the file's size and
// contents are only ever what was written), which makes writing cheaper on file systems that
// otherwise allocate as each page is written; what is left of the reservation is given back
// at Close and when the file is cut back. Memory file systems and files that may only be
// appended to are not reserved on, and a file system that refuses is simply written without.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTextOutputFile {
  public:
    CTextOutputFile() = default;
    ~CTextOutputFile();
    CTextOutputFile(const CTextOutputFile&) = delete;
    CTextOutputFile& operator=(const CTextOutputFile&) = delete;

    // Opens the file for reading and writing, creating it when absent and keeping its
    // contents when it exists. Returns false (with the system's reason in GetErrorText)
    // when it cannot be opened.
    bool Open(const std::string& strPath);
    bool IsOpen() const { return m_nFd >= 0; }
    // The file descriptor, -1 while closed.
    int GetHandle() const { return m_nFd; }

    // Appends the text, each "\n" as "\r\n". Does nothing once a write has failed.
    void WriteString(std::string_view text);
    // Appends bytes unchanged (the caller has already written its line ends as CR LF).
    void WriteRaw(std::string_view bytes);
    // Room for nBytes bytes at the end of the buffer, to be filled by the caller and taken
    // with CommitRaw; null once a write has failed (nothing is written then).
    char* ReserveRaw(std::size_t nBytes) {
        if (m_nFd >= 0 && !m_bFailed && m_buffer.size() - m_nUsed >= nBytes) {
            return m_buffer.data() + m_nUsed;
        }
        return ReserveRawAfterFlush(nBytes);
    }
    void CommitRaw(std::size_t nBytes) {
        m_nUsed += nBytes;
        m_nBytesWritten += nBytes;
    }

    // Writes the buffer out. False when this or any earlier write failed.
    bool Flush();

    // For a writer that may have to rewrite the end of what it wrote: whether the file is a
    // regular file (else it cannot be cut back); its size once the buffer is written out
    // (-1 when that failed); and cutting it back to an earlier size that this writer reached
    // (everything after it is this writer's, under its lock). Reading back is the caller's
    // (pread on GetHandle()). A failure is remembered as a failed write is.
    bool IsRegularFile() const;
    std::int64_t FlushAndGetSize();
    bool CutBackTo(std::uint64_t nSize);
    // Flushes and closes. False when any write since Open failed, the close failed, or the
    // file was deleted while it was written (it had a name at Open and has none now: the
    // text is gone with it).
    bool Close();

    bool HasFailed() const { return m_bFailed; }
    const std::string& GetErrorText() const { return m_strError; }
    const std::string& GetPath() const { return m_strPath; }
    // Bytes accepted since Open (buffered or written).
    std::uint64_t GetBytesWritten() const { return m_nBytesWritten; }

  private:
    void Fail(const char* pWhat, int nErrno);
    // ReserveRaw when the buffer has too little room left: writes it out first.
    char* ReserveRawAfterFlush(std::size_t nBytes);
    void Append(const char* p, std::size_t n);
    // Writes the bytes to the file (under the file's lock, taken before the first write).
    void WriteOut(const char* p, std::size_t n);
    // Waits for the exclusive lock before the first write (once per Open).
    void LockForWriting();
    // Reserves the disk space for the next nBytes and more, when worth it (see above).
    void ReserveAhead(std::size_t nBytes);
    // Gives back the space reserved beyond the file's end.
    void ReleaseReserved();

    int m_nFd = -1;
    bool m_bFailed = false;
    bool m_bLockTaken = false;  // the lock was asked for (held unless the file has no locks)
    bool m_bNamedAtOpen = false;
    std::string m_strError;
    std::string m_strPath;
    std::vector<char> m_buffer;
    std::size_t m_nUsed = 0;
    std::uint64_t m_nBytesWritten = 0;
    // The file's end (known from the first write on, under the lock) and how far the space
    // after it is reserved; whether reserving is tried at all for this file.
    std::uint64_t m_nFileEnd = 0;
    std::uint64_t m_nReservedEnd = 0;
    bool m_bReserving = false;
};
