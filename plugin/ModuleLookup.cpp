/*
 * Checks whether a module is loaded and, if not, shows a message with the system's error, the
 * module name and the caller's source position. LookUpModule collects the parts and
 * FormatModuleLookupMessage puts them into the fixed text.
 */
#include "plugin/ModuleLookup.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"

const char* const kModuleFileName = "libOstrell.so";

namespace {

const char* const kLookupCaption = "Error in - Use Custom Resource";
const char* const kLookupFormat =
    "Failed to change resource handle\n(System error: %s )\nMudule name: %s\nSource Files:%s, %i";

}  // namespace

std::string FormatModuleLookupMessage(const std::string& strSystemError,
                                      const std::string& strModuleName, const char* pszSourceFile,
                                      int nLine) {
    // Room for the format, the three texts and the digits of any int.
    std::vector<char> buffer(std::strlen(kLookupFormat) + strSystemError.size() +
                             strModuleName.size() + std::strlen(pszSourceFile) + 16);
    // An int takes at most 11 characters, so the spare 16 hold it and the final null, and nothing
    // is cut off. A negative result means a formatting error and gives an empty text.
    const int nLength =
        std::snprintf(buffer.data(), buffer.size(), kLookupFormat, strSystemError.c_str(),
                      strModuleName.c_str(), pszSourceFile, nLine);
    return nLength < 0 ? std::string() : std::string(buffer.data());
}

bool LookUpModule(const std::string& strModuleName, const char* pszSourceFile, int nLine) {
    ::dlerror();  // forget an earlier error, so that the one read below is the look-up's
    if (IsLibraryLoaded(strModuleName)) {
        return true;
    }
    const char* pszError = ::dlerror();
    // dlerror gives null when no error was recorded, hence the text of our own. Its string can be
    // overwritten by a later call, so it is copied at once.
    const std::string strSystemError = pszError ? pszError : "the library is not loaded";
    ShowMessageBox(FormatModuleLookupMessage(strSystemError, strModuleName, pszSourceFile, nLine),
                   kLookupCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_ERROR, nullptr);
    return false;
}
