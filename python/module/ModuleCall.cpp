/*
 * Brackets one call into the engine. The constructor waits on a process-wide mutex, settles the
 * application folder and installs a collector as the message presenter; the destructor puts the
 * previous presenter back before the mutex is released. A thread-local flag turns a nested call on
 * the same thread into an exception. Message boxes raised meanwhile end up in the collector, from
 * which GetMessages and JoinMessages read.
 */
#include "python/module/ModuleCall.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "components/AppFolder.h"

namespace {

std::mutex g_turnMutex;
// Whether the thread is inside a call: a call from a progress callback would wait for its
// own turn.
thread_local bool t_bInCall = false;

std::unique_lock<std::mutex> TakeTurn() {
    if (t_bInCall) {
        throw std::runtime_error(
            "ostrell is converting on this thread: a progress callback cannot start another call");
    }
    return std::unique_lock<std::mutex>(g_turnMutex);
}

// The data of an installed module: it lies in <prefix>/lib/python3*/dist-packages/ostrell/,
// the application folder in <prefix>/share/ostrell. Empty when the module is not installed so.
std::string FindInstalledAppFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&FindInstalledAppFolder), &info) == 0 || !info.dli_fname) {
        return std::string();
    }
    std::error_code error;
    std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    if (error) {
        return std::string();
    }
    // .../lib/python3[.x]/dist-packages/ostrell/_ostrell*.so
    std::filesystem::path prefix = module.parent_path().parent_path().parent_path().parent_path();
    if (prefix.filename() != "lib") {
        return std::string();
    }
    std::filesystem::path data = prefix.parent_path() / "share" / "ostrell";
    // The error code overload makes a folder that cannot be examined count as absent instead of
    // throwing.
    return std::filesystem::is_directory(data / "DB", error) ? data.string() : std::string();
}

// The first source that applies wins. An empty OSTRELL_HOME counts as unset, but an empty
// appFolder from the caller is returned as it is, and the constructor then rejects it.
std::string ChooseAppFolder(const std::optional<std::string>& appFolder) {
    if (appFolder) {
        return *appFolder;
    }
    if (const char* pszHome = std::getenv("OSTRELL_HOME"); pszHome && *pszHome) {
        return pszHome;
    }
    if (*OSTRELL_PYTHON_APP_DIR) {
        return OSTRELL_PYTHON_APP_DIR;
    }
    return FindInstalledAppFolder();
}

}  // namespace

class CModuleCall::CCollector : public IMessageBoxPresenter {
  public:
    MessageBoxAnswer Present(const CMessageBoxRequest& request) override {
        // Lets Present and GetTexts run on different threads; GetTexts therefore returns a copy,
        // not a reference.
        std::lock_guard<std::mutex> lock(m_mutex);
        bool bKnown = false;
        for (const std::string& strText : m_texts) {
            bKnown = bKnown || strText == request.m_strText;
        }
        if (!bKnown) {
            m_texts.push_back(request.m_strText);
        }
        return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
    }

    std::vector<std::string> GetTexts() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// m_turn is declared before m_strAppFolder, so the turn is held before the folder is chosen. When
// TakeTurn throws, the body is not reached, and the flag set by the outer call on this thread
// stays set.
CModuleCall::CModuleCall(const std::optional<std::string>& appFolder)
    : m_turn(TakeTurn()), m_strAppFolder(ChooseAppFolder(appFolder)) {
    t_bInCall = true;
    // Cleared by the destructor, or here when the constructor fails.
    struct CLeaveOnFailure {
        bool bDone = false;
        ~CLeaveOnFailure() {
            if (!bDone) {
                t_bInCall = false;
            }
        }
    } leave;
    if (m_strAppFolder.empty()) {
        throw CChoiceFailure(
            "no application folder: give app_dir or set OSTRELL_HOME to the folder that holds "
            "DB/ExportParameters.mdb and DB/MessageDictionary.txt");
    }
    std::error_code error;
    if (!std::filesystem::is_directory(m_strAppFolder, error)) {
        throw CChoiceFailure("the application folder " + m_strAppFolder + " does not exist");
    }
    SetAppFolder(m_strAppFolder);
    m_strAppFolder = ::GetAppFolder();
    m_pCollector = std::make_unique<CCollector>();
    m_pPrevious = SetMessageBoxPresenter(m_pCollector.get());
    leave.bDone = true;
}

CModuleCall::~CModuleCall() {
    // Members are destroyed after this body, so the presenter is switched back while the collector
    // still exists and the turn is still held; m_turn, declared first, goes last.
    SetMessageBoxPresenter(m_pPrevious);
    t_bInCall = false;
}

std::vector<std::string> CModuleCall::GetMessages() const {
    return m_pCollector->GetTexts();
}

std::string CModuleCall::JoinMessages(const std::string& strFirst) const {
    std::string strReason = strFirst;
    for (const std::string& strText : GetMessages()) {
        if (!strReason.empty()) {
            strReason += "\n";
        }
        strReason += strText;
    }
    return strReason;
}
