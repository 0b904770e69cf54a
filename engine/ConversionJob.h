// A conversion job: the description of what to convert (written by the wizard or the
// command line), job control (opening the log and the output, the worker thread, stop
// requests, the outcome), the conversion loop, message decoding and parameter extraction,
// and the output table with its CSV writer.
//
// The export window owns one job and reuses it for each conversion; the batch converter
// owns one per log. The description members are written only while no worker runs; while
// one runs, the two threads share only the stop event, the worker pointer and the outcome
// call.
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
#include "engine/ConversionResult.h"
#include "engine/ExportRow.h"
#include "engine/LogReader.h"
#include "engine/MissingFormatters.h"
#include "engine/OutputSink.h"
#include "engine/ParamIndex.h"
#include "engine/PlacementEvents.h"
#include "engine/ReferenceKind.h"
#include "engine/RowSpool.h"
#include "engine/ValueList.h"
#include "host/Viewer.h"
#include "logfile/LogMessage.h"
#include "platform/ManualResetEvent.h"
#include "platform/TextOutputFile.h"

class CColumnPlan;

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
    // The finished rows of the output table; the row being filled is m_currentRow.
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

    // ---- Set by the owner ----

    // Who is told the outcome of each job.
    void SetObserver(IConversionObserver* pObserver) { m_pObserver = pObserver; }
    // Writes the next job's CSV to this file (opened for appending) instead of a new
    // "Convert ..." file in the application's "Data Converter Files" folder. Empty: the
    // default naming.
    void SetOutputPath(const std::string& strPath) { m_strOutputPath = strPath; }
    // Hands the next jobs' tables to the sink instead of writing a CSV file (null: the CSV
    // file). The sink must outlive the jobs.
    void SetOutputSink(IOutputSink* pSink) { m_pOutputSink = pSink; }
    // Why the sink failed the last job; empty when it did not.
    const std::string& GetOutputSinkError() const { return m_strOutputSinkError; }
    // Logs of at least this many bytes extract and place their values on threads of their
    // own beside the one that reads the log (the output is the same either way).
    void SetPlacementThreadFromBytes(std::uint64_t nBytes) { m_nPlacementThreadBytes = nBytes; }
    // The formatter libraries and functions of the last job started that give no values, and
    // why (a refused name, a file outside <app>/DB/, the loader's reason, a missing
    // function). Set when the job starts, before its worker; kept until the next start.
    const std::vector<CFormatterFailure>& GetFormatterFailures() const {
        return m_index.GetFormatterFailures();
    }
    // The folder for the spill file of a large table; empty: the output file's folder.
    void SetSpillFolder(const std::string& strFolder) { m_strSpillFolder = strFolder; }
    // How far the running job has read: the byte position and the end of the log.
    void GetProgress(std::uint64_t& nPosition, std::uint64_t& nEnd) const;
    // The phase of the running job: reading the log (how far: GetProgress), then writing
    // the CSV body (how far: GetWriteProgress). Reading from the start of each job.
    enum ProgressPhase { PROGRESS_READING = 0, PROGRESS_WRITING = 1 };
    ProgressPhase GetProgressPhase() const;
    // How far the body is written: the bytes of converted rows written and their total
    // (both 0 before the writing phase).
    void GetWriteProgress(std::uint64_t& nWritten, std::uint64_t& nTotal) const;

    // ---- Job control ----

    // Starts a conversion of the host's current log with the description above. The outcome
    // arrives through the observer, once.
    void StartConversion();
    void BuildOutputFolder();
    void LaunchWorker();
    static unsigned ConvertThreadProc(CConversionJob* pJob);
    // Asks a running worker to stop before its next record.
    bool RequestStop();
    // Blocks until no worker runs, polling every 100 milliseconds.
    void WaitForWorker();
    // Blocks until the worker's thread has ended.
    void JoinWorker();
    // True while a worker runs.
    bool IsRunning() const { return m_pWorkerThread.load() != nullptr; }

    // ---- What the last job did (read once its outcome has been told) ----

    // Whether its CSV body was written, and how many rows (every line after the column
    // line, the empty first row included) and columns it has.
    bool HasWrittenBody() const { return m_bBodyWritten; }
    std::uint64_t GetWrittenRowCount() const { return m_nWrittenRows; }
    std::size_t GetWrittenColumnCount() const { return m_nWrittenColumns; }
    // The formatting functions of the selection that could not be found (their library did
    // not load or lacks the function), each with the columns that therefore stay empty;
    // worked out when the job started.
    const std::vector<CMissingFormatter>& GetMissingFormatters() const {
        return m_missingFormatters;
    }

    // ---- Conversion loop ----

    void RunConversion();
    void StartFirstRow();
    void BuildColumnNames();
    void ClearRows();
    std::uint32_t GetMessageIndexRef(const CLogMessage& message) const;
    std::uint32_t GetTimeStampRef(const CLogMessage& message, MessageKind nKind) const;
    std::uint16_t GetSfnDiagRef(const CLogMessage& message) const;
    bool PassesLimits(const CLogMessage& message, MessageKind nKind) const;

    // ---- Message decoding and parameter extraction ----

    MessageKind ClassifyMessage(const CLogMessage& message) const;
    // What the extraction calls of one message share: the selected parameters it carries
    // and where its payload lies, worked out by the first call.
    struct CMessageParams {
        bool bLocated = false;
        const CParamCandidates* pCandidates = nullptr;
        const std::uint8_t* pPayload = nullptr;
        std::int64_t nPayloadLength = -1;  // -1: the payload does not lie within the data
        // Where in the candidates the parameter after the last one found stands, so that the
        // next is found without a search.
        std::size_t nNext = 0;
    };
    // Finds the selected parameters a message of that kind carries and where its payload
    // lies (once per message); false when it carries none, so that it needs no extraction.
    bool LocateParams(const CLogMessage& message, MessageKind nKind, CMessageParams& located);
    // Each finds the next selected parameter after nPrevious (-1: from the first) that the
    // message carries, puts its values into the list and returns its position, or -1. The
    // calls for one message share one CMessageParams, empty before the first.
    int ExtractDiagValues(const CLogMessage& message, CMessageParams& located, CValueList& values,
                          int nPrevious);
    int ExtractDspValues(const CLogMessage& message, CMessageParams& located, CValueList& values,
                         int nPrevious);
    int ExtractGkiValues(const CLogMessage& message, CMessageParams& located, CValueList& values,
                         int nPrevious);
    static int FindNextParam(const CParamCandidates* pCandidates, int nPrevious);
    void ReadParamValues(const std::uint8_t* pPayload, std::int64_t nLength, int nParam,
                         CValueList& values);

    // ---- Reference values ----

    // The text of a raw time stamp in m_nTimeFormat; returns its length.
    std::size_t FormatTimeStamp(std::uint32_t nCount, char* pOut) const;

    // ---- Output table and CSV writer ----

    void WriteHeaderLines();
    void BuildRow(CExportRow& row) const;
    // Starts a new last row and makes it current; the row before it is finished.
    void AppendRow();
    CExportCell* FindFreeCell(int nParam);
    void PlaceValue(std::string_view value, int nParam);
    void PlaceValues(const CValueList& values, int nParam);
    void ExpandColumns(std::int32_t nCount, const std::string& strName);
    void WriteBody();
    void WriteRow(const CRowView& row, const CColumnPlan& plan);
    static void AppendField(std::string& strLine, std::string_view text);

  protected:
    // Tells the observer, with the cause of a failure (see IConversionObserver).
    void PostConvertDone(ConversionResult nResult, const std::string& strReason = std::string());

    // The message's raw reference value, and the reference cell's text of such a value
    // (into kReferenceTextSize bytes; returns its length).
    std::uint32_t GetReferenceValue(const CLogMessage& message, MessageKind nKind) const;
    std::size_t FormatReferenceText(std::uint32_t nValue, char* pText) const;
    // Extracts the values of every selected parameter that the message carries, as events
    // for placement.
    void ExtractMessage(const CLogMessage& message, MessageKind nKind, CPlacementEvents& events);
    // The same for a message whose parameters LocateParams has found.
    void ExtractMessage(const CLogMessage& message, MessageKind nKind, CMessageParams& located,
                        CPlacementEvents& events);
    // Places what extraction found: starts rows, places values, fills reference cells.
    void ApplyPlacements(const CPlacementEvents& events);

  private:
    // The output sink's part of a job: its start (false ends the job with errors), the table
    // and the outcome at the end (returns the outcome, errors when the sink failed), and its
    // end when the job ends early.
    bool BeginOutputSink();
    ConversionResult WriteToOutputSink(ConversionResult nResult);
    void EndOutputSink(ConversionResult nResult);

    int Extract(MessageKind nKind, const CLogMessage& message, CMessageParams& located,
                CValueList& values, int nPrevious);
    int ExtractNextValues(CMessageParams& located, CValueList& values, int nPrevious);
    void CloseFiles();

    IConversionObserver* m_pObserver = nullptr;
    std::string m_strOutputPath;
    IOutputSink* m_pOutputSink = nullptr;
    std::string m_strOutputSinkError;
    std::string m_strSpillFolder;
    std::uint64_t m_nPlacementThreadBytes = 4 << 20;
    std::unique_ptr<std::thread> m_pWorkerObject;
    // Written by the loop while others read the job: a cache line of their own, so that the
    // placement thread's reads of the members around them do not bounce.
    alignas(64) std::atomic<std::uint64_t> m_nProgressPosition{0};
    std::atomic<std::uint64_t> m_nProgressEnd{0};
    std::atomic<int> m_nProgressPhase{PROGRESS_READING};
    std::atomic<std::uint64_t> m_nWrittenBytes{0};
    std::atomic<std::uint64_t> m_nWriteTotal{0};
    alignas(64) char m_progressPadding = 0;

    // Working state of a job, built at its start.
    CExportRowLayout m_layout;
    alignas(64) CExportRow m_currentRow;
    alignas(64) CParamIndex m_index;
    std::string m_strAppFolder;
    // Bumped whenever the column list changes; with m_expandMemo it lets a repeated widening
    // request that changed nothing skip the column search.
    alignas(64) std::uint64_t m_nColumnsVersion = 0;
    struct CExpandMemo {
        std::uint64_t nVersion = ~std::uint64_t{0};
        std::uint64_t nCounts = 0;  // bit n: a request for n columns changed nothing
    };
    std::vector<CExpandMemo> m_expandMemo;
    std::vector<CMissingFormatter> m_missingFormatters;
    bool m_bBodyWritten = false;
    std::uint64_t m_nWrittenRows = 0;
    std::size_t m_nWrittenColumns = 0;
    std::string m_strLine;                     // the CSV line being built
    alignas(64) CValueList m_placedValues;     // the values being placed
    alignas(64) CValueList m_extractedValues;  // the values of the parameter being extracted
    alignas(64) char m_endPadding = 0;
};
