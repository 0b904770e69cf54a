/*
 * Works out the application folder anew on each request, trying the override, then the
 * environment, then the executable's location. Only the override is kept between calls, and a
 * mutex guards it.
 */
#include "components/AppFolder.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

std::mutex g_appFolderMutex;
std::string g_strOverride;

std::string WithoutTrailingSeparator(std::string strFolder) {
    while (strFolder.size() > 1 && strFolder.back() == '/') {
        strFolder.pop_back();
    }
    return strFolder;
}

}  // namespace

std::string GetExecutableFolder() {
    std::vector<char> path(4096);
    // readlink adds no terminating zero, so the text is built from the returned length. A failed
    // call falls back to the current folder.
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        return ".";
    }
    std::string strPath(path.data(), static_cast<std::size_t>(n));
    std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    // An executable directly under the root has its slash at 0, where the plain cut would give an
    // empty text.
    return nSlash == 0 ? std::string("/") : strPath.substr(0, nSlash);
}

std::string GetAppFolder() {
    {
        std::lock_guard<std::mutex> lock(g_appFolderMutex);
        if (!g_strOverride.empty()) {
            return g_strOverride;
        }
    }
    const char* pHome = std::getenv("OSTRELL_HOME");
    if (pHome && *pHome) {
        return WithoutTrailingSeparator(pHome);
    }
    return FindInstalledAppFolder(GetExecutableFolder());
}

std::string FindInstalledAppFolder(const std::string& strExecutableFolder) {
    std::error_code error;
    if (std::filesystem::is_directory(strExecutableFolder + "/DB", error)) {
        return strExecutableFolder;
    }
    // "/usr/bin" has the parent "/usr", giving "/usr/share/ostrell". The error_code form of
    // is_directory makes an absent or unreadable folder count as false instead of throwing.
    const std::filesystem::path shared =
        std::filesystem::path(strExecutableFolder).parent_path() / "share" / "ostrell";
    if (std::filesystem::is_directory(shared / "DB", error)) {
        return shared.lexically_normal().string();
    }
    return strExecutableFolder;
}

void SetAppFolder(const std::string& strFolder) {
    std::lock_guard<std::mutex> lock(g_appFolderMutex);
    g_strOverride = strFolder.empty() ? std::string() : WithoutTrailingSeparator(strFolder);
}
