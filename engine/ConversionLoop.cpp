// The conversion loop: reads the log record by record from byte 4 to its end, a stop
// request or an error; turns each message's selected parameters into rows; then writes the
// CSV body, closes both files and reports the outcome.
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "decoder/MessageFrame.h"
#include "engine/ChunkStage.h"
#include "engine/ConversionJob.h"
#include "engine/ConversionRanges.h"
#include "engine/FunctionTurn.h"
#include "engine/MessageBatch.h"
#include "engine/MessageValueExtraction.h"
#include "engine/OrderedParallelStage.h"
#include "engine/ReferenceText.h"
#include "platform/LittleEndian.h"
#include "platform/ThreadBudget.h"

namespace {
// Logs from this size on are read ahead on a thread of their own.
constexpr std::uint64_t kReadAheadLogBytes = 2 << 20;
// Parts of the log converted by workers: at most this many workers, and about this many
// bytes of messages (or of the log read for them) in a part, or fewer messages when the rows
// are wide, so that the lines of the parts under way stay within a few megabytes each.
constexpr unsigned kMaxRangeWorkers = 8;
constexpr std::size_t kRangeBytes = 256 << 10;
constexpr std::size_t kRangeCells = 256 << 10;
// Two parts per worker are under way, and one is being read.
static_assert(2 * kMaxRangeWorkers + 1 < CFunctionTurn::kSlots);
}  // namespace

bool CConversionJob::PassesSetLimits(const CLogMessage& message, MessageKind nKind) const {
    const std::uint32_t nValue = GetReferenceValue(message, nKind);
    if (m_bStartLimit && nValue < m_nStartLimit) {
        return false;
    }
    if (m_bEndLimit && nValue > m_nEndLimit) {
        return false;
    }
    return true;
}

std::size_t CConversionJob::FormatReferenceText(std::uint32_t nValue, char* pText) const {
    return FormatReferenceValueText(nValue, m_nReferenceKind, m_nTimeFormat, pText);
}

void CConversionJob::ThrowIfRowsFull() const {
    // Rows that can no longer be held end the job (with errors) before the next message, as a
    // damaged record would: the rows so far are written.
    if (m_rows.IsFull()) {
        throw std::runtime_error(
            "no room for the converted rows: the temporary file cannot take them and those "
            "kept in memory have reached their bound");
    }
}

void CConversionJob::ApplyPlacements(const CPlacementEvents& events) {
    ApplyPlacements(events, 0, events.GetByteCount());
}

void CConversionJob::ApplyPlacements(const CPlacementEvents& events, std::size_t nBegin,
                                     std::size_t nEnd) {
    CPlacementEvents::CReader reader(events, nBegin, nEnd);
    std::uint32_t nParam = 0;
    bool bStartsRow = false;
    std::uint32_t nReference = 0;
    std::string_view referenceText;
    std::uint32_t nValues = 0;
    while (reader.Next(nParam, bStartsRow, nReference, referenceText, nValues)) {
        if (reader.IsPlainRow()) {
            CPlainRow& row = m_work.m_plainRows.GetNext();
            reader.ReadPlainRow(row);
            m_work.m_plainFields.SetCells(nParam, row);
            SetPlainRowReference(row, row.nReference);
            MakePlainRowCurrent();
            if (row.nPlan == CPlainRow::kUnplanned && row.nFields > 2) {
                FollowValueCount(row.nFields - 1, static_cast<int>(nParam));
            }
            continue;
        }
        EndPlainRow();
        if (bStartsRow) {
            ThrowIfRowsFull();
            AppendRow();
        }
        if (nValues == 1) {
            PlaceValue(reader.NextValue(), static_cast<int>(nParam));
        } else {
            m_work.m_placedValues.Clear();
            for (std::uint32_t i = 0; i < nValues; ++i) {
                m_work.m_placedValues.Append(reader.NextValue());
            }
            PlaceValues(m_work.m_placedValues, static_cast<int>(nParam));
        }
        // The reference goes into the row that is current once the values are placed.
        if (bStartsRow) {
            m_pCurrentRow->SetValue(0, referenceText);
            m_pCurrentRow->SetReference(nReference);
        }
    }
}

