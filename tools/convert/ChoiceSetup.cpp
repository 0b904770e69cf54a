/*
 * Copies the command line's choice field by field into a CTextChoice and hands it to
 * ApplyTextChoice; a new choice option needs its own line here to reach the wizard.
 */
#include "tools/convert/ChoiceSetup.h"

#include "wizard/settings/TextChoice.h"

bool ApplyChoice(const CConvertOptions& options, CWizardModel& wizard, std::string& strError) {
    CTextChoice choice;
    choice.m_strSettingsFile = options.m_strSettingsFile;
    choice.m_paramEntries = options.m_paramEntries;
    choice.m_strReference = options.m_strReference;
    choice.m_bStartGiven = options.m_bStartGiven;
    choice.m_strStart = options.m_strStart;
    choice.m_bEndGiven = options.m_bEndGiven;
    choice.m_strEnd = options.m_strEnd;
    return ApplyTextChoice(choice, wizard, strError);
}
