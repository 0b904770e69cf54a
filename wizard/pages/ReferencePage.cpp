/*
 * Connects the reference page's controls to its model in both directions. The slots pass user
 * actions on, and a change notice from the model leads to ShowModel, which rewrites the controls.
 * m_bShowing marks that rewrite: while it is set, the slots for the input controls ignore signals
 * and a nested ShowModel returns at once. Limit texts pass through the two CLimitEdit objects,
 * while Next, Back and Cancel go to the wizard model or the view instead of the page's model.
 */
#include "wizard/pages/ReferencePage.h"

#include "ui_Dialog22005.h"

#include <QButtonGroup>

#include "wizard/pages/OstrellView.h"
#include "wizard/pages/PageCancel.h"
#include "wizard/pages/PageDefaultButton.h"
#include "wizard/pages/PageFont.h"
#include "wizard/pages/TextCodec.h"

CReferencePage::CReferencePage(COstrellView* pView, QWidget* pTabs)
    : QWidget(pTabs), m_pUi(std::make_unique<Ui::CReferencePageForm>()), m_pView(pView) {
    ApplyDialogFont(this);
    m_pUi->setupUi(this);
    // setupUi must have run by now, since it creates the line edits that are attached here.
    m_editStart.Attach(m_pUi->edit22020);
    m_editEnd.Attach(m_pUi->edit22021);
    setObjectName(QStringLiteral("page22005"));
    // The radio group's indexes follow the template order, not the order on screen.
    m_pReferenceGroup = new QButtonGroup(this);
    m_pReferenceGroup->addButton(m_pUi->radio22012, REFERENCE_CHOICE_MESSAGE_INDEX);
    m_pReferenceGroup->addButton(m_pUi->radio22013, REFERENCE_CHOICE_UE_TIME_STAMP);
    m_pReferenceGroup->addButton(m_pUi->radio22014, REFERENCE_CHOICE_SFN_DIAG);

    connect(m_pReferenceGroup, &QButtonGroup::idClicked, this, &CReferencePage::OnReferenceClicked);
    // setCurrentIndex emits this signal too, whereas setChecked and setText do not emit clicked or
    // textEdited. For the list, m_bShowing is therefore what keeps ShowModel from being taken for
    // a choice by the user.
    connect(m_pUi->combo22015, &QComboBox::currentIndexChanged, this,
            &CReferencePage::OnFormatChanged);
    connect(m_pUi->check22018, &QCheckBox::clicked, this, &CReferencePage::OnStartPointClicked);
    connect(m_pUi->check22019, &QCheckBox::clicked, this, &CReferencePage::OnEndPointClicked);
    connect(m_pUi->edit22020, &QLineEdit::textEdited, this, &CReferencePage::OnStartEdited);
    connect(m_pUi->edit22021, &QLineEdit::textEdited, this, &CReferencePage::OnEndEdited);
    connect(m_pUi->button22007, &QPushButton::clicked, this, &CReferencePage::OnNext);
    connect(m_pUi->button22010, &QPushButton::clicked, this, &CReferencePage::OnBack);
    connect(m_pUi->button2, &QPushButton::clicked, this, &CReferencePage::OnCancel);
    ConnectCancelCommand(this, [this] { OnCancel(); });
    ConnectDefaultButton(this, m_pUi->button22007);

    Model().SetMessageOwner(this);
    Model().SetListener(this);
    // Fills the controls now instead of waiting for a first change notice.
    ShowModel();
}

CReferencePage::~CReferencePage() {
    // The model is reached through the view, so the view and its wizard model must still be alive
    // when the page is destroyed.
    Model().SetListener(nullptr);
}

QLineEdit* CReferencePage::GetStartEdit() const {
    return m_pUi->edit22020;
}

QLineEdit* CReferencePage::GetEndEdit() const {
    return m_pUi->edit22021;
}

QWidget* CReferencePage::GetStartControl() const {
    QAbstractButton* pChecked = m_pReferenceGroup->checkedButton();
    return pChecked ? static_cast<QWidget*>(pChecked) : m_pUi->radio22012;
}

CReferencePageModel& CReferencePage::Model() const {
    return m_pView->GetModel().GetReferencePage();
}

