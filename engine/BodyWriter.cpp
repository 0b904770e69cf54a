#include "engine/BodyWriter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/RowFormatter.h"
#include "platform/UsableCores.h"

namespace {

constexpr std::size_t kChunkBytes = 256 << 10;
constexpr unsigned kMaxHelpers = 6;

struct CChunk {
    std::string strRows;  // whole encoded rows
    std::string strText;  // their CSV lines
    bool bReady = false;
    std::exception_ptr pError;
};

// Helper threads that format chunks handed to them, each chunk on its own.
class CChunkFormatters {
  public:
    // Starts up to nHelpers threads: fewer when no more can be started.
    CChunkFormatters(unsigned nHelpers, std::size_t nCells, const CColumnPlan& plan) {
        m_threads.reserve(nHelpers);
        for (unsigned i = 0; i < nHelpers; ++i) {
            try {
                m_threads.emplace_back([this, nCells, &plan] { Run(nCells, plan); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    std::size_t GetHelperCount() const { return m_threads.size(); }
    ~CChunkFormatters() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

    void Submit(CChunk* pChunk) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pChunk->bReady = false;
            pChunk->pError = nullptr;
            m_pending.push_back(pChunk);
        }
        m_work.notify_one();
    }

    void WaitFor(CChunk* pChunk) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [pChunk] { return pChunk->bReady; });
    }

  private:
    void Run(std::size_t nCells, const CColumnPlan& plan) {
        CRowFormatter formatter(plan);
        for (;;) {
            CChunk* pChunk = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [this] { return m_bStop || !m_pending.empty(); });
                if (m_pending.empty()) {
                    return;
                }
                pChunk = m_pending.front();
                m_pending.pop_front();
            }
            std::exception_ptr pError;
            try {
                pChunk->strText.clear();
                formatter.AppendChunk(pChunk->strRows, nCells, pChunk->strText);
            } catch (...) {
                pError = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                pChunk->pError = pError;
                pChunk->bReady = true;
            }
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<CChunk*> m_pending;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
};

unsigned HelperCount(const CRowSpool& rows) {
    if (rows.GetByteCount() < 4 * kChunkBytes) {
        return 0;
    }
    unsigned nCores = GetUsableCores();
    return nCores <= 1 ? 0 : std::min(nCores - 1, kMaxHelpers);
}

void CountWritten(std::atomic<std::uint64_t>* pWritten, std::size_t nBytes) {
    if (pWritten) {
        pWritten->fetch_add(nBytes, std::memory_order_relaxed);
    }
}

void WriteOnThisThread(CRowSpool& rows, std::size_t nCells, const CColumnPlan& plan,
                       CTextOutputFile& output, std::atomic<std::uint64_t>* pWritten) {
    CRowFormatter formatter(plan);
    std::string strRows;
    std::string strText;
    while (rows.NextChunk(strRows, kChunkBytes)) {
        strText.clear();
        formatter.AppendChunk(strRows, nCells, strText);
        output.WriteRaw(strText);
        CountWritten(pWritten, strRows.size());
    }
}

}  // namespace

void WriteSpooledRows(CRowSpool& rows, std::size_t nCells, const CColumnPlan& plan,
                      CTextOutputFile& output, std::atomic<std::uint64_t>* pWritten) {
    // The last reading: the temporary file's space goes back to the disk as the CSV grows.
    rows.Rewind(true);
    const unsigned nWanted = HelperCount(rows);
    if (nWanted == 0) {
        WriteOnThisThread(rows, nCells, plan, output, pWritten);
        return;
    }
    // Chunks go out in the order they were read: this thread reads ahead while the helpers
    // format, and writes each chunk once it and all before it are done. (The chunks outlive
    // the helpers, which may still hold one when an error ends the writing.)
    std::vector<std::unique_ptr<CChunk>> chunks;
    std::vector<CChunk*> free;
    for (unsigned i = 0; i < nWanted + 2; ++i) {
        chunks.push_back(std::make_unique<CChunk>());
        free.push_back(chunks.back().get());
    }
    std::deque<CChunk*> inFlight;
    CChunkFormatters formatters(nWanted, nCells, plan);
    if (formatters.GetHelperCount() == 0) {
        WriteOnThisThread(rows, nCells, plan, output, pWritten);
        return;
    }
    // Two chunks more than there are helpers: one being read, one being written.
    free.resize(formatters.GetHelperCount() + 2);
    bool bMore = true;
    for (;;) {
        while (bMore && !free.empty()) {
            CChunk* pChunk = free.back();
            bMore = rows.NextChunk(pChunk->strRows, kChunkBytes);
            if (!bMore) {
                break;
            }
            free.pop_back();
            inFlight.push_back(pChunk);
            formatters.Submit(pChunk);
        }
        if (inFlight.empty()) {
            return;
        }
        CChunk* pChunk = inFlight.front();
        inFlight.pop_front();
        formatters.WaitFor(pChunk);
        if (pChunk->pError) {
            std::rethrow_exception(pChunk->pError);
        }
        output.WriteRaw(pChunk->strText);
        CountWritten(pWritten, pChunk->strRows.size());
        free.push_back(pChunk);
    }
}
