/*
 * Sends message-box texts to stderr through Error, which prints under one mutex so that lines from
 * several threads do not mix. The constructor keeps the presenter it replaces and the destructor
 * puts it back, so nested instances must end in reverse order.
 */
#include "tools/plot/PlotMessages.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_outputMutex;

}  // namespace

CPlotMessages::CPlotMessages() : m_pPrevious(SetMessageBoxPresenter(this)) {}

CPlotMessages::~CPlotMessages() {
    SetMessageBoxPresenter(m_pPrevious);
}

MessageBoxAnswer CPlotMessages::Present(const CMessageBoxRequest& request) {
    Error(request.m_strText);
    // Any set of buttons other than a lone OK gets No.
    return request.m_nButtons == MSGBOX_BUTTONS_OK ? MSGBOX_ANSWER_OK : MSGBOX_ANSWER_NO;
}

void CPlotMessages::Error(const std::string& strText) {
    std::string strLine = "ostrell-plot: " + strText;
    // One line per message: line breaks inside a text become blanks.
    for (char& c : strLine) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::fprintf(stderr, "%s\n", strLine.c_str());
    std::fflush(stderr);
}
