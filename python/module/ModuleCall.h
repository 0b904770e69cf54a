// What one call of the Python module holds while it runs: the process's one turn (the
// catalogue, the message dictionary, the application folder and the message presenter belong
// to the process, so calls take turns), the application folder of the call, and the messages
// that the models and the job show meanwhile, kept as the reasons of a failure.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

// A choice that cannot become a job (a bad parameter entry, reference, limit, settings file,
// application folder, catalogue or dictionary): nothing was converted. Raised in Python as
// ostrell.ChoiceError.
class CChoiceFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CModuleCall {
  public:
    // Waits for the process's turn (the caller has released the interpreter's lock), then
    // makes the application folder of the call current: strAppFolder, else $OSTRELL_HOME,
    // else the folder the module was built for. Throws CChoiceFailure when there is none or
    // it is not a folder.
    explicit CModuleCall(const std::optional<std::string>& appFolder);
    ~CModuleCall();
    CModuleCall(const CModuleCall&) = delete;
    CModuleCall& operator=(const CModuleCall&) = delete;

    const std::string& GetAppFolder() const { return m_strAppFolder; }

    // The texts of the messages shown since the call began (questions are answered No), in
    // order, without repeats; and all of them joined into one reason.
    std::vector<std::string> GetMessages() const;
    std::string JoinMessages(const std::string& strFirst = std::string()) const;

  private:
    class CCollector;

    std::unique_lock<std::mutex> m_turn;
    std::string m_strAppFolder;
    std::unique_ptr<CCollector> m_pCollector;
    IMessageBoxPresenter* m_pPrevious = nullptr;
};
