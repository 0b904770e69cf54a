// The selection page's part of a settings file (CSelectPage's SerializeSettings): the number
// of checked leaves, then one entry "parent text\item text" per checked leaf in the tree's
// walk order (the parent text of a top-level item is empty).
//
// Loading unchecks every item first, then checks every leaf whose text and parent's text
// equal an entry's two parts (split at the entry's first backslash; no backslash: an empty
// parent text and the whole entry), compared exactly. An entry that matches no leaf is
// skipped.
#pragma once

#include <string>

class CArchive;
class CParamTree;

class CSelectPageSettings {
  public:
    explicit CSelectPageSettings(CParamTree& tree) : m_tree(tree) {}

    // Stores or loads, by the archive's direction. False when the archive raised an error.
    bool SerializeSettings(CArchive& archive);

    // The entry of a leaf: its parent's text, a backslash, its text.
    static std::string MakeEntry(const std::string& strParentText, const std::string& strText);
    // Checks every leaf that an entry names; returns how many it checked.
    static int CheckMatchingLeaves(CParamTree& tree, const std::string& strEntry);

  private:
    CParamTree& m_tree;
};
