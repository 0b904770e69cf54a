// A conversion job: the description of what to convert (written by the wizard or the
// command line), job control (opening the log and the output, the worker thread, stop
// requests, the outcome), the conversion loop, message decoding and parameter extraction,
// and the output table, which it hands to an output sink at the end (the CSV file unless the
// owner sets another).
//
// The export window owns one job and reuses it for each conversion; the batch converter
// owns one per log. The public part is what the job's owner may touch: the description
// members, written only while no worker runs; the owner's setters; the user-interface
// thread's calls (start, stop, progress, what the last job did). While a worker runs the two
// threads share only the stop event, the worker pointer, the progress counters and the
// outcome call. Everything else (the working state in m_work, the loop, extraction, the
// table) is private and, once the worker is launched, the worker's.
//
// The output file's members (m_outputFile, m_strOutputFileName, m_strOutputFolder,
// m_bOutputOpen) stay in the description, under these names: job control names and opens the
// file and checks it before the worker starts, the summary page and the batch converter read
// the name afterwards, and the CSV sink (m_csvSink) writes into m_outputFile.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue/ExportParam.h"
#include "decoder/MessageDecoder.h"
#include "decoder/MessageFrame.h"
#include "engine/ConversionResult.h"
#include "engine/ExportRow.h"
#include "engine/JobWorkingState.h"
#include "engine/LogReader.h"
#include "engine/MessageBatch.h"
#include "engine/MissingFormatters.h"
#include "engine/OutputSink.h"
#include "engine/ParamIndex.h"
#include "engine/PlacementEvents.h"
#include "engine/ReferenceKind.h"
#include "engine/RowSpool.h"
#include "engine/ValueList.h"
#include "engine/sinks/CsvFileSink.h"
#include "host/Viewer.h"
#include "logfile/LogFormat.h"
#include "logfile/LogMessage.h"
#include "platform/LittleEndian.h"
#include "platform/ManualResetEvent.h"
#include "platform/TextOutputFile.h"

class CRangePlacer;

class CConversionJob {
  public:
    explicit CConversionJob(CViewer* pViewer);
    virtual ~CConversionJob();
    CConversionJob(const CConversionJob&) = delete;
    CConversionJob& operator=(const CConversionJob&) = delete;

    // ---- The job description ----

    // The host's viewer: the current log's name and path.
    CViewer* m_pViewer;
    // The decoder object of this job's owner; identifies GKI signals.
    CMessageDecoder m_decoder;
    // Private copies of the parameters to export, in the order of the user's choice.
    CExportParamList m_selectedParams;
    std::int32_t m_nReferenceKind = REF_MESSAGE_INDEX;
    std::int32_t m_nTimeFormat = TS_TESSALY_SLOW;
    std::int32_t m_bStartLimit = 0;
    std::uint32_t m_nStartLimit = 0;
    std::int32_t m_bEndLimit = 0;
    std::uint32_t m_nEndLimit = 0;
    // The finished rows of the output table; the row being filled is
    // m_work.m_currentRow.
    // (The members that the placement thread writes while the loop runs each start a cache
    // line of their own, so that the other threads' reads of the members around them do not
    // bounce.)
    alignas(64) CRowSpool m_rows;
    std::unique_ptr<CLogReader> m_pLogReader;
    CTextOutputFile m_outputFile;
    std::string m_strOutputFileName;
    // Ends in a '/'.
    std::string m_strOutputFolder;
    std::int32_t m_bLogOpen = 0;
    std::int32_t m_bOutputOpen = 0;
    // The row that receives values and the reference; null before a job starts. Only the
    // last row of the table is ever current.
    alignas(64) CExportRow* m_pCurrentRow = nullptr;
    // The column titles of the CSV body.
    std::vector<std::string> m_columnNames;
    // Non-null from the worker's launch until its last act.
    std::atomic<std::thread*> m_pWorkerThread{nullptr};
    // Tested by the loop before every record: a cache line of its own, away from the row
    // members that the placement thread writes.
    alignas(64) CManualResetEvent m_stopEvent;

    // ---- Set by the owner (only while no worker runs) ----

