/*
 * Fixes the column order by which cells are indexed and recognises integer columns and integer
 * texts.
 */
#include "tools/catalogue/CatalogueRows.h"

#include <charconv>

const std::array<const char*, kCatalogueColumnCount> kCatalogueColumns = {
    "Group_Name", "Message_Type", "Parameter_Name", "Func_Name",
    "DLL_Name",   "Offset",       "Size",           "Display_Name"};

bool IsCatalogueIntegerColumn(std::size_t nColumn) {
    return nColumn == 5 || nColumn == 6;
}

bool ParseCatalogueInteger(const std::string& strText, std::int32_t& nValue) {
    const char* pBegin = strText.data();
    const char* pEnd = pBegin + strText.size();
    auto [pStop, error] = std::from_chars(pBegin, pEnd, nValue);
    // from_chars stops at the first unusable character: "12a" leaves pStop short of pEnd,
    // 2147483648 sets error, "-5" passes and "+5" fails.
    return pBegin != pEnd && error == std::errc() && pStop == pEnd;
}
