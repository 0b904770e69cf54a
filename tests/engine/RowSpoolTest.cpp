// Finished rows survive the trip through memory and the temporary file unchanged, also when
// the file fails or memory runs out: then the spool says so, and what it gives back is the
// rows in order with none doubled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/BodyWriter.h"
#include "engine/RowFormatter.h"
#include "engine/RowSpool.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FaultySpillFiles.h"
#include "tests/support/TempDir.h"

namespace {

CExportRow MakeRow(int i) {
    CExportRow row;
    row.Reset(4);
    row.SetValue(0, std::to_string(i));
    if (i % 3 == 0) {
        row.SetValue(1, std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
    if (i % 5 == 0) {
        row.MarkUsed(3);
        for (int k = 0; k < 1 + i % 4; ++k) {
            row.m_cells[3].AppendSubCell("s" + std::to_string(k) + std::string("\0z", 2));
        }
    }
    return row;
}

void ExpectSame(const CRowView& view, const CExportRow& row, int i) {
    CRowView expected;
    expected.SetFromRow(row);
    for (std::size_t nCell = 0; nCell < row.m_cells.size(); ++nCell) {
        ASSERT_EQ(view.GetValue(nCell), expected.GetValue(nCell)) << "row " << i;
        ASSERT_EQ(view.GetSubCellCount(nCell), expected.GetSubCellCount(nCell)) << "row " << i;
        for (std::uint32_t k = 0; k < view.GetSubCellCount(nCell); ++k) {
            ASSERT_EQ(view.GetSubCell(nCell, k), expected.GetSubCell(nCell, k)) << "row " << i;
        }
    }
}

void RoundTrip(CRowSpool& spool, int nRows) {
    for (int i = 0; i < nRows; ++i) {
        spool.Append(MakeRow(i));
    }
    EXPECT_EQ(spool.GetRowCount(), static_cast<std::uint64_t>(nRows));
    CRowView view;
    spool.Rewind();
    for (int i = 0; i < nRows; ++i) {
        ASSERT_TRUE(spool.NextRow(4, view)) << "row " << i;
        ExpectSame(view, MakeRow(i), i);
    }
    EXPECT_FALSE(spool.NextRow(4, view));
}

TEST(RowSpool, RowsInMemory) {
    CRowSpool spool;
    RoundTrip(spool, 1000);
}

TEST(RowSpool, RowsThroughTheTemporaryFile) {
    CTempDir dir;
    CRowSpool spool(4096);  // spills every few dozen rows
    spool.SetSpillFolder(dir.Path());
    RoundTrip(spool, 20000);
}

TEST(RowSpool, RowsStayInMemoryWhenNoTemporaryFileCanBeMade) {
    const char* pOld = std::getenv("TMPDIR");
    std::string strOld = pOld ? pOld : "";
    ::setenv("TMPDIR", "/nonexistent-folder", 1);
    CRowSpool spool(4096);
    spool.SetSpillFolder("/nonexistent-folder/too");
    RoundTrip(spool, 5000);
    if (pOld) {
        ::setenv("TMPDIR", strOld.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST(RowSpool, ClearStartsAgain) {
    CTempDir dir;
    CRowSpool spool(1024);
    spool.SetSpillFolder(dir.Path());
    RoundTrip(spool, 3000);
    spool.Clear();
    RoundTrip(spool, 10);
}

// Large bodies are formatted in chunks by helper threads; the lines must be those that one
// pass over the rows gives, in the same order.
TEST(RowSpool, ChunkedWritingGivesTheRowsInOrder) {
    CTempDir dir;
    CExportParamList params;
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "Value", 0, 1));
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "Text", 0, 1));
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "List", 0, 1));
    CExportRowLayout layout;
    layout.Build("Message Index", params);
    CColumnPlan plan;
    plan.Build({"Message Index", "Value", "Text", "List1", "List2", "List3", "List4"}, layout);

    CRowSpool spool(1 << 20);
    spool.SetSpillFolder(dir.Path());
    const int nRows = 200000;
    for (int i = 0; i < nRows; ++i) {
        spool.Append(MakeRow(i));
    }
    ASSERT_GT(spool.GetByteCount(), 4u << 20);

    std::string strExpected;
    CRowFormatter formatter(plan);
    CRowView view;
    spool.Rewind();
    while (spool.NextRow(4, view)) {
        formatter.AppendRow(view, strExpected);
    }

    CTextOutputFile output;
    ASSERT_TRUE(output.Open(dir.File("body.csv")));
    // The count of written bytes (the job's progress while it writes) reaches the total.
    std::atomic<std::uint64_t> nWritten{0};
    WriteSpooledRows(spool, 4, plan, output, &nWritten);
    ASSERT_TRUE(output.Close());
    EXPECT_TRUE(ReadFileBytes(dir.File("body.csv")) == strExpected);
    EXPECT_EQ(nWritten.load(), spool.GetByteCount());
}

// Appends rows from 0 on until nRows are in or the spool is full (where the conversion stops);
// returns how many are in.
int AppendUntilFull(CRowSpool& spool, int nRows) {
    int i = 0;
    for (; i < nRows && !spool.IsFull(); ++i) {
        spool.Append(MakeRow(i));
    }
    return i;
}

// Reads the rows back, checking each against the row appended in its place; returns how many
// came back, and whether reading ended with an error.
int ReadBack(CRowSpool& spool, bool& bError) {
    CRowView view;
    int i = 0;
    bError = false;
    spool.Rewind();
    try {
        while (spool.NextRow(4, view)) {
            ExpectSame(view, MakeRow(i), i);
            ++i;
        }
    } catch (const std::runtime_error&) {
        bError = true;
    }
    return i;
}

