#include "logfile/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "logfile/LogFormat.h"
#include "platform/LittleEndian.h"

static_assert(sizeof(off_t) >= 8, "log files of several GB need 64-bit file offsets");

namespace {

// Read ahead in steps of this size; a larger record grows the buffer to hold it whole.
constexpr std::size_t kReadBufferSize = 1 << 20;
// Reading ahead on a thread: a block lands after this much room, where the unread rest of
// the block before it is put, so that records are read where they landed.
constexpr std::size_t kReadAheadRoom = 64 << 10;

// The log information is two texts of at most 65535 bytes, each behind a 16-bit length, and
// the eight 16-bit fields of the creation time; nothing beyond that is looked at.
constexpr std::size_t kLogInformationMaxSize = 2 * (2 + 0xFFFF) + 16;

std::string RecordAt(std::uint64_t nPosition) {
    return "record at byte " + std::to_string(nPosition) + ": ";
}

// Reads up to nSize bytes at nOffset, fewer only at the end of the file. Returns the number
// of bytes read, or -1 with errno set.
long ReadAt(int nFd, std::uint8_t* p, std::size_t nSize, std::uint64_t nOffset) {
    std::size_t nDone = 0;
    while (nDone < nSize) {
        ssize_t n = ::pread(nFd, p + nDone, nSize - nDone, static_cast<off_t>(nOffset + nDone));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    return static_cast<long>(nDone);
}

}  // namespace

CLogFile::CLogFile() = default;

CLogFile::~CLogFile() {
    Close();
}

int CLogFile::Open(const std::string& strPath, int /*nReserved1*/, int /*nReserved2*/,
                   int /*nReserved3*/) {
    Close();
    m_strPath = strPath;
    m_strError.clear();
    m_strHeaderText.clear();
    m_strUeVersion.clear();
    m_creationTime = CLogCreationTime();

    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below anyway.
    int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (nFd < 0) {
        m_strError = "cannot open the log file " + strPath + ": " + std::strerror(errno);
        return 0;
    }
    struct stat status = {};
    if (::fstat(nFd, &status) != 0) {
        m_strError = "cannot open the log file " + strPath + ": " + std::strerror(errno);
        ::close(nFd);
        return 0;
    }
    if (S_ISDIR(status.st_mode) || !S_ISREG(status.st_mode)) {
        m_strError = "cannot open the log file " + strPath + ": " +
                     (S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(nFd);
        return 0;
    }
    ::fcntl(nFd, F_SETFL, ::fcntl(nFd, F_GETFL) & ~O_NONBLOCK);

    std::uint8_t signature[kLogSignatureSize] = {};
    long nRead = ReadAt(nFd, signature, sizeof signature, 0);
    if (nRead < 0) {
        m_strError = "cannot read the log file " + strPath + ": " + std::strerror(errno);
        ::close(nFd);
        return 0;
    }
    if (static_cast<std::size_t>(nRead) < kLogSignatureSize ||
        std::memcmp(signature, kLogSignature, kLogSignatureSize) != 0) {
        m_strError = strPath + " is not a log file: it does not start with the log signature";
        ::close(nFd);
        return 0;
    }

    m_nFd = nFd;
    m_nEndPosition = static_cast<std::uint64_t>(status.st_size);
    m_nPosition = kLogSignatureSize;
    UseBlock(m_pPool->Take(kReadBufferSize));
    m_nStart = 0;
    m_nNext = 0;
    m_nValid = 0;
    ReadLogInformation();
    return 1;
}

void CLogFile::Close() {
    m_pReadAhead.reset();
    m_bReadAhead = false;
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    m_nEndPosition = 0;
    m_nPosition = 0;
    m_nStart = 0;
    m_nNext = 0;
    m_nValid = 0;
    UseBlock(nullptr);
}

void CLogFile::UseBlock(CLogBlock pBlock) {
    m_pBuffer = std::move(pBlock);
    ++m_nBlockNumber;
}

std::string CLogFile::GetFileName() const {
    std::size_t nSlash = m_strPath.rfind('/');
    return nSlash == std::string::npos ? m_strPath : m_strPath.substr(nSlash + 1);
}

std::uint64_t CLogFile::Seek(std::int64_t nOffset, LogSeekOrigin nOrigin) {
    if (m_nFd < 0) {
        throw CLogReadError("cannot seek in " + GetFileName() + ": the log file is not open",
                            m_nPosition);
    }
    std::uint64_t nBase = 0;
    if (nOrigin == LOG_SEEK_CURRENT) {
        nBase = m_nPosition;
    } else if (nOrigin == LOG_SEEK_END) {
        nBase = m_nEndPosition;
    }
    std::uint64_t nTarget = 0;
    if (nOffset < 0) {
        std::uint64_t nBack = 0 - static_cast<std::uint64_t>(nOffset);
        if (nBack > nBase) {
            throw CLogReadError(
                "cannot seek in " + GetFileName() + " to before the start of the file",
                m_nPosition);
        }
        nTarget = nBase - nBack;
    } else {
        nTarget = nBase + static_cast<std::uint64_t>(nOffset);
        if (nTarget < nBase || nTarget > static_cast<std::uint64_t>(INT64_MAX)) {
            throw CLogReadError("cannot seek in " + GetFileName() + ": the position overflows",
                                m_nPosition);
        }
    }

    // Any read under way is dropped; the next read starts it again where it is needed.
    if (m_pReadAhead && m_pReadAhead->IsRequested()) {
        long nRead = 0;
        int nErrno = 0;
        m_pReadAhead->Take(nRead, nErrno);
    }
    // A target inside what is buffered keeps the buffer; any other drops it.
    std::uint64_t nWindowStart = m_nPosition - (m_nNext - m_nStart);
    std::uint64_t nWindowEnd = m_nPosition + (m_nValid - m_nNext);
    if (nTarget >= nWindowStart && nTarget <= nWindowEnd) {
        m_nNext = m_nStart + static_cast<std::size_t>(nTarget - nWindowStart);
    } else {
        // Records read from this block may be held: what is read next goes into another.
        UseBlock(m_pPool->Take(kReadBufferSize));
        m_nStart = 0;
        m_nNext = 0;
        m_nValid = 0;
    }
    m_nPosition = nTarget;
    return m_nPosition;
}

void CLogFile::SetReadAhead(bool bOn) {
    m_bReadAhead = bOn && m_nFd >= 0;
    if (!m_bReadAhead) {
        m_pReadAhead.reset();
    }
}

void CLogFile::RequestReadAhead(std::uint64_t nFilePosition) {
    std::uint64_t nLeft = m_nEndPosition > nFilePosition ? m_nEndPosition - nFilePosition : 0;
    if (nLeft == 0) {
        // The end is read: the read-ahead's thread goes back to the process's budget (a
        // later pass makes a new one).
        m_pReadAhead.reset();
        return;
    }
    if (!m_pReadAhead) {
        // Without a thread to read on, it reads each block as it is asked for.
        m_pReadAhead = std::make_unique<CLogReadAhead>(m_nFd);
    }
    m_pReadAhead->Request(
        m_pPool->Take(kReadAheadRoom + kReadBufferSize), kReadAheadRoom, nFilePosition,
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadBufferSize, nLeft)));
}

