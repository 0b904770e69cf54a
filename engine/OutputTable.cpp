// Placing extracted values into the output table, and widening its column list for
// parameters that give several values at once.
#include <algorithm>

#include "engine/ConversionJob.h"

namespace {

// The decimal value of a text's last character when it is a digit, else 0.
int DigitOf(const std::string& strText) {
    if (strText.empty() || strText.back() < '0' || strText.back() > '9') {
        return 0;
    }
    return strText.back() - '0';
}

std::string Numbered(const std::string& strName, int i) {
    return strName + std::to_string(i);
}

// Index of the first element with that text, or npos.
std::size_t FindFirst(const std::vector<std::string>& list, const std::string& strText) {
    auto it = std::find(list.begin(), list.end(), strText);
    return it == list.end() ? std::string::npos : static_cast<std::size_t>(it - list.begin());
}

bool SameLastCharacter(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && a.back() == b.back();
}

}  // namespace

CExportCell* CConversionJob::FindFreeCell(int nParam) {
    const std::vector<std::uint32_t>& cells = m_work.m_layout.GetParamCells(nParam);
    if (CExportCell* pCell = m_pCurrentRow->TakeFreeCell(cells)) {
        return pCell;
    }
    // Only the last row is ever current, so there is no later row to look in: start one,
    // whose cells are all free.
    AppendRow();
    return m_pCurrentRow->TakeFreeCell(cells);
}

void CConversionJob::PlaceValue(std::string_view value, int nParam) {
    FindFreeCell(nParam)->m_strValue.Set(value);
}

void CConversionJob::PlaceValues(const CValueList& values, int nParam) {
    FindFreeCell(nParam)->AppendSubCells(values);
    FollowValueCount(values.GetCount(), nParam);
}

void CConversionJob::FollowValueCount(std::size_t nValues, int nParam) {
    // A parameter usually gives the same number of values again and again; once that
    // request has left the columns unchanged, it will as long as nothing else changes them.
    std::int32_t nCount = static_cast<std::int32_t>(nValues);
    CJobWorkingState::CExpandMemo& memo = m_work.m_expandMemo[static_cast<std::size_t>(nParam)];
    if (nCount < 64 && memo.nVersion == m_work.m_nColumnsVersion && (memo.nCounts >> nCount & 1)) {
        return;
    }
    std::uint64_t nVersion = m_work.m_nColumnsVersion;
    ExpandColumns(nCount, m_work.m_layout.GetParamName(static_cast<std::size_t>(nParam)));
    if (nCount < 64 && m_work.m_nColumnsVersion == nVersion) {
        if (memo.nVersion != nVersion) {
            memo.nVersion = nVersion;
            memo.nCounts = 0;
        }
        memo.nCounts |= std::uint64_t{1} << nCount;
    }
}

void CConversionJob::ExpandColumns(std::int32_t n, const std::string& strName) {
    std::vector<std::string>& list = m_columnNames;
    std::size_t nN = FindFirst(list, strName);
    if (nN != std::string::npos) {
        // The name itself is still a column: replace it by its indexed columns.
        std::string t = nN > 0 ? list[nN - 1] : std::string();
        if (nN > 0 && DigitOf(t) == n) {
            // It follows the last of another parameter's n indexed columns: interleave.
            std::string strStem = t.substr(0, t.size() - 1);
            for (int i = n; i >= 1; --i) {
                std::size_t nAfter = i == n ? nN - 1 : FindFirst(list, Numbered(strStem, i));
                if (nAfter == std::string::npos) {
                    list.push_back(Numbered(strName, i));
                } else {
                    list.insert(list.begin() + static_cast<std::ptrdiff_t>(nAfter + 1),
                                Numbered(strName, i));
                }
            }
        } else {
            std::vector<std::string> numbered;
            for (int i = 1; i <= n; ++i) {
                numbered.push_back(Numbered(strName, i));
            }
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(nN + 1), numbered.begin(),
                        numbered.end());
        }
        // No inserted text equals the name, so its first element is still the one found.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(FindFirst(list, strName)));
        ++m_work.m_nColumnsVersion;
        return;
    }

    // The name was expanded before: add the indexed columns it lacks.
    int k = 0;
    std::size_t nE = std::string::npos;
    for (int i = n; i >= 1 && k == 0; --i) {
        nE = FindFirst(list, Numbered(strName, i));
        if (nE != std::string::npos) {
            k = i;
        }
    }
    if (k == 0 || k >= n) {
        return;
    }
    int j = k;
    bool bLeftAtElement = false;
    while (nE + 1 < list.size()) {
        const std::string& strNext = list[nE + 1];
        if (DigitOf(strNext) == j) {
            ++nE;
        } else if (DigitOf(strNext) == n) {
            ++j;
            ++nE;
        } else {
            bLeftAtElement = true;
            break;
        }
    }
    if (bLeftAtElement) {
        while (nE + 1 < list.size() && SameLastCharacter(list[nE + 1], list[nE])) {
            ++nE;
        }
    }
    for (int i = k + 1; i <= n; ++i) {
        std::string c = list[nE].empty() ? std::string() : list[nE].substr(0, list[nE].size() - 1);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(nE + 1), Numbered(strName, i));
        ++nE;
        std::size_t nNext = FindFirst(list, Numbered(c, i + 1));
        if (nNext != std::string::npos) {
            nE = nNext;
        }
    }
    ++m_work.m_nColumnsVersion;
}
