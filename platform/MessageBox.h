// The system's message-box interface. Every message a user must see goes through
// ShowMessageBox; the presenter installed by the program decides how it appears (a dialog
// in the window, a line on stderr in the tools, a recorded answer in the tests).
#pragma once

#include <string>

enum MessageBoxButtons { MSGBOX_BUTTONS_OK, MSGBOX_BUTTONS_YESNO };

enum MessageBoxIcon { MSGBOX_ICON_NONE, MSGBOX_ICON_WARNING, MSGBOX_ICON_ERROR };

enum MessageBoxAnswer { MSGBOX_ANSWER_OK, MSGBOX_ANSWER_YES, MSGBOX_ANSWER_NO };

struct CMessageBoxRequest {
    std::string m_strText;
    // An empty caption stands for the program's default caption (its application title).
    std::string m_strCaption;
    MessageBoxButtons m_nButtons = MSGBOX_BUTTONS_OK;
    MessageBoxIcon m_nIcon = MSGBOX_ICON_NONE;
    // The window that owns the box, or null for the active window / no owner.
    const void* m_pOwner = nullptr;
};

class IMessageBoxPresenter {
  public:
    virtual ~IMessageBoxPresenter() = default;
    virtual MessageBoxAnswer Present(const CMessageBoxRequest& request) = 0;
};

// Installs the presenter used from now on and returns the previous one. Null restores the
// default presenter, which writes "caption: text" to stderr and answers OK or No.
IMessageBoxPresenter* SetMessageBoxPresenter(IMessageBoxPresenter* pPresenter);

// Shows one message box through the installed presenter. Safe to call from any thread; the
// presenter is called outside any lock, so it must itself be safe to call from the threads
// that show boxes.
MessageBoxAnswer ShowMessageBox(const std::string& strText, const std::string& strCaption,
                                MessageBoxButtons nButtons = MSGBOX_BUTTONS_OK,
                                MessageBoxIcon nIcon = MSGBOX_ICON_NONE,
                                const void* pOwner = nullptr);
