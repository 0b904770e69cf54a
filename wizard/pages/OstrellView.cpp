/*
 * Shows the wizard model as a stack of three pages. Create builds the pages, becomes the model's
 * listener and then starts the model; from then on each page change arrives in OnPageChanged,
 * which swaps the page, moves the focus and sets the window title.
 */
#include "wizard/pages/OstrellView.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "wizard/pages/ReferencePage.h"
#include "wizard/pages/SelectPage.h"
#include "wizard/pages/SummaryPage.h"
#include "wizard/pages/TextCodec.h"

COstrellView::COstrellView(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("view"));
    m_wndTabs = new QStackedWidget(this);
    m_wndTabs->setObjectName(QStringLiteral("tabs22001"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_wndTabs);
}

// Left to QWidget, the pages would be deleted only after the members, m_model included. Without a
// call of Create the pointers are null and the deletes do nothing.
COstrellView::~COstrellView() {
    // The pages stop listening to the models before the models go.
    delete m_pSelectPage;
    delete m_pReferencePage;
    delete m_pSummaryPage;
    m_model.SetListener(nullptr);
}

bool COstrellView::Create() {
    m_model.SetMessageOwner(this);
    m_pSelectPage = new CSelectPage(this, m_wndTabs);
    m_pReferencePage = new CReferencePage(this, m_wndTabs);
    m_pSummaryPage = new CSummaryPage(this, m_wndTabs);
    // The order of adding gives each page the index that the model uses for it, from 0 for
    // selection to 2 for summary.
    m_wndTabs->addWidget(m_pSelectPage);
    m_wndTabs->addWidget(m_pReferencePage);
    m_wndTabs->addWidget(m_pSummaryPage);
    // The pages must be in place by now, because OnCreate ends by showing page 0 and so calls
    // OnPageChanged at once.
    m_model.SetListener(this);
    return m_model.OnCreate();
}

void COstrellView::SetExporter(ISummaryPageWindow* pWindow, CConversionJob* pJob) {
    m_pExporter = pWindow;
    m_model.GetSummaryPage().SetJob(pJob);
    m_model.GetSummaryPage().SetWindow(pWindow);
    // Before Create there is no summary page yet, and the job then reaches the model alone.
    if (m_pSummaryPage) {
        m_pSummaryPage->SetProgressSource(pJob);
    }
}

int COstrellView::GetCurrentPage() const {
    return m_wndTabs->currentIndex();
}

QPushButton* COstrellView::GetSizingButton() const {
    return m_pSelectPage ? m_pSelectPage->GetConvertButton() : nullptr;
}

void COstrellView::CloseWindow() {
    if (m_pExporter) {
        m_pExporter->CloseWindow();
    }
}

void COstrellView::OnPageChanged(int nPage) {
    // The stack is empty until Create has added the pages, so this test also keeps the null page
    // pointers from being used.
    if (nPage >= 0 && nPage < m_wndTabs->count()) {
        m_wndTabs->setCurrentIndex(nPage);
        // The focus goes where a user starts on the page; Tab then follows the template.
        QWidget* const pStart[] = {m_pSelectPage->GetStartControl(),
                                   m_pReferencePage->GetStartControl(),
                                   m_pSummaryPage->GetStartControl()};
        pStart[nPage]->setFocus(Qt::OtherFocusReason);
    }
    // window() is the top-level widget around the view, so the title goes to the export window
    // rather than to the view inside it.
    window()->setWindowTitle(ToQString(m_model.GetCaption()));
}
