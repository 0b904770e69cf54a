#include "engine/RowTemplate.h"

#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/CsvFieldText.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool CRowTemplate::CanWriteRowsAsText(const CExportRowLayout& layout) {
    std::unordered_set<std::string_view> names;
    for (std::size_t nCell = 0; nCell < layout.GetCellCount(); ++nCell) {
        if (!names.insert(layout.GetName(nCell)).second) {
            return false;
        }
    }
    for (std::size_t nCell = 0; nCell < layout.GetCellCount(); ++nCell) {
        const std::string_view name = layout.GetName(nCell);
        for (std::size_t nEnd = name.size(); nEnd > 0 && IsDigit(name[nEnd - 1]); --nEnd) {
            if (names.count(name.substr(0, nEnd - 1)) != 0) {
                return false;
            }
        }
    }
    return true;
}

void CRowTemplate::Build(const std::vector<std::string>& columnNames,
                         const CExportRowLayout& layout) {
    std::unordered_map<std::string_view, std::int32_t> columns;
    m_template.clear();
    m_fieldStarts.clear();
    for (std::size_t nColumn = 0; nColumn < columnNames.size(); ++nColumn) {
        columns.emplace(columnNames[nColumn], static_cast<std::int32_t>(nColumn));
        if (nColumn > 0) {
            m_template.push_back(',');
        }
        m_fieldStarts.push_back(static_cast<std::uint32_t>(m_template.size()));
        m_template.append("\"\"");
    }
    m_template.append("\r\n");
    m_nTemplateSize = m_template.size();
    m_template.append(kCopySlack, '\0');
    m_nDirectRoom = m_nTemplateSize + 2 * CCellText::kInlineSize * columnNames.size() + kCopySlack +
                    kCsvFieldTextSlack;
    m_nPlainRoom = m_nTemplateSize + 2 * CCellText::kInlineSize * CPlainRow::kMaxFields +
                   kCopySlack + kCsvFieldTextSlack;
    m_plainOrders.clear();
    for (CFunctionOrder& slot : m_functionOrders) {
        slot.order.bKnown = false;
    }
    m_fields.resize(columnNames.size());
    m_nFields = 0;

    auto find = [&columns](const std::string& strName) {
        auto it = columns.find(strName);
        return it == columns.end() ? -1 : it->second;
    };
    const std::size_t nCells = layout.GetCellCount();
    m_valueColumns.assign(nCells, -1);
    m_ownColumns.assign(nCells, 0);
    m_subStarts.assign(nCells + 1, 0);
    m_subColumns.clear();
    for (std::size_t nCell = 0; nCell < nCells; ++nCell) {
        const std::string& strName = layout.GetName(nCell);
        m_subStarts[nCell] = static_cast<std::uint32_t>(m_subColumns.size());
        // A name replaced by numbered columns shows its single value in the first of them.
        m_valueColumns[nCell] = find(strName);
        m_ownColumns[nCell] = m_valueColumns[nCell] >= 0 ? 1 : 0;
        if (m_valueColumns[nCell] < 0) {
            m_valueColumns[nCell] = find(strName + "1");
        }
        for (std::uint32_t i = 1;; ++i) {
            const std::int32_t nColumn = find(strName + std::to_string(i));
            if (nColumn < 0) {
                break;
            }
            m_subColumns.push_back(nColumn);
        }
    }
    m_subStarts[nCells] = static_cast<std::uint32_t>(m_subColumns.size());
}

template <typename TPut>
[[gnu::always_inline]] inline bool CRowTemplate::ForEachField(const CExportRow& row,
                                                              TPut&& put) const {
    const std::int32_t* const pValueColumns = m_valueColumns.data();
    const CExportCell* const pCells = row.m_cells.data();
    // The reference cell first (it is used after the values of the row's first message, and
    // before those of any later one), then the others as they were used, mostly in column
    // order.
    const std::span<const std::uint32_t> usedCells = row.GetUsedCells();
    const std::uint32_t* pUsed = usedCells.data();
    const std::uint32_t* const pUsedEnd = pUsed + usedCells.size();
    for (std::uint32_t nCell = 0;;) {
        const CExportCell& cell = pCells[nCell];
        const std::uint32_t nSubCells = cell.GetSubCellCount();
        if (nSubCells == 0) {
            const std::int32_t nColumn = pValueColumns[nCell];
            if (nColumn >= 0 && !cell.m_strValue.empty() &&
                !put(static_cast<std::uint32_t>(nColumn), cell.m_strValue)) {
                return false;
            }
        } else {
            const std::uint32_t nFirst = m_subStarts[nCell];
            const std::uint32_t nColumns = m_subStarts[nCell + 1] - nFirst;
            for (std::uint32_t i = 0; i < nSubCells && i < nColumns; ++i) {
                const std::int32_t nColumn = m_subColumns[nFirst + i];
                const CCellText& text = cell.GetSubCell(i);
                if (nColumn >= 0 && !text.empty() &&
                    !put(static_cast<std::uint32_t>(nColumn), text)) {
                    return false;
                }
            }
        }
        do {
            if (pUsed == pUsedEnd) {
                return true;
            }
            nCell = *pUsed++;
        } while (nCell == 0);
    }
}