    // Who is told the outcome of each job.
    void SetObserver(IConversionObserver* pObserver) { m_pObserver = pObserver; }
    // Writes the next job's CSV to this file (opened for appending) instead of a new
    // "Convert ..." file in the application's "Data Converter Files" folder. Empty: the
    // default naming.
    void SetOutputPath(const std::string& strPath) { m_strOutputPath = strPath; }
    // Hands the next jobs' tables to the sink instead of writing a CSV file (null: the CSV
    // file). The sink must outlive the jobs.
    void SetOutputSink(IOutputSink* pSink) { m_pOutputSink = pSink; }
    // Logs of at least this many bytes extract and place their values on threads of their
    // own beside the one that reads the log (the output is the same either way).
    void SetPlacementThreadFromBytes(std::uint64_t nBytes) { m_nPlacementThreadBytes = nBytes; }
    // The folder for the spill file of a large table; empty: the output file's folder.
    void SetSpillFolder(const std::string& strFolder) { m_strSpillFolder = strFolder; }

    // ---- Job control: the user-interface thread's calls ----

    // Starts a conversion of the host's current log with the description above: opens the
    // log and the output (the CSV file gets its header lines here) and launches the worker.
    // The outcome arrives through the observer, once.
    void StartConversion();
    // Asks a running worker to stop before its next record.
    bool RequestStop();
    // Blocks until no worker runs (joins its thread).
    void WaitForWorker();
    // Blocks until the worker's thread has ended.
    void JoinWorker();
    // True while a worker runs.
    bool IsRunning() const { return m_pWorkerThread.load() != nullptr; }

    // ---- Progress of the running job (any thread, at any time) ----

    // How far the running job has read: the byte position and the end of the log.
    void GetProgress(std::uint64_t& nPosition, std::uint64_t& nEnd) const;
    // The phase of the running job: reading the log (how far: GetProgress), then writing
    // the CSV body (how far: GetWriteProgress). Reading from the start of each job.
    enum ProgressPhase { PROGRESS_READING = 0, PROGRESS_WRITING = 1 };
    ProgressPhase GetProgressPhase() const;
    // How far the body is written: the bytes of converted rows written and their total
    // (both 0 before the writing phase).
    void GetWriteProgress(std::uint64_t& nWritten, std::uint64_t& nTotal) const;

    // ---- What the last job did ----

    // The formatter libraries and functions of the last job started that give no values, and
    // why (a refused name, a file outside <app>/DB/, the loader's reason, a missing
    // function). Set when the job starts, before its worker; kept until the next start.
    const std::vector<CFormatterFailure>& GetFormatterFailures() const {
        return m_work.m_index.GetFormatterFailures();
    }
    // The formatting functions of the selection that could not be found (their library did
    // not load or lacks the function), each with the columns that therefore stay empty;
    // worked out when the job started.
    const std::vector<CMissingFormatter>& GetMissingFormatters() const {
        return m_work.m_missingFormatters;
    }
    // Read once the outcome has been told: why the owner's sink (SetOutputSink) failed the
    // job, empty when it did not or when the job wrote the CSV file.
    const std::string& GetOutputSinkError() const;
    // Whether the body was handed to the output, and how many rows (every line after the
    // column line, the empty first row included) and columns it has.
    bool HasWrittenBody() const { return m_work.m_bBodyWritten; }
    std::uint64_t GetWrittenRowCount() const { return m_work.m_nWrittenRows; }
    std::size_t GetWrittenColumnCount() const { return m_work.m_nWrittenColumns; }

  private:
    // Tests drive the table operations below without a log (tests/support).
    friend class CConversionJobTestAccess;

    // ---- Job control ----

    void BuildOutputFolder();
    // Names and opens the CSV file and refuses one that is the log itself; false (the user
    // told, the outcome posted) ends the job.
    bool OpenCsvFile();
    void LaunchWorker();
    static unsigned ConvertThreadProc(CConversionJob* pJob);
    // Tells the observer, with the cause of a failure (see IConversionObserver).
    void PostConvertDone(ConversionResult nResult, const std::string& strReason = std::string());
    void CloseFiles();

