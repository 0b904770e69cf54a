/*
 * Message boxes, errors, plain lines and a redrawable progress line all go to stderr under one
 * process-wide mutex. A line first erases the progress line on show, so the two never share a
 * terminal row. The log name is kept per thread, so threads working on different logs each prefix
 * their own.
 */
#include "tools/convert/ToolMessages.h"

#include <cstdio>
#include <mutex>

namespace {

const char* const kProgramName = "ostrell-convert";
// Back to the line's start, then erase it.
const char* const kClearLine = "\r\033[K";

std::mutex g_outputMutex;
thread_local std::string t_strLogName;

}  // namespace

CToolMessages::CToolMessages() {
    m_pPrevious = SetMessageBoxPresenter(this);
}

CToolMessages::~CToolMessages() {
    Progress(std::string());
    SetMessageBoxPresenter(m_pPrevious);
}

MessageBoxAnswer CToolMessages::Present(const CMessageBoxRequest& request) {
    std::string strLine = std::string(kProgramName) + ": ";
    if (!t_strLogName.empty()) {
        strLine += t_strLogName + ": ";
    }
    strLine += request.m_strText;
    WriteLine(strLine);
    return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
}

void CToolMessages::SetThreadLogName(const std::string& strLogName) {
    t_strLogName = strLogName;
}

void CToolMessages::Error(const std::string& strText) {
    WriteLine(std::string(kProgramName) + ": " + strText);
}

void CToolMessages::Line(const std::string& strText) {
    WriteLine(strText);
}

void CToolMessages::Progress(const std::string& strText) {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    if (m_bProgressShown) {
        std::fputs(kClearLine, stderr);
    }
    // While no progress text is given the flag stays false, so no erase sequence reaches a
    // redirected stderr.
    m_bProgressShown = !strText.empty();
    if (m_bProgressShown) {
        std::fputs(strText.c_str(), stderr);
    }
    std::fflush(stderr);
}

void CToolMessages::WriteLine(const std::string& strLine) {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    if (m_bProgressShown) {
        // The progress line comes back with the next update.
        std::fputs(kClearLine, stderr);
        m_bProgressShown = false;
    }
    // The text goes through %s because a path or message may itself contain percent signs.
    std::fprintf(stderr, "%s\n", strLine.c_str());
    std::fflush(stderr);
}
