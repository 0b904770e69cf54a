/*
 * Opens an Access file with libmdb, binds a text buffer to every column of one table and hands out
 * its rows one at a time. The constructor does all the opening and leaves the table rewound, so
 * Fetch can follow directly. Each Fetch lets libmdb fill the buffers, then decodes the same row a
 * second time for its null flags and combines both into the values that GetValue returns. Failures
 * leave as CDbError with the file's path in the text.
 */
#include "components/AccessTableReader.h"

#include <algorithm>

// mdbtools.h includes glib.h inside its own extern "C" block, which C++ rejects unless glib.h
// has been included before.
#include <glib.h>
#include <mdbtools.h>

#include "components/DbError.h"

namespace {

// Row offsets in a data page carry flag bits above these; libmdb masks them the same way.
constexpr int kRowOffsetMask = 0x1fff;

struct CMdbHandleCloser {
    void operator()(MdbHandle* pHandle) const { mdb_close(pHandle); }
};

struct CMdbTableFreer {
    void operator()(MdbTableDef* pTable) const { mdb_free_tabledef(pTable); }
};

// Every version other than Jet 3 and Jet 4 is reported as ACE.
std::string EngineName(guint32 nJetVersion) {
    switch (nJetVersion) {
        case MDB_VER_JET3:
            return "Access (Jet 3)";
        case MDB_VER_JET4:
            return "Access (Jet 4)";
        default:
            return "Access (ACE)";
    }
}

}  // namespace

struct CAccessTableReader::CState {
    std::string m_strPath;
    std::string m_strTable;
    // Declared before m_pTable on purpose: members are destroyed in reverse order, so the table
    // definition is freed while the handle it belongs to is still open.
    std::unique_ptr<MdbHandle, CMdbHandleCloser> m_pHandle;
    std::unique_ptr<MdbTableDef, CMdbTableFreer> m_pTable;
    std::vector<std::string> m_columnNames;
    // One bound buffer and length per column: libmdb writes each fetched value there as text.
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
    std::vector<CDbValue> m_values;

    [[noreturn]] void Fail(DbErrorCode nCode, const std::string& strWhat) const {
        throw CDbError(nCode, "Cannot read the Access database '" + m_strPath + "': " + strWhat);
    }
};

// If a step throws, m_pState is already complete and its destructor releases whatever had been
// opened by then.
CAccessTableReader::CAccessTableReader(const std::string& strPath, const std::string& strTable)
    : m_pState(std::make_unique<CState>()) {
    CState& state = *m_pState;
    state.m_strPath = strPath;
    state.m_strTable = strTable;

    // MDB_NOFLAGS opens the file for reading only.
    state.m_pHandle.reset(mdb_open(strPath.c_str(), MDB_NOFLAGS));
    if (!state.m_pHandle) {
        state.Fail(DB_ERROR_OPEN, "the file is damaged or not a readable Access database.");
    }
    if (!mdb_read_catalog(state.m_pHandle.get(), MDB_TABLE)) {
        state.Fail(DB_ERROR_OPEN, "its list of tables cannot be read; the file may be damaged.");
    }
    // libmdb takes the name as a non-const, zero-terminated string, hence the writable copy.
    std::vector<gchar> tableName(strTable.begin(), strTable.end());
    tableName.push_back('\0');
    state.m_pTable.reset(
        mdb_read_table_by_name(state.m_pHandle.get(), tableName.data(), MDB_TABLE));
    if (!state.m_pTable) {
        state.Fail(DB_ERROR_OPEN, "it has no table '" + strTable + "'.");
    }
    MdbTableDef* pTable = state.m_pTable.get();
    // These checks carry the code below: equal counts keep the index into the column array in
    // range, and the MDB_MAX_COLS limit keeps every column inside the fixed array that Fetch
    // cracks a row into.
    if (!mdb_read_columns(pTable) || !pTable->columns || pTable->columns->len != pTable->num_cols ||
        pTable->num_cols > MDB_MAX_COLS) {
        state.Fail(DB_ERROR_OPEN, "the columns of table '" + strTable +
                                      "' cannot be read; the file may be damaged.");
    }

    const std::size_t nColumns = pTable->num_cols;
    // Sized in full before any binding, because libmdb keeps the raw addresses of the buffers and
    // lengths. Resizing either vector afterwards would leave it writing to freed memory.
    state.m_buffers.assign(nColumns, std::vector<char>(MDB_BIND_SIZE, '\0'));
    state.m_lengths.assign(nColumns, 0);
    state.m_values.assign(nColumns, CDbValue{});
    for (std::size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        auto* pColumn = static_cast<MdbColumn*>(g_ptr_array_index(pTable->columns, nColumn));
        state.m_columnNames.emplace_back(pColumn->name);
        // Column numbers of the bind call are 1-based.
        mdb_bind_column(pTable, static_cast<int>(nColumn + 1), state.m_buffers[nColumn].data(),
                        &state.m_lengths[nColumn]);
    }
    // Puts the cursor before the first row. A failure here carries DB_ERROR_READ, not
    // DB_ERROR_OPEN.
    Rewind();
}

