#include "engine/LogReader.h"

#include "platform/MessageBox.h"

bool CLogReader::OpenLog() {
    if (m_logFile.GetHandle() != -1) {
        m_logFile.Close();
    }
    if (!m_logFile.Open(m_strFolder + m_strFileName, 0, 0, 0)) {
        ShowMessageBox("Can't open log file.", "Convert Data", MSGBOX_BUTTONS_OK,
                       MSGBOX_ICON_WARNING);
        return false;
    }
    return true;
}
