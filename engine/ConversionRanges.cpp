// Converting parts of the log on several workers: each extracts and places its part's
// messages into rows of its own and writes their lines; the parts are joined in order.
#include "engine/ConversionRanges.h"

#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/FunctionTurn.h"
#include "engine/MessageValueExtraction.h"

void CConversionJob::PublishColumns() {
    std::lock_guard<std::mutex> lock(m_work.m_publishedColumnsMutex);
    if (m_work.m_nPublishedColumnsVersion != m_work.m_nColumnsVersion) {
        m_work.m_nPublishedColumnsVersion = m_work.m_nColumnsVersion;
        m_work.m_publishedColumns = m_columnNames;
    }
}

void CConversionJob::LocateRange(CRangeItem& item) {
    // Only the messages that carry a selected parameter are kept (the reader gives only
    // messages with data).
    CLogRecordRuns::CReader reader(item.records);
    CLogMessage message;
    CMessageParams params;
    while (reader.Next(message)) {
        const MessageKind nKind = LocateMessage(message, params);
        if (nKind == MSG_KIND_UNKNOWN) {
            continue;
        }
        item.located.push_back({params.pCandidates, params.pPayload,
                                static_cast<std::int32_t>(params.nPayloadLength),
                                GetReferenceValue(message, nKind)});
        if (item.pTurn && params.nPayloadLength >= 0) {
            for (std::uint32_t nParam : *params.pCandidates) {
                if (CallsFunction(nParam)) {
                    item.functionMessages.push_back(
                        {static_cast<std::uint32_t>(item.located.size() - 1), params});
                    break;
                }
            }
        }
    }
}

bool CConversionJob::CallRangeFunctions(CRangeItem& item, bool& bStopped) {
    // A stop request is tested before each message that calls a function: the part's rows
    // are those of the messages before the first whose functions were not called. A part
    // whose look-up failed ends the job: it cuts the rest.
    bool bCut = item.result.pError != nullptr;
    item.nConverted = item.located.size();
    // The turn holds up every later part: the payloads a few messages on are fetched while
    // the functions read this one's.
    constexpr std::size_t kFetchAhead = 4;
    CMessageBatch::CFunctionValuesWriter writer(item.batch);
    for (std::size_t i = 0; !bCut && i < item.functionMessages.size(); ++i) {
        if (i + kFetchAhead < item.functionMessages.size()) {
            __builtin_prefetch(item.functionMessages[i + kFetchAhead].params.pPayload);
        }
        CRangeItem::CFunctionMessage& functionMessage = item.functionMessages[i];
        const std::uint32_t nMessage = functionMessage.nMessage;
        if (m_stopEvent.IsSignalled()) {
            bCut = bStopped = true;
            item.nConverted = nMessage;
            break;
        }
        try {
            CallFunctionsForBatch(functionMessage.params, writer);
        } catch (...) {
            // The messages before it are converted; the error ends the job after them.
            item.result.pError = std::current_exception();
            bCut = true;
            item.nConverted = nMessage;
        }
    }
    return bCut;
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
    // The messages are looked up side by side with the other parts; with formatting
    // functions the part then calls them in its turn. Without, every message read is
    // converted (the loop tests the stop request before each run of records it walks, at
    // most a part's).
    try {
        LocateRange(item);
    } catch (...) {
        result.pError = std::current_exception();
    }
    if (item.pTurn) {
        item.pTurn->Run(item);
    } else {
        item.nConverted = item.located.size();
    }
    // Each value is placed as it is extracted; a value that would widen the column list
    // leaves the part to the join, which needs all its events.
    CRangePlacer placer(m_work.m_layout, item.rowTemplate, item.nColumnsVersion, result);
    ExtractRange(
        item,
        [&placer](std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                  std::string_view referenceText, const CValueList& values) {
            placer.Take(nParam, bStartsRow, nReference, referenceText, values);
        },
        [this, &placer, &item](std::size_t nMessage, CFunctionValues& functions) {
            return TakePlainRangeRow(item, nMessage, placer, functions);
        });
    placer.End();
    if (result.bPlaceWhole) {
        ExtractRangeEvents(item);
    }
}