bool CConversionJob::PlacePlainRow(const CLogMessage& message, MessageKind nKind,
                                   const CMessageParams& located) {
    CPlainRow& row = m_work.m_plainRows.GetNext();
    if (!m_work.m_plainFields.Take(*located.pCandidates, located.pPayload, located.nPayloadLength,
                                   row)) {
        return false;
    }
    SetPlainRowReference(row, GetReferenceValue(message, nKind));
    MakePlainRowCurrent();
    return true;
}

inline CConversionJob::CFunctionRowValues CConversionJob::CallFunctionIntoRow(
    const CMessageParams& located, CPlainRow& row) {
    // The function's values go straight into the row while they fit one.
    const std::uint32_t nParam = (*located.pCandidates)[0];
    CPlainValueSink sink(row, m_work.m_plainFields.GetFunctionCell(nParam),
                         m_work.m_extractedValues);
    CallFormatFunction(nParam, located.pPayload, located.nPayloadLength, sink.GetFormatterList());
    return {nParam, sink.GetCount(), sink.HasOverflowed()};
}

bool CConversionJob::PlaceFunctionRow(const CLogMessage& message, MessageKind nKind,
                                      const CMessageParams& located) {
    if (!MakesFunctionRow(*located.pCandidates, located.nPayloadLength)) {
        return false;
    }
    CPlainRow& row = m_work.m_plainRows.GetNext();
    const CFunctionRowValues called = CallFunctionIntoRow(located, row);
    if (called.nValues == 0) {
        return true;
    }
    const std::uint32_t nReference = GetReferenceValue(message, nKind);
    if (called.bOverflowed) {
        EndPlainRow();
        char text[kReferenceTextSize];
        PlaceExtracted(called.nParam, true, nReference,
                       std::string_view(text, FormatReferenceText(nReference, text)),
                       m_work.m_extractedValues);
        return true;
    }
    row.EndFunctionValues(static_cast<std::uint32_t>(called.nValues));
    SetPlainRowReference(row, nReference);
    MakePlainRowCurrent();
    if (called.nValues > 1) {
        FollowValueCount(called.nValues, static_cast<int>(called.nParam));
    }
    return true;
}

bool CConversionJob::AddPlainRowEvent(const CLogMessage& message, MessageKind nKind,
                                      const CMessageParams& located, CPlacementEvents& events) {
    // The reference's text is made by placement.
    CPlainRow& row = m_work.m_extractedPlainRow;
    if (m_work.m_plainFields.Take(*located.pCandidates, located.pPayload, located.nPayloadLength,
                                  row)) {
        row.nReference = GetReferenceValue(message, nKind);
        events.AddPlainRow(CPlainRow::kUnplanned, row);
        return true;
    }
    if (!MakesFunctionRow(*located.pCandidates, located.nPayloadLength)) {
        return false;
    }
    // As PlaceFunctionRow, with the row or the values handed to placement.
    const CFunctionRowValues called = CallFunctionIntoRow(located, row);
    if (called.nValues == 0) {
        return true;
    }
    const std::uint32_t nReference = GetReferenceValue(message, nKind);
    if (called.bOverflowed) {
        char text[kReferenceTextSize];
        events.Add(called.nParam, true, nReference,
                   std::string_view(text, FormatReferenceText(nReference, text)),
                   m_work.m_extractedValues);
        return true;
    }
    row.EndFunctionValues(static_cast<std::uint32_t>(called.nValues));
    row.nReference = nReference;
    events.AddPlainRow(called.nParam, row);
    return true;
}

