/*
 * Chooses the paths of the catalogue, the dictionary and the folder for converted files. The two
 * input files follow an override if one is set, else a fixed place under the application folder;
 * whether they exist is not checked. The converted folder depends on what the user may write at
 * the time of the call.
 */
#include "components/DataFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

const char* const kConvertedFilesFolder = "Data Converter Files";

std::mutex g_overrideMutex;
std::string g_strCatalogueFile;
std::string g_strDictionaryFile;

// Takes the global by reference so that it is read only once the lock is held; the returned copy
// is then independent of later changes.
std::string GetOverride(const std::string& strOverride) {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    return strOverride;
}

bool IsWritableFolder(const std::string& strFolder) {
    std::error_code error;
    // Creating a file in a folder needs search permission as well as write permission.
    return std::filesystem::is_directory(strFolder, error) &&
           ::access(strFolder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void SetCatalogueFile(const std::string& strPath) {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_strCatalogueFile = strPath;
}

void SetDictionaryFile(const std::string& strPath) {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_strDictionaryFile = strPath;
}

std::string GetCatalogueFile(const std::string& strAppFolder) {
    std::string strPath = GetOverride(g_strCatalogueFile);
    return strPath.empty() ? strAppFolder + "/DB/ExportParameters.mdb" : strPath;
}

std::string GetDictionaryFile(const std::string& strAppFolder) {
    std::string strPath = GetOverride(g_strDictionaryFile);
    return strPath.empty() ? strAppFolder + "/DB/MessageDictionary.txt" : strPath;
}

std::string GetUserConvertedFilesFolder() {
    const char* pDataHome = std::getenv("XDG_DATA_HOME");
    std::string strBase;
    // A relative XDG_DATA_HOME is ignored as if unset, and HOME is tried next.
    if (pDataHome && *pDataHome == '/') {
        strBase = pDataHome;
    } else if (const char* pHome = std::getenv("HOME"); pHome && *pHome) {
        strBase = std::string(pHome) + "/.local/share";
    } else {
        return std::string();
    }
    return strBase + "/ostrell/" + kConvertedFilesFolder + "/";
}

std::string GetConvertedFilesFolder(const std::string& strAppFolder) {
    const std::string strAppConverted = strAppFolder + "/" + kConvertedFilesFolder + "/";
    // An application folder of the build tree or of a user's own copy keeps its own folder
    // (a missing one fails the conversion, as it always has); an installed one does not.
    const bool bInstalled = std::filesystem::path(strAppFolder).filename() == "ostrell" &&
                            std::filesystem::path(strAppFolder).parent_path().filename() == "share";
    if (IsWritableFolder(strAppConverted) || (!bInstalled && IsWritableFolder(strAppFolder))) {
        return strAppConverted;
    }
    const std::string strUser = GetUserConvertedFilesFolder();
    if (strUser.empty()) {
        return strAppConverted;
    }
    std::error_code error;
    // An error is not reported here; the path is returned all the same.
    std::filesystem::create_directories(strUser, error);
    return strUser;
}
