// Message boxes as QMessageBox: exactly the request's text, caption (the application's
// display name for an empty one), buttons, icon and owner. A box is application-modal, so
// that no other window takes input while it is up.
#pragma once

#include "platform/MessageBox.h"

class CQtMessageBoxPresenter : public IMessageBoxPresenter {
  public:
    MessageBoxAnswer Present(const CMessageBoxRequest& request) override;

    // True while a box is on show. The box runs its own event loop; what would show another
    // box from an event waits until it is closed.
    static bool IsPresenting();
};
