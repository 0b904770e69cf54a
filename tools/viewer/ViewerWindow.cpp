/*
 * Shows a log in a table and opens the export and plot windows on it. OpenLog loads the model
 * first and then stores the path in m_viewer, the state that both tool windows are given by
 * pointer. Index progress from the model drives the status line. Because the tool windows refer to
 * m_viewer, they are closed or deleted before this window is destroyed.
 */
#include "tools/viewer/ViewerWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>

#include "components/AppFolder.h"
#include "decoder/MessageDecoder.h"
#include "platform/MessageBox.h"
#include "plot/window/PlotWindow.h"
#include "plugin/Ostrell1.h"
#include "tools/viewer/LogTableModel.h"

namespace {

const char* const kViewerCaption = "Log Viewer";

// The log library and the message box take local 8-bit strings, so paths are converted here; the
// texts they return go back through fromLocal8Bit.
std::string ToLocal(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

}  // namespace

CViewerWindow::CViewerWindow(QWidget* pParent) : QMainWindow(pParent) {
    setObjectName(QStringLiteral("viewerWindow"));
    setWindowTitle(QString::fromLatin1(kViewerCaption));

    m_pModel = new CLogTableModel(this);
    m_pTable = new QTableView(this);
    m_pTable->setObjectName(QStringLiteral("recordTable"));
    m_pTable->setModel(m_pModel);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setWordWrap(false);
    // Fixed heights spare the view from measuring rows, which would make the model read them from
    // the file.
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 6);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    const int nCharWidth = m_pTable->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in characters, in the order of RecordColumn. The last holds 16 bytes as pairs with
    // spaces, 47 characters. With digits 8 pixels wide, the first column gets 8 * 8 + 12 = 76
    // pixels.
    const int widths[RECORD_COLUMN_COUNT] = {8, 13, 5, 28, 11, 7, 6, 48};
    for (int nColumn = 0; nColumn < RECORD_COLUMN_COUNT; ++nColumn) {
        m_pTable->setColumnWidth(nColumn, widths[nColumn] * nCharWidth + 12);
    }
    setCentralWidget(m_pTable);

    QMenu* pFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* pOpen = pFileMenu->addAction(QStringLiteral("&Open..."), this, &CViewerWindow::OnOpen);
    pOpen->setShortcut(QKeySequence::Open);
    pFileMenu->addSeparator();
    QAction* pQuit = pFileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    pQuit->setShortcut(QKeySequence::Quit);
    QMenu* pToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_pExportAction =
        pToolsMenu->addAction(QStringLiteral("Export Data"), this, &CViewerWindow::OnExportData);
    m_pExportAction->setObjectName(QStringLiteral("actionExportData"));
    // The tools stay disabled until OpenLog has succeeded once, since they work on the viewer's
    // current log.
    m_pExportAction->setEnabled(false);
    m_pPlotAction = pToolsMenu->addAction(QStringLiteral("Plot Parameters"), this,
                                          &CViewerWindow::OnPlotParameters);
    m_pPlotAction->setObjectName(QStringLiteral("actionPlotParameters"));
    m_pPlotAction->setEnabled(false);
    m_pPlotExportAction = pToolsMenu->addAction(QStringLiteral("Plot Last Export"), this,
                                                &CViewerWindow::OnPlotLastExport);
    m_pPlotExportAction->setObjectName(QStringLiteral("actionPlotLastExport"));
    m_pPlotExportAction->setEnabled(false);
    // Whether an export can be plotted is checked as the menu opens, so the export window need not
    // report its state.
    connect(pToolsMenu, &QMenu::aboutToShow, this, &CViewerWindow::UpdateToolsMenu);

    m_pStatus = new QLabel(this);
    statusBar()->addWidget(m_pStatus, 1);
    connect(m_pModel, &CLogTableModel::IndexProgress, this, &CViewerWindow::OnIndexProgress);

    // Message names come from the application folder's dictionary.
    std::string strError;
    // A missing dictionary does not stop the window; the reason stands in the status line until
    // index progress replaces it. The label must therefore exist by now.
    if (!LoadSharedDictionary(GetAppFolder(), strError)) {
        m_pStatus->setText(QString::fromLocal8Bit(strError.c_str()));
    }
    resize(1160, 680);
}

CViewerWindow::~CViewerWindow() {
    // Done in the body, because m_viewer, which both windows point to, is destroyed after it.
    CloseExportWindow();
    delete m_pPlotWindow;
}

