// The parameter selection page ("Convert Data - Step 1 of 2", dialog 22004): the tree of
// the catalogue's parameters with check boxes, "Load Settings", "Next  >" and "Cancel". It
// shows the wizard's parameter tree; the model checks the choice and loads settings.
#pragma once

#include <QWidget>
#include <memory>

class COstrellView;
namespace Ui {
class CSelectPageForm;
}
class CParamTreeBinder;
class QPushButton;
class QTreeWidget;

class CSelectPage : public QWidget {
    Q_OBJECT

  public:
    CSelectPage(COstrellView* pView, QWidget* pTabs);
    ~CSelectPage() override;

    // The tree control 22011.
    QTreeWidget* GetTreeControl() const;
    // Where the focus goes when the page is shown: the tree.
    QWidget* GetStartControl() const;
    // The disabled "Convert Data" button 22006.
    QPushButton* GetConvertButton() const;
    CParamTreeBinder& GetTreeBinder() const { return *m_pTreeBinder; }

  private:
    void OnNext();
    void OnLoadSettings();
    void OnCancel();

    std::unique_ptr<Ui::CSelectPageForm> m_pUi;
    COstrellView* m_pView;
    CParamTreeBinder* m_pTreeBinder = nullptr;
};
