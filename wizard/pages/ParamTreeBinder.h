// Shows a parameter tree model (CParamTree) in a QTreeWidget with check boxes, and hands the
// user's clicks on the check boxes to the model. The widget never keeps a check state of
// its own: after every change the binder copies all states from the model. A reset of the
// model (a batch of changes to its items) rebuilds the widget's items.
#pragma once

#include <QHash>
#include <QObject>
#include <vector>

#include "wizard/model/ParamTree.h"

class QTreeWidget;
class QTreeWidgetItem;

class CParamTreeBinder : public QObject, private IParamTreeListener {
    Q_OBJECT

  public:
    CParamTreeBinder(CParamTree& tree, QTreeWidget* pWidget);
    ~CParamTreeBinder() override;

    // The widget item that shows a model item, or null.
    QTreeWidgetItem* FindWidgetItem(const CParamTreeItem* pItem) const;
    // The model item that a widget item shows, or null.
    CParamTreeItem* FindModelItem(const QTreeWidgetItem* pWidgetItem) const;

  private:
    void OnTreeReset() override;
    void OnCheckStatesChanged() override;
    void OnItemChanged(QTreeWidgetItem* pWidgetItem, int nColumn);
    void Rebuild();
    void RefreshCheckStates();
    void AddItem(CParamTreeItem* pItem, QTreeWidgetItem* pParent);

    CParamTree& m_tree;
    QTreeWidget* m_pWidget;
    // Every widget item with the model item it shows, in the walk's order.
    std::vector<std::pair<QTreeWidgetItem*, CParamTreeItem*>> m_items;
    QHash<const QTreeWidgetItem*, CParamTreeItem*> m_modelItems;
    bool m_bUpdating = false;
};
