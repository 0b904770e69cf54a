// Settings files (".rnf"): the wizard's choices written and read as a binary archive, the
// selection page's part first, then the reference page's. No header, no version.
#pragma once

#include <string>

class CArchive;
class CWizardModel;

// The selection page's part, and only if it succeeded, the reference page's. True when both
// succeeded.
bool SerializePages(CArchive& archive, CWizardModel& wizard);

// Writes the wizard's state to strPath, creating the file or emptying an existing one. False
// when the file cannot be opened, written or closed (a partly written file may be left).
bool SaveSettings(const std::string& strPath, CWizardModel& wizard);

// Reads the wizard's state from strPath. False when the file cannot be opened, ends before
// the layout does, holds a wide-text string or fails to read; the wizard may then be
// half-loaded, and the caller resets it (see OnLoadSettings). Bytes after the layout are
// ignored.
bool LoadSettings(const std::string& strPath, CWizardModel& wizard);
