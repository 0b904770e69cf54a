// An open log file: its log information, its byte positions, and buffered reading of one
// record at a time (one system call per buffer refill, not per record).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logfile/LogBlockPool.h"
#include "logfile/LogCreationTime.h"
#include "logfile/LogFormat.h"
#include "logfile/LogMessage.h"
#include "logfile/LogReadAhead.h"
#include "logfile/LogReadError.h"

enum LogSeekOrigin { LOG_SEEK_BEGIN, LOG_SEEK_CURRENT, LOG_SEEK_END };

class CLogFile {
  public:
    CLogFile();
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens the log at the full path (the three further arguments are unused and 0). Returns
    // non-zero on success. Fails on a missing or unreadable file and on a file that does not
    // start with the signature; GetErrorText then tells why. On success the position is 4
    // and the log information (when the first record carries it) has been read.
    int Open(const std::string& strPath, int nReserved1 = 0, int nReserved2 = 0,
             int nReserved3 = 0);
    void Close();
    const std::string& GetErrorText() const { return m_strError; }

    // The file descriptor, -1 while closed.
    int GetHandle() const { return m_nFd; }
    // The log's file name without its folder, and the path it was opened with.
    std::string GetFileName() const;
    const std::string& GetFilePath() const { return m_strPath; }

    // The end position of the log's records: the file's length when it was opened.
    std::uint64_t GetEndPosition() const { return m_nEndPosition; }
    // The byte position of the next record to read.
    std::uint64_t GetPosition() const { return m_nPosition; }
    // Moves the read position; returns the new position. Throws CLogReadError for a
    // position before the start of the file.
    std::uint64_t Seek(std::int64_t nOffset, LogSeekOrigin nOrigin);

    const std::string& GetHeaderText() const { return m_strHeaderText; }
    const std::string& GetUeVersion() const { return m_strUeVersion; }
    const CLogCreationTime& GetCreationTime() const { return m_creationTime; }

    // While on, the next part of the file is read on a thread of its own while records are
    // read one after the other (a pass over the whole log). Off after Open, and off again
    // when no thread can be started for it.
    void SetReadAhead(bool bOn);

    // Reads the record at the current position and moves past it. The message's data points
    // into this object's buffer until the next read, seek or close. Throws CLogReadError for
    // a header or data cut short by the end of the file, a data length above 16 MiB, or a
    // failed read; the position then stays at the start of that record.
    void ReadMessage(CLogMessage& message);
    // Reads the record at the current position as ReadMessage does, when the buffer holds it
    // whole and ReadMessage would take it; false, with nothing read, otherwise (ReadMessage
    // then reads it: the file on, or what is wrong with it).
    [[gnu::always_inline]] bool ReadBufferedMessage(CLogMessage& message) {
        const std::size_t nHave = GetBufferedBytes();
        if (nHave == 0) {
            return false;
        }
        const std::uint8_t* pHeader = m_pBuffer->data() + m_nNext;
        const std::size_t nSize = WholeRecordSize(pHeader, nHave);
        if (nSize == 0) {
            return false;
        }
        message = ParseRecordHeader(pHeader);
        message.m_pData = nSize > kLogRecordHeaderSize ? pHeader + kLogRecordHeaderSize : nullptr;
        m_nNext += nSize;
        m_nPosition += nSize;
        return true;
    }
    // Moves past the records that lie whole in the buffer from the current position, as
    // ReadMessage would read them one after the other but without reading the file: at most
    // nMaxMessages messages with data and the records up to the one that reaches nMaxBytes.
    // Stops before a record that does not lie whole in the buffer or that ReadMessage would
    // refuse; ReadMessage reads that one (reading the file on, or telling what is wrong).
    // The records moved past lie in the current block (GetBlock) and end at GetBlockOffset.
    // Returns the bytes moved past; nMessages: how many of the records are messages with data.
    std::size_t ReadBufferedRecords(std::size_t nMaxBytes, std::size_t nMaxMessages,
                                    std::size_t& nMessages);

    // The block of memory the records read last lie in, for a holder that reads them later,
    // on another thread too: the block keeps its bytes while it is held, since this file never
    // changes a block's bytes before the next record to read, and reads on into other blocks.
    // Its number changes whenever the records read next lie in another block; the offset is
    // where the next record to read (the end of the last one read) lies in it.
    const CLogBlock& GetBlock() const { return m_pBuffer; }
    std::uint64_t GetBlockNumber() const { return m_nBlockNumber; }
    std::size_t GetBlockOffset() const { return m_nNext; }

  private:
    // The bytes from the current position that the buffer holds, up to the end position.
    std::size_t GetBufferedBytes() const {
        if (m_nFd < 0 || m_nPosition >= m_nEndPosition) {
            return 0;
        }
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(m_nValid - m_nNext, m_nEndPosition - m_nPosition));
    }
    bool Fill(std::size_t nNeeded);
    bool FillFromReadAhead(std::size_t nNeeded, std::size_t nHave, std::uint64_t nFilePosition);
    void RequestReadAhead(std::uint64_t nFilePosition);
    void UseBlock(CLogBlock pBlock);
    void ReadLogInformation();

    int m_nFd = -1;
    std::string m_strPath;
    std::string m_strError;
    std::uint64_t m_nEndPosition = 0;
    std::uint64_t m_nPosition = 0;  // file position of the buffer's byte m_nNext
    std::shared_ptr<CLogBlockPool> m_pPool = std::make_shared<CLogBlockPool>();
    CLogBlock m_pBuffer;
    std::uint64_t m_nBlockNumber = 0;
    std::size_t m_nStart = 0;  // first byte of the buffer that holds file data
    std::size_t m_nNext = 0;   // first unread byte in the buffer
    std::size_t m_nValid = 0;  // bytes of the buffer that hold file data
    std::string m_strHeaderText;
    std::string m_strUeVersion;
    CLogCreationTime m_creationTime;
    bool m_bReadAhead = false;
    std::unique_ptr<CLogReadAhead> m_pReadAhead;
};
