/*
 * Turns the rows of the ExportParams table into CExportParam records and notes why the other rows
 * were left out. LoadExportParams opens the set and walks it; DoFieldExchange copies the current
 * row into the members, and AddExportParamRow checks those same members and appends a record. The
 * check must therefore run before the set moves on. A bad value or a failed rule costs one row,
 * while a read error undoes everything this load appended.
 */
#include "catalogue/ExportParamsSet.h"

#include <memory>
#include <utility>

#include "catalogue/ParamCatalog.h"
#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "platform/MessageBox.h"

const char* const kExportParamsOpenErrorText = "Error opening 'ExportParams' table for reading.";
const char* const kExportParamsOpenErrorCaption = "Convert Data";

namespace {

// Indexed by the MessageKind value, so the order must follow the constants. MSG_KIND_UNKNOWN has
// no entry; AddExportParamRow rejects it before NameRuleText is called.
const char* const kKindNames[] = {"DIAG", "GKI", "DSP"};

std::string NameRuleText(const std::string& strGroupName, MessageKind nKind) {
    const std::string strStart =
        (strGroupName.empty() ? std::string("Group_Name is empty (or NULL), which")
                              : "Group_Name '" + strGroupName + "'") +
        " is not a valid " + kKindNames[nKind] + " message name: ";
    if (nKind == MSG_KIND_DSP) {
        return strStart +
               "it needs two \"__\" separators, at least one character after the second, and "
               "then a hexadecimal id (0x...) that runs to the end of the name.";
    }
    return strStart + "it needs two \"__\" separators with at least one character between them.";
}

}  // namespace

CExportParamsSet::CExportParamsSet(std::string strDatabasePath)
    : m_strDatabasePath(std::move(strDatabasePath)) {}

CExportParamsSet::~CExportParamsSet() = default;

std::string CExportParamsSet::DatabasePathIn(const std::string& strAppFolder) {
    return strAppFolder + "/DB/ExportParameters.mdb";
}

std::string CExportParamsSet::GetDefaultConnect() const {
    return m_strDatabasePath.empty() ? GetCatalogueFile(GetAppFolder()) : m_strDatabasePath;
}

std::string CExportParamsSet::GetDefaultSQL() const {
    return "[ExportParams]";
}

void CExportParamsSet::DoFieldExchange(std::int32_t bLoad) {
    CDbRecordset& recordset = GetRecordset();
    if (!bLoad) {
        recordset.SetFieldValue("Group_Name", Group_Name);
        recordset.SetFieldValue("Message_Type", Message_Type);
        recordset.SetFieldValue("Parameter_Name", Parameter_Name);
        recordset.SetFieldValue("Func_Name", Func_Name);
        recordset.SetFieldValue("DLL_Name", DLL_Name);
        recordset.SetFieldValue("Offset", Offset);
        recordset.SetFieldValue("Size", Size);
        recordset.SetFieldValue("Display_Name", Display_Name);
        return;
    }
    recordset.GetFieldValue("Group_Name", Group_Name, "");
    recordset.GetFieldValue("Message_Type", Message_Type, "");
    recordset.GetFieldValue("Parameter_Name", Parameter_Name, "");
    recordset.GetFieldValue("Func_Name", Func_Name, "");
    recordset.GetFieldValue("DLL_Name", DLL_Name, "");
    // A value that is no 32-bit number rejects its row only; a missing column still ends
    // the load.
    m_strValueError.clear();
    // Each column has its own try, so a bad Offset does not keep Size from being read.
    for (auto [pColumn, pValue] : {std::pair{"Offset", &Offset}, std::pair{"Size", &Size}}) {
        try {
            recordset.GetFieldValue(pColumn, *pValue);
        } catch (const CDbError& error) {
            if (error.GetCode() != DB_ERROR_BAD_VALUE) {
                throw;
            }
            *pValue = -1;
            // Keeps the first message: when both values are bad, the row is reported for Offset.
            if (m_strValueError.empty()) {
                m_strValueError = error.what();
            }
        }
    }
    recordset.GetFieldValue("Display_Name", Display_Name, "");
}

