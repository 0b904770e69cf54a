/*
 * Holds the one shared parameter list and the text rules for message types and group names. The
 * list starts empty and is filled through LoadExportParams on request, so being empty doubles as
 * the mark for "not loaded". The text rules keep no state: a type text is turned into a kind, and
 * the kind then decides how strictly a name is checked.
 */
#include "catalogue/ParamCatalog.h"

#include "catalogue/ExportParamsSet.h"

namespace {

const char* const kSeparator = "__";

// Distance from the start of a separator to where the next search begins: the separator's
// two characters and at least one more.
constexpr std::size_t kNextSearchGap = 3;

// Only strText is folded, so pWord must be given in upper case. The final size check rejects
// longer text: "DIAGX" matches all four letters and still fails.
bool EqualsIgnoringCase(const std::string& strText, const char* pWord) {
    std::size_t i = 0;
    for (; pWord[i] != '\0'; ++i) {
        if (i >= strText.size()) {
            return false;
        }
        char c = strText[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != pWord[i]) {
            return false;
        }
    }
    return i == strText.size();
}

std::string Trimmed(std::string str) {
    // Called for its trimming alone; the result is dropped, so white space inside the text stays.
    CParamCatalog::IsSingleToken(str);
    return str;
}

}  // namespace

CParamCatalog& CParamCatalog::Instance() {
    // Constructed on the first call; the runtime destroys it once when the process ends.
    static CParamCatalog catalog;
    return catalog;
}

CParamCatalog::CParamCatalog() = default;

CParamCatalog::~CParamCatalog() {
    Clear();
}

CExportParamList& CParamCatalog::GetExportParams() {
    if (m_exportParams.empty()) {
        LoadExportParams(m_exportParams);
    }
    return m_exportParams;
}

void CParamCatalog::Clear() {
    m_exportParams.clear();
}

bool CParamCatalog::IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// str is shortened even when the answer is false. Empty or all-blank text becomes empty and gives
// true.
bool CParamCatalog::IsSingleToken(std::string& str) {
    std::size_t nEnd = str.size();
    while (nEnd > 0 && IsWhiteSpace(str[nEnd - 1])) {
        --nEnd;
    }
    std::size_t nBegin = 0;
    while (nBegin < nEnd && IsWhiteSpace(str[nBegin])) {
        ++nBegin;
    }
    str = str.substr(nBegin, nEnd - nBegin);
    for (char c : str) {
        if (IsWhiteSpace(c)) {
            return false;
        }
    }
    return true;
}

MessageKind CParamCatalog::ParseMessageKind(const std::string& strMessageType) {
    const std::string strType = Trimmed(strMessageType);
    if (EqualsIgnoringCase(strType, "DIAG")) {
        return MSG_KIND_DIAG;
    }
    if (EqualsIgnoringCase(strType, "GKI")) {
        return MSG_KIND_GKI;
    }
    if (EqualsIgnoringCase(strType, "DSP")) {
        return MSG_KIND_DSP;
    }
    return MSG_KIND_UNKNOWN;
}

bool CParamCatalog::IsValidMessageName(const std::string& strName, std::int32_t nKind) {
    if (nKind == MSG_KIND_GKI) {
        return true;
    }
    const std::string strTrimmed = Trimmed(strName);
    const std::size_t nFirst = strTrimmed.find(kSeparator);
    if (nFirst == std::string::npos) {
        return false;
    }
    // In "A__B__C" the first separator is at 1, so the search resumes at 4 and finds the second
    // there. "A____B" fails, as only one underscore is left from 4 on. A start beyond the end
    // simply finds nothing.
    const std::size_t nSecond = strTrimmed.find(kSeparator, nFirst + kNextSearchGap);
    if (nSecond == std::string::npos) {
        return false;
    }
    // Kinds other than GKI and DSP, MSG_KIND_UNKNOWN included, need no more than the two
    // separators.
    if (nKind != MSG_KIND_DSP) {
        return true;
    }
    // The lower-case prefix is looked for first, wherever an upper-case one stands.
    std::size_t nPrefix = strTrimmed.find("0x", nSecond + kNextSearchGap);
    if (nPrefix == std::string::npos) {
        nPrefix = strTrimmed.find("0X", nSecond + kNextSearchGap);
    }
    if (nPrefix == std::string::npos) {
        return false;
    }
    // The number must run to the end: "A__B__C0x1F" is searched from 7 and passes on "0x1F", while
    // "A__B__C0x1F_" fails.
    return IsHexNumber(strTrimmed.substr(nPrefix));
}

bool CParamCatalog::IsHexNumber(const std::string& str) {
    if (str.size() < 2 || str[0] != '0' || (str[1] != 'x' && str[1] != 'X')) {
        return false;
    }
    for (std::size_t i = 2; i < str.size(); ++i) {
        const char c = str[i];
        if (!(c >= '0' && c <= '9') && !IsHexLetter(c)) {
            return false;
        }
    }
    return true;
}

bool CParamCatalog::IsHexLetter(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
