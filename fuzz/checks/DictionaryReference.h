// A plain reading of the message dictionary's line format, against which the parser is
// compared. Lines end at "\n" (one "\r" before it is dropped); blank lines and lines whose
// first field starts with '#' are skipped; fields are separated by blanks and tabs;
// numbers are decimal or 0x-hexadecimal without a sign:
//
//     signal-header-size N | frame-header-size N   N from 0 to 0xFFFF, each set once
//     packing-mode N                               N from 0 to 0xFF, set once
//     diag ID1 ID2 NAME                            16-bit ids
//     gki ID NAME                                  32-bit id
//
// A second definition of the same ids, or of a name already given to any message, and any
// other line are errors that name the line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct CDictionaryReference {
    bool bValid = true;
    int nErrorLine = 0;                              // 1-based, when not valid
    std::map<std::uint32_t, std::string> diagNames;  // key: ID1 << 16 | ID2
    std::map<std::uint32_t, std::string> gkiNames;
    int nSignalHeaderSize = 8;
    int nFrameHeaderSize = 8;
    int nPackingMode = 2;
};

CDictionaryReference ReadDictionaryReference(std::string_view text);