// Defined here because CState is complete only in this file, and the unique_ptr needs the full
// type to delete it.
CAccessTableReader::~CAccessTableReader() = default;

std::string CAccessTableReader::GetEngineName() const {
    return EngineName(m_pState->m_pHandle->f->jet_version);
}

const std::vector<std::string>& CAccessTableReader::GetColumnNames() const {
    return m_pState->m_columnNames;
}

void CAccessTableReader::Rewind() {
    if (mdb_rewind_table(m_pState->m_pTable.get()) != 0) {
        m_pState->Fail(DB_ERROR_READ, "table '" + m_pState->m_strTable + "' cannot be rewound.");
    }
}

bool CAccessTableReader::Fetch() {
    CState& state = *m_pState;
    MdbTableDef* pTable = state.m_pTable.get();
    // Empties the text left by the previous row.
    for (std::vector<char>& buffer : state.m_buffers) {
        buffer[0] = '\0';
    }
    if (!mdb_fetch_row(pTable)) {
        return false;
    }

    // The bound buffers cannot tell NULL from the empty text: both come out empty. The row's
    // null mask can; crack the row just fetched (still in the page buffer) to read it.
    int nStart = 0;
    size_t nSize = 0;
    MdbField fields[MDB_MAX_COLS];
    // mdb_fetch_row has already moved cur_row on, so the row just read is cur_row - 1; zero would
    // give a negative row number and is refused. This must run before another fetch can replace
    // the page.
    if (pTable->cur_row == 0 ||
        mdb_find_row(state.m_pHandle.get(), static_cast<int>(pTable->cur_row - 1), &nStart,
                     &nSize) != 0 ||
        mdb_crack_row(pTable, nStart & kRowOffsetMask, nSize, fields) <= 0) {
        state.Fail(DB_ERROR_READ, "a row of table '" + state.m_strTable +
                                      "' cannot be decoded; the file may be damaged.");
    }
    for (std::size_t nColumn = 0; nColumn < state.m_values.size(); ++nColumn) {
        CDbValue& value = state.m_values[nColumn];
        value.m_bNull = fields[nColumn].is_null != 0;
        if (value.m_bNull) {
            value.m_strText.clear();
        } else {
            const std::vector<char>& buffer = state.m_buffers[nColumn];
            // A negative length counts as zero, and a long one is cut to leave out the buffer's
            // last byte, so the copy stays inside the buffer.
            std::size_t nLength = static_cast<std::size_t>(std::max(state.m_lengths[nColumn], 0));
            value.m_strText.assign(buffer.data(), std::min(nLength, buffer.size() - 1));
        }
    }
    return true;
}

// The reference stays valid while the reader lives, but the next successful Fetch overwrites what
// it refers to. An index past the last column throws std::out_of_range.
const CDbValue& CAccessTableReader::GetValue(std::size_t nColumn) const {
    return m_pState->m_values.at(nColumn);
}
