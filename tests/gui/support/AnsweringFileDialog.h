// A file-dialog presenter for the window tests: records every request and answers from a
// queue (a chosen path, or cancel), cancelling once the queue is empty. Installed for its
// lifetime.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/FileDialog.h"

class CAnsweringFileDialog : public IFileDialogPresenter {
  public:
    CAnsweringFileDialog();
    ~CAnsweringFileDialog() override;

    CFileDialogAnswer Present(const CFileDialogRequest& request) override;

    void QueuePath(const std::string& strPath);
    void QueueCancel();
    const std::vector<CFileDialogRequest>& Requests() const { return m_requests; }

  private:
    IFileDialogPresenter* m_pPrevious;
    std::vector<CFileDialogRequest> m_requests;
    std::deque<CFileDialogAnswer> m_answers;
};
