// Settings files (".rnf"): the wizard's choices written and read as a binary archive, the
// selection page's part first, then the reference page's. No header, no version.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CArchive;
class CWizardModel;

// The selection page's part, and only if it succeeded, the reference page's. True when both
// succeeded.
bool SerializePages(CArchive& archive, CWizardModel& wizard);

// Writes the wizard's state to strPath, creating the file or emptying an existing one. False
// when the file cannot be opened, written or closed (a partly written file may be left).
bool SaveSettings(const std::string& strPath, CWizardModel& wizard);

// Opens a settings file for reading: only a regular file, and the open itself never blocks (a
// named pipe or a device is refused). Returns the file with its size, or null.
std::FILE* OpenSettingsForReading(const std::string& strPath, std::uint64_t& nSize);

// Reads the wizard's state from strPath. False when the file cannot be opened, ends before
// the layout does, holds a wide-text string or fails to read; the wizard may then be
// half-loaded, and the caller resets it (see OnLoadSettings). Bytes after the layout are
// ignored.
bool LoadSettings(const std::string& strPath, CWizardModel& wizard);