TEST(RowSpool, RowsThatTheFileCannotTakeAreKeptInMemoryUpToTheBound) {
    const struct {
        const char* pName;
        std::function<void(CFaultySpillFiles&)> fault;
    } kFaults[] = {
        {"disk full at once", [](CFaultySpillFiles& f) { f.m_nWriteBudget = 0; }},
        {"disk full midway", [](CFaultySpillFiles& f) { f.m_nWriteBudget = 50000; }},
        {"I/O error midway",
         [](CFaultySpillFiles& f) { f.m_nWriteBudget = 30001, f.m_nWriteErrno = EIO; }},
        {"file size limit",
         [](CFaultySpillFiles& f) { f.m_nWriteBudget = 20000, f.m_nWriteErrno = EFBIG; }},
        {"no temporary file", [](CFaultySpillFiles& f) { f.m_bFailCreate = true; }},
    };
    for (const auto& [pName, fault] : kFaults) {
        SCOPED_TRACE(pName);
        CTempDir dir;
        for (std::uint64_t nBound : {std::uint64_t{64} << 10, CRowSpool::kDefaultMemoryBound}) {
            CFaultySpillFiles files;
            fault(files);
            CRowSpool spool(4096, nBound);
            spool.SetFileLayer(files);
            spool.SetSpillFolder(dir.Path());
            const int nAppended = AppendUntilFull(spool, 20000);
            if (nBound == CRowSpool::kDefaultMemoryBound) {
                EXPECT_EQ(nAppended, 20000);
                EXPECT_FALSE(spool.IsFull());
            } else {
                // About 460 kB of rows: the bound is reached long before the last.
                EXPECT_TRUE(spool.IsFull());
                EXPECT_LT(nAppended, 20000);
            }
            bool bError = false;
            EXPECT_EQ(ReadBack(spool, bError), nAppended);
            EXPECT_FALSE(bError);
        }
    }
}

TEST(RowSpool, ShortAndInterruptedWritesAndReadsLoseNothing) {
    CTempDir dir;
    CFaultySpillFiles files;
    files.m_nMaxWrite = 7;
    files.m_bInterrupt = true;
    CRowSpool spool(4096, 1);  // any row kept in memory would make it full
    spool.SetFileLayer(files);
    spool.SetSpillFolder(dir.Path());
    EXPECT_EQ(AppendUntilFull(spool, 3000), 3000);
    EXPECT_FALSE(spool.IsFull());
    bool bError = false;
    EXPECT_EQ(ReadBack(spool, bError), 3000);
    EXPECT_FALSE(bError);
    EXPECT_EQ(files.m_nFailedWrites.load(), 0);
}

TEST(RowSpool, MemoryRunningOutDropsTheLaterRowsAndReadingBackSaysSo) {
    CTempDir dir;
    CFaultySpillFiles files;
    files.m_nWriteBudget = 10000;
    files.m_nKeepsAllowed = 2;
    CRowSpool spool(4096);
    spool.SetFileLayer(files);
    spool.SetSpillFolder(dir.Path());
    const int nAppended = AppendUntilFull(spool, 20000);
    EXPECT_TRUE(spool.IsFull());
    bool bError = false;
    const int nRead = ReadBack(spool, bError);
    // The rows before the first that could not be kept, each once, in order; then the error.
    EXPECT_TRUE(bError);
    EXPECT_GT(nRead, 0);
    EXPECT_LT(nRead, nAppended);
}

TEST(RowSpool, AFailedReadBackIsAnError) {
    CTempDir dir;
    CFaultySpillFiles files;
    files.m_nReadErrno = EIO;
    CRowSpool spool(4096);
    spool.SetFileLayer(files);
    spool.SetSpillFolder(dir.Path());
    AppendUntilFull(spool, 3000);
    bool bError = false;
    EXPECT_EQ(ReadBack(spool, bError), 0);
    EXPECT_TRUE(bError);
}

// The body is the last reading: the temporary file gives its disk space back as the body is
// written, so that a disk with room for the CSV but not for both does not fill up.
TEST(RowSpool, WritingTheBodyGivesTheTemporaryFilesSpaceBack) {
    CTempDir dir;
    CFaultySpillFiles files;  // the system's files, watched
    CRowSpool spool(1 << 20);
    spool.SetFileLayer(files);
    spool.SetSpillFolder(dir.Path());
    for (int i = 0; i < 200000; ++i) {
        spool.Append(MakeRow(i));
    }
    CExportParamList params;
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "Value", 0, 1));
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "Text", 0, 1));
    params.push_back(Param("A__B__C", MSG_KIND_DIAG, "List", 0, 1));
    CExportRowLayout layout;
    layout.Build("Message Index", params);
    CColumnPlan plan;
    plan.Build({"Message Index", "Value", "Text", "List"}, layout);
    CTextOutputFile output;
    ASSERT_TRUE(output.Open(dir.File("body.csv")));
    WriteSpooledRows(spool, 4, plan, output);
    ASSERT_TRUE(output.Close());
    EXPECT_THROW(spool.Rewind(), std::logic_error);  // nothing left to read again
    spool.Clear();
    ASSERT_GT(files.m_nFileSize.load(), 3u << 20);
    EXPECT_GE(files.m_nBytesOnDiskAtClose.load(), 0);
    EXPECT_LT(files.m_nBytesOnDiskAtClose.load(), 64 << 10);
}

}  // namespace