// Takes the block read ahead at nFilePosition, puts the nHave unread bytes before it and
// asks for the next block. False when it cannot serve this request.
bool CLogFile::FillFromReadAhead(std::size_t nNeeded, std::size_t nHave,
                                 std::uint64_t nFilePosition) {
    if (!m_pReadAhead || !m_pReadAhead->IsReadingAt(nFilePosition) || nHave > kReadAheadRoom) {
        return false;
    }
    const std::size_t nAsked = m_pReadAhead->GetRequestedSize();
    long nRead = 0;
    int nErrno = 0;
    CLogBlock pBlock = m_pReadAhead->Take(nRead, nErrno);
    if (nRead < 0) {
        throw CLogReadError(
            RecordAt(m_nPosition) + "cannot read " + GetFileName() + ": " + std::strerror(nErrno),
            m_nPosition);
    }
    std::memcpy(pBlock->data() + kReadAheadRoom - nHave, m_pBuffer->data() + m_nNext, nHave);
    // The block before goes back to the pool unless records in it are still held.
    UseBlock(std::move(pBlock));
    m_nNext = kReadAheadRoom - nHave;
    m_nStart = m_nNext;  // what lies before it in the block is no file data
    m_nValid = kReadAheadRoom + static_cast<std::size_t>(nRead);
    if (static_cast<std::size_t>(nRead) == nAsked) {
        RequestReadAhead(nFilePosition + static_cast<std::uint64_t>(nRead));
    } else {
        m_pReadAhead.reset();  // the end of the file: nothing more to read ahead
    }
    // Served when it holds what is needed or the file has nothing more to give.
    return m_nValid - m_nNext >= nNeeded || static_cast<std::size_t>(nRead) < nAsked;
}

