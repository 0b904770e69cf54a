// --show-settings: a settings file (.rnf) as text, read as the wizard reads it, without a
// catalogue:
//   Parameters: 2
//     Serving Cell Measurement\Physical Cell Id
//     Serving Cell Measurement\EARFCN
//   Reference: UE Time Stamp (Fast)
//   Start: 00:01.000.000.0
//   End: none
// Each entry is as --param takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CSettingsContents {
    std::vector<std::string> m_entries;
    std::int32_t m_nReferenceChoice = 0;
    std::int32_t m_nFormatIndex = 0;
    bool m_bStartSet = false;
    std::string m_strStart;
    bool m_bEndSet = false;
    std::string m_strEnd;
};

// Reads the file. False with the message when it cannot be opened or ends too early.
bool ReadSettingsContents(const std::string& strPath, CSettingsContents& contents,
                          std::string& strError);

// The text shown for the contents.
std::string FormatSettingsContents(const CSettingsContents& contents);
