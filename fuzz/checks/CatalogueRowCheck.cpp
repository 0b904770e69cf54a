/*
 * Compares the catalogue's row handling with a separate reference on rows cut from fuzz input.
 * Each row goes both to CExportParamsSet::AddExportParamRow and to AcceptCatalogueRow, and the two
 * must agree on whether it is stored and with which fields. Stored records must also keep
 * invariants that are tested without the reference's answer. The expected records are collected
 * along the way, so that the whole list can be compared again at the end.
 */
#include "fuzz/checks/CatalogueRowCheck.h"

#include <string_view>
#include <vector>

#include "catalogue/ExportParamsSet.h"
#include "fuzz/checks/CatalogueRowReference.h"
#include "fuzz/checks/CheckFailure.h"

namespace {

constexpr char kRowSeparator = '\x1e';
constexpr char kFieldSeparator = '|';

// Reads leading digits and ignores the rest: "12x" gives 12, "-5" gives -5 and "abc" gives 0. An
// empty text gives -1, the value that ExpectInvariants takes as a missing Offset or Size.
std::int32_t Integer(std::string_view text) {
    if (text.empty()) {
        return -1;
    }
    bool bNegative = text[0] == '-';
    // Unsigned, so that long digit runs wrap instead of overflowing a signed type: "4294967297"
    // gives 1.
    std::uint32_t nValue = 0;
    for (std::size_t i = bNegative ? 1 : 0; i < text.size() && text[i] >= '0' && text[i] <= '9';
         ++i) {
        nValue = nValue * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    return static_cast<std::int32_t>(bNegative ? 0u - nValue : nValue);
}

// Any input makes a row. Missing fields are empty, so "G|M|P" sets the first three and leaves
// nOffset and nSize at -1.
CCatalogueRow ParseRow(std::string_view text) {
    std::string_view fields[8];
    for (int i = 0; i < 8; ++i) {
        // The last field takes all that remains, so strDisplayName is the one field that can hold
        // a separator itself.
        std::size_t nEnd = i < 7 ? text.find(kFieldSeparator) : std::string_view::npos;
        fields[i] = text.substr(0, nEnd);
        // With no separator left the text is used up, and the fields after this one come out
        // empty; npos + 1 would wrap to 0 and repeat the same text.
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
    }
    CCatalogueRow row;
    row.strGroupName = fields[0];
    row.strMessageType = fields[1];
    row.strParameterName = fields[2];
    row.strFuncName = fields[3];
    row.strDllName = fields[4];
    row.nOffset = Integer(fields[5]);
    row.nSize = Integer(fields[6]);
    row.strDisplayName = fields[7];
    return row;
}

std::string Describe(const CCatalogueRow& row) {
    return "row [" + Printable(row.strGroupName) + "|" + Printable(row.strMessageType) + "|" +
           Printable(row.strParameterName) + "|" + Printable(row.strFuncName) + "|" +
           Printable(row.strDllName) + "|" + std::to_string(row.nOffset) + "|" +
           std::to_string(row.nSize) + "|" + Printable(row.strDisplayName) + "]";
}

// The invariants every stored record keeps, whatever row it came from.
void ExpectInvariants(const CExportParam& param, const std::string& strRow) {
    if (HoldsWhiteSpace(param.m_strGroupName) || HoldsWhiteSpace(param.m_strFuncName) ||
        HoldsWhiteSpace(param.m_strDllName)) {
        Fail("a stored record holds white space: " + strRow);
    }
    if (param.m_nMessageKind < 0 || param.m_nMessageKind > 2) {
        Fail("a stored record has kind " + std::to_string(param.m_nMessageKind) + ": " + strRow);
    }
    if (!HasGroupNameShape(param.m_strGroupName, param.m_nMessageKind)) {
        Fail("a stored record's group name lacks its kind's shape: " + strRow);
    }
    // The flag must be set exactly when both names are there; a library without a function, or the
    // reverse, must leave it false.
    if (param.m_bUseFunction != (!param.m_strDllName.empty() && !param.m_strFuncName.empty())) {
        Fail("a stored record's use-function flag does not follow its names: " + strRow);
    }
    // Without a function the value is cut from the message, which needs both numbers: Offset 4
    // with Size -1 is a finding, but the same pair is allowed when a function is used.
    if (!param.m_bUseFunction && (param.m_nOffset == -1 || param.m_nSize == -1)) {
        Fail("a stored record has neither a function nor both Offset and Size: " + strRow);
    }
}

// Serves twice: right after a row is stored, and again for every record once all rows are done.
// strRow only labels the message.
void ExpectRecord(const CExportParam& param, const CCatalogueRecord& expected,
                  const std::string& strRow) {
    if (param.m_strGroupName != expected.strGroupName || param.m_nMessageKind != expected.nKind ||
        param.m_strParameterName != expected.strParameterName ||
        param.m_strFuncName != expected.strFuncName || param.m_strDllName != expected.strDllName ||
        param.m_nOffset != expected.nOffset || param.m_nSize != expected.nSize ||
        param.m_bUseFunction != expected.bUseFunction ||
        param.m_strDisplayName != expected.strDisplayName) {
        Fail("the stored record's fields differ from the row's: " + strRow);
    }
}

}  // namespace

std::string CheckCatalogueRows(const std::uint8_t* pData, std::size_t nSize) {
    return RunCheck([&] {
        std::string_view input(reinterpret_cast<const char*>(pData), nSize);
        // One row object serves all rows and its members are changed in place, so each of the
        // eight must be set anew for every row.
        CExportParamsSet set;
        CExportParamList list;
        std::vector<CCatalogueRecord> expected;
        while (true) {
            // The loop body runs at least once: empty input is one row of empty fields, and a
            // separator at the end of the input adds such a row.
            std::size_t nEnd = input.find(kRowSeparator);
            const CCatalogueRow row = ParseRow(input.substr(0, nEnd));
            const std::string strRow = Describe(row);
            set.Group_Name = row.strGroupName;
            set.Message_Type = row.strMessageType;
            set.Parameter_Name = row.strParameterName;
            set.Func_Name = row.strFuncName;
            set.DLL_Name = row.strDllName;
            set.Offset = row.nOffset;
            set.Size = row.nSize;
            set.Display_Name = row.strDisplayName;

            std::string strRule;
            const std::size_t nBefore = list.size();
            const bool bStored = set.AddExportParamRow(list, &strRule);
            // Takes the untouched row, not the members of set, which the call above may have
            // trimmed.
            const std::optional<CCatalogueRecord> accepted = AcceptCatalogueRow(row);
            // True must mean exactly one more record, false none. The reads of list.back() below
            // and the matching indices at the end depend on this.
            if (bStored != (list.size() == nBefore + 1) || (!bStored && list.size() != nBefore)) {
                Fail("the result does not tell what happened to the list: " + strRow);
            }
            if (bStored) {
                ExpectInvariants(*list.back(), strRow);
                // Fail must not return here, as accepted is dereferenced next.
                if (!accepted) {
                    Fail("a row that breaks the rules was stored: " + strRow);
                }
                ExpectRecord(*list.back(), *accepted, strRow);
                // Every checked member was trimmed in place.
                if (set.Group_Name != accepted->strGroupName ||
                    set.Func_Name != accepted->strFuncName ||
                    set.DLL_Name != accepted->strDllName) {
                    Fail("the row object's members were not trimmed in place: " + strRow);
                }
                expected.push_back(*accepted);
            } else {
                if (accepted) {
                    Fail("a row that keeps the rules was skipped (" + strRule + "): " + strRow);
                }
                if (strRule.empty()) {
                    Fail("a skipped row has no reason: " + strRow);
                }
            }
            // Tested after the row is checked, so that the last row, which has no separator behind
            // it, counts too.
            if (nEnd == std::string_view::npos) {
                break;
            }
            input.remove_prefix(nEnd + 1);
        }
        // Earlier records stay as they were stored, in row order.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Both lists grew by one per stored row, so index i means the same row in each; a
            // difference here means that a later row changed an earlier record.
            ExpectRecord(*list[i], expected[i], "record " + std::to_string(i));
        }
    });
}
