// A shell presenter for the window tests: records every file it is asked to open and opens
// nothing; it succeeds for a file that exists. Installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "platform/ShellOpen.h"

class CRecordingShell : public IShellOpenPresenter {
  public:
    CRecordingShell();
    ~CRecordingShell() override;

    bool Open(const std::string& strFolder, const std::string& strFileName) override;

    // Folder + file name of each request.
    const std::vector<std::string>& Opened() const { return m_opened; }

  private:
    IShellOpenPresenter* m_pPrevious;
    std::vector<std::string> m_opened;
};
