/*
 * Feeds a table view from a log that is still being indexed. A timer polls the index and announces
 * new records as inserted rows; a cell request goes from data through FindRow to ReadStride, which
 * serves it from a small cache or reads a whole stride from the file. The model reads through its
 * own CLogFile, apart from the scan's, so the two threads do not move each other's file position.
 */
#include "tools/viewer/LogTableModel.h"

#include <algorithm>
#include <climits>

#include "logfile/LogFile.h"

namespace {

// How many strides of rows are kept.
constexpr std::size_t kStridesKept = 16;
// How often the model looks for newly indexed records, in milliseconds.
constexpr int kIndexPollMs = 100;
// A table view counts rows in an int.
constexpr std::uint64_t kMaxRows = INT_MAX;

}  // namespace

CLogTableModel::CLogTableModel(QObject* pParent) : QAbstractTableModel(pParent) {
    m_indexTimer.setInterval(kIndexPollMs);
    connect(&m_indexTimer, &QTimer::timeout, this, &CLogTableModel::TakeNewRecords);
}

// Defined here because the header only declares CLogFile, and destroying the unique_ptr needs the
// complete type.
CLogTableModel::~CLogTableModel() = default;

bool CLogTableModel::Open(const std::string& strPath, std::string& strError) {
    Close();
    auto pFile = std::make_unique<CLogFile>();
    if (!pFile->Open(strPath)) {
        strError = pFile->GetErrorText();
        return false;
    }
    if (!m_index.Start(strPath, strError)) {
        return false;
    }
    // Handed over only when both opens have succeeded, so a failure leaves the model as Close left
    // it: empty.
    m_pFile = std::move(pFile);
    m_indexTimer.start();
    TakeNewRecords();
    return true;
}

void CLogTableModel::Close() {
    m_indexTimer.stop();
    // The reset brackets make views drop their indexes before the rows behind them vanish.
    beginResetModel();
    m_index.Stop();
    m_pFile.reset();
    m_strides.clear();
    m_nRows = 0;
    endResetModel();
}

void CLogTableModel::TakeNewRecords() {
    // Read before the count. The other way round, the scan could finish in between, and the timer
    // would stop with the last records not taken in.
    const bool bFinished = m_index.IsFinished();
    const std::uint64_t nCount = std::min(m_index.GetRecordCount(), kMaxRows);
    if (nCount > m_nRows) {
        // Qt wants the first and last new row, both inclusive: growing from 4096 to 8192 inserts
        // rows 4096 to 8191.
        beginInsertRows(QModelIndex(), static_cast<int>(m_nRows), static_cast<int>(nCount - 1));
        m_nRows = nCount;
        // A stride read short while it was still being indexed is read again.
        m_strides.remove_if([](const CStride& stride) {
            return stride.m_rows.size() < CLogRecordIndex::kCheckpointStride;
        });
        endInsertRows();
    }
    if (bFinished) {
        m_indexTimer.stop();
    }
    emit IndexProgress(bFinished);
}

int CLogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_nRows);
}

int CLogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RECORD_COLUMN_COUNT;
}

QVariant CLogTableModel::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::uint64_t>(index.row()) >= m_nRows) {
        return QVariant();
    }
    // Answered, like the rejection of other roles below, before FindRow, so that these requests
    // cause no file reading.
    if (nRole == Qt::TextAlignmentRole) {
        const int nColumn = index.column();
        const bool bNumber = nColumn == RECORD_COLUMN_INDEX ||
                             nColumn == RECORD_COLUMN_TIME_STAMP || nColumn == RECORD_COLUMN_LENGTH;
        return QVariant::fromValue(Qt::AlignVCenter | (bNumber ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (nRole != Qt::DisplayRole) {
        return QVariant();
    }
    const CRecordDescription* pRow = FindRow(static_cast<std::uint64_t>(index.row()));
    // A row that could not be read shows "?" as its index and leaves its other cells blank.
    if (!pRow) {
        return index.column() == RECORD_COLUMN_INDEX ? QVariant(QStringLiteral("?")) : QVariant();
    }
    return pRow->m_columns[index.column()];
}

QVariant CLogTableModel::headerData(int nSection, Qt::Orientation nOrientation, int nRole) const {
    if (nRole != Qt::DisplayRole) {
        return QVariant();
    }
    if (nOrientation == Qt::Horizontal) {
        return GetRecordColumnTitle(nSection);
    }
    // Rows are numbered from 0, where Qt's default header starts at 1.
    return QString::number(nSection);
}

// For record 200, nFirst is 192 and the row is number 8 of its stride. The pointer stays valid
// only while that stride is in the cache, so it is used at once and not stored.
const CRecordDescription* CLogTableModel::FindRow(std::uint64_t nRecord) const {
    const std::uint64_t nFirst = nRecord - nRecord % CLogRecordIndex::kCheckpointStride;
    const CStride* pStride = ReadStride(nFirst);
    if (!pStride || nRecord - nFirst >= pStride->m_rows.size()) {
        return nullptr;
    }
    return &pStride->m_rows[nRecord - nFirst];
}

const CLogTableModel::CStride* CLogTableModel::ReadStride(std::uint64_t nFirstRecord) const {
    for (auto it = m_strides.begin(); it != m_strides.end(); ++it) {
        if (it->m_nFirstRecord == nFirstRecord) {
            // Splicing moves the list node to the front without copying its rows, which keeps the
            // list in order of last use.
            m_strides.splice(m_strides.begin(), m_strides, it);
            return &m_strides.front();
        }
    }
    if (!m_pFile) {
        return nullptr;
    }
    std::uint64_t nCheckpointRecord = 0;
    std::uint64_t nPosition = 0;
    m_index.GetCheckpoint(nFirstRecord, nCheckpointRecord, nPosition);
    CStride stride;
    stride.m_nFirstRecord = nFirstRecord;
    // The last stride may be partial: with 10000 rows, the one from 9984 wants 16. The subtraction
    // cannot wrap, because data rejects rows at or beyond m_nRows.
    const std::uint64_t nWanted =
        std::min<std::uint64_t>(CLogRecordIndex::kCheckpointStride, m_nRows - nFirstRecord);
    try {
        m_pFile->Seek(static_cast<std::int64_t>(nPosition), LOG_SEEK_BEGIN);
        CLogMessage message;
        while (stride.m_rows.size() < nWanted) {
            m_pFile->ReadMessage(message);
            stride.m_rows.push_back(DescribeRecord(message));
        }
    } catch (const CLogReadError&) {
        // The rows read so far are shown; the index ends at the damaged record anyway.
    }
    // Kept even when a read error cut it short, so repainting does not retry the damaged place
    // each time.
    m_strides.push_front(std::move(stride));
    // One stride is added per call, so dropping one is enough. 16 strides of 64 hold at most 1024
    // rows.
    if (m_strides.size() > kStridesKept) {
        m_strides.pop_back();
    }
    return &m_strides.front();
}
