// A check-box tree widget that shows the wizard's parameter tree model (wizard/model/
// ParamTree.h) as its Qt page does: items rebuilt on OnTreeReset, check boxes refreshed from
// the model on OnCheckStatesChanged, and a click on a check box handed to the model as
// ToggleCheck; the widget never keeps a check state of its own.
#pragma once

#include <QTreeWidget>

#include "wizard/model/ParamTree.h"

class CParamTreeView : public QTreeWidget, private IParamTreeListener {
    Q_OBJECT

  public:
    CParamTreeView(CParamTree& tree, QWidget* pParent = nullptr);
    ~CParamTreeView() override;

    // The widget item of a model item (null when not shown).
    QTreeWidgetItem* FindWidgetItem(const CParamTreeItem* pItem) const;

  private:
    void OnTreeReset() override;
    void OnCheckStatesChanged() override;
    void OnItemChanged(QTreeWidgetItem* pWidgetItem, int nColumn);
    void AddChildren(QTreeWidgetItem* pWidgetParent, CParamTreeItem* pItem);
    static CParamTreeItem* ModelItem(const QTreeWidgetItem* pWidgetItem);

    CParamTree& m_tree;
    bool m_bRefreshing = false;
};