bool CConversionJob::TakePlainRangeRow(CRangeItem& item, std::size_t nMessage, CRangePlacer& placer,
                                       CFunctionValues& functions) {
    const CRangeItem::CLocated& located = item.located[nMessage];
    CValueList& values = item.values;
    const CParamCandidates& candidates = *located.pCandidates;
    CPlainRow& row = placer.GetNextPlainRow();
    if (m_work.m_plainFields.Take(candidates, located.pPayload, located.nPayloadLength, row)) {
        SetPlainRowReference(row, located.nReference);
        placer.TakePlainRow();
        return true;
    }
    if (!MakesFunctionRow(candidates, located.nPayloadLength)) {
        return false;
    }
    // The function's values, from the part's turn.
    const std::uint32_t nParam = candidates[0];
    values.Clear();
    ReadParamValues(located.pPayload, located.nPayloadLength, static_cast<int>(nParam), values,
                    &functions);
    if (values.IsEmpty()) {
        return true;
    }
    // Values that would widen the column list, or that a plain row cannot hold, are placed
    // the usual way.
    if (!placer.HoldsValues(nParam, values.GetCount()) ||
        !m_work.m_plainFields.TakeValues(nParam, values, row)) {
        char text[kReferenceTextSize];
        placer.Take(nParam, true, located.nReference,
                    std::string_view(text, FormatReferenceText(located.nReference, text)), values);
        return true;
    }
    SetPlainRowReference(row, located.nReference);
    placer.TakePlainRow();
    return true;
}

template <typename TTake, typename TTakePlain>
void CConversionJob::ExtractRange(CRangeItem& item, TTake&& take, TTakePlain&& takePlain) {
    // The formatting functions' values come from the part's turn, in the same order.
    try {
        CFunctionValues functions(item.batch);
        for (std::size_t i = 0; i < item.nConverted; ++i) {
            const CRangeItem::CLocated& located = item.located[i];
            if (takePlain(i, functions)) {
                continue;
            }
            const CMessageParams params = {located.pCandidates, located.pPayload,
                                           located.nPayloadLength};
            ExtractLocatedValues(
                params, [&located] { return located.nReference; }, item.values, &functions, take);
        }
    } catch (...) {
        if (!item.result.pError) {
            item.result.pError = std::current_exception();
        }
    }
}

void CConversionJob::ExtractRangeEvents(CRangeItem& item) {
    // The same messages, values and formatting functions' values as the first extraction
    // (which ended at the same message when it failed: its error is kept).
    CRangeResult& result = item.result;
    result.events.Clear();
    result.bAllEvents = true;
    ExtractRange(
        item,
        [&result](std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                  std::string_view referenceText, const CValueList& values) {
            result.events.Add(nParam, bStartsRow, nReference, referenceText, values);
        },
        [](std::size_t, CFunctionValues&) { return false; });
}

void CConversionJob::TakeRange(CRangeItem& item) {
    CRangeResult& result = item.result;
    const std::uint64_t nVersion = m_work.m_nColumnsVersion;
    if (result.bPlaceWhole || !result.bStartsRow || result.nColumnsVersion != nVersion) {
        // The whole part is placed here, from all its events.
        if (!result.bAllEvents && result.bStartsRow) {
            ExtractRangeEvents(item);
        }
        ApplyPlacements(result.events);
    } else {
        // The events before the part's first row go into the current row; if they widened
        // the column list, the part's lines are no longer right and it is placed here.
        ApplyPlacements(result.events, 0, result.nLeadingBytes);
        if (m_work.m_nColumnsVersion != nVersion) {
            ExtractRangeEvents(item);
            ApplyPlacements(result.events, result.nLeadingBytes, result.events.GetByteCount());
        } else {
            ThrowIfRowsFull();
            // The current row is finished by the part's first row, and its last row is
            // current from here on.
            m_work.m_textRows.Add(*m_pCurrentRow, m_columnNames, m_work.m_layout, nVersion);
            m_work.m_textRows.AddLines(
                std::string_view(result.lines.GetData(), result.lines.GetSize()), result.nRows,
                m_columnNames, m_work.m_layout, nVersion);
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
