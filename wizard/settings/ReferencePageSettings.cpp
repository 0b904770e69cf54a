/*
 * Writes or reads six values of the reference page in one fixed order. The layout carries no names
 * or tags, so both branches must keep the same order and types, and a change to one needs the same
 * change in the other. Archive errors and failed allocations become a false result.
 */
#include "wizard/settings/ReferencePageSettings.h"

#include <new>
#include <string>

#include "platform/Archive.h"
#include "wizard/model/ReferencePageModel.h"

bool CReferencePageSettings::SerializeSettings(CArchive& archive) {
    try {
        if (archive.IsStoring()) {
            archive.WriteInt32(m_page.GetReferenceChoice());
            archive.WriteInt32(m_page.GetFormatIndex());
            archive.WriteInt32(m_page.IsStartLimitSet() ? 1 : 0);
            // The text is stored even when its limit is off, so the layout is the same for every
            // combination of flags.
            archive.WriteString(m_page.GetStartText());
            archive.WriteInt32(m_page.IsEndLimitSet() ? 1 : 0);
            archive.WriteString(m_page.GetEndText());
            return true;
        }
        // Everything is read before the page changes, so a short file leaves it as it was.
        const std::int32_t nReferenceChoice = archive.ReadInt32();
        const std::int32_t nFormatIndex = archive.ReadInt32();
        const std::int32_t bSetStartPoint = archive.ReadInt32();
        const std::string strStartText = archive.ReadString();
        const std::int32_t bSetEndPoint = archive.ReadInt32();
        const std::string strEndText = archive.ReadString();
        m_page.RestoreFromSettings(nReferenceChoice, nFormatIndex, bSetStartPoint, strStartText,
                                   bSetEndPoint, strEndText);
        return true;
    } catch (const CArchiveError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
