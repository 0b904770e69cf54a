/*
 * Starts the converter as a child process whose stdout and stderr go to two files in a fresh
 * temporary folder, and collects them with its exit status. The constructor builds the argument
 * and environment lists and spawns the child; Wait reaps it and reads both files. The child's pid
 * is the shared state: it is positive while there is a child to reap and -1 afterwards, which
 * tells the destructor whether it still has to wait before it deletes the folder.
 */
#include "tests/convert/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/TempDir.h"

extern char** environ;

CToolProcess::CToolProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char szTemplate[] = "/tmp/ostrell-tool-XXXXXX";
    if (!::mkdtemp(szTemplate)) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_strDir = szTemplate;
    const std::string strOut = m_strDir + "/stdout";
    const std::string strErr = m_strDir + "/stderr";

    std::vector<std::string> argStrings{OSTRELL_CONVERT_TOOL};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers refer into argStrings, which must not change or go away before the spawn;
    // envp depends on envStrings in the same way.
    std::vector<char*> argv;
    for (std::string& str : argStrings) {
        argv.push_back(str.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** p = environ; *p; ++p) {
        const std::string strEntry(*p);
        // The application folder is always given with --app-dir; an entry given in env
        // replaces the inherited one.
        bool bReplaced = strEntry.rfind("OSTRELL_HOME=", 0) == 0;
        // The prefix compared includes the '=', so "PATH=x" replaces PATH but leaves PATH_INFO
        // alone.
        for (const std::string& strGiven : env) {
            const std::size_t nEquals = strGiven.find('=');
            bReplaced = bReplaced || strEntry.rfind(strGiven.substr(0, nEquals + 1), 0) == 0;
        }
        if (!bReplaced) {
            envStrings.emplace_back(strEntry);
        }
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& str : envStrings) {
        envp.push_back(str.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strOut.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErr.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nError = posix_spawn(&m_nPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0) {
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
}

CToolProcess::~CToolProcess() {
    // The child must have ended before its folder is removed, as it may still be writing there.
    // This blocks until it does.
    if (m_nPid > 0) {
        Wait();
    }
    std::error_code error;
    std::filesystem::remove_all(m_strDir, error);
}

std::string CToolProcess::ReadErr() const {
    return ReadFileBytes(m_strDir + "/stderr");
}

CToolResult CToolProcess::Wait() {
    CToolResult result;
    int nWaitStatus = 0;
    if (m_nPid > 0 && ::waitpid(m_nPid, &nWaitStatus, 0) == m_nPid) {
        if (WIFEXITED(nWaitStatus)) {
            result.m_nStatus = WEXITSTATUS(nWaitStatus);
        } else if (WIFSIGNALED(nWaitStatus)) {
            // As shells report it: SIGKILL, signal 9, gives 137.
            result.m_nStatus = 128 + WTERMSIG(nWaitStatus);
        }
    }
    // A second Wait skips waitpid and returns status -1 with the same captured output.
    m_nPid = -1;
    result.m_strOut = ReadFileBytes(m_strDir + "/stdout");
    result.m_strErr = ReadFileBytes(m_strDir + "/stderr");
    return result;
}

CToolResult RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    CToolProcess process(args, env);
    return process.Wait();
}

bool WaitUntilFileExists(const std::string& strPath, int nSeconds) {
    return WaitUntil([&] { return std::filesystem::exists(strPath); }, nSeconds);
}
