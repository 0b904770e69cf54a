// One exportable parameter, built from one accepted row of the ExportParams table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/MessageKind.h"

class CExportParam {
  public:
    CExportParam(std::string strGroupName, std::int32_t nMessageKind, std::string strParameterName,
                 std::string strFuncName, std::string strDllName, std::int32_t nOffset,
                 std::int32_t nSize, bool bUseFunction, std::string strDisplayName)
        : m_strGroupName(std::move(strGroupName)),
          m_nMessageKind(nMessageKind),
          m_strParameterName(std::move(strParameterName)),
          m_strFuncName(std::move(strFuncName)),
          m_strDllName(std::move(strDllName)),
          m_nOffset(nOffset),
          m_nSize(nSize),
          m_bUseFunction(bUseFunction),
          m_strDisplayName(std::move(strDisplayName)) {}

    // Name of the carrying message (for DSP: the carrier's name followed by the hexadecimal
    // DSP id). Trimmed, without white space.
    std::string m_strGroupName;
    // MSG_KIND_DIAG, MSG_KIND_GKI or MSG_KIND_DSP.
    std::int32_t m_nMessageKind;
    // The parameter's label, as read.
    std::string m_strParameterName;
    // External formatting function and the library that exports it; trimmed, may be empty.
    std::string m_strFuncName;
    std::string m_strDllName;
    // Byte offset and length of the value in the payload; -1 when not given.
    std::int32_t m_nOffset;
    std::int32_t m_nSize;
    // True when both the library and the function are named: the function gives the value.
    bool m_bUseFunction;
    // Readable name of the carrying message, as read.
    std::string m_strDisplayName;
};

// An owning, ordered list of parameters (the catalogue's list and a job's selection).
using CExportParamList = std::vector<std::unique_ptr<CExportParam>>;
