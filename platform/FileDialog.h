// The system's file-dialog interface: a request (open or save, filter, initial folder,
// title, flags) answered by the presenter installed by the program (a QFileDialog in the
// window, a recorded answer in the tests). Without a presenter every request is cancelled.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum FileDialogKind { FILE_DIALOG_OPEN, FILE_DIALOG_SAVE };

enum FileDialogFlags : unsigned {
    FILE_DIALOG_HIDE_READ_ONLY = 0x1,    // no read-only check box
    FILE_DIALOG_OVERWRITE_PROMPT = 0x2,  // ask before overwriting an existing file (save)
};

struct CFileDialogRequest {
    FileDialogKind m_nKind = FILE_DIALOG_OPEN;
    // Appended to a typed name without extension; empty: nothing is appended.
    std::string m_strDefaultExtension;
    // The file name offered at first; empty: none.
    std::string m_strFileName;
    unsigned m_nFlags = 0;
    // Pairs of description and patterns, each part ended by '|', the list ended by a
    // further '|': "Data Conversion Configuration Files (*.rnf)|*.rnf||".
    std::string m_strFilter;
    // Ends in a '/'.
    std::string m_strInitialFolder;
    std::string m_strTitle;
    // The window that owns the dialog, or null for none.
    const void* m_pOwner = nullptr;
};

struct CFileDialogAnswer {
    // The user confirmed a file; false when the dialog was cancelled.
    bool m_bConfirmed = false;
    // The chosen file's full path.
    std::string m_strPathName;
};

class IFileDialogPresenter {
  public:
    virtual ~IFileDialogPresenter() = default;
    virtual CFileDialogAnswer Present(const CFileDialogRequest& request) = 0;
};

// Installs the presenter used from now on and returns the previous one. Null restores the
// default presenter, which cancels every request.
IFileDialogPresenter* SetFileDialogPresenter(IFileDialogPresenter* pPresenter);

// Runs one file dialog modally through the installed presenter.
CFileDialogAnswer RunFileDialog(const CFileDialogRequest& request);

// The filter's entries as (description, patterns) pairs, such as
// ("Data Conversion Configuration Files (*.rnf)", "*.rnf"); patterns are separated by ';'.
std::vector<std::pair<std::string, std::string>> SplitFileDialogFilter(
    const std::string& strFilter);
