// A leaf's address in the parameter tree, the entry: its parent's text, a backslash, its
// text (the parent text of a top-level item is empty). Settings files, the command line and
// the Python module name leaves this way.
//
// An entry names every leaf whose text and parent's text equal its two parts (split at the
// entry's first backslash; no backslash: an empty parent text and the whole entry),
// compared exactly.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CParamTree;
class CParamTreeItem;

// The entry of a leaf: its parent's text, a backslash, its text.
std::string MakeEntry(const std::string& strParentText, const std::string& strText);

// Checks every leaf of the tree that an entry names; returns how many it checked.
int CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry);

// The leaves of a tree by their entries, for checking many entries against one tree. Valid
// while the tree keeps its items.
class CLeafIndex {
  public:
    explicit CLeafIndex(const CParamTree& tree);

    // Checks every leaf that an entry names; returns how many it checked.
    int CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry) const;

  private:
    using CLeafKey = std::pair<std::string, std::string>;  // parent text, item text
    std::map<CLeafKey, std::vector<CParamTreeItem*>> m_leaves;
};