bool CLogFile::Fill(std::size_t nNeeded) {
    std::size_t nHave = m_nValid - m_nNext;
    if (nHave >= nNeeded) {
        return true;
    }
    if (m_bReadAhead && FillFromReadAhead(nNeeded, nHave, m_nPosition + nHave)) {
        return m_nValid - m_nNext >= nNeeded;
    }
    if (m_pReadAhead && m_pReadAhead->IsRequested()) {
        // A read ahead that does not fit this request: drop it.
        long nDropped = 0;
        int nErrno = 0;
        m_pReadAhead->Take(nDropped, nErrno);
    }
    nHave = m_nValid - m_nNext;
    if (m_nNext > 0 || m_pBuffer->size() < nNeeded) {
        // The records read from this block may be held: the unread rest moves to the start
        // of another block rather than within this one.
        CLogBlock pBlock = m_pPool->Take(std::max(kReadBufferSize, nNeeded));
        std::memcpy(pBlock->data(), m_pBuffer->data() + m_nNext, nHave);
        UseBlock(std::move(pBlock));
        m_nNext = 0;
        m_nValid = nHave;
    }
    m_nStart = 0;
    // Never read past the end position: what lies beyond it is not part of the log.
    std::uint64_t nFilePosition = m_nPosition + nHave;
    std::uint64_t nLeft = m_nEndPosition > nFilePosition ? m_nEndPosition - nFilePosition : 0;
    std::size_t nWant =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_pBuffer->size() - m_nValid, nLeft));
    if (nHave + nWant < nNeeded) {
        return false;
    }
    long nRead = ReadAt(m_nFd, m_pBuffer->data() + m_nValid, nWant, nFilePosition);
    if (nRead < 0) {
        throw CLogReadError(
            RecordAt(m_nPosition) + "cannot read " + GetFileName() + ": " + std::strerror(errno),
            m_nPosition);
    }
    m_nValid += static_cast<std::size_t>(nRead);
    if (m_bReadAhead && static_cast<std::size_t>(nRead) == nWant) {
        RequestReadAhead(nFilePosition + static_cast<std::uint64_t>(nRead));
    }
    return m_nValid - m_nNext >= nNeeded;
}

void CLogFile::ReadMessage(CLogMessage& message) {
    const std::uint64_t nStart = m_nPosition;
    if (m_nFd < 0) {
        throw CLogReadError(RecordAt(nStart) + "the log file is not open", nStart);
    }
    const std::uint64_t nLeft = m_nEndPosition > nStart ? m_nEndPosition - nStart : 0;
    if (nLeft < kLogRecordHeaderSize) {
        throw CLogReadError(RecordAt(nStart) + "header cut short by the end of the file (" +
                                std::to_string(nLeft) + " of " +
                                std::to_string(kLogRecordHeaderSize) + " bytes)",
                            nStart);
    }
    static constexpr const char* kShrunk =
        "the file ended early (it became shorter after it was opened)";
    // Nearly always the buffer holds the record already.
    if (m_nValid - m_nNext < kLogRecordHeaderSize && !Fill(kLogRecordHeaderSize)) {
        throw CLogReadError(RecordAt(nStart) + kShrunk, nStart);
    }
    const CLogMessage header = ParseRecordHeader(m_pBuffer->data() + m_nNext);
    const std::int32_t nDataLength = header.m_nDataLength;
    if (nDataLength > kLogMaxDataLength) {
        throw CLogReadError(RecordAt(nStart) + "claims " + std::to_string(nDataLength) +
                                " bytes of data, more than 16 MiB",
                            nStart);
    }
    const std::size_t nData = nDataLength > 0 ? static_cast<std::size_t>(nDataLength) : 0;
    if (nData > nLeft - kLogRecordHeaderSize) {
        throw CLogReadError(RecordAt(nStart) + "data runs past the end of the file (" +
                                std::to_string(nData) + " bytes claimed, " +
                                std::to_string(nLeft - kLogRecordHeaderSize) + " left)",
                            nStart);
    }
    if (m_nValid - m_nNext < kLogRecordHeaderSize + nData && !Fill(kLogRecordHeaderSize + nData)) {
        throw CLogReadError(RecordAt(nStart) + kShrunk, nStart);
    }

    message = header;
    message.m_pData = nData > 0 ? m_pBuffer->data() + m_nNext + kLogRecordHeaderSize : nullptr;
    m_nNext += kLogRecordHeaderSize + nData;
    m_nPosition += kLogRecordHeaderSize + nData;
}