// Stops at the first failed check and touches the list only after the last one, so a rejected row
// leaves nothing behind in it.
bool CExportParamsSet::AddExportParamRow(CExportParamList& list, std::string* pstrFailedRule) {
    auto reject = [pstrFailedRule](std::string strRule) {
        if (pstrFailedRule) {
            *pstrFailedRule = std::move(strRule);
        }
        return false;
    };
    // Must come first: the unreadable value now stands at -1, so the row would be reported as
    // lacking it or, with a function named, be accepted.
    if (!m_strValueError.empty()) {
        return reject(m_strValueError);
    }
    // The members are passed through pointers because they are trimmed in place, and the later
    // checks and the record use the trimmed text. Parameter_Name and Display_Name are not tested
    // and may contain spaces, as in "RSRP Index".
    for (auto [pColumn, pValue] :
         {std::pair{"Group_Name", &Group_Name}, std::pair{"Message_Type", &Message_Type},
          std::pair{"Func_Name", &Func_Name}, std::pair{"DLL_Name", &DLL_Name}}) {
        if (!CParamCatalog::IsSingleToken(*pValue)) {
            return reject(std::string(pColumn) + " '" + *pValue + "' contains white space.");
        }
    }
    const MessageKind nKind = CParamCatalog::ParseMessageKind(Message_Type);
    if (nKind == MSG_KIND_UNKNOWN) {
        return reject("Message_Type '" + Message_Type + "' is not DIAG, GKI or DSP.");
    }
    if (!CParamCatalog::IsValidMessageName(Group_Name, nKind)) {
        return reject(NameRuleText(Group_Name, nKind));
    }
    // One name alone is not enough. A row with a DLL_Name but no Func_Name, Offset 4 and Size 2 is
    // accepted as a plain value; with Size -1 it is rejected. When both names are present, Offset
    // and Size may stay at -1.
    const bool bUseFunction = !DLL_Name.empty() && !Func_Name.empty();
    if (!bUseFunction && (Offset == -1 || Size == -1)) {
        return reject(
            "No function is named (DLL_Name and Func_Name), so Offset and Size are "
            "both needed; Offset is " +
            std::to_string(Offset) + " and Size is " + std::to_string(Size) +
            " (-1 or NULL means not given).");
    }
    list.push_back(std::make_unique<CExportParam>(Group_Name, nKind, Parameter_Name, Func_Name,
                                                  DLL_Name, Offset, Size, bUseFunction,
                                                  Display_Name));
    return true;
}

bool LoadExportParams(CExportParamList& list, CExportParamsLoadReport* pReport,
                      const std::string& strDatabasePath) {
    CExportParamsLoadReport report;
    CExportParamsSet set(strDatabasePath);
    // Noted before the open, so the report names the database even when opening fails.
    report.m_strDatabasePath = set.GetDefaultConnect();

    bool bOpened = false;
    try {
        // Failure can show as a false result or as a CDbError. The exception skips the assignment,
        // so bOpened stays false and both cases meet in the branch below.
        bOpened = set.Open("", DB_OPEN_READ_ONLY);
    } catch (const CDbError& error) {
        report.m_strOpenError = error.what();
    }
    if (!bOpened) {
        if (report.m_strOpenError.empty()) {
            report.m_strOpenError = "The table could not be opened.";
        }
        ShowMessageBox(kExportParamsOpenErrorText, kExportParamsOpenErrorCaption, MSGBOX_BUTTONS_OK,
                       MSGBOX_ICON_WARNING);
        if (pReport) {
            *pReport = std::move(report);
        }
        return false;
    }
    CDbRecordset& recordset = set.GetRecordset();
    report.m_strEngineName = recordset.GetEngineName();

    if (recordset.IsReady()) {
        // The list may already hold parameters from the caller; this size marks where the rows of
        // this load begin.
        const std::size_t nSizeBefore = list.size();
        try {
            set.MoveFirst();
            while (!recordset.IsEOF()) {
                // Counts rejected rows too, as it comes before the check.
                ++report.m_nRowsRead;
                std::string strRule;
                if (!set.AddExportParamRow(list, &strRule)) {
                    report.m_rejectedRows.push_back(
                        {recordset.GetRowNumber(), set.Parameter_Name, std::move(strRule)});
                }
                // Runs after a rejection as well; otherwise the loop would stay on that row.
                set.MoveNext();
            }
        } catch (const CDbError& error) {
            // The end of the table could not be told, or a row could not be read: the load
            // ends as one of an empty table would.
            report.m_strReadError = error.what();
            // Drops just the new records: with 5 before the load and 3 appended, the list shrinks
            // from 8 back to 5. The row count and the rejected rows stay in the report.
            list.resize(nSizeBefore);
        }
    }
    recordset.Close();
    if (pReport) {
        *pReport = std::move(report);
    }
    return true;
}
