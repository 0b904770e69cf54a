/*
 * Routes each dialog request to one process-wide presenter and parses the filter text that a
 * request carries. SetFileDialogPresenter swaps the pointer and RunFileDialog reads it, both under
 * one mutex; a null pointer selects the built-in presenter. The pointer is not owned, so a
 * presenter must outlive its installation and any dialog still running in it.
 */
#include "platform/FileDialog.h"

#include <mutex>

namespace {

class CCancellingPresenter : public IFileDialogPresenter {
  public:
    // A default-constructed answer has m_bConfirmed false, which means cancelled.
    CFileDialogAnswer Present(const CFileDialogRequest&) override { return {}; }
};

std::mutex g_presenterMutex;
CCancellingPresenter g_cancellingPresenter;
IFileDialogPresenter* g_pPresenter = nullptr;

}  // namespace

IFileDialogPresenter* SetFileDialogPresenter(IFileDialogPresenter* pPresenter) {
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    IFileDialogPresenter* pPrevious = g_pPresenter;
    g_pPresenter = pPresenter;
    return pPrevious;
}

CFileDialogAnswer RunFileDialog(const CFileDialogRequest& request) {
    IFileDialogPresenter* pPresenter = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_presenterMutex);
        pPresenter = g_pPresenter ? g_pPresenter : &g_cancellingPresenter;
    }
    // Called after the lock is released, so a presenter may itself run a dialog or install another
    // presenter without deadlock.
    return pPresenter->Present(request);
}

std::vector<std::pair<std::string, std::string>> SplitFileDialogFilter(
    const std::string& strFilter) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t nStart = 0;
    while (nStart < strFilter.size()) {
        std::size_t nBar = strFilter.find('|', nStart);
        if (nBar == std::string::npos || nBar == nStart) {
            break;  // the closing "|" (an empty description) or a missing one
        }
        std::string strDescription = strFilter.substr(nStart, nBar - nStart);
        std::size_t nPatternStart = nBar + 1;
        std::size_t nPatternEnd = strFilter.find('|', nPatternStart);
        if (nPatternEnd == std::string::npos) {
            nPatternEnd = strFilter.size();
        }
        entries.emplace_back(std::move(strDescription),
                             strFilter.substr(nPatternStart, nPatternEnd - nPatternStart));
        // For "A (*.a)|*.a||" the bars at 7 and 11 give one entry and nStart becomes 12, where the
        // closing bar ends the loop.
        nStart = nPatternEnd + 1;
    }
    return entries;
}
