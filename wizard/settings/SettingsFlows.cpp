#include "wizard/settings/SettingsFlows.h"

#include "components/AppFolder.h"
#include "components/DataFiles.h"
#include "platform/MessageBox.h"
#include "wizard/model/WizardModel.h"
#include "wizard/settings/SettingsFile.h"

const char* const kSettingsFileFilter = "Data Conversion Configuration Files (*.rnf)|*.rnf||";
const char* const kSettingsSaveErrorText = "Cannot Save Data Conversion Settings";
const char* const kSettingsLoadErrorText = "Cannot Load Data Conversion Settings";

namespace {

const char* const kCaption = "Convert Data";
const char* const kSaveTitle = "Save Conversion Settings";
const char* const kLoadTitle = "Load Conversion Settings";
// A name typed without an extension gets it, so that the load dialog's filter shows the
// file that was saved.
const char* const kSettingsExtension = "rnf";

}  // namespace

CFileDialogRequest MakeSettingsFileDialogRequest(FileDialogKind nKind) {
    CFileDialogRequest request;
    request.m_nKind = nKind;
    request.m_strDefaultExtension = kSettingsExtension;
    request.m_nFlags = FILE_DIALOG_HIDE_READ_ONLY | FILE_DIALOG_OVERWRITE_PROMPT;
    request.m_strFilter = kSettingsFileFilter;
    // <app>/Data Converter Files/, or the user's own for an installed program.
    request.m_strInitialFolder = GetConvertedFilesFolder(GetAppFolder());
    request.m_strTitle = nKind == FILE_DIALOG_SAVE ? kSaveTitle : kLoadTitle;
    return request;
}

bool OnSaveSettings(CWizardModel& wizard, const void* pOwner) {
    if (!wizard.ValidatePages()) {
        return false;
    }
    CFileDialogAnswer answer = RunFileDialog(MakeSettingsFileDialogRequest(FILE_DIALOG_SAVE));
    if (!answer.m_bConfirmed) {
        return false;
    }
    if (!SaveSettings(answer.m_strPathName, wizard)) {
        ShowMessageBox(kSettingsSaveErrorText, kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE,
                       pOwner);
        return false;
    }
    return true;
}

bool LoadSettingsOrReset(const std::string& strPath, CWizardModel& wizard) {
    if (LoadSettings(strPath, wizard)) {
        return true;
    }
    wizard.GetTree().UncheckAll();
    wizard.GetReferencePage().ResetToDefaults();
    return false;
}

bool OnLoadSettings(CWizardModel& wizard, const void* pOwner) {
    CFileDialogAnswer answer = RunFileDialog(MakeSettingsFileDialogRequest(FILE_DIALOG_OPEN));
    if (!answer.m_bConfirmed) {
        return false;
    }
    if (!LoadSettingsOrReset(answer.m_strPathName, wizard)) {
        ShowMessageBox(kSettingsLoadErrorText, kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_NONE,
                       pOwner);
        return false;
    }
    // The choice is kept, so that the user can mend a limit beyond 32 bits on the reference
    // page; "Next" and "Convert Data" refuse it until then.
    wizard.GetReferencePage().CheckLimitRanges();
    return true;
}
