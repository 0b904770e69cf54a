/*
 * Mirrors the parameter tree into widget items and routes clicks on the boxes back to it. Rebuild
 * walks the model depth first, creates one widget item per model item and records the pair in both
 * m_items and m_modelItems; RefreshCheckStates then copies the states over. A click goes through
 * OnItemChanged to the model, and the listener callbacks bring model changes back. m_bUpdating is
 * set while the binder itself writes to the widget, so that its own writes are not taken for
 * clicks.
 */
#include "wizard/pages/ParamTreeBinder.h"

#include <QTreeWidget>

#include "wizard/pages/TextCodec.h"

namespace {

Qt::CheckState ToQtCheckState(TreeCheckState nState) {
    switch (nState) {
        case TREE_CHECKED:
            return Qt::Checked;
        case TREE_PARTLY:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

}  // namespace

CParamTreeBinder::CParamTreeBinder(CParamTree& tree, QTreeWidget* pWidget)
    : QObject(pWidget), m_tree(tree), m_pWidget(pWidget) {
    m_tree.SetListener(this);
    connect(m_pWidget, &QTreeWidget::itemChanged, this, &CParamTreeBinder::OnItemChanged);
    Rebuild();
}

CParamTreeBinder::~CParamTreeBinder() {
    // The binder is a child of the widget and is deleted with it at the latest, so the tree must
    // still exist then.
    m_tree.SetListener(nullptr);
}

QTreeWidgetItem* CParamTreeBinder::FindWidgetItem(const CParamTreeItem* pItem) const {
    for (const auto& [pWidgetItem, pModelItem] : m_items) {
        if (pModelItem == pItem) {
            return pWidgetItem;
        }
    }
    return nullptr;
}

CParamTreeItem* CParamTreeBinder::FindModelItem(const QTreeWidgetItem* pWidgetItem) const {
    return m_modelItems.value(pWidgetItem, nullptr);
}

void CParamTreeBinder::OnTreeReset() {
    Rebuild();
}

void CParamTreeBinder::OnCheckStatesChanged() {
    RefreshCheckStates();
}

void CParamTreeBinder::OnItemChanged(QTreeWidgetItem* pWidgetItem, int nColumn) {
    if (m_bUpdating || nColumn != 0) {
        return;
    }
    // The widget has already toggled its box; the model decides what the click means and
    // every box is then shown from the model again.
    if (CParamTreeItem* pItem = FindModelItem(pWidgetItem)) {
        m_tree.ToggleCheck(pItem);
    }
    // Needed even if the toggle left the model as it was: otherwise the box would keep the state
    // the widget gave it.
    RefreshCheckStates();
}

void CParamTreeBinder::Rebuild() {
    m_bUpdating = true;
    m_pWidget->clear();
    m_items.clear();
    m_modelItems.clear();
    for (std::size_t i = 0; i < m_tree.GetTopLevelCount(); ++i) {
        AddItem(m_tree.GetTopLevelItem(i), nullptr);
    }
    // Expansion is set in a second pass, once every item is in the widget together with its
    // children.
    for (const auto& [pWidgetItem, pModelItem] : m_items) {
        pWidgetItem->setExpanded(pModelItem->IsExpanded());
    }
    m_bUpdating = false;
    RefreshCheckStates();
}

void CParamTreeBinder::RefreshCheckStates() {
    m_bUpdating = true;
    for (const auto& [pWidgetItem, pModelItem] : m_items) {
        const Qt::CheckState nState = ToQtCheckState(m_tree.GetCheckState(pModelItem));
        if (pWidgetItem->checkState(0) != nState) {
            pWidgetItem->setCheckState(0, nState);
        }
    }
    m_bUpdating = false;
}

void CParamTreeBinder::AddItem(CParamTreeItem* pItem, QTreeWidgetItem* pParent) {
    const QString text = ToQString(pItem->GetText());
    auto* pWidgetItem = new QTreeWidgetItem(QStringList(text));
    // The whole name, also where it is wider than the tree.
    pWidgetItem->setToolTip(0, text);
    pWidgetItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Qt draws a box only for an item that has a check state, so each item starts with one;
    // Rebuild fills in the real state at the end.
    pWidgetItem->setCheckState(0, Qt::Unchecked);
    if (pParent) {
        pParent->addChild(pWidgetItem);
    } else {
        m_pWidget->addTopLevelItem(pWidgetItem);
    }
    m_items.emplace_back(pWidgetItem, pItem);
    m_modelItems.insert(pWidgetItem, pItem);
    for (std::size_t i = 0; i < pItem->GetChildCount(); ++i) {
        AddItem(pItem->GetChild(i), pWidgetItem);
    }
}
