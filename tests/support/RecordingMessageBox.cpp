/*
 * Puts itself in as the message-box presenter when constructed and restores the previous one when
 * destroyed, so nested instances must end in reverse order; one mutex guards the record and the
 * answers.
 */
#include "tests/support/RecordingMessageBox.h"

CRecordingMessageBox::CRecordingMessageBox() : m_pPrevious(SetMessageBoxPresenter(this)) {}

CRecordingMessageBox::~CRecordingMessageBox() {
    SetMessageBoxPresenter(m_pPrevious);
}

MessageBoxAnswer CRecordingMessageBox::Present(const CMessageBoxRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    // A queued answer is returned as it stands, whichever buttons the box has.
    if (!m_answers.empty()) {
        MessageBoxAnswer nAnswer = m_answers.front();
        m_answers.pop_front();
        return nAnswer;
    }
    return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
}

void CRecordingMessageBox::QueueAnswer(MessageBoxAnswer nAnswer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(nAnswer);
}

// Returns a copy, so the caller can go through it while further boxes are being recorded.
std::vector<CMessageBoxRequest> CRecordingMessageBox::Shown() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

std::vector<std::string> CRecordingMessageBox::ShownTexts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    for (const CMessageBoxRequest& request : m_shown) {
        texts.push_back(request.m_strText);
    }
    return texts;
}

// Forgets the recorded boxes only; answers still queued stay for later boxes.
void CRecordingMessageBox::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.clear();
}
