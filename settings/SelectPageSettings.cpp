/*
 * Writes the checked leaves of a parameter tree to an archive and checks the same leaves again
 * when reading one back. SerializeSettings handles both directions and asks the archive which way
 * it runs. A load indexes the leaves once by parent text and own text, so each entry costs a map
 * lookup instead of a walk through the tree. The index holds plain pointers to the tree's items,
 * so it is built for one call and not kept.
 */
#include "settings/SelectPageSettings.h"

#include <map>
#include <new>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "wizard/model/ParamTree.h"

namespace {

const char ENTRY_SEPARATOR = '\\';

using CLeafKey = std::pair<std::string, std::string>;  // parent text, item text
using CLeafIndex = std::map<CLeafKey, std::vector<CParamTreeItem*>>;

CLeafIndex IndexLeaves(const CParamTree& tree) {
    CLeafIndex index;
    for (CParamTreeItem* pItem = tree.GetFirstItem(); pItem; pItem = tree.GetNextItem(pItem)) {
        if (pItem->IsLeaf()) {
            // Leaves with the same parent text and text share one key, so a single entry checks
            // all of them.
            index[{pItem->GetParentText(), pItem->GetText()}].push_back(pItem);
        }
    }
    return index;
}

CLeafKey SplitEntry(const std::string& strEntry) {
    // "A\B\C" splits into the parent text "A" and the item text "B\C".
    std::size_t nSeparator = strEntry.find(ENTRY_SEPARATOR);
    if (nSeparator == std::string::npos) {
        return {std::string(), strEntry};
    }
    return {strEntry.substr(0, nSeparator), strEntry.substr(nSeparator + 1)};
}

int CheckLeaves(CParamTree& tree, const std::vector<CParamTreeItem*>& leaves) {
    for (CParamTreeItem* pItem : leaves) {
        tree.CheckItem(pItem);
    }
    return static_cast<int>(leaves.size());
}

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

std::string CSelectPageSettings::MakeEntry(const std::string& strParentText,
                                           const std::string& strText) {
    return strParentText + ENTRY_SEPARATOR + strText;
}

int CSelectPageSettings::CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry) {
    // The index is rebuilt on each call; a load of many entries builds it once instead.
    CLeafIndex index = IndexLeaves(tree);
    auto it = index.find(SplitEntry(strEntry));
    return it == index.end() ? 0 : CheckLeaves(tree, it->second);
}

bool CSelectPageSettings::SerializeSettings(CArchive& archive) {
    try {
        if (archive.IsStoring()) {
            // A load reads exactly this many strings, so the count must equal the number of
            // entries the loop writes.
            archive.WriteInt32(m_tree.GetCheckedCount());
            for (const CParamTreeItem* pItem = m_tree.GetFirstItem(); pItem;
                 pItem = m_tree.GetNextItem(pItem)) {
                if (m_tree.IsChecked(pItem)) {
                    archive.WriteString(MakeEntry(pItem->GetParentText(), pItem->GetText()));
                }
            }
            return true;
        }
        // Constructed before UncheckAll, so that the clearing and the new checks belong to one
        // update.
        CTreeUpdate update(m_tree);
        m_tree.UncheckAll();
        const CLeafIndex index = IndexLeaves(m_tree);
        // A count of zero leaves everything unchecked. If the archive throws part way, the old
        // checks are already gone and the entries read so far stay applied.
        const std::int32_t nCount = archive.ReadInt32();
        for (std::int32_t i = 0; i < nCount; ++i) {
            auto it = index.find(SplitEntry(archive.ReadString()));
            if (it != index.end()) {
                CheckLeaves(m_tree, it->second);
            }
        }
        return true;
    } catch (const CArchiveError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
