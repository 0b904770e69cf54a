// A message-box presenter for tests: records every box and answers from a queue (OK, or No
// for a yes/no question, once the queue is empty). Installed for its lifetime.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/MessageBox.h"

class CRecordingMessageBox : public IMessageBoxPresenter {
  public:
    CRecordingMessageBox();
    ~CRecordingMessageBox() override;

    MessageBoxAnswer Present(const CMessageBoxRequest& request) override;

    void QueueAnswer(MessageBoxAnswer nAnswer);
    std::vector<CMessageBoxRequest> Shown() const;
    std::vector<std::string> ShownTexts() const;
    void Clear();

  private:
    IMessageBoxPresenter* m_pPrevious;
    mutable std::mutex m_mutex;
    std::vector<CMessageBoxRequest> m_shown;
    std::deque<MessageBoxAnswer> m_answers;
};