    // ---- The output sink: the owner's, or the CSV file ----

    IOutputSink& GetOutputSink() {
        return m_pOutputSink ? *m_pOutputSink : static_cast<IOutputSink&>(m_csvSink);
    }
    // Its start (false ends the job with errors), the table and the outcome at the end
    // (returns the outcome, errors when the sink failed), and its end when the job ends early.
    bool BeginOutputSink();
    ConversionResult WriteToOutputSink(ConversionResult nResult);
    void EndOutputSink(ConversionResult nResult);

    // ---- Conversion loop (the worker) ----

    void RunConversion();
    std::uint32_t GetMessageIndexRef(const CLogMessage& message) const { return message.m_nIndex; }
    std::uint32_t GetTimeStampRef(const CLogMessage& message, MessageKind nKind) const {
        return LoadLe32(message.m_pData +
                        (nKind == MSG_KIND_GKI ? kGkiTimeStampOffset : kDiagTimeStampOffset));
    }
    std::uint16_t GetSfnDiagRef(const CLogMessage& message) const {
        return LoadLe16(message.m_pData + kSfnOffset);
    }
    bool PassesLimits(const CLogMessage& message, MessageKind nKind) const {
        return (!m_bStartLimit && !m_bEndLimit) || PassesSetLimits(message, nKind);
    }
    // PassesLimits when a limit is set.
    bool PassesSetLimits(const CLogMessage& message, MessageKind nKind) const;

    // ---- Message decoding and parameter extraction (the worker) ----

    MessageKind ClassifyMessage(const CLogMessage& message) const;
    // What extracting a message's values needs: the selected parameters it carries and where
    // its payload lies.
    struct CMessageParams {
        const CParamCandidates* pCandidates = nullptr;
        const std::uint8_t* pPayload = nullptr;
        std::int64_t nPayloadLength = -1;  // -1: the payload does not lie within the data
    };
    // Finds the selected parameters a message of that kind carries and where its payload
    // lies (once per message); false when it carries none, so that it needs no extraction.
    bool LocateParams(const CLogMessage& message, MessageKind nKind, CMessageParams& located);
    // The kind of a message with data that carries a selected parameter and is within the
    // limits, with where its parameters lie; MSG_KIND_UNKNOWN for any other.
    MessageKind LocateMessage(const CLogMessage& message, CMessageParams& located);
    // LocateMessage for any record: MSG_KIND_UNKNOWN for one that is no message with data.
    MessageKind LocateRecord(const CLogMessage& record, CMessageParams& located) {
        return IsMessageWithData(record.m_nRecordType, record.m_nDataLength)
                   ? LocateMessage(record, located)
                   : MSG_KIND_UNKNOWN;
    }
    // Puts the values of the parameter at position nParam of the selection into the list. A
    // formatting function's values come from pFunctions when it is given (the function was
    // called already, in its part's turn: see CMessageBatch), else from the function itself.
    using CFunctionValues = CMessageBatch::CFunctionValuesReader;
    void ReadParamValues(const std::uint8_t* pPayload, std::int64_t nLength, int nParam,
                         CValueList& values, CFunctionValues* pFunctions = nullptr);
    // Whether the parameter's values come from a formatting function that was found (the
    // index finds one only for parameters that use one).
    bool CallsFunction(std::size_t nParam) const {
        return m_work.m_index.GetFunction(nParam) != nullptr;
    }
    // Calls the formatting function of the parameter at that position (one that was found)
    // with the payload; its values go into the list.
    void CallFormatFunction(std::uint32_t nParam, const std::uint8_t* pPayload,
                            std::int64_t nLength, OstrellValueList* pList);
    // Calls the formatting functions of a located message's parameters, in order; their values
    // go into the writer's batch.
    void CallFunctionsForBatch(const CMessageParams& located,
                               CMessageBatch::CFunctionValuesWriter& writer);
    // Extracts the values of every selected parameter that the message carries, as events
    // for placement.
    void ExtractMessage(const CLogMessage& message, MessageKind nKind, CPlacementEvents& events);
    // The same for a message whose parameters LocateParams has found, into the values list
    // given (m_work.m_extractedValues unless a worker has its own).
    void ExtractMessage(const CLogMessage& message, MessageKind nKind, CMessageParams& located,
                        CPlacementEvents& events);
    void ExtractMessage(const CLogMessage& message, MessageKind nKind, CMessageParams& located,
                        CPlacementEvents& events, CValueList& values, CFunctionValues* pFunctions);
    // Extracts a located message's values and places them at once, with no events between
    // (the loop's way when one thread does everything).
    void ExtractAndPlaceMessage(const CLogMessage& message, MessageKind nKind,
                                CMessageParams& located);
    // Hands the values of each of a located message's parameters that gives some, in order,
    // to take(nParam, bStartsRow, nReference, referenceText, values).
    template <typename TTake>
    void ExtractMessageValues(const CLogMessage& message, MessageKind nKind,
                              const CMessageParams& located, CValueList& values,
                              CFunctionValues* pFunctions, TTake&& take);
    // The same, with the message's reference value from reference() (asked for once, when
    // the message's first parameter gives values).
    template <typename TReference, typename TTake>
    void ExtractLocatedValues(const CMessageParams& located, TReference&& reference,
                              CValueList& values, CFunctionValues* pFunctions, TTake&& take);

