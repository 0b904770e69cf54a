#include "plugin/Ostrell1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "plugin/ConvertEvents.h"
#include "plugin/ModuleIcon.h"
#include "plugin/ModuleLookup.h"
#include "plugin/QtMessageBoxPresenter.h"
#include "plugin/QtPresenters.h"
#include "plugin/WindowGeometry.h"
#include "wizard/pages/OstrellView.h"
#include "wizard/pages/SummaryPage.h"

namespace {

const char* const kInitialTitle = "Export Log";
// How long a completion waits while a message box is on show, in milliseconds.
const int kDoneRetryMs = 50;

// A frame with caption, system menu, minimize and close boxes. The window keeps the size it
// is fitted to: no maximize box, and a fixed size once fitted.
const Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowCloseButtonHint;

}  // namespace

COstrell::COstrell(CViewer* pViewer)
    : QWidget(nullptr, kWindowFlags), m_pViewer(pViewer), m_job(pViewer), m_donePoster(this) {
    setObjectName(QStringLiteral("exportWindow"));
    InstallQtPresentersWhereMissing();
    m_job.SetObserver(&m_donePoster);

    LookUpModule(kModuleFileName, __FILE__, __LINE__);

    setWindowIcon(LoadSmallIcon());
    setWindowTitle(QString::fromLatin1(kInitialTitle));
    PreCreateWindow();

    m_pView = new COstrellView(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pView);
    if (!m_pView->Create()) {
        // Without a wizard there is no window; close once the host holds the object.
        delete m_pView;
        m_pView = nullptr;
        QMetaObject::invokeMethod(this, &COstrell::Close, Qt::QueuedConnection);
        return;
    }
    m_pView->SetExporter(this, &m_job);
    FitAroundFirstPage();
    m_bCreated = true;
    show();
}

COstrell::~COstrell() {
    // The worker may still use the job; it stops before its next record.
    m_job.RequestStop();
    m_job.WaitForWorker();
    m_job.SetObserver(nullptr);
    if (m_pViewer && m_pViewer->m_pExportWindow == this) {
        m_pViewer->m_pExportWindow = nullptr;
    }
}

void COstrell::PreCreateWindow() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const QRect rcCreate = GetCreateWindowRect(pScreen ? pScreen->geometry().height() : 0);
    // The native window exists from here on, so that its frame is known where the platform
    // tells it before the window is shown.
    winId();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    move(rcCreate.topLeft());
    resize(std::max(0, rcCreate.width() - frame.left() - frame.right()),
           std::max(0, rcCreate.height() - frame.top() - frame.bottom()));
}

void COstrell::FitAroundFirstPage() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QPushButton* pButton = m_pView->GetSizingButton();
    const QRect rcButton(pButton->mapTo(this, QPoint(0, 0)), pButton->size());
    // The frame's outer rectangle in client coordinates.
    const QRect rcFrame(-frame.left(), -frame.top(), width() + frame.left() + frame.right(),
                        height() + frame.top() + frame.bottom());
    const QRect rcFitted = FitWindowAroundButton(rcFrame, rcButton);
    const QSize clientSize(rcFitted.width() - frame.left() - frame.right(),
                           rcFitted.height() - frame.top() - frame.bottom());
    setWindowTitle(QString::fromLocal8Bit(m_pView->GetModel().GetCaption().c_str()));
    setFixedSize(clientSize);
}

void COstrell::Close() {
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    m_job.m_stopEvent.SetEvent();
    // The window does not answer while it waits for a running worker: the busy cursor says
    // so.
    const bool bBusy = m_job.IsRunning();
    if (bBusy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    m_job.WaitForWorker();
    if (bBusy) {
        QApplication::restoreOverrideCursor();
    }
    if (m_pViewer && m_pViewer->m_pExportWindow == this) {
        m_pViewer->m_pExportWindow = nullptr;
    }
    // The host may destroy its viewer before the deferred deletion runs: from here on the
    // window and its job no longer know it.
    m_pViewer = nullptr;
    m_job.m_pViewer = nullptr;
    hide();
    deleteLater();
}

bool COstrell::RequestStop() {
    return m_job.RequestStop();
}

void COstrell::OnConvertDone(std::int32_t nResult) {
    m_bConverted = true;
    if (m_pView) {
        m_pView->GetSummaryPage()->OnConversionEnded(nResult);
    }
}

bool COstrell::event(QEvent* pEvent) {
    if (pEvent->type() == WM_CONVERT_DONE) {
        const std::int32_t nResult = static_cast<CConvertDoneEvent*>(pEvent)->GetResult();
        if (m_bClosing) {
            return true;  // the window is going; nobody is told any more
        }
        if (CQtMessageBoxPresenter::IsPresenting()) {
            // A box's own event loop delivered this; its outcome boxes wait for it to close.
            QTimer::singleShot(kDoneRetryMs, this, [this, nResult] {
                QCoreApplication::postEvent(this, new CConvertDoneEvent(nResult));
            });
            return true;
        }
        OnConvertDone(nResult);
        return true;
    }
    if (pEvent->type() == WM_CONVERT_STOP) {
        RequestStop();
        return true;
    }
    return QWidget::event(pEvent);
}

void COstrell::closeEvent(QCloseEvent* pEvent) {
    Close();
    pEvent->accept();
}
