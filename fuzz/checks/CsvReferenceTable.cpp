#include "fuzz/checks/CsvReferenceTable.h"

#include <string>
#include <utility>

namespace {

// The decimal value of the text's last character when that is a digit, else 0.
int DigitOf(const std::string& strText) {
    if (strText.empty()) {
        return 0;
    }
    const char c = strText.back();
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The text followed by the number in decimal ("%s%d").
std::string Numbered(const std::string& strText, int i) {
    return strText + std::to_string(i);
}

std::string WithoutLastCharacter(const std::string& strText) {
    return strText.empty() ? strText : strText.substr(0, strText.size() - 1);
}

// Position of the first element with that text, or the list's size.
std::size_t FirstWithText(const std::vector<std::string>& list, const std::string& strText) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == strText) {
            return i;
        }
    }
    return list.size();
}

void InsertAfter(std::vector<std::string>& list, std::size_t nAfter, std::string strText) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(nAfter) + 1, std::move(strText));
}

// The bytes a line reaches the file as: every "\n" written as CR LF.
std::string TextMode(const std::string& strLine) {
    std::string strOut;
    for (char c : strLine) {
        if (c == '\n') {
            strOut += '\r';
        }
        strOut += c;
    }
    return strOut;
}

}  // namespace

CReferenceTable::CReferenceTable(std::string strReferenceName, std::vector<CCsvParam> params)
    : m_strReferenceName(std::move(strReferenceName)), m_params(std::move(params)) {
    // Column names: a name that two or more parameters have becomes "name (display)"; of
    // those texts that are then still alike, the second and later get " (2)", " (3)", ...,
    // a number whose text is already some column's being passed over.
    for (const CCsvParam& param : m_params) {
        std::size_t nSharing = 0;
        for (const CCsvParam& other : m_params) {
            nSharing += other.strName == param.strName;
        }
        m_paramNames.push_back(nSharing > 1 ? param.strName + " (" + param.strDisplay + ")"
                                            : param.strName);
    }
    const std::vector<std::string> firstNames = m_paramNames;
    for (std::size_t i = 0; i < m_paramNames.size(); ++i) {
        int nBefore = 0;
        for (std::size_t j = 0; j < i; ++j) {
            nBefore += firstNames[j] == firstNames[i];
        }
        if (nBefore == 0) {
            continue;
        }
        // The number the one before it of the same text took, plus one (2 for the second).
        int nNumber = nBefore + 1;
        for (std::size_t j = 0; j < i; ++j) {
            if (firstNames[j] == firstNames[i] && m_paramNames[j] != firstNames[j]) {
                nNumber = std::stoi(m_paramNames[j].substr(firstNames[j].size() + 2)) + 1;
            }
        }
        auto isTaken = [&](const std::string& strText) {
            for (std::size_t j = 0; j < m_paramNames.size(); ++j) {
                if ((j < i && m_paramNames[j] == strText) || firstNames[j] == strText) {
                    return true;
                }
            }
            return false;
        };
        std::string strNumbered = firstNames[i] + " (" + std::to_string(nNumber) + ")";
        while (isTaken(strNumbered)) {
            strNumbered = firstNames[i] + " (" + std::to_string(++nNumber) + ")";
        }
        m_paramNames[i] = strNumbered;
    }
}

CReferenceRow CReferenceTable::BuildRow() const {
    CReferenceRow row;
    row.push_back({m_strReferenceName, "", "", {}});
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        row.push_back({m_paramNames[i], m_params[i].strGroup, "", {}});
    }
    return row;
}

void CReferenceTable::StartFirstRow() {
    m_rows.clear();
    m_rows.push_back(BuildRow());
    m_nCurrentRow = 0;
}

void CReferenceTable::BuildColumnNames() {
    m_columnNames.clear();
    for (const CReferenceCell& cell : m_rows.front()) {
        m_columnNames.push_back(cell.strName);
    }
}

void CReferenceTable::StartRow() {
    m_rows.push_back(BuildRow());
    m_nCurrentRow = m_rows.size() - 1;
}

void CReferenceTable::SetReference(const std::string& strText) {
    m_rows[m_nCurrentRow].front().strValue = strText;
}

CReferenceTable::CCellPosition CReferenceTable::FindFreeCell(const std::string& strName,
                                                             const std::string& strGroup,
                                                             std::size_t nStart) {
    for (std::size_t nRow = nStart; nRow < m_rows.size(); ++nRow) {
        for (std::size_t nCell = 0; nCell < m_rows[nRow].size(); ++nCell) {
            const CReferenceCell& cell = m_rows[nRow][nCell];
            if (cell.strName == strName && cell.strGroup == strGroup && cell.IsFree()) {
                return {nRow, nCell};
            }
        }
    }
    m_rows.push_back(BuildRow());
    m_nCurrentRow = m_rows.size() - 1;
    const CReferenceRow& row = m_rows.back();
    for (std::size_t nCell = 0; nCell < row.size(); ++nCell) {
        if (row[nCell].strGroup == strGroup && row[nCell].strName == strName) {
            return {m_nCurrentRow, nCell};
        }
    }
    // Every selected parameter has its own cell in a new row.
    return {m_nCurrentRow, row.size()};
}

