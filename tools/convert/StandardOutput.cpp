/*
 * Holds a CSV in a temporary file until it can be copied to standard output. Create must succeed
 * first, since it sets the path that the copying and the destructor use. The file lasts as long as
 * the object, so a failed copy does not remove it at once.
 */
#include "tools/convert/StandardOutput.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

CStandardOutputCsv::~CStandardOutputCsv() {
    // The path is empty until Create has succeeded, so there is nothing to remove before that.
    if (!m_strPath.empty()) {
        ::unlink(m_strPath.c_str());
    }
}

bool CStandardOutputCsv::Create(const std::string& strFolder, std::string& strError) {
    std::string strBase = strFolder;
    if (strBase.empty()) {
        const char* pTmp = std::getenv("TMPDIR");
        // A TMPDIR that is set but empty counts as unset.
        strBase = pTmp && *pTmp ? pTmp : "/tmp";
    }
    std::string strTemplate = strBase + "/ostrell-convert-stdout.XXXXXX";
    std::vector<char> path(strTemplate.begin(), strTemplate.end());
    path.push_back('\0');
    // Only the name is kept; the descriptor is closed below, and the file is opened again by its
    // path.
    const int nFd = ::mkostemp(path.data(), O_CLOEXEC);
    if (nFd < 0) {
        strError = "cannot create a temporary file in " + strBase + ": " + std::strerror(errno);
        return false;
    }
    ::close(nFd);
    m_strPath = path.data();
    return true;
}

bool CStandardOutputCsv::CopyToStandardOutput(std::string& strError) {
    const int nFd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
        strError = "cannot read " + m_strPath + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    bool bOk = true;
    for (;;) {
        const ssize_t nRead = ::read(nFd, buffer.data(), buffer.size());
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and the only good way out of the loop; a negative count is a
        // read error.
        if (nRead <= 0) {
            bOk = nRead == 0;
            if (!bOk) {
                strError = "cannot read " + m_strPath + ": " + std::strerror(errno);
            }
            break;
        }
        // A pipe may accept fewer bytes than offered, so the rest is sent again from nDone. With
        // 65536 of 100000 bytes taken, 34464 remain.
        for (ssize_t nDone = 0; nDone < nRead;) {
            const ssize_t nWritten = ::write(STDOUT_FILENO, buffer.data() + nDone,
                                             static_cast<std::size_t>(nRead - nDone));
            if (nWritten < 0 && errno == EINTR) {
                continue;
            }
            if (nWritten <= 0) {
                // Bytes already sent cannot be taken back, so after a failure the reader may have
                // received the start of the CSV.
                strError =
                    std::string("cannot write the CSV to standard output: ") + std::strerror(errno);
                ::close(nFd);
                return false;
            }
            nDone += nWritten;
        }
    }
    ::close(nFd);
    return bOk;
}
