#include "engine/PlainRow.h"

#include <string_view>

#include "engine/ReferenceText.h"
#include "engine/ShortCopy.h"
#include "platform/LittleEndian.h"

void CPlainRow::CopyInto(CExportRow& row, std::size_t nCells) const {
    row.Reset(nCells);
    for (std::uint32_t i = 1; i < nFields; ++i) {
        row.SetValue(fields[i].nCell, std::string_view(fields[i].text, fields[i].nLength));
    }
    // The reference goes in once the values are placed, as placing puts it.
    row.SetValue(0, std::string_view(fields[0].text, fields[0].nLength));
    row.SetReference(nReference);
}

void CPlainFields::Build(const CExportParamList& params, const CExportRowLayout& layout) {
    m_entries.assign(params.size(), CEntry());
    for (std::size_t nParam = 0; nParam < params.size(); ++nParam) {
        const CExportParam& param = *params[nParam];
        const std::vector<std::uint32_t>& cells = layout.GetParamCells(nParam);
        // A field of no bytes gives an empty text, which leaves its cell free; a longer text
        // than a cell holds in itself, and a parameter that may go into several cells, take
        // the usual way.
        if (param.m_bUseFunction || param.m_nOffset < 0 || param.m_nSize <= 0 ||
            param.m_nSize > static_cast<std::int64_t>(CCellText::kInlineSize) ||
            cells.size() != 1) {
            continue;
        }
        m_entries[nParam].nCell = static_cast<std::int32_t>(cells.front());
        m_entries[nParam].nSize = static_cast<std::uint32_t>(param.m_nSize);
        m_entries[nParam].nOffset = param.m_nOffset;
    }
}

bool CPlainFields::Take(const CParamCandidates& candidates, const std::uint8_t* pPayload,
                        std::int64_t nPayloadLength, CPlainRow& row) const {
    const std::size_t nParams = candidates.size();
    if (nParams == 0 || nParams > CPlainRow::kMaxParams || nPayloadLength < 0) {
        return false;
    }
    const CEntry* const pEntries = m_entries.data();
    for (std::size_t i = 0; i < nParams; ++i) {
        const CEntry& entry = pEntries[candidates[i]];
        // Outside the payload the field gives no value.
        if (entry.nCell < 0 || entry.nOffset >= nPayloadLength ||
            entry.nOffset + entry.nSize > nPayloadLength) {
            return false;
        }
        CPlainRow::CField& field = row.fields[i + 1];
        field.nCell = static_cast<std::uint32_t>(entry.nCell);
        for (std::size_t j = 1; j <= i; ++j) {
            if (row.fields[j].nCell == field.nCell) {
                return false;
            }
        }
        const std::uint8_t* const pField = pPayload + entry.nOffset;
        switch (entry.nSize) {
            case 1:
                field.nLength = static_cast<std::uint32_t>(FormatDecimal(pField[0], field.text));
                break;
            case 2:
                field.nLength =
                    static_cast<std::uint32_t>(FormatDecimal(LoadLe16(pField), field.text));
                break;
            case 4:
                field.nLength =
                    static_cast<std::uint32_t>(FormatDecimal(LoadLe32(pField), field.text));
                break;
            default:
                CopyShort(field.text, reinterpret_cast<const char*>(pField), entry.nSize);
                field.nLength = entry.nSize;
                break;
        }
    }
    row.nFields = static_cast<std::uint32_t>(nParams + 1);
    return true;
}
