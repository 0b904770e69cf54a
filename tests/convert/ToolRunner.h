// Runs the built ostrell-convert as a child process, with its standard output and error
// captured in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

struct CToolResult {
    int m_nStatus = -1;  // the exit status; 128 + n when killed by signal n
    std::string m_strOut;
    std::string m_strErr;
};

class CToolProcess {
  public:
    // Starts the tool with the arguments; extra environment entries ("NAME=value") are added,
    // replacing inherited entries of the same name.
    CToolProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~CToolProcess();
    CToolProcess(const CToolProcess&) = delete;
    CToolProcess& operator=(const CToolProcess&) = delete;

    pid_t GetPid() const { return m_nPid; }
    // What the tool has written to stderr so far.
    std::string ReadErr() const;
    // Waits for the tool to end.
    CToolResult Wait();

  private:
    std::string m_strDir;
    pid_t m_nPid = -1;
};

CToolResult RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Waits until pred holds, checking every 10 ms, for at most nSeconds; returns whether it
// held. For waiting on what another process does, not for measuring it.
template <typename Pred>
bool WaitUntil(Pred pred, int nSeconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
bool WaitUntilFileExists(const std::string& strPath, int nSeconds = 60);