std::size_t CLogFile::ReadBufferedRecords(std::size_t nMaxBytes, std::size_t nMaxMessages,
                                          std::size_t& nMessages) {
    nMessages = 0;
    const std::size_t nHave = GetBufferedBytes();
    if (nHave == 0) {
        return 0;
    }
    const std::uint8_t* const pBegin = m_pBuffer->data() + m_nNext;
    std::size_t nDone = 0;
    while (nDone < nMaxBytes && nMessages < nMaxMessages) {
        const std::uint8_t* pHeader = pBegin + nDone;
        const std::size_t nSize = WholeRecordSize(pHeader, nHave - nDone);
        if (nSize == 0) {
            break;
        }
        nMessages += IsMessageWithData(static_cast<std::int32_t>(LoadLe32(pHeader)),
                                       static_cast<std::int32_t>(LoadLe32(pHeader + 12)))
                         ? 1
                         : 0;
        nDone += nSize;
    }
    m_nNext += nDone;
    m_nPosition += nDone;
    return nDone;
}

void CLogFile::ReadLogInformation() {
    // Lenient: a damaged record leaves the fields it cannot hold empty or 0. The conversion
    // reads this record again from byte 4 and reports what is wrong with it then.
    try {
        if (m_nEndPosition - m_nPosition < kLogRecordHeaderSize || !Fill(kLogRecordHeaderSize)) {
            return;
        }
        const CLogMessage header = ParseRecordHeader(m_pBuffer->data() + m_nNext);
        const std::int32_t nDataLength = header.m_nDataLength;
        if (header.m_nRecordType != LOG_RECORD_LOG_INFORMATION || nDataLength <= 0) {
            return;
        }
        std::uint64_t nInFile = m_nEndPosition - m_nPosition - kLogRecordHeaderSize;
        std::size_t nSize = static_cast<std::size_t>(std::min<std::uint64_t>(
            {static_cast<std::uint64_t>(nDataLength), kLogInformationMaxSize, nInFile}));
        Fill(kLogRecordHeaderSize + nSize);
        nSize = std::min(nSize, m_nValid - m_nNext - kLogRecordHeaderSize);
        const std::uint8_t* pData = m_pBuffer->data() + m_nNext + kLogRecordHeaderSize;

        std::size_t nAt = 0;
        auto readText = [&](std::string& strText) {
            if (nAt + 2 > nSize) {
                return false;
            }
            std::size_t nLength = LoadLe16(pData + nAt);
            if (nAt + 2 + nLength > nSize) {
                return false;
            }
            strText.assign(reinterpret_cast<const char*>(pData + nAt + 2), nLength);
            nAt += 2 + nLength;
            return true;
        };
        if (!readText(m_strHeaderText) || !readText(m_strUeVersion)) {
            return;
        }
        CLogSystemTime& time = m_creationTime.time;
        std::uint16_t* fields[] = {&time.wYear,   &time.wMonth,       &time.wDayOfWeek,
                                   &time.wDay,    &time.wHour,        &time.wMinute,
                                   &time.wSecond, &time.wMilliseconds};
        for (std::uint16_t* pField : fields) {
            if (nAt + 2 > nSize) {
                break;
            }
            *pField = LoadLe16(pData + nAt);
            nAt += 2;
        }
    } catch (const CLogReadError&) {
        // Left for the conversion to meet and report.
    }
}
