// Converting parts of the log on several workers: each extracts and places its part's
// messages into rows of its own and writes their lines; the parts are joined in order.
#include "engine/ConversionRanges.h"

#include <stdexcept>
#include <utility>

void CConversionJob::PublishColumns() {
    std::lock_guard<std::mutex> lock(m_work.m_publishedColumnsMutex);
    if (m_work.m_nPublishedColumnsVersion != m_work.m_nColumnsVersion) {
        m_work.m_nPublishedColumnsVersion = m_work.m_nColumnsVersion;
        m_work.m_publishedColumns = m_columnNames;
    }
}

void CConversionJob::ConvertRange(CRangeItem& item) {
    CRangeResult& result = item.result;
    result.nEndPosition = item.batch.GetEndPosition();
    {
        std::lock_guard<std::mutex> lock(m_work.m_publishedColumnsMutex);
        if (item.nColumnsVersion != m_work.m_nPublishedColumnsVersion) {
            item.nColumnsVersion = m_work.m_nPublishedColumnsVersion;
            item.rowTemplate.Build(m_work.m_publishedColumns, m_work.m_layout);
        }
    }
    // With formatting functions, the part first calls them in its turn; a stop request is
    // tested before each message there, so that the rows are those of the messages whose
    // functions were called before it. Without, every message read is converted (the loop
    // tests the stop request before each record).
    std::size_t nMessages = item.batch.GetMessageCount();
    if (item.pTurn) {
        nMessages = 0;
        bool bCut = true;
        bool bStopped = false;
        if (item.pTurn->Wait(item.nSequence)) {
            bCut = false;
            try {
                CMessageBatch::CReader reader(item.batch);
                CLogMessage message;
                MessageKind nKind = MSG_KIND_UNKNOWN;
                while (reader.Next(message, nKind)) {
                    if (m_stopEvent.IsSignalled()) {
                        bCut = bStopped = true;
                        break;
                    }
                    item.located.emplace_back();
                    if (LocateParams(message, nKind, item.located.back())) {
                        CallFunctionsForBatch(item.located.back(), item.batch, item.values);
                    }
                    ++nMessages;
                }
            } catch (...) {
                result.pError = std::current_exception();
                bCut = true;
            }
        }
        item.pTurn->Pass(bCut, bStopped);
    }
    try {
        CMessageBatch::CReader reader(item.batch);
        CFunctionValues functions(item.batch);
        CLogMessage message;
        MessageKind nKind = MSG_KIND_UNKNOWN;
        for (std::size_t i = 0; i < nMessages && reader.Next(message, nKind); ++i) {
            CMessageParams located;
            CMessageParams& params = i < item.located.size() ? item.located[i] : located;
            if (params.bLocated ? params.pCandidates != nullptr
                                : LocateParams(message, nKind, params)) {
                ExtractMessage(message, nKind, params, result.events, item.values, &functions);
            }
        }
    } catch (...) {
        if (!result.pError) {
            result.pError = std::current_exception();
        }
    }
    PlaceRange(m_work.m_layout, item.rowTemplate, item.nColumnsVersion, result);
}

void CConversionJob::TakeRange(CRangeItem& item) {
    CRangeResult& result = item.result;
    const std::uint64_t nVersion = m_work.m_nColumnsVersion;
    if (result.bPlaceWhole || !result.bStartsRow || result.nColumnsVersion != nVersion) {
        ApplyPlacements(result.events);
    } else {
        // The events before the part's first row go into the current row; if they widened
        // the column list, the part's lines are no longer right and it is placed here.
        ApplyPlacements(result.events, 0, result.nLeadingBytes);
        if (m_work.m_nColumnsVersion != nVersion) {
            ApplyPlacements(result.events, result.nLeadingBytes, result.events.GetByteCount());
        } else {
            ThrowIfRowsFull();
            // The current row is finished by the part's first row, and its last row is
            // current from here on.
            m_work.m_textRows.Add(*m_pCurrentRow, m_columnNames, m_work.m_layout, nVersion);
            m_work.m_textRows.AddLines(result.lines, result.nRows, m_columnNames, m_work.m_layout,
                                       nVersion);
            std::swap(m_work.m_currentRow, result.lastRow);
            ThrowIfRowsFull();
        }
    }
    if (m_work.m_nColumnsVersion != nVersion) {
        PublishColumns();
    }
    m_work.m_nProgressPosition.store(result.nEndPosition, std::memory_order_relaxed);
    if (result.pError) {
        std::rethrow_exception(result.pError);
    }
}
