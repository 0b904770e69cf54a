/*
 * Takes over as the file-dialog presenter on construction and puts the previous one back on
 * destruction, so nested instances must end in reverse order; in between, each request is kept and
 * uses up the oldest queued answer.
 */
#include "tests/gui/support/AnsweringFileDialog.h"

CAnsweringFileDialog::CAnsweringFileDialog() : m_pPrevious(SetFileDialogPresenter(this)) {}

CAnsweringFileDialog::~CAnsweringFileDialog() {
    SetFileDialogPresenter(m_pPrevious);
}

CFileDialogAnswer CAnsweringFileDialog::Present(const CFileDialogRequest& request) {
    m_requests.push_back(request);
    if (m_answers.empty()) {
        return {};
    }
    CFileDialogAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void CAnsweringFileDialog::QueuePath(const std::string& strPath) {
    m_answers.push_back({true, strPath});
}

void CAnsweringFileDialog::QueueCancel() {
    m_answers.push_back({});
}
