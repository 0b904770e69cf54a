// The message decoder: names diagnostic messages by their ids and GKI signals by their
// signal ids, and gives the header sizes and packing mode that locate GKI payloads.
//
// Two kinds of object are used: the process's shared instance (GetDecoder), which holds the
// message dictionary, and a decoder object per export window, which identifies GKI signals
// from the message bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "decoder/MessageDictionary.h"

class CMessageDecoder {
  public:
    CMessageDecoder();
    ~CMessageDecoder();

    // Writes the two ids of the diagnostic message of that name and returns non-zero; an
    // unknown name leaves the ids unchanged and returns 0. nFlags is unused.
    int GetDiagIds(const std::string& strName, std::uint16_t& nId1, std::uint16_t& nId2,
                   int nFlags) const;
    // Writes the name of the diagnostic message with those ids and returns non-zero; unknown
    // ids give the empty name and 0. nFlags is unused.
    int GetDiagName(std::uint16_t nId1, std::uint16_t nId2, std::string& strName, int nFlags) const;
    // Signal id of a GKI frame: the 32-bit little-endian word at p (the frame's data from
    // offset 8; the caller guarantees 4 readable bytes).
    std::uint32_t GetGkiFrameId(std::uint16_t nSubKind, const std::uint8_t* p) const;
    // Signal id of a GKI signal record: b + 256 x the 16-bit little-endian word at p (the
    // record's data from offset 1; the caller guarantees 2 readable bytes).
    std::uint32_t GetGkiRecordId(std::uint8_t b, const std::uint8_t* p) const;
    // Writes the name of the signal and returns non-zero when it is known, else 0.
    int GetGkiName(std::uint32_t nSignalId, std::string& strName) const;
    int GetSignalHeaderSize(int nFlags) const;
    int GetFrameHeaderSize(int nFlags) const;
    // 2 for 4-byte alignment, other values for 2-byte alignment.
    int GetPackingMode(int nFlags) const;

    // The dictionary behind the look-ups (an empty one until a dictionary is set).
    const CMessageDictionary& GetDictionary() const { return *m_pDictionary; }
    void SetDictionary(std::shared_ptr<const CMessageDictionary> pDictionary);

  private:
    std::shared_ptr<const CMessageDictionary> m_pDictionary;
};

// The shared decoder instance of the process.
CMessageDecoder& GetDecoder();

// Loads <strAppFolder>/DB/MessageDictionary.txt (or the file SetDictionaryFile set) into the shared
// instance, unless that file is already loaded. Returns false with a message naming the file (and
// line) on failure; the shared instance then keeps its previous dictionary. Call only while no
// conversion runs.
bool LoadSharedDictionary(const std::string& strAppFolder, std::string& strError);
