// Opening a file with the desktop's default program for it (the shell's "open" verb). The
// presenter installed by the GUI does the opening; without one every request fails.
#pragma once

#include <string>

class IShellOpenPresenter {
  public:
    virtual ~IShellOpenPresenter() = default;
    // Opens strFolder + strFileName; true when the desktop accepted the request.
    virtual bool Open(const std::string& strFolder, const std::string& strFileName) = 0;
};

// Installs the presenter used from now on and returns the previous one. Null restores the
// default presenter, which fails every request.
IShellOpenPresenter* SetShellOpenPresenter(IShellOpenPresenter* pPresenter);

// Asks the installed presenter to open the file strFileName in the folder strFolder (which
// ends in a '/', or is empty). Returns false when the file could not be opened.
bool OpenWithShell(const std::string& strFolder, const std::string& strFileName);
