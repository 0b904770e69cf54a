/*
 * Replaces the shell presenter while it lives and joins folder and file name as given, so the
 * folder must bring its own trailing separator.
 */
#include "tests/gui/support/RecordingShell.h"

#include <filesystem>

CRecordingShell::CRecordingShell() : m_pPrevious(SetShellOpenPresenter(this)) {}

CRecordingShell::~CRecordingShell() {
    SetShellOpenPresenter(m_pPrevious);
}

bool CRecordingShell::Open(const std::string& strFolder, const std::string& strFileName) {
    m_opened.push_back(strFolder + strFileName);
    std::error_code error;
    return std::filesystem::is_regular_file(strFolder + strFileName, error);
}
