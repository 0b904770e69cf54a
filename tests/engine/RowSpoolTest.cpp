// Finished rows survive the trip through memory and the temporary file unchanged.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/BodyWriter.h"
#include "engine/RowFormatter.h"
#include "engine/RowSpool.h"
#include "tests/engine/EngineTestSupport.h"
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

}  // namespace
