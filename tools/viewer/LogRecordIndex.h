// The index of a log's records, built on a thread of its own so that the viewer shows the
// first records at once and stays responsive however long the log is. It keeps the byte
// position of every kCheckpointStride-th record only; a record is reached by seeking to the
// checkpoint before it and reading forward.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLogRecordIndex {
  public:
    static constexpr std::uint64_t kCheckpointStride = 64;

    CLogRecordIndex() = default;
    ~CLogRecordIndex();
    CLogRecordIndex(const CLogRecordIndex&) = delete;
    CLogRecordIndex& operator=(const CLogRecordIndex&) = delete;

    // Opens the log and starts indexing it. False when it cannot be opened, with the reason.
    bool Start(const std::string& strPath, std::string& strError);
    // Stops indexing and forgets the log.
    void Stop();

    // The number of records indexed so far; it only grows until the scan ends.
    std::uint64_t GetRecordCount() const { return m_nRecordCount.load(std::memory_order_acquire); }
    // True once the scan has reached the end of the log, a damaged record or a stop.
    bool IsFinished() const { return m_bFinished.load(std::memory_order_acquire); }
    // Why the scan ended before the end of the log; empty when it did not.
    std::string GetError() const;
    // Bytes of the log scanned so far, and the end of its records.
    std::uint64_t GetScannedBytes() const { return m_nScanned.load(std::memory_order_relaxed); }
    std::uint64_t GetEndPosition() const { return m_nEnd.load(std::memory_order_relaxed); }

    // The record at or before nRecord that starts a stride, and its byte position. nRecord
    // must be below GetRecordCount().
    void GetCheckpoint(std::uint64_t nRecord, std::uint64_t& nFirstRecord,
                       std::uint64_t& nPosition) const;

  private:
    void Scan(std::string strPath);

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFinished{true};
    std::atomic<std::uint64_t> m_nRecordCount{0};
    std::atomic<std::uint64_t> m_nScanned{0};
    std::atomic<std::uint64_t> m_nEnd{0};
    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_checkpoints;  // positions of records 0, STRIDE, 2 x STRIDE...
    std::string m_strError;
};
