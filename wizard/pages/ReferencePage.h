// The reference and limits page ("Convert Data - Step 2 of 2", dialog 22005): the reference
// radio buttons, the Format list, the two limit check boxes and the two masked limit
// fields. It shows the reference page's model and hands every user action to it; the model
// holds the state, the masks and the checks.
#pragma once

#include <QWidget>
#include <memory>

#include "wizard/model/ReferencePageModel.h"
#include "wizard/pages/LimitEdit.h"

class COstrellView;
namespace Ui {
class CReferencePageForm;
}
class QButtonGroup;

class CReferencePage : public QWidget, private IReferencePageListener {
    Q_OBJECT

  public:
    CReferencePage(COstrellView* pView, QWidget* pTabs);
    ~CReferencePage() override;

    // Where the focus goes when the page is shown: the reference choice (its checked
    // button, or the first one when none is checked).
    QWidget* GetStartControl() const;
    QLineEdit* GetStartEdit() const;
    QLineEdit* GetEndEdit() const;

  private:
    CReferencePageModel& Model() const;

    void OnReferencePageChanged() override;
    void OnFocusRequested(LimitFocus nFocus) override;

    void OnReferenceClicked(int nChoice);
    void OnFormatChanged(int nIndex);
    void OnStartPointClicked(bool bChecked);
    void OnEndPointClicked(bool bChecked);
    void OnStartEdited();
    void OnEndEdited();
    void OnNext();
    void OnBack();
    void OnCancel();

    // Shows the model in every control.
    void ShowModel();
    void ShowReferenceChoice(int nChoice);

    std::unique_ptr<Ui::CReferencePageForm> m_pUi;
    COstrellView* m_pView;
    QButtonGroup* m_pReferenceGroup = nullptr;
    CLimitEdit m_editStart;
    CLimitEdit m_editEnd;
    bool m_bShowing = false;
};
