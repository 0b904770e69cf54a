// File dialogs as QFileDialog: the request's kind (open an existing file, or save), title,
// initial folder, filter, default extension, file name and overwrite question.
#pragma once

#include <QStringList>

#include "platform/FileDialog.h"

class CQtFileDialogPresenter : public IFileDialogPresenter {
  public:
    CFileDialogAnswer Present(const CFileDialogRequest& request) override;

    // The filter's entries as name filters of a QFileDialog, such as
    // "Data Conversion Configuration Files (*.rnf)".
    static QStringList ToNameFilters(const std::string& strFilter);
};
