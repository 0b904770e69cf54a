// A plain reading of the settings file layout, against which the settings reader is
// compared, and the writer of the same layout. All integers are little-endian:
//
//   entry count (32-bit signed), then that many strings (none for a count of 0 or less);
//   reference choice, format index, start flag (32-bit each), start text (string), end
//   flag (32-bit), end text (string).
//
// A string is a length and that many bytes: one byte below 255; else 0xFF and a 16-bit
// length; when that is 0xFFFF, a 32-bit length follows; 0xFFFE marks the wide-text form,
// which is not read. A file that ends before the layout does fails; bytes after it are
// ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CSettingsReference {
    // Each part read completely.
    bool bSelectionRead = false;
    bool bReferenceRead = false;
    // The entries read, up to a failure in the first part.
    std::vector<std::string> entries;
    std::int32_t nReferenceChoice = 0;
    std::int32_t nFormatIndex = 0;
    std::int32_t bSetStartPoint = 0;
    std::string strStartText;
    std::int32_t bSetEndPoint = 0;
    std::string strEndText;
};

CSettingsReference ReadSettingsReference(std::string_view file);

// Appends the layout's forms.
void PutSettingsInt32(std::string& strOut, std::int32_t nValue);
void PutSettingsString(std::string& strOut, std::string_view text);
