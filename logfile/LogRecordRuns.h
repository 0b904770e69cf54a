// Runs of a log's records in the blocks the log file lends out (CLogFile::GetBlock), noted
// while the file is read and read back as messages later, on another thread too: the records
// stay where the file read them, with no copy. Only records the file has read whole and
// found sound are noted, so reading them back checks nothing again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "logfile/LogBlockPool.h"
#include "logfile/LogFile.h"
#include "logfile/LogFormat.h"
#include "logfile/LogMessage.h"

class CLogRecordRuns {
    // Records back to back in one block, from nBegin to nEnd.
    struct CRun {
        CLogBlock pBlock;
        std::uint64_t nBlockNumber = 0;
        std::size_t nBegin = 0;
        std::size_t nEnd = 0;
    };

  public:
    void Clear() {
        m_runs.clear();
        m_nMessages = 0;
    }
    bool IsEmpty() const { return m_runs.empty(); }
    // The records noted that are messages with data (those read back).
    std::size_t GetMessageCount() const { return m_nMessages; }

    // Notes the record that the file has just read into message.
    void AddLastRecord(const CLogFile& log, const CLogMessage& message) {
        const std::size_t nData =
            message.m_nDataLength > 0 ? static_cast<std::size_t>(message.m_nDataLength) : 0;
        AddLastBytes(log, kLogRecordHeaderSize + nData);
        if (IsMessageWithData(message.m_nRecordType, message.m_nDataLength)) {
            ++m_nMessages;
        }
    }
    // Notes the records that the file has just moved past with ReadBufferedRecords: nBytes
    // of records, nMessages of them messages with data.
    void AddLastRecords(const CLogFile& log, std::size_t nBytes, std::size_t nMessages) {
        AddLastBytes(log, nBytes);
        m_nMessages += nMessages;
    }

    // Reads the noted messages with data back in order, as CLogFile::ReadMessage gave them;
    // each one's data stays valid as long as the runs are not cleared.
    class CReader {
      public:
        explicit CReader(const CLogRecordRuns& runs) : m_runs(runs.m_runs) { EnterRun(); }
        bool Next(CLogMessage& message) {
            for (;;) {
                if (m_p == m_pEnd) {
                    if (++m_nRun >= m_runs.size()) {
                        return false;
                    }
                    EnterRun();
                    continue;
                }
                const std::uint8_t* pHeader = m_p;
                message = ParseRecordHeader(pHeader);
                m_p += kLogRecordHeaderSize;
                if (message.m_nDataLength > 0) {
                    m_p += static_cast<std::size_t>(message.m_nDataLength);
                }
                if (IsMessageWithData(message.m_nRecordType, message.m_nDataLength)) {
                    message.m_pData = pHeader + kLogRecordHeaderSize;
                    return true;
                }
            }
        }

      private:
        void EnterRun() {
            if (m_nRun < m_runs.size()) {
                const CRun& run = m_runs[m_nRun];
                m_p = run.pBlock->data() + run.nBegin;
                m_pEnd = run.pBlock->data() + run.nEnd;
            }
        }

        const std::vector<CRun>& m_runs;
        std::size_t m_nRun = 0;
        const std::uint8_t* m_p = nullptr;
        const std::uint8_t* m_pEnd = nullptr;
    };

  private:
    void AddLastBytes(const CLogFile& log, std::size_t nBytes) {
        const std::size_t nEnd = log.GetBlockOffset();
        const std::size_t nBegin = nEnd - nBytes;
        if (m_runs.empty() || m_runs.back().nBlockNumber != log.GetBlockNumber() ||
            m_runs.back().nEnd != nBegin) {
            m_runs.push_back(CRun{log.GetBlock(), log.GetBlockNumber(), nBegin, nEnd});
        } else {
            m_runs.back().nEnd = nEnd;
        }
    }

    std::vector<CRun> m_runs;
    std::size_t m_nMessages = 0;
};
