// The selection page's part of a settings file (CSelectPage's SerializeSettings): the number
// of checked leaves, then one entry "parent text\item text" per checked leaf in the tree's
// walk order (the parent text of a top-level item is empty).
//
// Loading unchecks every item first, then checks every leaf an entry names (LeafAddress.h
// in wizard/model). An entry that matches no leaf is skipped.
#pragma once

class CArchive;
class CParamTree;

class CSelectPageSettings {
  public:
    explicit CSelectPageSettings(CParamTree& tree) : m_tree(tree) {}

    // Stores or loads, by the archive's direction. False when the archive raised an error.
    bool SerializeSettings(CArchive& archive);

  private:
    CParamTree& m_tree;
};