bool CViewerWindow::OpenLog(const QString& path) {
    // Made absolute, so the stored path still names the same file if the working directory
    // changes.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    std::string strError;
    if (!m_pModel->Open(ToLocal(absolutePath), strError)) {
        ShowMessageBox("Cannot open the log " + ToLocal(absolutePath) + ".\n" + strError,
                       kViewerCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING, this);
        // The failed Open has already emptied the model, but m_viewer still holds the previous
        // path, so that log can be loaded again. The path is empty when no log has been opened
        // yet.
        if (!m_viewer.GetCurrentLog().GetPathName().empty()) {
            // The log on show stays on show.
            std::string strIgnored;
            m_pModel->Open(m_viewer.GetCurrentLog().GetPathName(), strIgnored);
        }
        return false;
    }
    // Changed only after success, which is what makes the fallback above possible.
    m_viewer.GetCurrentLog().SetPath(ToLocal(absolutePath));
    setWindowTitle(QFileInfo(absolutePath).fileName() + QStringLiteral(" - ") +
                   QString::fromLatin1(kViewerCaption));
    m_pExportAction->setEnabled(true);
    m_pPlotAction->setEnabled(true);
    return true;
}

void CViewerWindow::OnExportData() {
    // One export window at a time: a second request brings the existing one forward.
    if (m_viewer.m_pExportWindow) {
        auto* pWindow = static_cast<COstrell*>(m_viewer.m_pExportWindow);
        pWindow->raise();
        pWindow->activateWindow();
        return;
    }
    // The window deletes itself when it is closed, and clears this reference then.
    m_viewer.m_pExportWindow = new COstrell(&m_viewer);
}

CPlotWindow* CViewerWindow::ShowPlotWindow() {
    // Created on first use and then reused, so later calls return to the same window.
    if (!m_pPlotWindow) {
        m_pPlotWindow = new CPlotWindow(&m_viewer);
    }
    m_pPlotWindow->show();
    m_pPlotWindow->raise();
    m_pPlotWindow->activateWindow();
    return m_pPlotWindow;
}

void CViewerWindow::OnPlotParameters() {
    ShowPlotWindow();
}

void CViewerWindow::OnPlotLastExport() {
    auto* pExport = static_cast<COstrell*>(m_viewer.m_pExportWindow);
    // Tested again although the menu item is disabled without an export, because its state dates
    // from the last time the menu opened.
    if (!pExport || !pExport->HasConverted()) {
        return;
    }
    CPlotWindow* pWindow = ShowPlotWindow();
    // Checked after the window is shown, so the user at least sees the plot that is still running.
    if (pWindow->IsRunning()) {
        return;  // the plot on its way is not dropped
    }
    // The export's choices must be in the window before StartPlot uses them.
    pWindow->ApplyJobChoice(pExport->GetJob());
    pWindow->StartPlot();
}

void CViewerWindow::UpdateToolsMenu() {
    const auto* pExport = static_cast<const COstrell*>(m_viewer.m_pExportWindow);
    m_pPlotExportAction->setEnabled(pExport && pExport->HasConverted());
}

void CViewerWindow::closeEvent(QCloseEvent* pEvent) {
    // The tool windows are separate top-level windows; left open, they would keep the application
    // running after the viewer has gone.
    CloseExportWindow();
    if (m_pPlotWindow) {
        m_pPlotWindow->close();
    }
    QMainWindow::closeEvent(pEvent);
}

void CViewerWindow::OnOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Log"), QString(), QStringLiteral("Logs (*.qlg);;All Files (*)"));
    // A cancelled dialog returns an empty path, and the log on show stays.
    if (!path.isEmpty()) {
        OpenLog(path);
    }
}

void CViewerWindow::OnIndexProgress(bool bFinished) {
    const CLogRecordIndex& index = m_pModel->GetIndex();
    QString text = QStringLiteral("%1 records").arg(index.GetRecordCount());
    // The end position is tested because it is the divisor. 3000 of 12000 bytes scanned reads as
    // 25%; the 100.0 keeps the division from being done in integers.
    if (!bFinished && index.GetEndPosition() > 0) {
        text += QStringLiteral(", reading %1%")
                    .arg(100.0 * index.GetScannedBytes() / index.GetEndPosition(), 0, 'f', 0);
    }
    const std::string strError = index.GetError();
    // The error is reported only for a finished scan, when the record count beside it is final.
    if (bFinished && !strError.empty()) {
        text += QStringLiteral("; the log ends in a damaged record: ") +
                QString::fromLocal8Bit(strError.c_str());
    }
    m_pStatus->setText(text);
}

void CViewerWindow::CloseExportWindow() {
    // The null test lets both closeEvent and the destructor call this, whether or not an export
    // window is open.
    if (m_viewer.m_pExportWindow) {
        static_cast<COstrell*>(m_viewer.m_pExportWindow)->Close();
    }
}
