// Opening a file with the desktop's default program for it: QDesktopServices::openUrl on
// the file's URL. No command line is built, so no character of the name is ever
// interpreted.
#pragma once

#include "platform/ShellOpen.h"

class CQtShellOpenPresenter : public IShellOpenPresenter {
  public:
    // False when the file does not exist or the desktop refused it.
    bool Open(const std::string& strFolder, const std::string& strFileName) override;
};
