/*
 * Ties the page serializers to a file on disk. Saving and loading both go through SerializePages,
 * which fixes the order of the parts for both directions. The archive works on the stream in an
 * inner scope and is gone before fclose.
 */
#include "wizard/settings/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Archive.h"
#include "platform/RegularFile.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/ReferencePageSettings.h"
#include "wizard/settings/SelectPageSettings.h"

bool SerializePages(CArchive& archive, CWizardModel& wizard) {
    return CSelectPageSettings(wizard.GetTree()).SerializeSettings(archive) &&
           CReferencePageSettings(wizard.GetReferencePage()).SerializeSettings(archive);
}

bool SaveSettings(const std::string& strPath, CWizardModel& wizard) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile) {
        return false;
    }
    bool bWritten = false;
    {
        CArchive archive(pFile, CArchive::store);
        // SerializeSettings turns archive errors into false itself, so this handler mainly serves
        // Flush, which is called explicitly to make a late write error count.
        try {
            bWritten = SerializePages(archive, wizard);
            if (bWritten) {
                archive.Flush();
            }
        } catch (const CArchiveError&) {
            bWritten = false;
        }
    }
    // fclose writes out what stdio still buffers, so a full disk may show only here.
    bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed;
}

std::FILE* OpenSettingsForReading(const std::string& strPath, std::uint64_t& nSize) {
    std::string strError;
    const int nFd = OpenRegularFileForReading(strPath, strError);
    if (nFd < 0) {
        return nullptr;
    }
    // On success the stream owns the descriptor, and fclose closes both.
    std::FILE* pFile = ::fdopen(nFd, "rb");
    if (!pFile) {
        ::close(nFd);
        return nullptr;
    }
    struct stat status {};
    // The size is taken from the open file, not the path, so it belongs to the file being read
    // even if the path is replaced meanwhile.
    if (::fstat(::fileno(pFile), &status) != 0) {
        std::fclose(pFile);
        return nullptr;
    }
    nSize = static_cast<std::uint64_t>(status.st_size);
    return pFile;
}

bool LoadSettings(const std::string& strPath, CWizardModel& wizard) {
    std::uint64_t nSize = 0;
    std::FILE* pFile = OpenSettingsForReading(strPath, nSize);
    if (!pFile) {
        return false;
    }
    bool bRead = false;
    {
        CArchive archive(pFile, CArchive::load, nSize);
        bRead = SerializePages(archive, wizard);
    }
    std::fclose(pFile);
    return bRead;
}
