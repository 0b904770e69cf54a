/*
 * Answers look-ups of names, ids and header sizes from a dictionary held by shared pointer, and
 * works out GKI signal ids from message bytes alone. A decoder starts on an empty dictionary;
 * LoadSharedDictionary parses a file and hands the result to the process-wide instance. The mutex
 * covers only that loading: look-ups take no lock, so a swap must not overlap them.
 */
#include "decoder/MessageDecoder.h"

#include <mutex>

#include "components/DataFiles.h"
#include "platform/LittleEndian.h"

namespace {

// One empty dictionary serves every decoder that has none of its own, so m_pDictionary is never
// null and the look-ups need no check.
std::shared_ptr<const CMessageDictionary> EmptyDictionary() {
    static const auto pEmpty = std::make_shared<const CMessageDictionary>();
    return pEmpty;
}

// The dictionary file that the shared instance holds, so that loading it again is skipped
// (unless the instance has been given another dictionary since).
std::mutex g_sharedMutex;
std::string g_strSharedPath;
// Held here too, so that its address cannot be taken by another dictionary while remembered.
std::shared_ptr<const CMessageDictionary> g_pSharedLoaded;

}  // namespace

CMessageDecoder::CMessageDecoder() : m_pDictionary(EmptyDictionary()) {}

CMessageDecoder::~CMessageDecoder() = default;

void CMessageDecoder::SetDictionary(std::shared_ptr<const CMessageDictionary> pDictionary) {
    // A null pointer resets the decoder to the empty dictionary. References taken earlier from
    // GetDictionary dangle once the last owner lets go.
    m_pDictionary = pDictionary ? std::move(pDictionary) : EmptyDictionary();
}

int CMessageDecoder::GetDiagIds(const std::string& strName, std::uint16_t& nId1,
                                std::uint16_t& nId2, int /*nFlags*/) const {
    std::uint32_t nKey = 0;
    if (!m_pDictionary->FindDiagKey(strName, nKey)) {
        return 0;
    }
    // The key splits back into its halves: 0x00120034 gives 0x0012 and 0x0034.
    nId1 = static_cast<std::uint16_t>(nKey >> 16);
    nId2 = static_cast<std::uint16_t>(nKey);
    return 1;
}

int CMessageDecoder::GetDiagName(std::uint16_t nId1, std::uint16_t nId2, std::string& strName,
                                 int /*nFlags*/) const {
    const std::string* pName = m_pDictionary->FindDiagName(CMessageDictionary::DiagKey(nId1, nId2));
    if (!pName) {
        strName.clear();
        return 0;
    }
    strName = *pName;
    return 1;
}

std::uint32_t CMessageDecoder::GetGkiFrameId(std::uint16_t /*nSubKind*/,
                                             const std::uint8_t* p) const {
    return LoadLe32(p);
}

std::uint32_t CMessageDecoder::GetGkiRecordId(std::uint8_t b, const std::uint8_t* p) const {
    // With b = 0x34 and the word 0x0012 the id is 0x1234; the largest possible is 0xFFFFFF.
    return b + 256u * LoadLe16(p);
}

int CMessageDecoder::GetGkiName(std::uint32_t nSignalId, std::string& strName) const {
    const std::string* pName = m_pDictionary->FindGkiName(nSignalId);
    if (!pName) {
        // Unlike GetDiagName, this leaves strName as it was.
        return 0;
    }
    strName = *pName;
    return 1;
}

int CMessageDecoder::GetSignalHeaderSize(int /*nFlags*/) const {
    return m_pDictionary->GetSignalHeaderSize();
}

int CMessageDecoder::GetFrameHeaderSize(int /*nFlags*/) const {
    return m_pDictionary->GetFrameHeaderSize();
}

int CMessageDecoder::GetPackingMode(int /*nFlags*/) const {
    return m_pDictionary->GetPackingMode();
}

CMessageDecoder& GetDecoder() {
    static CMessageDecoder decoder;
    return decoder;
}

bool LoadSharedDictionary(const std::string& strAppFolder, std::string& strError) {
    const std::string strPath = GetDictionaryFile(strAppFolder);
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    CMessageDecoder& decoder = GetDecoder();
    // The path alone is not enough: after a SetDictionary on the shared instance the addresses
    // differ, and the file is loaded again.
    if (strPath == g_strSharedPath && &decoder.GetDictionary() == g_pSharedLoaded.get()) {
        return true;
    }
    std::shared_ptr<const CMessageDictionary> pDictionary;
    try {
        pDictionary = std::make_shared<const CMessageDictionary>(CMessageDictionary::Load(strPath));
    } catch (const CDictionaryError& error) {
        strError = error.what();
        return false;
    }
    // Reached only after a successful parse, so a failure leaves the remembered path and
    // dictionary untouched.
    g_pSharedLoaded = pDictionary;
    g_strSharedPath = strPath;
    decoder.SetDictionary(std::move(pDictionary));
    return true;
}
