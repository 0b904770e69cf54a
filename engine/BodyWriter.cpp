#include "engine/BodyWriter.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/RowFormatter.h"
#include "platform/OrderedWorkQueue.h"
#include "platform/ThreadBudget.h"

namespace {

constexpr std::size_t kChunkBytes = 256 << 10;
constexpr unsigned kMaxHelpers = 6;

// Whole encoded rows and their CSV lines, with the formatter that makes them: a chunk is
// formatted by one helper at a time.
struct CChunk {
    explicit CChunk(const CColumnPlan& plan) : formatter(plan) {}
    CRowFormatter formatter;
    std::string strRows;
    std::string strText;
};

// Helpers only pay for large bodies; the process's budget says how many there may be.
unsigned WantedHelpers(const CRowSpool& rows) {
    return rows.GetByteCount() < 4 * kChunkBytes ? 0 : kMaxHelpers;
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
    const unsigned nWanted = WantedHelpers(rows);
    if (nWanted == 0) {
        WriteOnThisThread(rows, nCells, plan, output, pWritten);
        return;
    }
    // Chunks go out in the order they were read: this thread reads ahead while the helpers
    // format, and writes each chunk once it and all before it are done. (The queue's chunks
    // outlive its helpers, which may still hold one when an error ends the writing.)
    COrderedWorkQueue<std::unique_ptr<CChunk>> formatters(
        [nCells](std::unique_ptr<CChunk>& pChunk) {
            pChunk->strText.clear();
            pChunk->formatter.AppendChunk(pChunk->strRows, nCells, pChunk->strText);
        },
        CThreadBudget::ForProcess(), nWanted, nWanted + 2);
    const unsigned nHelpers = formatters.GetThreadCount();
    if (nHelpers == 0) {
        WriteOnThisThread(rows, nCells, plan, output, pWritten);
        return;
    }
    // Two chunks more than there are helpers: one being read, one being written.
    const std::size_t nMaxInFlight = nHelpers + 2;
    std::vector<std::unique_ptr<CChunk>> free;
    bool bMore = true;
    for (;;) {
        while (bMore && formatters.GetInFlight() < nMaxInFlight) {
            std::unique_ptr<CChunk> pChunk;
            if (free.empty()) {
                pChunk = std::make_unique<CChunk>(plan);
            } else {
                pChunk = std::move(free.back());
                free.pop_back();
            }
            bMore = rows.NextChunk(pChunk->strRows, kChunkBytes);
            if (!bMore) {
                break;
            }
            formatters.Submit(std::move(pChunk));
        }
        if (formatters.IsEmpty()) {
            return;
        }
        std::unique_ptr<CChunk> pChunk = formatters.TakeNext();
        output.WriteRaw(pChunk->strText);
        CountWritten(pWritten, pChunk->strRows.size());
        free.push_back(std::move(pChunk));
    }
}
