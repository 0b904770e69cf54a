/*
 * Works out how many CPU cores the process's control groups allow, with 0 standing for no limit
 * throughout. ReadCgroupCpuLimit takes the group paths from the proc text, walks each path up to
 * the root, turns the quota found at each level into cores and keeps the lowest. A file that
 * cannot be opened reads as empty text, which parses to 0 and so leaves the result as it was.
 */
#include "platform/CgroupCpuLimit.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

std::string ReadWholeFile(const std::string& strPath) {
    std::ifstream file(strPath);
    if (!file) {
        return std::string();
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string Trimmed(const std::string& strText) {
    const char* const kSpace = " \t\r\n";
    std::size_t nStart = strText.find_first_not_of(kSpace);
    if (nStart == std::string::npos) {
        return std::string();
    }
    return strText.substr(nStart, strText.find_last_not_of(kSpace) - nStart + 1);
}

// The whole text as one integer.
bool ParseInteger(const std::string& strText, long long& nValue) {
    const std::string strTrimmed = Trimmed(strText);
    if (strTrimmed.empty()) {
        return false;
    }
    const char* pEnd = strTrimmed.data() + strTrimmed.size();
    auto [p, error] = std::from_chars(strTrimmed.data(), pEnd, nValue);
    // Both checks are needed: "max" gives an error, while "12x" parses as 12 but stops before the
    // end. The trimming matters because from_chars would likewise stop at a trailing newline.
    return error == std::errc() && p == pEnd;
}

// A plain minimum would let 0, no limit, win. Here 0 and 4 give 4 in either order, and 4 and 2
// give 2.
unsigned Lower(unsigned nLimit, unsigned nOther) {
    if (nOther == 0) {
        return nLimit;
    }
    return nLimit == 0 || nOther < nLimit ? nOther : nLimit;
}

}  // namespace

unsigned CoresOfQuota(long long nQuota, long long nPeriod) {
    // A quota of -1 is how cpu.cfs_quota_us says that there is no limit.
    if (nQuota <= 0 || nPeriod <= 0) {
        return 0;
    }
    // Rounds up: 150000 per 100000 gives 2 cores, and 50000 gives 1 rather than 0, which would
    // read as no limit.
    const long long nCores = (nQuota + nPeriod - 1) / nPeriod;
    return nCores > 0xFFFF ? 0xFFFFu : static_cast<unsigned>(nCores);
}

unsigned ParseCpuMax(const std::string& strContents) {
    const std::string strLine = Trimmed(strContents);
    // The text is quota, space, period, as in "150000 100000"; without a space it counts as no
    // limit.
    const std::size_t nSpace = strLine.find(' ');
    if (nSpace == std::string::npos) {
        return 0;
    }
    long long nQuota = 0;
    long long nPeriod = 0;
    if (!ParseInteger(strLine.substr(0, nSpace), nQuota) ||
        !ParseInteger(strLine.substr(nSpace + 1), nPeriod)) {
        return 0;  // "max": no limit
    }
    return CoresOfQuota(nQuota, nPeriod);
}

unsigned ParseCfsQuota(const std::string& strQuota, const std::string& strPeriod) {
    long long nQuota = 0;
    long long nPeriod = 0;
    if (!ParseInteger(strQuota, nQuota) || !ParseInteger(strPeriod, nPeriod)) {
        return 0;
    }
    return CoresOfQuota(nQuota, nPeriod);
}

CCgroupPaths ParseProcCgroup(const std::string& strContents) {
    CCgroupPaths paths;
    std::istringstream lines(strContents);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        // hierarchy-ID:controller-list:path
        const std::size_t nFirst = strLine.find(':');
        const std::size_t nSecond =
            nFirst == std::string::npos ? std::string::npos : strLine.find(':', nFirst + 1);
        if (nSecond == std::string::npos) {
            continue;
        }
        const std::string strId = strLine.substr(0, nFirst);
        const std::string strControllers = strLine.substr(nFirst + 1, nSecond - nFirst - 1);
        const std::string strPath = strLine.substr(nSecond + 1);
        // The unified hierarchy's line has ID 0 and no controllers, as in "0::/a/b".
        if (strId == "0" && strControllers.empty()) {
            paths.m_strUnified = strPath;
            continue;
        }
        std::istringstream controllers(strControllers);
        std::string strController;
        // Whole names are compared, so "cpu,cpuacct" matches through its first name, while
        // "cpuset" alone does not.
        while (std::getline(controllers, strController, ',')) {
            if (strController == "cpu") {
                paths.m_strCpu = strPath;
            }
        }
    }
    return paths;
}

// Lists the group and its parents, nearest first, since a parent's quota binds its children too:
// "/a/b/" gives "/a/b", "/a" and "/". An empty path gives just "/".
std::vector<std::string> CgroupAncestors(const std::string& strPath) {
    std::vector<std::string> ancestors;
    std::string strCurrent = strPath.empty() ? std::string("/") : strPath;
    while (strCurrent.size() > 1 && strCurrent.back() == '/') {
        strCurrent.pop_back();
    }
    for (;;) {
        ancestors.push_back(strCurrent);
        if (strCurrent == "/" || strCurrent.empty()) {
            break;
        }
        const std::size_t nSlash = strCurrent.rfind('/');
        // A name without a leading slash also goes to "/", which ends the loop.
        strCurrent = nSlash == 0 || nSlash == std::string::npos ? std::string("/")
                                                                : strCurrent.substr(0, nSlash);
    }
    return ancestors;
}

unsigned ReadCgroupCpuLimit(const std::string& strProcCgroup, const std::string& strCgroupRoot) {
    const CCgroupPaths paths = ParseProcCgroup(ReadWholeFile(strProcCgroup));
    unsigned nLimit = 0;
    // A container sees its own group as the root of the mount, with the host's path in
    // /proc/self/cgroup: the root's files are tried as well.
    auto folderOf = [](const std::string& strRoot, const std::string& strGroup) {
        return strGroup == "/" ? strRoot : strRoot + strGroup;
    };
    // Both hierarchies can be in use at once, so a limit found here is carried on into the quota
    // files below.
    if (!paths.m_strUnified.empty()) {
        for (const std::string& strGroup : CgroupAncestors(paths.m_strUnified)) {
            nLimit = Lower(
                nLimit, ParseCpuMax(ReadWholeFile(folderOf(strCgroupRoot, strGroup) + "/cpu.max")));
        }
    }
    if (!paths.m_strCpu.empty()) {
        // The cpu controller's mount folder has different names on different systems. All three
        // are tried; a name that does not exist yields 0 and changes nothing.
        for (const char* pMount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"}) {
            const std::string strMount = strCgroupRoot + pMount;
            for (const std::string& strGroup : CgroupAncestors(paths.m_strCpu)) {
                const std::string strFolder = folderOf(strMount, strGroup);
                nLimit =
                    Lower(nLimit, ParseCfsQuota(ReadWholeFile(strFolder + "/cpu.cfs_quota_us"),
                                                ReadWholeFile(strFolder + "/cpu.cfs_period_us")));
            }
        }
    }
    return nLimit;
}
