#include "python/module/ModuleCall.h"

#include <cstdlib>
#include <filesystem>

#include "components/AppFolder.h"

namespace {

std::mutex g_turnMutex;

std::string ChooseAppFolder(const std::optional<std::string>& appFolder) {
    if (appFolder) {
        return *appFolder;
    }
    if (const char* pszHome = std::getenv("OSTRELL_HOME"); pszHome && *pszHome) {
        return pszHome;
    }
    return OSTRELL_PYTHON_APP_DIR;
}

}  // namespace

class CModuleCall::CCollector : public IMessageBoxPresenter {
  public:
    MessageBoxAnswer Present(const CMessageBoxRequest& request) override {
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

CModuleCall::CModuleCall(const std::optional<std::string>& appFolder)
    : m_turn(g_turnMutex), m_strAppFolder(ChooseAppFolder(appFolder)) {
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
}

CModuleCall::~CModuleCall() {
    if (m_pCollector) {
        SetMessageBoxPresenter(m_pPrevious);
    }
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
