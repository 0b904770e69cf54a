#include "plugin/QtPresenters.h"

#include "plugin/QtFileDialogPresenter.h"
#include "plugin/QtMessageBoxPresenter.h"
#include "plugin/QtShellOpenPresenter.h"

namespace {

CQtMessageBoxPresenter g_messageBoxPresenter;
CQtFileDialogPresenter g_fileDialogPresenter;
CQtShellOpenPresenter g_shellOpenPresenter;

// The platform tells the installed presenter only by replacing it: take it out, and put it
// back or the Qt one in its place.
template <typename Presenter, typename SetFunction>
void InstallWhereMissing(SetFunction setPresenter, Presenter* pQtPresenter) {
    Presenter* pCurrent = setPresenter(nullptr);
    setPresenter(pCurrent ? pCurrent : pQtPresenter);
}

}  // namespace

void InstallQtPresenters() {
    SetMessageBoxPresenter(&g_messageBoxPresenter);
    SetFileDialogPresenter(&g_fileDialogPresenter);
    SetShellOpenPresenter(&g_shellOpenPresenter);
}

void InstallQtPresentersWhereMissing() {
    InstallWhereMissing<IMessageBoxPresenter>(&SetMessageBoxPresenter, &g_messageBoxPresenter);
    InstallWhereMissing<IFileDialogPresenter>(&SetFileDialogPresenter, &g_fileDialogPresenter);
    InstallWhereMissing<IShellOpenPresenter>(&SetShellOpenPresenter, &g_shellOpenPresenter);
}
