// Finished rows survive the trip through memory and the temporary file unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/RowSpool.h"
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

}  // namespace
