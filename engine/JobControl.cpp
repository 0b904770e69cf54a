// Job control: starting a conversion of the host's current log (the log, the output: the CSV
// file opened and checked unless the owner set a sink, the sink's start, the worker thread),
// stop requests, and waiting for the worker.
#include <ctime>
#include <exception>
#include <string>
#include <system_error>

#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "engine/ConversionJob.h"
#include "engine/OutcomeReason.h"
#include "engine/OutputFileName.h"
#include "platform/FileIdentity.h"
#include "platform/MessageBox.h"

void CConversionJob::StartConversion() {
    // The previous worker has reported its end; let its thread finish before a new one
    // takes the worker pointer.
    JoinWorker();
    m_pCurrentRow = nullptr;
    m_pWorkerThread.store(nullptr);
    m_work.m_nProgressPosition.store(0, std::memory_order_relaxed);
    m_work.m_nProgressEnd.store(0, std::memory_order_relaxed);
    m_csvSink.ResetProgress();
    m_work.m_strAppFolder = GetAppFolder();
    m_work.m_missingFormatters.clear();
    m_work.m_bBodyWritten = false;
    m_work.m_nWrittenRows = 0;
    m_work.m_nWrittenColumns = 0;

    StartFirstRow();
    BuildColumnNames();

    // The host gives the log's name and full path; the folder is the path less the name.
    std::string strFileName;
    std::string strPath;
    if (m_pViewer) {
        strFileName = m_pViewer->GetCurrentLog().GetFileName();
        strPath = m_pViewer->GetCurrentLog().GetPathName();
    }
    m_pLogReader->SetFileName(strFileName);
    m_pLogReader->SetFolder(strPath.size() >= strFileName.size()
                                ? strPath.substr(0, strPath.size() - strFileName.size())
                                : std::string());

    std::string strError;
    if (!LoadSharedDictionary(m_work.m_strAppFolder, strError)) {
        ShowMessageBox("Can't load the message dictionary.\n" + strError, "Convert Data",
                       MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        PostConvertDone(CONVERT_ERRORS, "Can't load the message dictionary: " + strError);
        return;
    }
    m_work.m_index.Build(m_selectedParams, GetDecoder().GetDictionary(), m_work.m_strAppFolder);
    m_work.m_plainFields.Build(m_selectedParams, m_work.m_layout, m_work.m_index);
    m_work.m_missingFormatters =
        FindMissingFormatters(m_selectedParams, m_work.m_index, m_work.m_layout);

    if (!m_pLogReader->OpenLog()) {
        PostConvertDone(CONVERT_ERRORS, m_pLogReader->GetErrorText());
        return;
    }
    m_bLogOpen = 1;

    // Without a sink of the owner's the output is the CSV file, whose header lines the
    // sink's start writes.
    if (!m_pOutputSink && !OpenCsvFile()) {
        return;
    }
    if (!BeginOutputSink()) {
        CloseFiles();
        PostConvertDone(CONVERT_ERRORS, m_work.m_strOutputSinkError);
        return;
    }
    LaunchWorker();
}

bool CConversionJob::OpenCsvFile() {
    if (m_strOutputPath.empty()) {
        m_strOutputFileName = MakeOutputFileName(std::time(nullptr));
        BuildOutputFolder();
    } else {
        std::size_t nSlash = m_strOutputPath.rfind('/');
        m_strOutputFolder =
            nSlash == std::string::npos ? std::string() : m_strOutputPath.substr(0, nSlash + 1);
        m_strOutputFileName =
            nSlash == std::string::npos ? m_strOutputPath : m_strOutputPath.substr(nSlash + 1);
    }
    // The folder is not created: a missing folder fails the job here, with nothing written.
    if (!m_outputFile.Open(m_strOutputFolder + m_strOutputFileName)) {
        PostConvertDone(CONVERT_ERRORS, MakePathReason("Can't open the output file",
                                                       m_strOutputFolder + m_strOutputFileName,
                                                       m_outputFile.GetErrorText()));
        return false;
    }
    m_bOutputOpen = 1;
    // An output that is the log itself (under any name or link) would get the CSV appended
    // to the log: refused before anything is written.
    if (IsSameFile(m_outputFile.GetHandle(), m_pLogReader->GetHandle())) {
        ShowMessageBox("The output file " + m_strOutputFolder + m_strOutputFileName +
                           " is the log file itself; nothing was written.",
                       "Convert Data", MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        CloseFiles();
        PostConvertDone(CONVERT_ERRORS, "the output file " + m_strOutputFolder +
                                            m_strOutputFileName + " is the log file itself");
        return false;
    }
    m_csvSink.SetPath(m_strOutputFolder + m_strOutputFileName);
    return true;
}

void CConversionJob::BuildOutputFolder() {
    m_strOutputFolder = GetConvertedFilesFolder(m_work.m_strAppFolder);
}

void CConversionJob::LaunchWorker() {
    if (m_pLogReader->GetHandle() == -1) {
        ShowMessageBox("Error getting file handle", "Convert Data");
        EndOutputSink(CONVERT_ERRORS);
        PostConvertDone(CONVERT_ERRORS, "Error getting file handle");
        return;
    }
    // The worker pointer is set before the thread exists, so the worker can never clear it
    // before it has been set.
    m_pWorkerObject = std::make_unique<std::thread>();
    m_pWorkerThread.store(m_pWorkerObject.get());
    try {
        *m_pWorkerObject = std::thread(&CConversionJob::ConvertThreadProc, this);
    } catch (const std::exception& error) {
        // No thread can be started (too many threads, or no memory for one).
        ShowMessageBox(std::string("Can't start the conversion: ") + error.what(), "Convert Data",
                       MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        m_pWorkerThread.store(nullptr);
        m_pWorkerObject.reset();
        ClearRows();
        CloseFiles();
        EndOutputSink(CONVERT_ERRORS);
        PostConvertDone(CONVERT_ERRORS,
                        std::string("Can't start the conversion thread: ") + error.what());
    }
}

unsigned CConversionJob::ConvertThreadProc(CConversionJob* pJob) {
    pJob->RunConversion();
    // The worker's last access to the job.
    pJob->m_pWorkerThread.store(nullptr);
    return 1;
}

bool CConversionJob::RequestStop() {
    return m_stopEvent.SetEvent();
}

void CConversionJob::WaitForWorker() {
    // The worker's thread ends right after it has cleared the worker pointer, its last act:
    // joining the thread waits for exactly that, woken when it ends, where waiting in steps
    // of 100 ms would keep every caller up to 100 ms longer.
    JoinWorker();
}

void CConversionJob::JoinWorker() {
    if (m_pWorkerObject && m_pWorkerObject->joinable()) {
        m_pWorkerObject->join();
    }
    m_pWorkerObject.reset();
}
