// How ostrell-convert tells the user things: every message box becomes a line on stderr,
// "ostrell-convert: [log name: ]text", and a progress line may stand at the bottom of a
// terminal. Lines from several threads never mix.
#pragma once

#include <string>

#include "platform/MessageBox.h"

class CToolMessages : public IMessageBoxPresenter {
  public:
    // Installs itself as the message-box presenter for its lifetime.
    CToolMessages();
    ~CToolMessages() override;
    CToolMessages(const CToolMessages&) = delete;
    CToolMessages& operator=(const CToolMessages&) = delete;

    // Writes the text (questions are answered No); the calling thread's log name, if any,
    // comes first.
    MessageBoxAnswer Present(const CMessageBoxRequest& request) override;

    // The log whose messages the calling thread shows from now on; empty: none.
    static void SetThreadLogName(const std::string& strLogName);

    // A line on stderr, prefixed with the program's name.
    void Error(const std::string& strText);
    // A line on stderr without a prefix.
    void Line(const std::string& strText);
    // Replaces the progress line (a terminal only); empty removes it.
    void Progress(const std::string& strText);

  private:
    void WriteLine(const std::string& strLine);

    IMessageBoxPresenter* m_pPrevious;
    bool m_bProgressShown = false;
};
