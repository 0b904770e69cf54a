/*
 * Gathers the signature and the records in memory and writes them to the file in large pieces.
 * Open must come first; each record then passes through Append, which calls Flush when the next
 * piece no longer fits, and Close writes the rest. The first failure sets m_bFailed, after which
 * nothing more is written and its error text is kept until the next Open. A failed write can
 * therefore show long after the call that supplied the bytes, so the result of Close is the one
 * that counts.
 */
#include "logfile/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/LittleEndian.h"
#include "logfile/LogFormat.h"

namespace {

// Bytes gathered before one write; larger pieces go to the file directly.
constexpr std::size_t kWriteBufferSize = 4 << 20;

// Writes all n bytes; returns 0, or the errno of the failed write.
int WriteAll(int nFd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t nWritten = ::write(nFd, p, n);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // write may take fewer bytes than it was given, so the loop goes on behind what was taken:
        // 60 of 100 leaves 40 for the next round.
        p += nWritten;
        n -= static_cast<std::size_t>(nWritten);
    }
    return 0;
}

}  // namespace

CLogWriter::~CLogWriter() {
    Close();
}

bool CLogWriter::Open(const std::string& strPath) {
    Close();
    m_strPath = strPath;
    m_strError.clear();
    m_bFailed = false;
    m_nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_nFd < 0) {
        m_bFailed = true;
        m_strError = "cannot create the log file " + strPath + ": " + std::strerror(errno);
        return false;
    }
    m_buffer.clear();
    m_buffer.reserve(kWriteBufferSize);
    // The signature only goes into the buffer here, so a true result says that the file was
    // created, not that it could be written.
    Append(kLogSignature, kLogSignatureSize);
    return true;
}

void CLogWriter::WriteLogInformation(const std::string& strHeaderText,
                                     const std::string& strUeVersion,
                                     const CLogSystemTime& creationTime) {
    // Each text behind a 16-bit length; a longer text is cut to what the length can say.
    std::vector<std::uint8_t> data;
    auto appendText = [&data](const std::string& strText) {
        std::size_t nLength = std::min<std::size_t>(strText.size(), 0xFFFF);
        std::uint8_t length[2];
        StoreLe16(length, static_cast<std::uint16_t>(nLength));
        data.insert(data.end(), length, length + 2);
        data.insert(data.end(), strText.begin(), strText.begin() + static_cast<long>(nLength));
    };
    appendText(strHeaderText);
    appendText(strUeVersion);
    // The day of the week stands before the day. The eight fields take 16 bytes, so texts of 3 and
    // 2 bytes make 2 + 3 + 2 + 2 + 16 = 25 bytes of data.
    const std::uint16_t fields[] = {creationTime.wYear,      creationTime.wMonth,
                                    creationTime.wDayOfWeek, creationTime.wDay,
                                    creationTime.wHour,      creationTime.wMinute,
                                    creationTime.wSecond,    creationTime.wMilliseconds};
    for (std::uint16_t nField : fields) {
        std::uint8_t field[2];
        StoreLe16(field, nField);
        data.insert(data.end(), field, field + 2);
    }
    WriteRecord(LOG_RECORD_LOG_INFORMATION, 0, 0, data.data(),
                static_cast<std::int32_t>(data.size()));
}

void CLogWriter::WriteRecord(std::int32_t nRecordType, std::uint32_t nIndex,
                             std::int32_t nFrameKind, const void* pData, std::int32_t nDataLength) {
    std::uint8_t header[kLogRecordHeaderSize];
    StoreLe32(header, static_cast<std::uint32_t>(nRecordType));
    StoreLe32(header + 4, nIndex);
    StoreLe32(header + 8, static_cast<std::uint32_t>(nFrameKind));
    // A negative length is stored unchanged and no data follows, so the next record starts right
    // behind this header.
    StoreLe32(header + 12, static_cast<std::uint32_t>(nDataLength));
    Append(header, sizeof header);
    if (nDataLength > 0) {
        Append(pData, static_cast<std::size_t>(nDataLength));
    }
}

void CLogWriter::WriteRaw(const void* pBytes, std::size_t nSize) {
    Append(pBytes, nSize);
}

bool CLogWriter::Close() {
    // With no file open this repeats the last outcome: false after a failed Open or an earlier
    // failed write.
    if (m_nFd < 0) {
        return !m_bFailed;
    }
    Flush();
    if (::close(m_nFd) != 0 && !m_bFailed) {
        m_bFailed = true;
        m_strError = "cannot write the log file " + m_strPath + ": " + std::strerror(errno);
    }
    m_nFd = -1;
    // Swapping with an empty vector releases the reserved memory, which clear would keep.
    std::vector<std::uint8_t>().swap(m_buffer);
    return !m_bFailed;
}

void CLogWriter::Append(const void* p, std::size_t n) {
    if (m_nFd < 0 || m_bFailed) {
        if (!m_bFailed) {
            m_bFailed = true;
            m_strError = "cannot write a log record: no log file is open";
        }
        return;
    }
    const auto* pBytes = static_cast<const std::uint8_t*>(p);
    // Flushing before the piece is added keeps the buffer within its reserved size and the bytes
    // in order. With 4194300 bytes buffered, a 16-byte header would pass 4194304, so the buffer is
    // written first and then holds just the header.
    if (m_buffer.size() + n > kWriteBufferSize) {
        Flush();
    }
    if (n >= kWriteBufferSize) {
        // Too big to gather: straight to the file, behind what was buffered.
        if (m_bFailed) {
            return;
        }
        if (int nError = WriteAll(m_nFd, pBytes, n); nError != 0) {
            m_bFailed = true;
            m_strError = "cannot write the log file " + m_strPath + ": " + std::strerror(nError);
        }
        return;
    }
    m_buffer.insert(m_buffer.end(), pBytes, pBytes + n);
}

void CLogWriter::Flush() {
    if (!m_bFailed) {
        if (int nError = WriteAll(m_nFd, m_buffer.data(), m_buffer.size()); nError != 0) {
            m_bFailed = true;
            m_strError = "cannot write the log file " + m_strPath + ": " + std::strerror(nError);
        }
    }
    // Emptied after a failure too: the bytes are dropped, not tried again.
    m_buffer.clear();
}
