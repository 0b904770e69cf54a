/*
 * Opens the log whose path is the folder and file name joined as they stand, with no separator put
 * between them, and reports a failure as kept text and a message box.
 */
#include "engine/LogReader.h"

#include "engine/OutcomeReason.h"
#include "platform/MessageBox.h"

bool CLogReader::OpenLog() {
    if (m_logFile.GetHandle() != -1) {
        m_logFile.Close();
    }
    m_strError.clear();
    if (!m_logFile.Open(m_strFolder + m_strFileName, 0, 0, 0)) {
        m_strError = MakePathReason("Can't open log file", m_strFolder + m_strFileName,
                                    m_logFile.GetErrorText());
        ShowMessageBox("Can't open log file.", "Convert Data", MSGBOX_BUTTONS_OK,
                       MSGBOX_ICON_WARNING);
        return false;
    }
    return true;
}
