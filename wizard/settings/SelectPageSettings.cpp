/*
 * Moves the tree's checked leaves to and from an archive. Storing writes their count and then
 * walks the tree; loading clears the tree, builds an index once and lets it resolve each entry.
 */
#include "wizard/settings/SelectPageSettings.h"

#include <cstdint>
#include <new>

#include "platform/Archive.h"
#include "wizard/model/LeafAddress.h"
#include "wizard/model/ParamTree.h"

namespace {

// Sends the tree's notifications once, when the load is over, however it ends.
class CTreeUpdate {
  public:
    explicit CTreeUpdate(CParamTree& tree) : m_tree(tree) { m_tree.BeginUpdate(); }
    ~CTreeUpdate() { m_tree.EndUpdate(); }
    CTreeUpdate(const CTreeUpdate&) = delete;
    CTreeUpdate& operator=(const CTreeUpdate&) = delete;

  private:
    CParamTree& m_tree;
};

}  // namespace

bool CSelectPageSettings::SerializeSettings(CArchive& archive) {
    try {
        if (archive.IsStoring()) {
            // Must equal the number of entries the loop writes, since loading reads exactly this
            // many strings before the next part begins.
            archive.WriteInt32(m_tree.GetCheckedCount());
            for (const CParamTreeItem* pItem = m_tree.GetFirstItem(); pItem;
                 pItem = m_tree.GetNextItem(pItem)) {
                if (m_tree.IsChecked(pItem)) {
                    archive.WriteString(MakeEntry(pItem->GetParentText(), pItem->GetText()));
                }
            }
            return true;
        }
        // Declared inside the try block, so an exception ends the update before a handler returns
        // false.
        CTreeUpdate update(m_tree);
        // From here on a failure does not bring the old checks back.
        m_tree.UncheckAll();
        const CLeafIndex index(m_tree);
        const std::int32_t nCount = archive.ReadInt32();
        // A count of 0 or less reads no entry and leaves everything unchecked.
        for (std::int32_t i = 0; i < nCount; ++i) {
            index.CheckMatchingLeaves(m_tree, archive.ReadString());
        }
        return true;
    } catch (const CArchiveError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
