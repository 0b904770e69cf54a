/*
 * Turns a choice given as texts into the calls the wizard's pages would make, reporting failure
 * through strError instead of a message box. A settings file replaces everything else; otherwise
 * parameters, reference, start and end are applied in that order, stopping at the first text
 * refused. Nothing is rolled back, so after a false return the steps already taken remain in the
 * wizard.
 */
#include "wizard/settings/TextChoice.h"

#include "engine/ReferenceNames.h"
#include "wizard/model/LeafAddress.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"
#include "wizard/settings/SettingsFlows.h"

namespace {

std::string Quoted(const std::string& strText) {
    return "\"" + strText + "\"";
}

// Whether the field of the current reference can show the text; otherwise the message.
bool CheckLimitText(const CLimitField& field, const std::string& strOption,
                    const std::string& strText, const std::string& strReferenceName,
                    std::string& strError) {
    if (field.FitsMask(strText)) {
        return true;
    }
    strError = strOption + " " + Quoted(strText) + " is not a text the limit field of " +
               strReferenceName + " can show: it has the form " + field.GetInputTemplate() +
               ", for example " + field.GetInitialText();
    return false;
}

}  // namespace

bool ApplyTextChoice(const CTextChoice& choice, CWizardModel& wizard, std::string& strError) {
    if (!choice.m_strSettingsFile.empty()) {
        // Unlike OnLoadSettings, this path makes no CheckLimitRanges call, so a limit beyond 32
        // bits still returns true here.
        if (!LoadSettingsOrReset(choice.m_strSettingsFile, wizard)) {
            strError = std::string(kSettingsLoadErrorText) + ": " + choice.m_strSettingsFile;
            return false;
        }
        return true;
    }

    for (const std::string& strEntry : choice.m_paramEntries) {
        // A count of zero means that no leaf matched; entries before the unknown one stay checked.
        if (CheckMatchingLeaves(wizard.GetTree(), strEntry) == 0) {
            strError = "unknown parameter " + Quoted(strEntry) +
                       " (an entry is \"Display Name\\Parameter Name\"; " +
                       choice.m_strEntryListing + ")";
            return false;
        }
    }

    CReferencePageModel& page = wizard.GetReferencePage();
    if (!choice.m_strReference.empty()) {
        std::int32_t nChoice = 0;
        std::int32_t nFormat = 0;
        if (!CReferencePageModel::FindReferenceName(choice.m_strReference, nChoice, nFormat)) {
            strError = "unknown reference " + Quoted(choice.m_strReference) + "; the names are " +
                       ListReferenceNames();
            return false;
        }
        // The reference must be set before the limits, because their texts are checked against the
        // fields of the current reference. An empty name skips this and keeps the page's present
        // reference.
        page.OnReferenceClicked(nChoice);
        if (nChoice == REFERENCE_CHOICE_UE_TIME_STAMP) {
            page.OnFormatChanged(nFormat);
        }
    }
    const std::string strReferenceName = page.GetReferenceName();
    // The flag, not the text, decides: an empty start that was given still goes through the mask
    // check.
    if (choice.m_bStartGiven) {
        if (!CheckLimitText(page.GetStartField(), choice.m_strStartName, choice.m_strStart,
                            strReferenceName, strError)) {
            return false;
        }
        // Reached only once the text fits, so a refused start leaves the start point as it was.
        page.OnStartPointClicked(true);
        page.SetStartText(choice.m_strStart);
    }
    if (choice.m_bEndGiven) {
        if (!CheckLimitText(page.GetEndField(), choice.m_strEndName, choice.m_strEnd,
                            strReferenceName, strError)) {
            return false;
        }
        // A refused end leaves a start applied above in place.
        page.OnEndPointClicked(true);
        page.SetEndText(choice.m_strEnd);
    }
    return true;
}
