#include "fuzz/checks/LogReaderCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/LogReference.h"
#include "fuzz/checks/MemoryFile.h"
#include "logfile/LogFile.h"

namespace {

// The reader's read-ahead: records that start before and end after a multiple of it make
// it move what it holds and read again.
constexpr std::size_t kReaderBuffer = 1 << 20;

std::string At(std::uint64_t nPosition) {
    return " (record at byte " + std::to_string(nPosition) + ")";
}

// Compares a record read at nPosition with the reference's.
void ExpectFields(const CLogFile& log, const CLogMessage& message,
                  const CLogReferenceRecord& expected, std::uint64_t nPosition) {
    if (message.m_nRecordType != expected.nRecordType || message.m_nIndex != expected.nIndex ||
        message.m_nFrameKind != expected.nFrameKind ||
        message.m_nDataLength != expected.nDataLength) {
        Fail("header fields differ" + At(nPosition));
    }
    if (expected.data.empty() != (message.m_pData == nullptr)) {
        Fail("data pointer " + std::string(message.m_pData ? "set" : "null") + " for " +
             std::to_string(expected.data.size()) + " bytes of data" + At(nPosition));
    }
    if (!expected.data.empty() &&
        std::memcmp(message.m_pData, expected.data.data(), expected.data.size()) != 0) {
        Fail("data bytes differ" + At(nPosition));
    }
    if (log.GetPosition() != nPosition + expected.nSize) {
        Fail("position after the record is " + std::to_string(log.GetPosition()) + At(nPosition));
    }
}

// Reads the record at the reader's position from what its buffer holds, if it can, and
// compares it with the reference; false when it read nothing.
bool ExpectBufferedRecord(CLogFile& log, const CLogReference& reference) {
    const std::uint64_t nPosition = log.GetPosition();
    CLogMessage message;
    if (!log.ReadBufferedMessage(message)) {
        if (log.GetPosition() != nPosition) {
            Fail("a record not read from the buffer moved the position" + At(nPosition));
        }
        return false;
    }
    const CLogReferenceRecord expected = reference.ReadAt(nPosition);
    if (expected.bError) {
        Fail("a record that cannot be read was read from the buffer" + At(nPosition));
    }
    ExpectFields(log, message, expected, nPosition);
    return true;
}

// Reads the record at the reader's position and compares it with the reference.
void ExpectRecord(CLogFile& log, const CLogReference& reference) {
    const std::uint64_t nPosition = log.GetPosition();
    const CLogReferenceRecord expected = reference.ReadAt(nPosition);
    CLogMessage message;
    try {
        log.ReadMessage(message);
    } catch (const CLogReadError& error) {
        if (!expected.bError) {
            Fail(std::string("read error on a readable record: ") + error.what() + At(nPosition));
        }
        if (error.GetPosition() != nPosition) {
            Fail("the read error names byte " + std::to_string(error.GetPosition()) +
                 At(nPosition));
        }
        if (log.GetPosition() != nPosition) {
            Fail("a read error moved the position to " + std::to_string(log.GetPosition()) +
                 At(nPosition));
        }
        return;
    }
    if (expected.bError) {
        Fail("a record that cannot be read was read" + At(nPosition));
    }
    ExpectFields(log, message, expected, nPosition);
}

void ExpectSeek(CLogFile& log, std::int64_t nOffset, LogSeekOrigin nOrigin, std::uint64_t nBase,
                std::uint64_t nEnd) {
    const std::uint64_t nBefore = log.GetPosition();
    const bool bBefore = nOffset < 0 && static_cast<std::uint64_t>(-(nOffset + 1)) + 1 > nBase;
    const bool bOverflow = nOffset >= 0 && static_cast<std::uint64_t>(nOffset) >
                                               static_cast<std::uint64_t>(INT64_MAX) - nBase;
    try {
        std::uint64_t nTarget = log.Seek(nOffset, nOrigin);
        if (bBefore || bOverflow) {
            Fail("seek to an impossible position gave " + std::to_string(nTarget));
        }
        const std::uint64_t nExpected =
            nOffset < 0 ? nBase - (static_cast<std::uint64_t>(-(nOffset + 1)) + 1)
                        : nBase + static_cast<std::uint64_t>(nOffset);
        if (nTarget != nExpected || log.GetPosition() != nExpected) {
            Fail("seek gave " + std::to_string(nTarget) + " instead of " +
                 std::to_string(nExpected));
        }
    } catch (const CLogReadError&) {
        if (!bBefore && !bOverflow) {
            Fail("seek to " + std::to_string(nOffset) + " from " + std::to_string(nBase) +
                 " failed");
        }
        if (log.GetPosition() != nBefore) {
            Fail("a failed seek moved the position");
        }
    }
    if (log.GetEndPosition() != nEnd) {
        Fail("a seek changed the end position");
    }
}

void ExpectInformation(const CLogFile& log, const CLogReference& reference) {
    const CLogReferenceInformation expected = reference.ReadInformation();
    if (!expected.bDefined) {
        return;
    }
    if (log.GetHeaderText() != expected.strHeaderText) {
        Fail("header text \"" + Printable(log.GetHeaderText()) + "\" instead of \"" +
             Printable(expected.strHeaderText) + "\"");
    }
    if (log.GetUeVersion() != expected.strUeVersion) {
        Fail("UE version \"" + Printable(log.GetUeVersion()) + "\" instead of \"" +
             Printable(expected.strUeVersion) + "\"");
    }
    const CLogSystemTime& t = log.GetCreationTime().time;
    const std::uint16_t got[8] = {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
                                  t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
    for (int i = 0; i < 8; ++i) {
        if (got[i] != expected.time[i]) {
            Fail("creation time field " + std::to_string(i) + " is " + std::to_string(got[i]) +
                 " instead of " + std::to_string(expected.time[i]));
        }
    }
}

// Opens the file and checks what opening gives; false when it rightly did not open.
bool ExpectOpen(CLogFile& log, const CMemoryFile& file, const CLogReference& reference) {
    const bool bOpened = log.Open(file.GetPath()) != 0;
    if (bOpened != reference.HasSignature()) {
        Fail(bOpened ? "a file without the signature was opened"
                     : "a file with the signature did not open: " + log.GetErrorText());
    }
    if (!bOpened) {
        if (log.GetHandle() != -1 || log.GetErrorText().empty()) {
            Fail("a failed open left a handle or no reason");
        }
        return false;
    }
    if (log.GetPosition() != 4 || log.GetEndPosition() != reference.GetSize()) {
        Fail("after opening, position " + std::to_string(log.GetPosition()) + " and end " +
             std::to_string(log.GetEndPosition()));
    }
    return true;
}

// Walks over the records the reader's buffer holds whole, at most nMaxMessages messages with
// data, and compares what it passed with the reference: whole records that can be read,
// ending where the walk ended. Returns false when the walk passed nothing.
bool ExpectWalk(CLogFile& log, const CLogReference& reference, std::size_t nMaxMessages,
                std::vector<std::uint64_t>& starts) {
    const std::uint64_t nPosition = log.GetPosition();
    std::size_t nMessages = 0;
    const std::size_t nBytes = log.ReadBufferedRecords(SIZE_MAX, nMaxMessages, nMessages);
    if (log.GetPosition() != nPosition + nBytes) {
        Fail("a walk of " + std::to_string(nBytes) + " bytes moved the position to " +
             std::to_string(log.GetPosition()) + At(nPosition));
    }
    if (nMessages > nMaxMessages) {
        Fail("a walk passed " + std::to_string(nMessages) + " messages, more than " +
             std::to_string(nMaxMessages) + At(nPosition));
    }
    std::uint64_t nAt = nPosition;
    std::size_t nExpectedMessages = 0;
    while (nAt < nPosition + nBytes) {
        const CLogReferenceRecord expected = reference.ReadAt(nAt);
        if (expected.bError) {
            Fail("a walk passed a record that cannot be read" + At(nAt));
        }
        starts.push_back(nAt);
        nExpectedMessages += expected.nRecordType == 1 && expected.nDataLength > 0 ? 1 : 0;
        nAt += expected.nSize;
    }
    if (nAt != nPosition + nBytes) {
        Fail("a walk ended inside a record" + At(nPosition));
    }
    if (nMessages != nExpectedMessages) {
        Fail("a walk counted " + std::to_string(nMessages) + " messages with data instead of " +
             std::to_string(nExpectedMessages) + At(nPosition));
    }
    return nBytes > 0;
}

// Every record from byte 4 on, as the conversion reads them: one by one; or, with
// nWalkMessages, those the buffer holds whole, walked over in runs of at most that many
// messages with data (SIZE_MAX: read from the buffer one by one), and the next one read alone;
// returns their start positions.
std::vector<std::uint64_t> ReadAll(CLogFile& log, const CLogReference& reference,
                                   std::size_t nWalkMessages) {
    std::vector<std::uint64_t> starts;
    while (log.GetPosition() < log.GetEndPosition()) {
        if (nWalkMessages == SIZE_MAX) {
            const std::uint64_t nPosition = log.GetPosition();
            if (ExpectBufferedRecord(log, reference)) {
                starts.push_back(nPosition);
                continue;
            }
        } else if (nWalkMessages > 0 && ExpectWalk(log, reference, nWalkMessages, starts)) {
            continue;
        }
        const std::uint64_t nPosition = log.GetPosition();
        ExpectRecord(log, reference);
        if (log.GetPosition() == nPosition) {
            // A read error: it stays one.
            ExpectRecord(log, reference);
            break;
        }
        starts.push_back(nPosition);
    }
    return starts;
}

void CheckFile(const std::string& strFile, bool bReadAhead, std::size_t nWalkMessages) {
    CMemoryFile file;
    file.Write(strFile);
    const CLogReference reference(strFile);
    CLogFile log;
    if (!ExpectOpen(log, file, reference)) {
        return;
    }
    ExpectInformation(log, reference);
    // As a conversion reads: from byte 4 to the end, the next block read meanwhile.
    log.SetReadAhead(bReadAhead);
    const std::uint64_t nEnd = log.GetEndPosition();
    std::vector<std::uint64_t> starts = ReadAll(log, reference, nWalkMessages);

    // The end: nothing more to read.
    ExpectSeek(log, 0, LOG_SEEK_END, nEnd, nEnd);
    ExpectRecord(log, reference);
    ExpectSeek(log, -1 - static_cast<std::int64_t>(nEnd), LOG_SEEK_END, nEnd, nEnd);
    ExpectSeek(log, INT64_MAX, LOG_SEEK_CURRENT, log.GetPosition(), nEnd);
    // Back over each record from its end, in reverse order, and read it again.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        ExpectSeek(log, static_cast<std::int64_t>(*it), LOG_SEEK_BEGIN, 0, nEnd);
        ExpectRecord(log, reference);
        const std::int64_t nBack =
            static_cast<std::int64_t>(*it) - static_cast<std::int64_t>(log.GetPosition());
        ExpectSeek(log, nBack, LOG_SEEK_CURRENT, log.GetPosition(), nEnd);
        ExpectRecord(log, reference);
    }
    // Anywhere at all, the signature and positions inside records included.
    std::vector<std::uint64_t> positions = {0, 1, 2, 3, nEnd / 2, nEnd - 1, nEnd + 7};
    for (std::size_t i = 1; i <= 8 && i <= strFile.size(); ++i) {
        positions.push_back(static_cast<unsigned char>(strFile[strFile.size() - i]) * nEnd / 255);
    }
    for (std::uint64_t nPosition : positions) {
        ExpectSeek(log, static_cast<std::int64_t>(nPosition), LOG_SEEK_BEGIN, 0, nEnd);
        ExpectRecord(log, reference);
    }
    ExpectSeek(log, INT64_MAX, LOG_SEEK_BEGIN, 0, nEnd);
    ExpectRecord(log, reference);
    log.Close();
    if (log.GetHandle() != -1) {
        Fail("a closed log keeps its handle");
    }
}

void PutRecordHeader(std::string& strFile, std::size_t nAt, std::size_t nRecord) {
    const std::uint32_t header[4] = {7, 0, 0, static_cast<std::uint32_t>(nRecord - 16)};
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) {
            strFile[nAt + 4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(b)] =
                static_cast<char>(header[i] >> (8 * b));
        }
    }
}

