/*
 * Forwards each open request to one process-wide presenter pointer guarded by a mutex; while the
 * pointer is null, a built-in presenter that refuses everything answers.
 */
#include "platform/ShellOpen.h"

#include <mutex>

namespace {

class CFailingPresenter : public IShellOpenPresenter {
  public:
    bool Open(const std::string&, const std::string&) override { return false; }
};

std::mutex g_presenterMutex;
CFailingPresenter g_failingPresenter;
IShellOpenPresenter* g_pPresenter = nullptr;

}  // namespace

IShellOpenPresenter* SetShellOpenPresenter(IShellOpenPresenter* pPresenter) {
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    IShellOpenPresenter* pPrevious = g_pPresenter;
    g_pPresenter = pPresenter;
    return pPrevious;
}

bool OpenWithShell(const std::string& strFolder, const std::string& strFileName) {
    IShellOpenPresenter* pPresenter = nullptr;
    {
        // The lock covers only the choice, so Open runs unlocked and may itself call
        // SetShellOpenPresenter. A replaced presenter must outlive requests already running in it.
        std::lock_guard<std::mutex> lock(g_presenterMutex);
        pPresenter = g_pPresenter ? g_pPresenter : &g_failingPresenter;
    }
    return pPresenter->Open(strFolder, strFileName);
}