char* CRowTemplate::WriteDirect(const CExportRow& row, char* p) const {
    const char* const pTemplate = m_template.data();
    const std::uint32_t* const pFieldStarts = m_fieldStarts.data();
    std::size_t nCopied = 0;
    std::int64_t nLastColumn = -1;
    // Each field after those before it; a field out of column order or a long text stops it.
    const bool bWritten = ForEachField(
        row, [&](std::uint32_t nColumn, const CCellText& text) __attribute__((always_inline)) {
            const std::size_t nSize = text.size();
            if (nColumn <= nLastColumn || nSize > CCellText::kInlineSize) {
                return false;
            }
            nLastColumn = nColumn;
            const std::size_t nOpen = pFieldStarts[nColumn] + 1;
            CopyInBlocks(p, pTemplate + nCopied, nOpen - nCopied);
            p += nOpen - nCopied;
            nCopied = nOpen;
            p = PutCsvFieldTextInBlocks(p, text.data(), nSize, CCellText::kInlineSize);
            return true;
        });
    if (!bWritten) {
        return nullptr;
    }
    CopyInBlocks(p, pTemplate + nCopied, m_nTemplateSize - nCopied);
    return p + (m_nTemplateSize - nCopied);
}

std::size_t CRowTemplate::Prepare(const CExportRow& row) {
    // The fields are gathered, then sorted into column order (they mostly are already);
    // gathered in locals, since stores into the fields could otherwise be taken for stores
    // into the counts.
    // Room for a field per column is made when the template is built.
    CField* pFields = m_fields.data();
    std::size_t nRoom = m_fields.size();
    std::size_t nFields = 0;
    std::size_t nTextBytes = 0;
    ForEachField(row, [&](std::uint32_t nColumn, const CCellText& text) {
        if (nFields == nRoom) {
            m_fields.resize(2 * nRoom + 1);
            pFields = m_fields.data();
            nRoom = m_fields.size();
        }
        // A text ending before its end (at a zero byte) is cut where it is written.
        pFields[nFields++] = {nColumn, static_cast<std::uint32_t>(text.size()), text.data(),
                              text.GetReadable()};
        nTextBytes += text.size();
        return true;
    });
    for (std::size_t i = 1; i < nFields; ++i) {
        if (pFields[i - 1].nColumn < pFields[i].nColumn) {
            continue;
        }
        const CField field = pFields[i];
        std::size_t j = i;
        for (; j > 0 && pFields[j - 1].nColumn > field.nColumn; --j) {
            pFields[j] = pFields[j - 1];
        }
        pFields[j] = field;
    }
    m_nFields = nFields;
    return m_nTemplateSize + 2 * nTextBytes + kCopySlack + kCsvFieldTextSlack;
}

char* CRowTemplate::Write(char* p) const {
    // Everything read is held in locals: the line's bytes are written through a char pointer,
    // which could otherwise be taken for writing into the template's members.
    const char* const pTemplate = m_template.data();
    const std::uint32_t* const pFieldStarts = m_fieldStarts.data();
    const CField* const pFields = m_fields.data();
    const std::size_t nFields = m_nFields;
    const std::size_t nTemplateSize = m_nTemplateSize;
    std::size_t nCopied = 0;
    for (std::size_t i = 0; i < nFields; ++i) {
        const CField field = pFields[i];
        // The template up to the field's opening quote included (at least that quote), then
        // the text.
        const std::size_t nOpen = pFieldStarts[field.nColumn] + 1;
        CopyInBlocks(p, pTemplate + nCopied, nOpen - nCopied);
        p += nOpen - nCopied;
        nCopied = nOpen;
        p = PutCsvFieldTextInBlocks(p, field.pText, field.nLength, field.nReadable);
    }
    // The rest: at least the last field's closing quote and the line's end.
    CopyInBlocks(p, pTemplate + nCopied, nTemplateSize - nCopied);
    return p + (nTemplateSize - nCopied);
}

const CRowTemplate::CPlainOrder& CRowTemplate::LearnPlainOrder(const CPlainRow& row) {
    if (row.nPlan == CPlainRow::kUnplanned) {
        CFunctionOrder& slot = m_functionOrders[FunctionOrderSlot(row)];
        slot.nCell = row.fields[1].nCell;
        slot.nFields = row.nFields;
        MakePlainOrder(row, slot.order);
        slot.order.bKnown = true;
        return slot.order;
    }
    if (row.nPlan >= m_plainOrders.size()) {
        m_plainOrders.resize(row.nPlan + 1);
    }
    CPlainOrder& order = m_plainOrders[row.nPlan];
    MakePlainOrder(row, order);
    order.bKnown = true;
    return order;
}

void CRowTemplate::MakePlainOrder(const CPlainRow& row, CPlainOrder& order) const {
    // The row's fields in column order, those without a column left out (the rows of a plan
    // fill the same cells).
    order.nFields = 0;
    for (std::uint32_t i = 0; i < row.nFields; ++i) {
        const std::int32_t nColumn = GetPlainColumn(row.fields[i]);
        if (nColumn < 0) {
            continue;
        }
        std::uint32_t j = order.nFields++;
        for (; j > 0 && order.columns[j - 1] > static_cast<std::uint32_t>(nColumn); --j) {
            order.fields[j] = order.fields[j - 1];
            order.columns[j] = order.columns[j - 1];
        }
        order.fields[j] = static_cast<std::uint8_t>(i);
        order.columns[j] = static_cast<std::uint32_t>(nColumn);
    }
    for (std::uint32_t k = 0; k < order.nFields; ++k) {
        order.opens[k] = m_fieldStarts[order.columns[k]] + 1;
    }
}