    // ---- Reference values (the worker) ----

    // The message's raw reference value, and the reference cell's text of such a value
    // (into kReferenceTextSize bytes; returns its length).
    std::uint32_t GetReferenceValue(const CLogMessage& message, MessageKind nKind) const {
        switch (m_nReferenceKind) {
            case REF_MESSAGE_INDEX:
                return GetMessageIndexRef(message);
            case REF_SFN_DIAG:
                return GetSfnDiagRef(message);
            default:
                return GetTimeStampRef(message, nKind);
        }
    }
    std::size_t FormatReferenceText(std::uint32_t nValue, char* pText) const;

    // ---- Output table (built at the start, then the worker's) ----

    void StartFirstRow();
    void BuildColumnNames();
    void ClearRows();
    void BuildRow(CExportRow& row) const;
    // Starts a new last row and makes it current; the row before it is finished.
    void AppendRow();
    // Chooses how finished rows are kept (as CSV lines when the job writes the CSV file and
    // a template can write them, else encoded in the spool) and starts them.
    void StartTextRows();
    CExportCell* FindFreeCell(int nParam);
    void PlaceValue(std::string_view value, int nParam);
    void PlaceValues(const CValueList& values, int nParam);
    // The columns of a parameter that has given several values: widened when they show fewer.
    void FollowValueCount(std::size_t nValues, int nParam);
    void ExpandColumns(std::int32_t nCount, const std::string& strName);
    // Throws when the spool can take no more rows.
    void ThrowIfRowsFull() const;
    // Places what extraction found: starts rows, places values, fills reference cells (the
    // events from byte nBegin to nEnd, or all of them).
    void ApplyPlacements(const CPlacementEvents& events);
    void ApplyPlacements(const CPlacementEvents& events, std::size_t nBegin, std::size_t nEnd);
    // Makes a message whose parameters are all plain fields the current row as a plain row
    // (engine/PlainRow.h), finishing the row before it; false, with nothing done, for any
    // other message.
    bool PlacePlainRow(const CLogMessage& message, MessageKind nKind,
                       const CMessageParams& located);
    // The same for a message whose one parameter is a formatting function's with a cell of its
    // own: its function is called; true when its values are placed (as a plain row when they
    // fit one), false, with nothing done, for any other message.
    bool PlaceFunctionRow(const CLogMessage& message, MessageKind nKind,
                          const CMessageParams& located);
    // Whether a message's one parameter is a formatting function's with a cell of its own,
    // and its payload lies within its data: its values then make a plain row when they fit.
    bool MakesFunctionRow(const CParamCandidates& candidates, std::int64_t nPayloadLength) const {
        return m_work.m_plainFields.IsSoleCellFunction(candidates) && nPayloadLength >= 0;
    }
    // Calls such a message's function, its values going into the row while they fit one and
    // else all into m_work.m_extractedValues (CPlainValueSink).
    struct CFunctionRowValues {
        std::uint32_t nParam;
        std::size_t nValues;
        bool bOverflowed;
    };
    [[gnu::always_inline]] inline CFunctionRowValues CallFunctionIntoRow(
        const CMessageParams& located, CPlainRow& row);
    // For placement on another thread: adds the plain row of a message that makes one (as
    // PlacePlainRow and PlaceFunctionRow would place it; a function's values that do not fit
    // one as their event) and returns true; false, with nothing done, for any other message.
    bool AddPlainRowEvent(const CLogMessage& message, MessageKind nKind,
                          const CMessageParams& located, CPlacementEvents& events);
    // A plain row's reference: its raw value and, in its first field, its text.
    [[gnu::always_inline]] void SetPlainRowReference(CPlainRow& row,
                                                     std::uint32_t nReference) const {
        row.SetReference(nReference, [this, nReference](char* pText) {
            return FormatReferenceText(nReference, pText);
        });
    }
    // The row before a plain row is finished, and the next plain row becomes current.
    void MakePlainRowCurrent();
    // A current plain row has its cells filled and becomes the current row.
    void EndPlainRow();
    // Places one parameter's values as an event would (see CPlacementEvents).
    void PlaceExtracted(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
                        std::string_view referenceText, const CValueList& values);