// The input behind two large records of a reserved type, about two buffers long, so that
// the reader reads the rest of the file ahead while it reads the second of them. The second
// is sized so that the buffer ends inside the input's records, or so that it alone is
// larger than the buffer.
std::string WithLeadingRecords(const std::string& strInput) {
    std::uint32_t nHash = 2166136261u;
    for (unsigned char c : strInput) {
        nHash = (nHash ^ c) * 16777619u;
    }
    const std::size_t nRecords = strInput.size() - 4;
    const std::size_t nSplit = nHash % (nRecords + 1);
    const std::size_t nFirst = kReaderBuffer - 1000;
    const std::size_t nSecond = (nHash >> 31)
                                    ? kReaderBuffer + 16 + nSplit
                                    : kReaderBuffer - std::min(nSplit, kReaderBuffer - 16);
    std::string strFile(4 + nFirst + nSecond + nRecords, '\0');
    std::memcpy(strFile.data(), strInput.data(), 4);
    PutRecordHeader(strFile, 4, nFirst);
    PutRecordHeader(strFile, 4 + nFirst, nSecond);
    std::memcpy(strFile.data() + 4 + nFirst + nSecond, strInput.data() + 4, nRecords);
    return strFile;
}

}  // namespace

std::string CheckLogReader(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
        // Read one by one; walked over in runs of a few messages; read from the buffer one
        // by one where it can.
        for (std::size_t nWalkMessages : {std::size_t{0}, 1 + nSize % 5, SIZE_MAX}) {
            CheckFile(strInput, false, nWalkMessages);
            if (CLogReference(strInput).HasSignature()) {
                CheckFile(WithLeadingRecords(strInput), true, nWalkMessages);
            }
        }
    });
}
