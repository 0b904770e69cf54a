/*
 * Runs a program in a forked child with standard output discarded and standard error sent to a
 * temporary file, which is read back after the child has ended.
 */
#include "tests/tools/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "tests/support/TempDir.h"

CProgramResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args) {
    CTempDir dir;
    std::string strStderrPath = dir.File("stderr.txt");
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the call; execv takes them as
    // non-const and needs the closing null.
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& strArg : args) {
        argv.push_back(const_cast<char*>(strArg.c_str()));
    }
    argv.push_back(nullptr);

    CProgramResult result;
    pid_t nChild = ::fork();
    if (nChild < 0) {
        return result;
    }
    if (nChild == 0) {
        int nErr = ::open(strStderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nNull = ::open("/dev/null", O_WRONLY);
        // Setup failures leave through _exit, so the child does not flush stdio buffers copied
        // from the parent.
        if (nErr < 0 || nNull < 0 || ::dup2(nErr, 2) < 0 || ::dup2(nNull, 1) < 0) {
            ::_exit(127);
        }
        ::execv(strProgram.c_str(), argv.data());
        ::_exit(127);
    }
    int nStatus = 0;
    // A child ended by a signal keeps the code -1.
    if (::waitpid(nChild, &nStatus, 0) == nChild && WIFEXITED(nStatus)) {
        result.nExitCode = WEXITSTATUS(nStatus);
    }
    result.strStderr = ReadFileBytes(strStderrPath);
    return result;
}