void CReferenceTable::PlaceValue(const std::string& strValue, std::size_t nParam) {
    CCellPosition at = FindFreeCell(m_paramNames[nParam], m_params[nParam].strGroup, m_nCurrentRow);
    m_rows[at.nRow][at.nCell].strValue = strValue;
}

void CReferenceTable::PlaceValues(const std::vector<std::string>& values, std::size_t nParam) {
    const std::string& strName = m_paramNames[nParam];
    const std::string& strGroup = m_params[nParam].strGroup;
    CCellPosition at = FindFreeCell(strName, strGroup, m_nCurrentRow);
    CReferenceCell& cell = m_rows[at.nRow][at.nCell];
    for (std::size_t i = 1; i <= values.size(); ++i) {
        cell.subCells.push_back(
            {Numbered(strName, static_cast<int>(i)), strGroup, values[i - 1], {}});
    }
    ExpandColumns(static_cast<std::int32_t>(values.size()), strName);
}

void CReferenceTable::ExpandColumns(std::int32_t n, const std::string& strName) {
    std::vector<std::string>& list = m_columnNames;
    const std::size_t nN = FirstWithText(list, strName);
    if (nN < list.size()) {
        // Case A: the name itself is a column. P is the element before N (none when N is
        // the first element, whose digit then counts as 0).
        const std::string t = nN > 0 ? list[nN - 1] : std::string();
        if (nN > 0 && DigitOf(t) == n) {
            // Interleave behind the n numbered columns that t is the last of.
            const std::string strStem = WithoutLastCharacter(t);
            for (int i = n; i >= 1; --i) {
                std::size_t nQ = i == n ? nN - 1 : FirstWithText(list, Numbered(strStem, i));
                if (nQ < list.size()) {
                    InsertAfter(list, nQ, Numbered(strName, i));
                } else {
                    list.push_back(Numbered(strName, i));
                }
            }
        } else {
            std::size_t nAfter = nN;
            for (int i = 1; i <= n; ++i) {
                InsertAfter(list, nAfter++, Numbered(strName, i));
            }
        }
        // Remove N: no new element has the name's own text, so it is still the first.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(FirstWithText(list, strName)));
        return;
    }

    // Case B: the name was expanded before.
    int k = 0;
    std::size_t nE = list.size();
    for (int i = n; i >= 1; --i) {
        nE = FirstWithText(list, Numbered(strName, i));
        if (nE < list.size()) {
            k = i;
            break;
        }
    }
    if (k == 0 || k >= n) {
        // Wide enough, or (when no numbered column of the name is left) nothing to widen.
        return;
    }
    int j = k;
    bool bLeftAtElement = false;
    while (nE + 1 < list.size()) {
        const std::string& strF = list[nE + 1];
        if (DigitOf(strF) == j) {
            ++nE;
        } else if (DigitOf(strF) == n) {
            ++j;
            ++nE;
        } else {
            bLeftAtElement = true;
            break;
        }
    }
    if (bLeftAtElement) {
        while (nE + 1 < list.size() && !list[nE + 1].empty() && !list[nE].empty() &&
               list[nE + 1].back() == list[nE].back()) {
            ++nE;
        }
    }
    for (int i = k + 1; i <= n; ++i) {
        const std::string c = WithoutLastCharacter(list[nE]);
        InsertAfter(list, nE, Numbered(strName, i));
        ++nE;
        const std::size_t nNext = FirstWithText(list, Numbered(c, i + 1));
        if (nNext < list.size()) {
            nE = nNext;
        }
    }
}

const CReferenceCell* CReferenceTable::FindCellForColumn(const std::string& strColumn,
                                                         const CReferenceRow& row) {
    for (const CReferenceCell& cell : row) {
        if (cell.strName == strColumn) {
            return &cell;
        }
        for (const CReferenceCell& sub : cell.subCells) {
            if (sub.strName == strColumn) {
                return &sub;
            }
        }
    }
    if (!strColumn.empty() && strColumn.back() == '1') {
        const std::string strSingle = WithoutLastCharacter(strColumn);
        for (const CReferenceCell& cell : row) {
            if (cell.strName == strSingle && !cell.strValue.empty()) {
                return &cell;
            }
        }
    }
    return nullptr;
}

void CReferenceTable::AppendField(std::string& strLine, const std::string& strText) {
    // A text ends at its first zero byte; a double quote in it is written doubled.
    std::string strField;
    for (char c : strText) {
        if (c == '\0') {
            break;
        }
        strField += c;
        if (c == '"') {
            strField += c;
        }
    }
    if (strLine.empty()) {
        strLine = "\"" + strField + "\"";
    } else {
        strLine += ",\"" + strField + "\"";
    }
}

std::string CReferenceTable::WriteRow(const CReferenceRow& row) const {
    std::string strLine;
    for (const std::string& strColumn : m_columnNames) {
        const CReferenceCell* pCell = FindCellForColumn(strColumn, row);
        AppendField(strLine, pCell ? pCell->strValue : std::string());
    }
    return TextMode(strLine + "\n");
}

std::string CReferenceTable::WriteBody() const {
    std::string strLine;
    for (const std::string& strColumn : m_columnNames) {
        AppendField(strLine, strColumn);
    }
    std::string strBody = TextMode(strLine + "\n");
    for (const CReferenceRow& row : m_rows) {
        strBody += WriteRow(row);
    }
    return strBody;
}
