/*
 * Builds a request from the caller's arguments and hands it to one process-wide presenter, falling
 * back to stderr when none is installed. The mutex guards only the presenter pointer, not the
 * presenter's work. The pointer is not owned: a replaced presenter may still be showing a box on
 * another thread, so it must not be destroyed until such calls have returned.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

class CStderrPresenter : public IMessageBoxPresenter {
  public:
    MessageBoxAnswer Present(const CMessageBoxRequest& request) override {
        if (request.m_strCaption.empty()) {
            std::fprintf(stderr, "%s\n", request.m_strText.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", request.m_strCaption.c_str(),
                         request.m_strText.c_str());
        }
        // Nobody can be asked here, so a yes/no question gets No and the caller does not go ahead
        // unconfirmed.
        return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
    }
};

std::mutex g_presenterMutex;
CStderrPresenter g_stderrPresenter;
IMessageBoxPresenter* g_pPresenter = nullptr;

}  // namespace

IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* pPresenter) {
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    IMessageBoxPresenter* pPrevious = g_pPresenter;
    g_pPresenter = pPresenter;
    return pPrevious;
}

MessageBoxAnswer ShowMessageBox(const std::string& strText, const std::string& strCaption,
                                MessageBoxButtons nButtons, MessageBoxIcon nIcon,
                                const void* pOwner) {
    CMessageBoxRequest request{strText, strCaption, nButtons, nIcon, pOwner};
    IMessageBoxPresenter* pPresenter = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_presenterMutex);
        pPresenter = g_pPresenter ? g_pPresenter : &g_stderrPresenter;
    }
    // Shown outside the lock: a box may run an event loop in which another box is shown.
    return pPresenter->Present(request);
}
