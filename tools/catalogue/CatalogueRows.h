// The ExportParams table as it is stored, row by row and before any check: what the tool
// exports to CSV and imports from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kCatalogueColumnCount = 8;

// The columns in table order.
extern const std::array<const char*, kCatalogueColumnCount> kCatalogueColumns;

// Offset and Size hold 32-bit integers, the other columns text.
bool IsCatalogueIntegerColumn(std::size_t nColumn);

struct CCatalogueCell {
    bool m_bNull = false;
    std::string m_strText;  // integers as decimal text; empty when NULL
};

struct CCatalogueRow {
    std::array<CCatalogueCell, kCatalogueColumnCount> m_cells;
};

using CCatalogueRows = std::vector<CCatalogueRow>;

// A whole decimal number in the 32-bit range and nothing else.
bool ParseCatalogueInteger(const std::string& strText, std::int32_t& nValue);