void CConversionJob::MakePlainRowCurrent() {
    // The plain row starts a row: the one before it is finished (when that fails, the message
    // is not converted and the row before stays current).
    ThrowIfRowsFull();
    CPlainRows& plainRows = m_work.m_plainRows;
    if (plainRows.HasCurrent()) {
        m_work.m_textRows.Add(plainRows.GetCurrent(), m_columnNames, m_work.m_layout,
                              m_work.m_nColumnsVersion);
    } else if (m_pCurrentRow) {
        m_work.m_textRows.Add(*m_pCurrentRow, m_columnNames, m_work.m_layout,
                              m_work.m_nColumnsVersion);
    }
    plainRows.MakeNextCurrent();
}

void CConversionJob::EndPlainRow() {
    CPlainRows& plainRows = m_work.m_plainRows;
    if (plainRows.HasCurrent()) {
        plainRows.GetCurrent().CopyInto(m_work.m_currentRow, m_work.m_layout.GetCellCount());
        m_pCurrentRow = &m_work.m_currentRow;
        plainRows.DropCurrent();
    }
}

void CConversionJob::ExtractMessage(const CLogMessage& message, MessageKind nKind,
                                    CPlacementEvents& events) {
    CMessageParams located;
    if (LocateParams(message, nKind, located)) {
        ExtractMessage(message, nKind, located, events);
    }
}

void CConversionJob::ExtractMessage(const CLogMessage& message, MessageKind nKind,
                                    CMessageParams& located, CPlacementEvents& events) {
    ExtractMessage(message, nKind, located, events, m_work.m_extractedValues, nullptr);
}

void CConversionJob::ExtractMessage(const CLogMessage& message, MessageKind nKind,
                                    CMessageParams& located, CPlacementEvents& events,
                                    CValueList& values, CFunctionValues* pFunctions) {
    ExtractMessageValues(message, nKind, located, values, pFunctions,
                         [&events](std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                                   std::string_view referenceText, const CValueList& found) {
                             events.Add(nParam, bStartsRow, nReference, referenceText, found);
                         });
}

void CConversionJob::ExtractAndPlaceMessage(const CLogMessage& message, MessageKind nKind,
                                            CMessageParams& located) {
    ExtractMessageValues(message, nKind, located, m_work.m_extractedValues, nullptr,
                         [this](std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                                std::string_view referenceText, const CValueList& found) {
                             PlaceExtracted(nParam, bStartsRow, nReference, referenceText, found);
                         });
}

void CConversionJob::PlaceExtracted(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                                    std::string_view referenceText, const CValueList& values) {
    if (bStartsRow) {
        ThrowIfRowsFull();
        AppendRow();
    }
    if (values.GetCount() == 1) {
        FindFreeCell(static_cast<int>(nParam))->m_strValue.SetFrom(values, 0);
    } else {
        PlaceValues(values, static_cast<int>(nParam));
    }
    // The reference goes into the row that is current once the values are placed.
    if (bStartsRow) {
        m_pCurrentRow->SetValue(0, referenceText);
        m_pCurrentRow->SetReference(nReference);
    }
}

