// The acceptance rules of a catalogue row, written out plainly, against which the row class
// is compared: Group_Name, Message_Type, Func_Name and DLL_Name are trimmed of white space
// (blank, tab, line feed, vertical tab, form feed, carriage return) and must then hold none;
// Message_Type names a kind, DIAG, GKI or DSP in any case; the group name has its kind's
// shape; and without both a function and its library, Offset and Size must both be given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CCatalogueRow {
    std::string strGroupName;
    std::string strMessageType;
    std::string strParameterName;
    std::string strFuncName;
    std::string strDllName;
    std::int32_t nOffset = -1;
    std::int32_t nSize = -1;
    std::string strDisplayName;
};

// What a stored record must hold.
struct CCatalogueRecord {
    std::string strGroupName;
    std::int32_t nKind = 0;
    std::string strParameterName;
    std::string strFuncName;
    std::string strDllName;
    std::int32_t nOffset = -1;
    std::int32_t nSize = -1;
    bool bUseFunction = false;
    std::string strDisplayName;
};

bool IsCatalogueWhiteSpace(char c);
bool HoldsWhiteSpace(const std::string& str);
// Whether a group name (without white space) has the shape its kind (0 to 2) demands.
bool HasGroupNameShape(const std::string& strName, std::int32_t nKind);
// The record the row gives, or none when the row is skipped.
std::optional<CCatalogueRecord> AcceptCatalogueRow(const CCatalogueRow& row);
