/*
 * Shows the parameter tree with the buttons for loading settings, going on and closing. A
 * CParamTreeBinder keeps the tree widget and the model in step, Next goes to the wizard model,
 * Load Settings to a free function and Cancel to the view. Escape and the Cancel button both end
 * in OnCancel.
 */
#include "wizard/pages/SelectPage.h"

#include "ui_Dialog22004.h"

#include "wizard/pages/LongTexts.h"
#include "wizard/pages/OstrellView.h"
#include "wizard/pages/PageCancel.h"
#include "wizard/pages/PageDefaultButton.h"
#include "wizard/pages/PageFont.h"
#include "wizard/pages/ParamTreeBinder.h"
#include "wizard/settings/SettingsFlows.h"

CSelectPage::CSelectPage(COstrellView* pView, QWidget* pTabs)
    : QWidget(pTabs), m_pUi(std::make_unique<Ui::CSelectPageForm>()), m_pView(pView) {
    ApplyDialogFont(this);
    m_pUi->setupUi(this);
    setObjectName(QStringLiteral("page22004"));
    ShowWholeTexts(m_pUi->tree22011);
    // The tree widget comes from setupUi, so this has to follow it. The widget becomes the
    // binder's parent and deletes it.
    m_pTreeBinder = new CParamTreeBinder(m_pView->GetModel().GetTree(), m_pUi->tree22011);
    connect(m_pUi->button22003, &QPushButton::clicked, this, &CSelectPage::OnNext);
    connect(m_pUi->button22029, &QPushButton::clicked, this, &CSelectPage::OnLoadSettings);
    connect(m_pUi->button2, &QPushButton::clicked, this, &CSelectPage::OnCancel);
    ConnectCancelCommand(this, [this] { OnCancel(); });
    ConnectDefaultButton(this, m_pUi->button22003);
}

CSelectPage::~CSelectPage() = default;

QTreeWidget* CSelectPage::GetTreeControl() const {
    return m_pUi->tree22011;
}

QWidget* CSelectPage::GetStartControl() const {
    return m_pUi->tree22011;
}

QPushButton* CSelectPage::GetConvertButton() const {
    return m_pUi->button22006;
}

void CSelectPage::OnNext() {
    m_pView->GetModel().OnSelectPageNext();
}

// The leading :: is needed because this member hides the free function of the same name, which
// does the work.
void CSelectPage::OnLoadSettings() {
    ::OnLoadSettings(m_pView->GetModel(), this);
}

void CSelectPage::OnCancel() {
    m_pView->CloseWindow();
}