void CConversionJob::RunConversion() {
    ConversionResult nResult = CONVERT_OK;
    // The cause of the first error, told with the outcome.
    std::string strReason;
    auto fail = [&nResult, &strReason](const std::string& strWhat) {
        if (strReason.empty()) {
            strReason = strWhat;
        }
        nResult = CONVERT_ERRORS;
    };
    CLogFile& log = m_pLogReader->m_logFile;
    CLogMessage message;
    m_rows.SetSpillFolder(m_strSpillFolder.empty() ? m_strOutputFolder : m_strSpillFolder);
    const std::uint64_t nEnd = log.GetEndPosition();
    try {
        StartTextRows();
    } catch (const std::exception& error) {
        fail(error.what());
    }
    // For all but small logs the work is shared by threads from the process's budget (on one
    // core, or when other jobs hold the cores, it runs on this thread instead). When rows are
    // written as lines at once and at least two threads can be had, the log is cut into parts
    // that as many workers convert at once, joined in order by one more thread: that one and
    // this one, which only walks the records, are mostly waiting, so the workers have the
    // cores. Else three threads share it as a pipeline: this one reads the records and picks
    // the messages to convert, the next extracts their values, the last places them into
    // rows.
    const bool bLargeLog = nEnd >= m_nPlacementThreadBytes;
    CThreadLease rangeThreads(
        CThreadBudget::ForProcess(),
        bLargeLog && m_bRangesAllowed && m_work.m_textRows.IsOn() ? kMaxRangeWorkers : 0);
    // The formatting functions' turn outlives the parts.
    CFunctionTurn functionTurn(
        [this](CRangeItem& item, bool& bStopped) { return CallRangeFunctions(item, bStopped); });
    std::unique_ptr<COrderedParallelStage<CRangeItem>> pRanges;
    if (rangeThreads.GetCount() >= 2) {
        PublishColumns();
        pRanges = std::make_unique<COrderedParallelStage<CRangeItem>>(
            rangeThreads.GetCount(), [this](CRangeItem& item) { ConvertRange(item); },
            [this](CRangeItem& item) { TakeRange(item); });
        if (!pRanges->IsRunning()) {
            pRanges.reset();
        }
    }
    if (!pRanges) {
        rangeThreads.Release();
    }
    // Parts whose messages may call formatting functions call them in turn.
    bool bFunctions = false;
    for (std::size_t nParam = 0; pRanges && nParam < m_selectedParams.size(); ++nParam) {
        bFunctions = bFunctions || CallsFunction(nParam);
    }
    // A part ends after kRangeBytes of the log, or after enough messages to make about
    // kRangeCells cells.
    const std::size_t nRangeMessages = (kRangeCells + m_work.m_layout.GetCellCount() - 1) /
                                       std::max<std::size_t>(1, m_work.m_layout.GetCellCount());
    // Hands the part being filled to the workers with its place in the log's order.
    std::uint64_t nNextRange = 0;
    auto submitRange = [&] {
        CRangeItem& item = pRanges->Current();
        if (!item.IsEmpty()) {
            item.nSequence = nNextRange++;
            item.pTurn = bFunctions ? &functionTurn : nullptr;
            // A function's values may widen the column list, and then every part under way
            // that was converted under the older list and meets as many values is placed
            // again by the join, one after the other. Widenings come early: the second part
            // waits until the first is joined, and the parts after it are converted under the
            // list the first one left.
            if (bFunctions && item.nSequence == 1) {
                pRanges->WaitUntilTaken(1);
            }
            pRanges->Submit();
        }
    };
    CThreadLease stageThreads(CThreadBudget::ForProcess(), bLargeLog && !pRanges ? 2 : 0);
    const bool bThreaded = stageThreads.GetCount() >= 1;
    const bool bExtractionThreaded = stageThreads.GetCount() >= 2;
    CChunkStage<CPlacementEvents> placement(
        [this](const CPlacementEvents& events) { ApplyPlacements(events); }, bThreaded);
    // Extraction is where the messages are converted: it tests the stop request before each
    // message as the reading does before each record, so that the rows are those of the
    // messages converted before the request even when reading has gone further; and the
    // progress shown is how far extraction has got.
    struct alignas(64) CFlag {
        std::atomic<bool> b{false};
        char padding[63] = {};
    };
    CFlag stoppedInExtraction;
    std::atomic<bool>& bStoppedInExtraction = stoppedInExtraction.b;
    CChunkStage<CMessageBatch> extraction(
        [this, &placement, &bStoppedInExtraction](const CMessageBatch& batch) {
            CMessageBatch::CReader reader(batch);
            CLogMessage batched;
            MessageKind nKind = MSG_KIND_UNKNOWN;
            while (!bStoppedInExtraction.load() && !placement.HasFailed() &&
                   reader.Next(batched, nKind)) {
                if (m_stopEvent.IsSignalled()) {
                    bStoppedInExtraction.store(true);
                    return;
                }
                ExtractMessage(batched, nKind, placement.Current());
                placement.FlushIfFull();
            }
            m_work.m_nProgressPosition.store(batch.GetEndPosition(), std::memory_order_relaxed);
        },
        bExtractionThreaded);
    // Without a thread of its own, extraction takes each message where the log's buffer
    // holds it, with no copy.
    const bool bExtractInLoop = !bExtractionThreaded;
    // And without a thread for placement either, each message's values are placed as they are
    // extracted.
    const bool bPlaceInLoop = bExtractInLoop && !bThreaded;
    // Rows kept as lines can be written from plain rows: made and placed here, or made here
    // and placed by the placement thread.
    const bool bPlainRows = bPlaceInLoop && m_work.m_textRows.IsOn();
    const bool bPlainRowEvents = bExtractInLoop && !bPlaceInLoop && m_work.m_textRows.IsOn();
    // With a placement thread, the message read last is handed to it: its plain row, or its
    // values.
    auto handToPlacement = [&](MessageKind nKind, CMessageParams& located) {
        if (!(bPlainRowEvents && AddPlainRowEvent(message, nKind, located, placement.Current()))) {
            ExtractMessage(message, nKind, located, placement.Current());
        }
        placement.FlushIfFull();
    };
    // Where extraction runs here: the records the file's buffer holds whole are converted one
    // after the other by convert(nKind, located), while goOn() and no stop is requested (the
    // request tested before each); the next one is read alone (the file is read on, or it is
    // damaged). Returns whether any record was read.
    auto convertBuffered = [&](auto&& goOn, auto&& convert) {
        bool bConverted = false;
        while (!m_stopEvent.IsSignalled() && goOn() && log.ReadBufferedMessage(message)) {
            CMessageParams located;
            const MessageKind nKind = LocateRecord(message, located);
            if (nKind != MSG_KIND_UNKNOWN) {
                convert(nKind, located);
            }
            bConverted = true;
        }
        if (bConverted) {
            m_work.m_nProgressPosition.store(log.GetPosition(), std::memory_order_relaxed);
        }
        return bConverted;
    };

    m_work.m_nProgressEnd.store(nEnd, std::memory_order_relaxed);
    try {
        m_pLogReader->Seek(4, LOG_SEEK_BEGIN);
        // A pass over the whole log: let the next part of it be read meanwhile.
        log.SetReadAhead(nEnd >= kReadAheadLogBytes);
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("an error that names no cause");
    }

    while (nResult == CONVERT_OK) {
        const std::uint64_t nPosition = log.GetPosition();
        if (nPosition >= nEnd) {
            break;
        }
        if (m_stopEvent.IsSignalled()) {
            nResult = CONVERT_STOPPED;
            break;
        }
        if (extraction.HasFailed() || placement.HasFailed()) {
            // Finishing the stages below tells why.
            nResult = CONVERT_ERRORS;
            break;
        }
        if (bStoppedInExtraction.load(std::memory_order_relaxed)) {
            nResult = CONVERT_STOPPED;
            break;
        }
        if (pRanges && pRanges->HasFailed()) {
            nResult = CONVERT_ERRORS;
            break;
        }
        try {
            if (pRanges) {
                // The workers look the messages up where the log file read them: this thread,
                // which sets the pace, only walks the records, those the file's buffer holds
                // whole in one go (the next one alone: the file is read on, or it is damaged).
                CRangeItem& item = pRanges->Current();
                const std::size_t nBytesLeft = kRangeBytes - item.batch.GetByteCount();
                const std::size_t nMessagesLeft = nRangeMessages - item.records.GetMessageCount();
                std::size_t nMessages = 0;
                const std::size_t nBytes =
                    log.ReadBufferedRecords(nBytesLeft, nMessagesLeft, nMessages);
                if (nBytes > 0) {
                    item.records.AddLastRecords(log, nBytes, nMessages);
                } else {
                    log.ReadMessage(message);
                    item.records.AddLastRecord(log, message);
                }
                item.batch.Cover(nPosition, log.GetPosition());
                if (item.batch.GetByteCount() >= kRangeBytes ||
                    item.records.GetMessageCount() >= nRangeMessages) {
                    submitRange();
                }
                continue;
            }
            if (bPlaceInLoop) {
                // One thread does everything. A message whose parameters are all plain fields
                // makes a plain row, whose cells are filled only when another message is to
                // place values into it, and at the end of the run.
                struct CEndPlainRow {
                    CConversionJob& job;
                    ~CEndPlainRow() { job.EndPlainRow(); }
                } endPlainRow{*this};
                auto placeInLoop = [&](MessageKind nKind, CMessageParams& located) {
                    // A message with a plan has no function's values.
                    const bool bPlaced =
                        bPlainRows && (located.pCandidates->GetPlainRowPlan() >= 0
                                           ? PlacePlainRow(message, nKind, located)
                                           : PlaceFunctionRow(message, nKind, located));
                    if (!bPlaced) {
                        EndPlainRow();
                        ExtractAndPlaceMessage(message, nKind, located);
                    }
                };
                if (convertBuffered([] { return true; }, placeInLoop)) {
                    continue;
                }
            } else if (bExtractInLoop) {
                // The same with a placement thread, which is handed the values (and plain rows).
                if (convertBuffered([&] { return !placement.HasFailed(); }, handToPlacement)) {
                    continue;
                }
            }
            log.ReadMessage(message);
            // Only messages that carry a selected parameter go on to extraction.
            CMessageParams located;
            const MessageKind nKind = LocateRecord(message, located);
            if (bExtractInLoop) {
                if (nKind != MSG_KIND_UNKNOWN) {
                    if (bPlaceInLoop) {
                        ExtractAndPlaceMessage(message, nKind, located);
                    } else {
                        handToPlacement(nKind, located);
                    }
                }
                m_work.m_nProgressPosition.store(log.GetPosition(), std::memory_order_relaxed);
            } else {
                if (nKind != MSG_KIND_UNKNOWN) {
                    extraction.Current().Add(message, nKind);
                }
                extraction.Current().Cover(nPosition, log.GetPosition());
                extraction.FlushIfFull();
            }
        } catch (const std::exception& error) {
            // A damaged record (the reader's text names its byte position), or a formatting
            // function that failed: the rows so far are still written.
            fail(error.what());
        } catch (...) {
            fail("an error that names no cause");
        }
    }

    // The messages read so far are extracted and placed (an error while extracting one, also
    // inside a formatting function, ends the job with errors after its earlier values).
    if (pRanges) {
        try {
            submitRange();
            pRanges->Finish();
        } catch (const std::exception& error) {
            fail(error.what());
        } catch (...) {
            fail("an error that names no cause");
        }
        pRanges.reset();
        rangeThreads.Release();
        if (functionTurn.WasStopped() && nResult == CONVERT_OK) {
            nResult = CONVERT_STOPPED;
        }
    }
    try {
        extraction.Finish();
        if (bStoppedInExtraction.load() && nResult == CONVERT_OK) {
            nResult = CONVERT_STOPPED;
        }
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("an error that names no cause");
    }
    try {
        placement.Finish();
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("an error that names no cause");
    }
    // The placement thread is done: its last plain row becomes the current row.
    EndPlainRow();
    // The stages are done: the body's formatters (and the next job) may have their threads.
    stageThreads.Release();
    if (!bStoppedInExtraction.load()) {
        m_work.m_nProgressPosition.store(log.GetPosition(), std::memory_order_relaxed);
    }
    // The table goes to the sink, also after a stop or an error: the rows so far are kept.
    nResult = WriteToOutputSink(nResult);
    if (nResult == CONVERT_ERRORS && strReason.empty()) {
        strReason = m_work.m_strOutputSinkError;
    }
    ClearRows();
    m_bOutputOpen = 0;
    if (m_pLogReader->GetHandle() != -1) {
        log.Close();
    }
    m_bLogOpen = 0;
    if (nResult == CONVERT_ERRORS && strReason.empty()) {
        strReason = "the conversion ended with an error";
    }
    PostConvertDone(nResult, nResult == CONVERT_ERRORS ? strReason : std::string());
}
