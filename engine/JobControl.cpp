// Job control: starting a conversion of the host's current log (the log, the output file and
// its header lines, the worker thread), stop requests, and waiting for the worker.
#include <chrono>
#include <ctime>

#include "components/AppFolder.h"
#include "engine/ConversionJob.h"
#include "engine/OutputFileName.h"
#include "platform/MessageBox.h"

void CConversionJob::StartConversion() {
    // The previous worker has reported its end; let its thread finish before a new one
    // takes the worker pointer.
    JoinWorker();
    m_pCurrentRow = nullptr;
    m_pWorkerThread.store(nullptr);
    m_nProgressPosition.store(0, std::memory_order_relaxed);
    m_nProgressEnd.store(0, std::memory_order_relaxed);
    m_nTableRowCount = 0;
    m_strAppFolder = GetAppFolder();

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
    if (!LoadSharedDictionary(m_strAppFolder, strError)) {
        ShowMessageBox("Can't load the message dictionary.\n" + strError, "Convert Data",
                       MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        PostConvertDone(CONVERT_ERRORS);
        return;
    }
    m_index.Build(m_selectedParams, GetDecoder().GetDictionary(), m_strAppFolder);

    if (!m_pLogReader->OpenLog()) {
        PostConvertDone(CONVERT_ERRORS);
        return;
    }
    m_bLogOpen = 1;

    if (m_pOutputSink) {
        if (!BeginOutputSink()) {
            CloseFiles();
            PostConvertDone(CONVERT_ERRORS);
            return;
        }
        LaunchWorker();
        return;
    }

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
        PostConvertDone(CONVERT_ERRORS);
        return;
    }
    m_bOutputOpen = 1;

    if (m_pLogReader->GetHandle() != -1) {
        WriteHeaderLines();
    }
    LaunchWorker();
}

void CConversionJob::BuildOutputFolder() {
    m_strOutputFolder = m_strAppFolder + "/Data Converter Files/";
}

void CConversionJob::LaunchWorker() {
    if (m_pLogReader->GetHandle() == -1) {
        ShowMessageBox("Error getting file handle", "Convert Data");
        EndOutputSink(CONVERT_ERRORS);
        PostConvertDone(CONVERT_ERRORS);
        return;
    }
    // The worker pointer is set before the thread exists, so the worker can never clear it
    // before it has been set.
    m_pWorkerObject = std::make_unique<std::thread>();
    m_pWorkerThread.store(m_pWorkerObject.get());
    try {
        *m_pWorkerObject = std::thread(&CConversionJob::ConvertThreadProc, this);
    } catch (...) {
        m_pWorkerThread.store(nullptr);
        m_pWorkerObject.reset();
        ClearRows();
        CloseFiles();
        EndOutputSink(CONVERT_ERRORS);
        PostConvertDone(CONVERT_ERRORS);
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
    while (m_pWorkerThread.load() != nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    JoinWorker();
}

void CConversionJob::JoinWorker() {
    if (m_pWorkerObject && m_pWorkerObject->joinable()) {
        m_pWorkerObject->join();
    }
    m_pWorkerObject.reset();
}