    // ---- Parts of the log converted on several workers (engine/RangePlacement.h) ----

    struct CRangeItem;
    friend class CFunctionTurn;
    // Extracts and places one part, on a worker.
    void ConvertRange(CRangeItem& item);
    // Finds the kind and the selected parameters of each record of the part.
    void LocateRange(CRangeItem& item);
    // Calls the formatting functions of the part's messages, in the part's turn, and sets how
    // many of its messages are converted (fewer after a stop request or a failing function);
    // returns whether the parts after it give nothing (bStopped: because of a stop request).
    bool CallRangeFunctions(CRangeItem& item, bool& bStopped);
    // Extracts the part's converted messages in order, handing their values to take (as
    // ExtractMessageValues does); an error is kept in the part's result.
    // takePlain(nMessage, functions) may take a message instead (true when it did).
    template <typename TTake, typename TTakePlain>
    void ExtractRange(CRangeItem& item, TTake&& take, TTakePlain&& takePlain);
    // Takes a located message of a part as a plain row into the placer when it makes one
    // (and a function's values that do not fit one the usual way); false, with nothing done,
    // for any other message.
    bool TakePlainRangeRow(CRangeItem& item, std::size_t nMessage, CRangePlacer& placer,
                           CFunctionValues& functions);
    // Extracts the part's converted messages again, as events for the join to place (on the
    // thread that calls it).
    void ExtractRangeEvents(CRangeItem& item);
    // Joins a converted part to the table, in order; throws what extracting the part threw
    // (after its rows before the failing message), or when the spool can take no more rows.
    void TakeRange(CRangeItem& item);
    // What the workers are told of the column list: its version and names, under a lock.
    void PublishColumns();

    // ---- The owner's settings ----

    IConversionObserver* m_pObserver = nullptr;
    std::string m_strOutputPath;
    IOutputSink* m_pOutputSink = nullptr;
    std::string m_strSpillFolder;
    std::uint64_t m_nPlacementThreadBytes = 4 << 20;
    // Off only in tests, which compare the CSV of both ways of keeping rows (and spool the
    // lines even into a regular file), and how much a
    // widening rewrites in place (tests make it move lines to the spool instead).
    bool m_bTextRows = true;
    bool m_bSpoolTextRows = false;
    // Off only in tests of the pipeline, which would otherwise give way to workers on parts.
    bool m_bRangesAllowed = true;
    std::uint64_t m_nTextRowsRewriteBytes = CTextRows::kDefaultRewriteBytes;

    // ---- Running state ----

    std::unique_ptr<std::thread> m_pWorkerObject;
    // The default output: the CSV file m_outputFile, with the body writer's progress.
    CCsvFileSink m_csvSink{m_outputFile};
    // The job's working state (see engine/JobWorkingState.h).
    CJobWorkingState m_work;
    alignas(64) char m_endPadding = 0;
};
