// The two user flows of settings files, shown through the file-dialog and message-box
// interfaces: "Save Settings" on the summary page and "Load Settings" on the selection page.
#pragma once

#include <string>

#include "platform/FileDialog.h"

class CWizardModel;

extern const char* const
    kSettingsFileFilter;  // "Data Conversion Configuration Files (*.rnf)|*.rnf||"
extern const char* const kSettingsSaveErrorText;  // "Cannot Save Data Conversion Settings"
extern const char* const kSettingsLoadErrorText;  // "Cannot Load Data Conversion Settings"

// The request of either file dialog: the filter, the default extension "rnf", no file name, the
// hide-read-only and overwrite-prompt flags, the converted files' folder (GetConvertedFilesFolder:
// <app>/Data Converter Files/, or the user's own for an installed program) as initial folder,
// and "Save Conversion Settings" or "Load Conversion Settings" as title.
CFileDialogRequest MakeSettingsFileDialogRequest(FileDialogKind nKind);

// "Save Settings": checks both pages (stopping with their message), asks for a file, and
// writes it; "Cannot Save Data Conversion Settings" when that fails. Returns whether a file
// was written.
bool OnSaveSettings(CWizardModel& wizard, const void* pOwner = nullptr);

// "Load Settings": asks for a file and reads it. When reading fails, every item of the tree
// is unchecked, the reference page reset to its defaults, and "Cannot Load Data Conversion
// Settings" shown. A file read whose limit does not fit in 32 bits shows the reference
// page's out-of-range message and keeps what was read. Returns whether a file was read.
bool OnLoadSettings(CWizardModel& wizard, const void* pOwner = nullptr);

// Reads strPath into the wizard; on failure unchecks every item and resets the reference
// page, so that no half-loaded state remains. Shows nothing.
bool LoadSettingsOrReset(const std::string& strPath, CWizardModel& wizard);
