/*
 * Turns catalogue rows into CSV text and back, keeping a null cell apart from the text NULL: null
 * is the bare word, the text is quoted. FormatCatalogueCsv writes a header in table order and then
 * one line for each row, cell by cell through FormatCell. ParseCatalogueCsv splits the text with
 * ParseCsv, lets MapHeader find where each column stands, and refills the rows in table order. A
 * bad header or record throws a CCsvError with its line, so a caller gets all the rows or none.
 */
#include "tools/catalogue/CatalogueCsv.h"

#include <optional>

namespace {

const char* const kNullWord = "NULL";

bool NeedsQuotes(const std::string& strText) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    // The empty test comes first because front and back are undefined on an empty string. The word
    // NULL needs quotes, as the parser would otherwise read it back as a null cell.
    return strText.empty() || strText == kNullWord || isBlank(strText.front()) ||
           isBlank(strText.back());
}

std::string FormatCell(const CCatalogueCell& cell, std::size_t nColumn) {
    if (cell.m_bNull) {
        return kNullWord;
    }
    std::int32_t nValue = 0;
    // A number goes out bare and exactly as its text stands; nValue serves the test only. Text in
    // an integer column that is no number falls through and is written like other text.
    if (IsCatalogueIntegerColumn(nColumn) && ParseCatalogueInteger(cell.m_strText, nValue)) {
        return cell.m_strText;
    }
    return FormatCsvField(cell.m_strText, NeedsQuotes(cell.m_strText));
}

// Where each table column stands in the file's records.
std::array<std::size_t, kCatalogueColumnCount> MapHeader(const CCsvRecord& header) {
    // The optional tells a column not yet found from one found at position 0.
    std::array<std::optional<std::size_t>, kCatalogueColumnCount> found;
    for (std::size_t nField = 0; nField < header.m_fields.size(); ++nField) {
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            // Names have to match exactly. A field that matches no column is passed over, so extra
            // columns are allowed and their values ignored.
            if (header.m_fields[nField].m_strText != kCatalogueColumns[nColumn]) {
                continue;
            }
            if (found[nColumn]) {
                throw CCsvError(header.m_nLine, std::string("the header names the column ") +
                                                    kCatalogueColumns[nColumn] + " twice.");
            }
            found[nColumn] = nField;
        }
    }
    std::array<std::size_t, kCatalogueColumnCount> positions{};
    for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
        if (!found[nColumn]) {
            throw CCsvError(header.m_nLine, std::string("the header has no column ") +
                                                kCatalogueColumns[nColumn] + ".");
        }
        positions[nColumn] = *found[nColumn];
    }
    return positions;
}

}  // namespace

std::string FormatCatalogueCsv(const CCatalogueRows& rows) {
    std::string strCsv;
    for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
        // The comma goes before each column but the first, so no line ends in one.
        strCsv += (nColumn ? "," : "");
        strCsv += kCatalogueColumns[nColumn];
    }
    strCsv += '\n';
    for (const CCatalogueRow& row : rows) {
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            strCsv += (nColumn ? "," : "");
            strCsv += FormatCell(row.m_cells[nColumn], nColumn);
        }
        strCsv += '\n';
    }
    return strCsv;
}

CCatalogueRows ParseCatalogueCsv(const std::string& strText) {
    const std::vector<CCsvRecord> records = ParseCsv(strText);
    if (records.empty()) {
        throw CCsvError(1, "the file is empty; it needs at least the header line.");
    }
    const CCsvRecord& header = records.front();
    const std::array<std::size_t, kCatalogueColumnCount> positions = MapHeader(header);

    CCatalogueRows rows;
    for (std::size_t nRecord = 1; nRecord < records.size(); ++nRecord) {
        const CCsvRecord& record = records[nRecord];
        // Every record must be as long as the header, extra columns included. This also keeps the
        // lookups below in range, since each position is an index into the header's fields.
        if (record.m_fields.size() != header.m_fields.size()) {
            throw CCsvError(record.m_nLine, std::to_string(record.m_fields.size()) +
                                                " fields, but the header has " +
                                                std::to_string(header.m_fields.size()) + ".");
        }
        CCatalogueRow row;
        for (std::size_t nColumn = 0; nColumn < kCatalogueColumnCount; ++nColumn) {
            const CCsvField& field = record.m_fields[positions[nColumn]];
            CCatalogueCell& cell = row.m_cells[nColumn];
            // Quotes decide: a bare NULL is null, while "NULL" in quotes is text of four letters.
            cell.m_bNull = !field.m_bQuoted && field.m_strText == kNullWord;
            cell.m_strText = cell.m_bNull ? std::string() : field.m_strText;
            std::int32_t nValue = 0;
            if (IsCatalogueIntegerColumn(nColumn) && !cell.m_bNull &&
                !ParseCatalogueInteger(cell.m_strText, nValue)) {
                throw CCsvError(record.m_nLine,
                                std::string(kCatalogueColumns[nColumn]) + " '" + cell.m_strText +
                                    "' is neither a whole number from -2147483648 to "
                                    "2147483647 nor NULL.");
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
