/*
 * Wraps one log's job: PrepareRunOutput runs before it and FinishRunOutput after it, with the same
 * COutputWrite handed from one to the other. Both record their result in the run, and failures are
 * also shown in a message box. FinishRunOutput belongs only after a PrepareRunOutput that returned
 * true.
 */
#include "tools/convert/RunOutput.h"

#include <ctime>
#include <filesystem>

#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "engine/OutputFileName.h"
#include "platform/MessageBox.h"

bool PrepareRunOutput(CLogRun& run, COutputWrite& write) {
    std::string strFinalPath = run.m_strOutputPath;
    if (strFinalPath.empty()) {
        strFinalPath =
            GetConvertedFilesFolder(GetAppFolder()) + MakeOutputFileName(std::time(nullptr));
    }
    std::string strError;
    if (!PrepareOutputWrite(strFinalPath, run.m_nExisting, write, strError)) {
        run.m_nOutcome = CONVERT_ERRORS;
        run.m_strReason = strError;
        ShowMessageBox(strError, "Convert Data", MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        return false;
    }
    // A skip returns false like a failure, but without a message box; the outcome tells the two
    // apart.
    if (write.m_bSkip) {
        run.m_nOutcome = LOG_SKIPPED_EXISTS;
        run.m_strWrittenPath = strFinalPath;
        run.m_strReason = "the output exists";
        return false;
    }
    return true;
}

void FinishRunOutput(CLogRun& run, const COutputWrite& write) {
    if (!write.IsTemporary()) {
        return;
    }
    std::error_code error;
    // On an error file_size returns a huge value, not 0, so an unreadable file goes on to the
    // commit, which reports the trouble.
    if (std::filesystem::file_size(write.m_strWritePath, error) == 0 && !error) {
        // The job wrote nothing: it could not start.
        DiscardOutputWrite(write);
        run.m_strWrittenPath.clear();
        return;
    }
    std::string strError;
    if (!CommitOutputWrite(write, run.m_nExisting, strError)) {
        run.m_nOutcome = CONVERT_ERRORS;
        run.m_strReason = strError;
        // The data is still under the temporary name, so that is the path to report.
        run.m_strWrittenPath = write.m_strWritePath;
        ShowMessageBox(strError, "Convert Data", MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING);
        return;
    }
    run.m_strWrittenPath = write.m_strFinalPath;
}
