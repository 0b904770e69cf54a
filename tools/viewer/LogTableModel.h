// The records of a log as a table for a QTableView. Rows are read on demand through the
// log-file library, a stride of records at a time from the index's checkpoint before them,
// and the last few strides read are kept; so a log of millions of records costs no more than
// the rows on show. Rows appear as the background index finds them.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tools/viewer/LogRecordIndex.h"
#include "tools/viewer/RecordDescription.h"

class CLogFile;

class CLogTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit CLogTableModel(QObject* pParent = nullptr);
    ~CLogTableModel() override;

    // Shows the log at strPath (its records appear as they are indexed). False when the log
    // cannot be opened, with the reason; the model is then empty.
    bool Open(const std::string& strPath, std::string& strError);
    void Close();

    const CLogRecordIndex& GetIndex() const { return m_index; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation nOrientation,
                        int nRole = Qt::DisplayRole) const override;

  signals:
    // The index has grown, or has finished (then bFinished).
    void IndexProgress(bool bFinished);

  private:
    struct CStride {
        std::uint64_t m_nFirstRecord = 0;
        std::vector<CRecordDescription> m_rows;
    };

    // Takes in the records indexed since the last call.
    void TakeNewRecords();
    const CRecordDescription* FindRow(std::uint64_t nRecord) const;
    const CStride* ReadStride(std::uint64_t nFirstRecord) const;

    CLogRecordIndex m_index;
    std::unique_ptr<CLogFile> m_pFile;
    std::uint64_t m_nRows = 0;
    QTimer m_indexTimer;
    // The strides read last, the most recent first.
    mutable std::list<CStride> m_strides;
};
