/*
 * Turns off eliding in a tree or a list and lets it scroll sideways by pixels when a text is too
 * wide.
 */
#include "wizard/pages/LongTexts.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

void ShowWholeTexts(QTreeWidget* pTree) {
    pTree->setTextElideMode(Qt::ElideNone);
    pTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pTree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* pHeader = pTree->header();
    // A stretched last section would size the only column to the view instead of its contents.
    pHeader->setStretchLastSection(false);
    pHeader->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void ShowWholeTexts(QListWidget* pList) {
    pList->setTextElideMode(Qt::ElideNone);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}
