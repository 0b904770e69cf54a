// The catalogue row checks fed any rows. The input holds rows separated by the byte 0x1E,
// each of eight fields separated by '|' (Group_Name, Message_Type, Parameter_Name,
// Func_Name, DLL_Name, Offset, Size, Display_Name; the last field takes the rest of the
// row, missing fields are empty). Offset and Size are decimal numbers kept modulo 2^32; an
// empty one reads as -1, like a NULL column.
//
// Each row goes through CExportParamsSet::AddExportParamRow on one row object, as the
// loader does. Every stored record must keep the catalogue's invariants (no white space in
// the group, function and library names; kind 0 to 2; the group name's shape for its kind;
// a function or both Offset and Size), and the rows stored must be exactly those that the
// plain rules of fuzz/checks/CatalogueRowReference.h accept, with the same fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the checks behaved, else what they did wrong.
std::string CheckCatalogueRows(const std::uint8_t* pData, std::size_t nSize);
