// How ostrell-plot tells the user things: every message box becomes a line on stderr,
// "ostrell-plot: text" (questions are answered No).
#pragma once

#include <string>

#include "platform/MessageBox.h"

class CPlotMessages : public IMessageBoxPresenter {
  public:
    // Installs itself as the message-box presenter for its lifetime.
    CPlotMessages();
    ~CPlotMessages() override;
    CPlotMessages(const CPlotMessages&) = delete;
    CPlotMessages& operator=(const CPlotMessages&) = delete;

    MessageBoxAnswer Present(const CMessageBoxRequest& request) override;
    void Error(const std::string& strText);

  private:
    IMessageBoxPresenter* m_pPrevious;
};
