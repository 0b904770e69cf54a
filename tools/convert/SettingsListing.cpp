/*
 * Reads a settings file into plain values and formats them as text for display.
 * ReadSettingsContents opens the file and guards the reading, ReadContents takes the fields in
 * sequence, and FormatSettingsContents works from the filled structure alone.
 */
#include "tools/convert/SettingsListing.h"

#include <cstdio>
#include <new>

#include "platform/Archive.h"
#include "wizard/model/ReferencePageModel.h"
#include "wizard/settings/SettingsFile.h"
#include "wizard/settings/SettingsFlows.h"

namespace {

void ReadContents(CArchive& archive, CSettingsContents& contents) {
    // The archive is read strictly forward, so these reads must keep the order of the file; moving
    // one shifts every value after it. A count of zero or less gives no entries.
    const std::int32_t nCount = archive.ReadInt32();
    for (std::int32_t i = 0; i < nCount; ++i) {
        contents.m_entries.push_back(archive.ReadString());
    }
    contents.m_nReferenceChoice = archive.ReadInt32();
    contents.m_nFormatIndex = archive.ReadInt32();
    contents.m_bStartSet = archive.ReadInt32() != 0;
    // The text is read even when its flag is 0, because it takes up its place in the file either
    // way.
    contents.m_strStart = archive.ReadString();
    contents.m_bEndSet = archive.ReadInt32() != 0;
    contents.m_strEnd = archive.ReadString();
}

}  // namespace

bool ReadSettingsContents(const std::string& strPath, CSettingsContents& contents,
                          std::string& strError) {
    contents = CSettingsContents();
    // The message is set in advance, so each failing path below returns with it, and only success
    // clears it.
    strError = std::string(kSettingsLoadErrorText) + ": " + strPath;
    std::uint64_t nSize = 0;
    std::FILE* pFile = OpenSettingsForReading(strPath, nSize);
    if (!pFile) {
        return false;
    }
    bool bRead = false;
    try {
        // The archive lives inside the try block, so it is destroyed before the file is closed
        // below, also after an exception. On failure the contents may hold the fields read so far.
        CArchive archive(pFile, CArchive::load, nSize);
        ReadContents(archive, contents);
        bRead = true;
    } catch (const CArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    std::fclose(pFile);
    if (bRead) {
        strError.clear();
    }
    return bRead;
}

std::string FormatSettingsContents(const CSettingsContents& contents) {
    std::string strText = "Parameters: " + std::to_string(contents.m_entries.size()) + "\n";
    for (const std::string& strEntry : contents.m_entries) {
        strText += "  " + strEntry + "\n";
    }
    std::string strReference =
        CReferencePageModel::GetReferenceName(contents.m_nReferenceChoice, contents.m_nFormatIndex);
    // An empty name means the choice has no known reference, so its number is shown instead, as in
    // "(none: choice 7)".
    if (strReference.empty()) {
        strReference = "(none: choice " + std::to_string(contents.m_nReferenceChoice) + ")";
    }
    strText += "Reference: " + strReference + "\n";
    strText +=
        "Start: " + (contents.m_bStartSet ? contents.m_strStart : std::string("none")) + "\n";
    strText += "End: " + (contents.m_bEndSet ? contents.m_strEnd : std::string("none")) + "\n";
    return strText;
}
