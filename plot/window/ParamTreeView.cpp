/*
 * Mirrors the parameter tree model in a Qt tree widget. Each widget item carries a pointer to its
 * model item, through which check states are read and clicks are passed on. State flows from the
 * model to the boxes, and m_bRefreshing keeps those writes from being taken for clicks.
 */
#include "plot/window/ParamTreeView.h"

#include <QTreeWidgetItemIterator>

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

Qt::CheckState ToQt(TreeCheckState nState) {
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

CParamTreeView::CParamTreeView(CParamTree& tree, QWidget* pParent)
    : QTreeWidget(pParent), m_tree(tree) {
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemChanged, this, &CParamTreeView::OnItemChanged);
    m_tree.SetListener(this);
    OnTreeReset();
}

CParamTreeView::~CParamTreeView() {
    // Unregisters, so that the model is not left with a pointer to a destroyed listener.
    m_tree.SetListener(nullptr);
}

CParamTreeItem* CParamTreeView::ModelItem(const QTreeWidgetItem* pWidgetItem) {
    return static_cast<CParamTreeItem*>(pWidgetItem->data(0, kItemRole).value<void*>());
}

void CParamTreeView::AddChildren(QTreeWidgetItem* pWidgetParent, CParamTreeItem* pItem) {
    auto* pWidgetItem = new QTreeWidgetItem();
    pWidgetItem->setText(0, QString::fromStdString(pItem->GetText()));
    pWidgetItem->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(pItem)));
    pWidgetItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    pWidgetItem->setCheckState(0, ToQt(m_tree.GetCheckState(pItem)));
    if (pWidgetParent) {
        pWidgetParent->addChild(pWidgetItem);
    } else {
        addTopLevelItem(pWidgetItem);
    }
    for (std::size_t i = 0; i < pItem->GetChildCount(); ++i) {
        AddChildren(pWidgetItem, pItem->GetChild(i));
    }
    // Qt ignores setExpanded on an item that is in no tree, so this has to follow the adding
    // above.
    pWidgetItem->setExpanded(pItem->IsExpanded());
}

void CParamTreeView::OnTreeReset() {
    m_bRefreshing = true;
    clear();
    for (std::size_t i = 0; i < m_tree.GetTopLevelCount(); ++i) {
        AddChildren(nullptr, m_tree.GetTopLevelItem(i));
    }
    m_bRefreshing = false;
}

void CParamTreeView::OnCheckStatesChanged() {
    // setCheckState emits itemChanged; without the flag each refreshed box would come back into
    // OnItemChanged as a click.
    m_bRefreshing = true;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        (*it)->setCheckState(0, ToQt(m_tree.GetCheckState(ModelItem(*it))));
    }
    m_bRefreshing = false;
}

void CParamTreeView::OnItemChanged(QTreeWidgetItem* pWidgetItem, int nColumn) {
    if (m_bRefreshing || nColumn != 0) {
        return;
    }
    CParamTreeItem* pItem = ModelItem(pWidgetItem);
    // itemChanged also fires for other changes to an item. After a click the box already has its
    // new state while the model still has the old one, so equal states mean there is nothing to
    // toggle.
    if (ToQt(m_tree.GetCheckState(pItem)) == pWidgetItem->checkState(0)) {
        return;  // not a check box change
    }
    // The model decides; its notification puts every box right again.
    m_tree.ToggleCheck(pItem);
    // Refreshes even if the toggle changed nothing in the model, so the clicked box can't keep a
    // state that the model doesn't have.
    OnCheckStatesChanged();
}

QTreeWidgetItem* CParamTreeView::FindWidgetItem(const CParamTreeItem* pItem) const {
    // Walks the whole tree, so the cost grows with the item count. The iterator takes only a
    // non-const widget, hence the cast.
    for (QTreeWidgetItemIterator it(const_cast<CParamTreeView*>(this)); *it; ++it) {
        if (ModelItem(*it) == pItem) {
            return *it;
        }
    }
    return nullptr;
}
