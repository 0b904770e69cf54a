/*
 * Splits the input into a library and a function name, asks a new CFormatterLibraries for the
 * function and compares the answer with one worked out from the plain name rules and two fixed
 * lists. The folder tree is built on the first call and shared by later ones, while the working
 * folder is changed only for the length of a check. Whatever Find answered, the libraries loaded
 * in the process are then searched for files of the tree outside DB/.
 */
#include "fuzz/checks/FormatterLoadingCheck.h"

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "engine/FormatterLibraries.h"
#include "fuzz/checks/CheckFailure.h"
#include "fuzz/checks/FormatterNameReference.h"

namespace {

namespace fs = std::filesystem;

// The folder tree, made once per process and removed at its end.
struct CTree {
    CTree() {
        // An array of its own, because mkdtemp writes the final name over the X characters.
        char szTemplate[] = "/tmp/ostrell-fuzz-formatters-XXXXXX";
        if (!::mkdtemp(szTemplate)) {
            Fail("cannot make the folder tree");
        }
        // Resolved to the real path, since later checks compare resolved file names with it as a
        // prefix.
        strRoot = fs::canonical(szTemplate).string();
        strApp = strRoot + "/app";
        const std::string strDbFolder = strApp + "/DB";
        fs::create_directories(strDbFolder + "/sub");
        fs::create_directories(strDbFolder + "/Folder.dll");
        const std::string strLibrary = OSTRELL_FUZZ_SAMPLE_FORMATTERS;
        fs::copy_file(strLibrary, strDbFolder + "/SampleFormatters.dll");
        fs::copy_file(strLibrary, strDbFolder + "/Good.so");
        fs::copy_file(strLibrary, strDbFolder + "/sub/Evil.dll");
        fs::copy_file(strLibrary, strRoot + "/Evil.dll");
        fs::copy_file(strLibrary, strApp + "/Evil.dll");
        // Inside.dll leads to a file in DB/ and so counts as loadable; the next two links lead out
        // of DB/ and do not.
        fs::create_symlink(strDbFolder + "/SampleFormatters.dll", strDbFolder + "/Inside.dll");
        fs::create_symlink(strRoot + "/Evil.dll", strDbFolder + "/Linked.dll");
        fs::create_symlink(strRoot, strDbFolder + "/LinkedDir");
        strDb = strDbFolder + "/";
    }
    ~CTree() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(strRoot, error);
    }
    CTree(const CTree&) = delete;
    CTree& operator=(const CTree&) = delete;

    std::string strRoot;  // real path
    std::string strApp;
    std::string strDb;  // real path, ending in '/'
};

// The working folder is the tree's root while a check runs.
class CScopedWorkingFolder {
  public:
    // The previous folder is stored before the change, so the destructor can go back to it.
    explicit CScopedWorkingFolder(const std::string& strFolder) : m_previous(fs::current_path()) {
        fs::current_path(strFolder);
    }
    ~CScopedWorkingFolder() {
        std::error_code error;
        fs::current_path(m_previous, error);
    }

  private:
    fs::path m_previous;
};

const CTree& Tree() {
    static const CTree tree;
    return tree;
}

bool StartsWith(const std::string& strText, const std::string& strPrefix) {
    return strText.compare(0, strPrefix.size(), strPrefix) == 0;
}

// The loaded objects of the tree that lie outside DB/.
std::string LoadedOutsideDb() {
    // dl_iterate_phdr takes a plain function pointer, so the lambda captures nothing and reaches
    // this string through pData.
    std::string strFound;
    ::dl_iterate_phdr(
        [](dl_phdr_info* pInfo, std::size_t, void* pData) {
            const std::string strName = pInfo->dlpi_name ? pInfo->dlpi_name : "";
            // Both prefixes end in '/', so a neighbour whose name merely starts with the same
            // letters does not match.
            if (StartsWith(strName, Tree().strRoot + "/") && !StartsWith(strName, Tree().strDb)) {
                *static_cast<std::string*>(pData) += strName + " ";
            }
            // Zero lets the iteration go on to the next object.
            return 0;
        },
        &strFound);
    return strFound;
}

}  // namespace

std::string CheckFormatterLoading(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        const CTree& tree = Tree();
        // Evil.dll lies in this folder, so a library looked up relative to the working folder
        // would find it.
        CScopedWorkingFolder workingFolder(tree.strRoot);
        const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
        // The first 0x1E divides the names; a later one stays in the function name, which the
        // control byte rule then refuses.
        const std::size_t nSeparator = strInput.find('\x1E');
        const std::string strDll = strInput.substr(0, nSeparator);
        const std::string strFunc =
            nSeparator == std::string::npos ? "NeighbourPcis" : strInput.substr(nSeparator + 1);

        static const std::set<std::string> kLoadable = {"SampleFormatters.dll", "Good.so",
                                                        "Inside.dll"};
        static const std::set<std::string> kDefined = {"NeighbourPcis", "BlerPercent"};
        // "SampleFormatters" becomes SampleFormatters.dll and is expected to load. "Good" becomes
        // Good.dll, which is not in the list, so no function is expected.
        const bool bExpected = IsAllowedLibraryName(strDll) && IsAllowedFunctionName(strFunc) &&
                               kLoadable.count(LibraryFileName(strDll)) != 0 &&
                               kDefined.count(strFunc) != 0;

        CFormatterLibraries libraries(tree.strApp);
        // The 0 passed here must come back as the only entry of m_params when a failure is
        // recorded.
        OstrellFormatFunction pFunction = libraries.Find(strDll, strFunc, 0);
        const std::string strWhat =
            "library \"" + Printable(strDll) + "\", function \"" + Printable(strFunc) + "\": ";
        // The negations turn the pointer and the flag into comparable truth values.
        if (!pFunction != !bExpected) {
            Fail(strWhat + (pFunction ? "found, but the rules refuse it" : "not found") +
                 (libraries.GetFailures().empty()
                      ? std::string()
                      : " (" + libraries.GetFailures()[0].m_strReason + ")"));
        }
        if (pFunction) {
            // dladdr names the file that holds the function's address. Its links are resolved
            // before the comparison, so a link in DB/ is judged by its target.
            Dl_info info = {};
            if (::dladdr(reinterpret_cast<void*>(pFunction), &info) == 0 || !info.dli_fname ||
                !StartsWith(fs::weakly_canonical(info.dli_fname).string(), tree.strDb)) {
                Fail(strWhat + "the function lies in " +
                     (info.dli_fname ? info.dli_fname : std::string("no file")));
            }
            if (!libraries.GetFailures().empty()) {
                Fail(strWhat + "found, yet a failure was recorded");
            }
        } else if (libraries.GetFailures().size() != 1 ||
                   libraries.GetFailures()[0].m_strReason.empty() ||
                   libraries.GetFailures()[0].m_params != std::vector<std::size_t>{0}) {
            Fail(strWhat + "no function, but not one failure with a reason");
        }
        const std::string strOutside = LoadedOutsideDb();
        if (!strOutside.empty()) {
            Fail(strWhat + "loaded from outside DB/: " + strOutside);
        }
    });
}
