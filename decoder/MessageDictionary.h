// The message dictionary: the names of the diagnostic and GKI messages a log may carry,
// and the header sizes and packing mode of the decoder, read from a text file of lines:
//
//     signal-header-size N      (default 8)
//     frame-header-size N       (default 8)
//     packing-mode N            (default 2)
//     diag ID1 ID2 NAME         a diagnostic message: its two 16-bit ids and its name
//     gki ID NAME               a GKI signal: its 32-bit signal id and its name
//
// Blank lines and lines whose first non-blank character is '#' are ignored; fields are
// separated by blanks or tabs; numbers are decimal or 0x-hexadecimal.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <unordered_map>

// A malformed dictionary: names the file and the line.
class CDictionaryError : public std::runtime_error {
  public:
    CDictionaryError(const std::string& strFile, int nLine, const std::string& strReason);
    const std::string& GetFile() const { return m_strFile; }
    int GetLine() const { return m_nLine; }  // 0 when the file could not be read at all

  private:
    std::string m_strFile;
    int m_nLine;
};

class CMessageDictionary {
  public:
    // Parses the text; strFileName is used in error messages. Throws CDictionaryError.
    static CMessageDictionary Parse(std::istream& input, const std::string& strFileName);
    // The largest dictionary file read (64 MiB; the sample one is a few KiB).
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
    // Reads and parses the file. Throws CDictionaryError (line 0 when it cannot be read: it
    // is missing, a folder, not a regular file (a named pipe, a device) or larger than
    // kMaxFileBytes).
    static CMessageDictionary Load(const std::string& strPath);

    // Key of a diagnostic message: first id in the high half, second in the low half.
    static std::uint32_t DiagKey(std::uint16_t nId1, std::uint16_t nId2) {
        return (static_cast<std::uint32_t>(nId1) << 16) | nId2;
    }

    // Look-ups; null or false when unknown.
    const std::string* FindDiagName(std::uint32_t nDiagKey) const;
    bool FindDiagKey(const std::string& strName, std::uint32_t& nDiagKey) const;
    const std::string* FindGkiName(std::uint32_t nSignalId) const;
    bool FindGkiId(const std::string& strName, std::uint32_t& nSignalId) const;

    int GetSignalHeaderSize() const { return m_nSignalHeaderSize; }
    int GetFrameHeaderSize() const { return m_nFrameHeaderSize; }
    int GetPackingMode() const { return m_nPackingMode; }

    std::size_t GetDiagCount() const { return m_diagNames.size(); }
    std::size_t GetGkiCount() const { return m_gkiNames.size(); }
    // Every entry, for tools that list or generate messages.
    const std::unordered_map<std::uint32_t, std::string>& GetDiagNames() const {
        return m_diagNames;
    }
    const std::unordered_map<std::uint32_t, std::string>& GetGkiNames() const { return m_gkiNames; }

  private:
    std::unordered_map<std::uint32_t, std::string> m_diagNames;
    std::unordered_map<std::string, std::uint32_t> m_diagKeys;
    std::unordered_map<std::uint32_t, std::string> m_gkiNames;
    std::unordered_map<std::string, std::uint32_t> m_gkiIds;
    int m_nSignalHeaderSize = 8;
    int m_nFrameHeaderSize = 8;
    int m_nPackingMode = 2;
};