void CReferencePage::OnReferencePageChanged() {
    ShowModel();
}

// Any other focus value leaves the focus where it is.
void CReferencePage::OnFocusRequested(LimitFocus nFocus) {
    if (nFocus == LIMIT_FOCUS_START_FIELD) {
        m_pUi->edit22020->setFocus(Qt::OtherFocusReason);
    } else if (nFocus == LIMIT_FOCUS_END_FIELD) {
        m_pUi->edit22021->setFocus(Qt::OtherFocusReason);
    }
}

void CReferencePage::OnReferenceClicked(int nChoice) {
    if (!m_bShowing) {
        Model().OnReferenceClicked(nChoice);
    }
}

void CReferencePage::OnFormatChanged(int nIndex) {
    if (!m_bShowing) {
        Model().OnFormatChanged(nIndex);
    }
}

void CReferencePage::OnStartPointClicked(bool bChecked) {
    if (!m_bShowing) {
        Model().OnStartPointClicked(bChecked);
    }
}

void CReferencePage::OnEndPointClicked(bool bChecked) {
    if (!m_bShowing) {
        Model().OnEndPointClicked(bChecked);
    }
}

void CReferencePage::OnStartEdited() {
    if (!m_bShowing) {
        // The text is read through m_editStart, the same object that ShowModel fills the field
        // with, so both directions treat the mask alike.
        Model().SetStartText(m_editStart.GetDisplayedText());
    }
}

void CReferencePage::OnEndEdited() {
    if (!m_bShowing) {
        Model().SetEndText(m_editEnd.GetDisplayedText());
    }
}

void CReferencePage::OnNext() {
    m_pView->GetModel().OnReferencePageNext();
}

void CReferencePage::OnBack() {
    m_pView->GetModel().OnReferencePageBack();
}

void CReferencePage::OnCancel() {
    m_pView->CloseWindow();
}

void CReferencePage::ShowModel() {
    // If SetStartText or SetEndText below notifies the listener, ShowModel is entered again; this
    // check ends that inner call at once.
    if (m_bShowing) {
        return;
    }
    m_bShowing = true;
    CReferencePageModel& model = Model();
    ShowReferenceChoice(model.GetReferenceChoice());
    const int nFormat = model.GetFormatIndex();
    // An index outside the list clears the selection: with 4 items, 0 to 3 are shown as they are,
    // and 4 or -2 becomes -1.
    m_pUi->combo22015->setCurrentIndex(
        nFormat >= 0 && nFormat < m_pUi->combo22015->count() ? nFormat : -1);
    m_pUi->label22016->setEnabled(model.IsFormatEnabled());
    m_pUi->combo22015->setEnabled(model.IsFormatEnabled());
    m_pUi->check22018->setChecked(model.IsStartLimitSet());
    m_pUi->check22019->setChecked(model.IsEndLimitSet());
    // A text that does not fit a field's mask is shown as the line edit makes it fit; from
    // then on the field holds what it displays.
    const std::string strStart = m_editStart.Show(model.GetStartField());
    const std::string strEnd = m_editEnd.Show(model.GetEndField());
    // The model is written to only when the field altered the text, so a text that fits its mask
    // causes no call.
    if (strStart != model.GetStartField().GetText()) {
        model.SetStartText(strStart);
    }
    if (strEnd != model.GetEndField().GetText()) {
        model.SetEndText(strEnd);
    }
    m_bShowing = false;
}

void CReferencePage::ShowReferenceChoice(int nChoice) {
    // The ids are the REFERENCE_CHOICE values given in the constructor; for any other number
    // button() returns null.
    QAbstractButton* pButton = m_pReferenceGroup->button(nChoice);
    if (pButton) {
        pButton->setChecked(true);
        return;
    }
    // No button for this choice: none is checked, which an exclusive group does not allow.
    m_pReferenceGroup->setExclusive(false);
    for (QAbstractButton* pEach : m_pReferenceGroup->buttons()) {
        pEach->setChecked(false);
    }
    // Exclusivity comes back once all buttons are unchecked, so the next click again leaves
    // exactly one button checked.
    m_pReferenceGroup->setExclusive(true);
}
