/*
 * Shows the summary model and the progress of a conversion, and passes Back, Convert and Cancel to
 * the model. ShowModel fills the controls at construction, on a notice from the model and when the
 * progress object reports that writing has started. ShowModel also starts the bar when it finds
 * the model newly running, and OnConversionEnded stops it. m_nShownRefresh and m_bShownRunning
 * remember what was last shown, so that a reset or a start happens once per change.
 */
#include "wizard/pages/SummaryPage.h"

#include "ui_Dialog22008.h"

#include <QProgressBar>
#include <QStringList>

#include "engine/ConversionResult.h"
#include "wizard/pages/ConversionProgress.h"
#include "wizard/pages/DialogUnits.h"
#include "wizard/pages/LongTexts.h"
#include "wizard/pages/OstrellView.h"
#include "wizard/pages/PageCancel.h"
#include "wizard/pages/PageDefaultButton.h"
#include "wizard/pages/PageFont.h"
#include "wizard/pages/TextCodec.h"
#include "wizard/settings/SettingsFlows.h"

CSummaryPage::CSummaryPage(COstrellView* pView, QWidget* pTabs)
    : QWidget(pTabs), m_pUi(std::make_unique<Ui::CSummaryPageForm>()), m_pView(pView) {
    ApplyDialogFont(this);
    m_pUi->setupUi(this);
    setObjectName(QStringLiteral("page22008"));
    ShowWholeTexts(m_pUi->list22026);

    // Under the status, between it and the etched line above the buttons.
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setObjectName(QStringLiteral("progressConversion"));
    m_pProgressBar->setGeometry(MapDialogRect(95, 163, 215, 5));
    m_pProgressBar->setTextVisible(false);
    m_pProgress = new CConversionProgress(m_pProgressBar);
    // The status label depends on IsWriting as well as on the model, so the page is shown again
    // when writing starts.
    m_pProgress->SetWritingStarted([this] { ShowModel(); });

    connect(m_pUi->button22009, &QPushButton::clicked, this, &CSummaryPage::OnBack);
    connect(m_pUi->button22006, &QPushButton::clicked, this, &CSummaryPage::OnConvert);
    connect(m_pUi->button22030, &QPushButton::clicked, this, &CSummaryPage::OnSaveSettings);
    connect(m_pUi->button22032, &QPushButton::clicked, this, &CSummaryPage::OnCancel);
    ConnectCancelCommand(this, [this] { OnCancel(); });
    ConnectDefaultButton(this, m_pUi->button22006);

    Model().SetMessageOwner(this);
    Model().SetListener(this);
    ShowModel();
}

CSummaryPage::~CSummaryPage() {
    // Clearing the listener keeps the model from notifying a page that is gone; the view must
    // outlive the page for this call.
    Model().SetListener(nullptr);
}

void CSummaryPage::SetProgressSource(const CConversionJob* pJob) {
    // The page only passes the pointer on and never deletes the job.
    m_pProgress->SetJob(pJob);
}

void CSummaryPage::OnConversionEnded(std::int32_t nCode) {
    // Stop gets true only for CONVERT_OK. It comes before the model's call, so that a ShowModel
    // caused by that call finds the bar already stopped.
    m_pProgress->Stop(nCode == CONVERT_OK);
    Model().OnConversionEnded(nCode);
}

QWidget* CSummaryPage::GetStartControl() const {
    return m_pUi->button22006;
}

CSummaryPageModel& CSummaryPage::Model() const {
    return m_pView->GetModel().GetSummaryPage();
}

void CSummaryPage::OnSummaryPageChanged() {
    ShowModel();
}

void CSummaryPage::OnBack() {
    Model().OnBack();
}

void CSummaryPage::OnConvert() {
    Model().OnConvert();
}

void CSummaryPage::OnSaveSettings() {
    ::OnSaveSettings(m_pView->GetModel(), this);
}

void CSummaryPage::OnCancel() {
    // Goes to the model rather than straight to the view, because the same button either stops a
    // run or closes the window.
    Model().OnCancel();
}

void CSummaryPage::ShowModel() {
    const CSummaryPageModel& model = Model();
    // Resets the bar once per new count: with m_nShownRefresh at 0, a count of 1 resets it, and
    // further calls with 1 leave it alone.
    if (model.GetRefreshCount() != m_nShownRefresh) {
        m_nShownRefresh = model.GetRefreshCount();
        m_pProgress->Reset();
    }
    QStringList lines;
    for (const std::string& strLine : model.GetParameterLines()) {
        lines.append(ToQString(strLine));
    }
    QStringList shown;
    for (int i = 0; i < m_pUi->list22026->count(); ++i) {
        shown.append(m_pUi->list22026->item(i)->text());
    }
    // The list is refilled only when its lines differ, since clear() would drop the selection and
    // scroll position on every status change.
    if (shown != lines) {
        m_pUi->list22026->clear();
        m_pUi->list22026->addItems(lines);
        for (int i = 0; i < m_pUi->list22026->count(); ++i) {
            QListWidgetItem* pItem = m_pUi->list22026->item(i);
            pItem->setToolTip(pItem->text());
        }
    }
    m_pUi->label22028->setText(ToQString(model.GetReferenceText()));
    m_pUi->label22024->setText(ToQString(model.GetStartPointText()));
    m_pUi->label22025->setText(ToQString(model.GetEndPointText()));
    // While the job writes its file the status says so.
    m_pUi->label22033->setText(model.IsRunning() && m_pProgress->IsWriting()
                                   ? QString::fromLatin1(kSummaryWritingText)
                                   : ToQString(model.GetStatusText()));

    const bool bRunButtons = model.IsRunButtonsEnabled();
    m_pUi->button22009->setEnabled(bRunButtons);
    m_pUi->button22006->setEnabled(bRunButtons);
    m_pUi->button22030->setEnabled(bRunButtons);
    m_pUi->button22032->setText(ToQString(model.GetCancelButtonText()));
    m_pUi->button22032->setEnabled(model.IsCancelEnabled());

    // Acts on the change only. Going from false to true starts the bar; going back is just
    // recorded, as OnConversionEnded does the stopping. This follows the Reset above, so a refresh
    // and a start seen in the same call leave the bar started.
    if (model.IsRunning() != m_bShownRunning) {
        m_bShownRunning = model.IsRunning();
        if (m_bShownRunning) {
            m_pProgress->Start();
        }
    }
}
