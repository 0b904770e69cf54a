// The process-wide parameter catalogue: the accepted rows of the ExportParams table, loaded
// whenever the list is found empty, and the rules that every accepted row satisfies.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/ExportParam.h"
#include "catalogue/MessageKind.h"

class CParamCatalog {
  public:
    // The catalogue, created empty on the first call and destroyed once at process exit.
    static CParamCatalog& Instance();

    virtual ~CParamCatalog();
    CParamCatalog(const CParamCatalog&) = delete;
    CParamCatalog& operator=(const CParamCatalog&) = delete;

    // The parameter list, in table order. While it is empty every call loads the table
    // again (LoadExportParams), which shows its message when the table cannot be opened.
    CExportParamList& GetExportParams();

    // Deletes every record, so that the next GetExportParams loads again. Only for a point
    // where nothing holds pointers into the list (tests, a reload before any view exists).
    void Clear();

    // Blank, tab, line feed, vertical tab, form feed, carriage return.
    static bool IsWhiteSpace(char c);
    // Trims white space from both ends of str (in place); true when none is left inside.
    static bool IsSingleToken(std::string& str);
    // "DIAG", "GKI", "DSP" (trimmed, any case) give their kinds; anything else
    // MSG_KIND_UNKNOWN.
    static MessageKind ParseMessageKind(const std::string& strMessageType);
    // Whether a (trimmed) group name has the shape its kind demands: GKI any name; DIAG two
    // "__" separators, the second starting at least three characters after the first; DSP
    // as DIAG, then "0x" (else "0X") searched from three characters after the second
    // separator's start, and a hexadecimal number from there to the end.
    static bool IsValidMessageName(const std::string& strName, std::int32_t nKind);
    // "0x" or "0X" followed by hexadecimal digits only ("0x" alone included).
    static bool IsHexNumber(const std::string& str);
    // 'a' to 'f' or 'A' to 'F'.
    static bool IsHexLetter(char c);

  private:
    CParamCatalog();

    CExportParamList m_exportParams;
};
