/*
 * Scans a log on a worker thread and notes the byte position of each record that starts a stride,
 * while other threads read the progress. Start launches Scan, and Stop ends it and clears the
 * results. Counters and flags are atomics; the checkpoints and the error text are shared under
 * m_mutex. Start and Stop touch m_thread without a lock, so they belong to one controlling thread.
 */
#include "tools/viewer/LogRecordIndex.h"

#include "logfile/LogFile.h"

namespace {

// How many records the scan reads between publishing its count.
constexpr std::uint64_t kPublishEvery = 4096;

}  // namespace

// A std::thread destroyed while joinable terminates the process, so the scan is joined first.
CLogRecordIndex::~CLogRecordIndex() {
    Stop();
}

bool CLogRecordIndex::Start(const std::string& strPath, std::string& strError) {
    Stop();
    // Open once here to report a bad file at once; the scan opens its own copy.
    CLogFile file;
    if (!file.Open(strPath)) {
        strError = file.GetErrorText();
        return false;
    }
    m_nEnd.store(file.GetEndPosition(), std::memory_order_relaxed);
    file.Close();
    m_bStop.store(false);
    // Cleared before the thread exists; done afterwards, it could overwrite the true of a very
    // short scan and leave the index unfinished for good.
    m_bFinished.store(false, std::memory_order_release);
    m_thread = std::thread(&CLogRecordIndex::Scan, this, strPath);
    return true;
}

void CLogRecordIndex::Stop() {
    m_bStop.store(true);
    if (m_thread.joinable()) {
        // The join comes before the clearing, or the old scan could still add checkpoints to the
        // emptied list.
        m_thread.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_checkpoints.clear();
    m_strError.clear();
    m_nRecordCount.store(0, std::memory_order_release);
    m_nScanned.store(0, std::memory_order_relaxed);
    m_nEnd.store(0, std::memory_order_relaxed);
    m_bFinished.store(true, std::memory_order_release);
}

std::string CLogRecordIndex::GetError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strError;
}

void CLogRecordIndex::GetCheckpoint(std::uint64_t nRecord, std::uint64_t& nFirstRecord,
                                    std::uint64_t& nPosition) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Record 200 has checkpoint 200 / 64 = 3, which starts at record 192.
    const std::uint64_t nCheckpoint = nRecord / kCheckpointStride;
    nFirstRecord = nCheckpoint * kCheckpointStride;
    nPosition = nCheckpoint < m_checkpoints.size() ? m_checkpoints[nCheckpoint] : 0;
}

void CLogRecordIndex::Scan(std::string strPath) {
    CLogFile file;
    std::string strError;
    std::uint64_t nCount = 0;
    if (!file.Open(strPath)) {
        strError = file.GetErrorText();
    } else {
        const std::uint64_t nEnd = file.GetEndPosition();
        CLogMessage message;
        while (!m_bStop.load(std::memory_order_relaxed)) {
            // Taken before the read, which moves the position on to the next record.
            const std::uint64_t nPosition = file.GetPosition();
            if (nPosition >= nEnd) {
                break;
            }
            try {
                file.ReadMessage(message);
            } catch (const CLogReadError& error) {
                strError = error.what();
                break;
            }
            // Reached only after a successful read, so no checkpoint points at a damaged record.
            // It is stored before the count that covers it is published.
            if (nCount % kCheckpointStride == 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_checkpoints.push_back(nPosition);
            }
            ++nCount;
            if (nCount % kPublishEvery == 0) {
                m_nRecordCount.store(nCount, std::memory_order_release);
                m_nScanned.store(file.GetPosition(), std::memory_order_relaxed);
            }
        }
        m_nScanned.store(file.GetPosition(), std::memory_order_relaxed);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strError = strError;
    }
    m_nRecordCount.store(nCount, std::memory_order_release);
    // Stored last, so that a reader who sees true also sees the final count and error. A log of
    // 10000 records publishes 4096, 8192 and then 10000.
    m_bFinished.store(true, std::memory_order_release);
}
