/*
 * Builds the plot window and runs its cycle of choice, check, computation and display. The choice,
 * made by hand or taken from a job, ends in the wizard model; StartPlot checks it, assembles it
 * into a new CPlotRun and starts that. Until OnFinished hands the series to the chart, the tree
 * and the axis box are disabled and a timer polls the progress. An axis has to be chosen before
 * its limits are filled in, because OnAxisChanged resets both limit fields.
 */
#include "plot/window/PlotWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/ConversionJob.h"
#include "engine/ReferenceNames.h"
#include "engine/ReferenceText.h"
#include "host/Viewer.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "plot/chart/ChartExport.h"
#include "plot/chart/PlotChart.h"
#include "plot/window/ParamTreeView.h"
#include "plot/window/PlotChartView.h"
#include "plot/window/PlotRun.h"
#include "wizard/model/JobAssembly.h"
#include "wizard/model/ReferencePageModel.h"

namespace {

const char* const kCaption = "Plot Parameters";
constexpr int kProgressIntervalMs = 100;

std::string ToStd(const QString& text) {
    return text.toStdString();
}

// The text one unit of its last digit later ("00:01.000.000.3" gives "00:01.000.000.4"),
// carrying over the digits before; the text itself when all its digits are 9.
std::string NextText(std::string strText) {
    // Works from the last character back and skips separators: "1.099" turns its two 9s into 0 and
    // the 0 before them into 1, giving "1.100". The index is tested before it is decremented, so
    // the first character is visited too.
    for (std::size_t i = strText.size(); i-- > 0;) {
        char& c = strText[i];
        if (c < '0' || c > '9') {
            continue;
        }
        if (c != '9') {
            ++c;
            return strText;
        }
        c = '0';
    }
    return strText;
}

// The text of a raw limit value as the field of the reference shows it, such that the job
// assembly gives that very value again; empty when no text of the field does. (A time text
// truncates: the count of "00:01.000.000.3" on the fast clock is 3250000, so a count of
// 3250001 needs the next text, "00:01.000.000.4".)
std::string LimitText(std::uint32_t nValue, const CConversionJob& job, const CLimitField& field) {
    char text[kReferenceTextSize] = {};
    std::string strText(
        text, FormatReferenceValueText(nValue, job.m_nReferenceKind, job.m_nTimeFormat, text));
    // The field may want a hexadecimal prefix that the formatted text lacks; it is added only if
    // the text fits the mask with it and not without.
    if (!field.FitsMask(strText) && field.FitsMask("0x" + strText)) {
        strText = "0x" + strText;
    }
    // One count is less than four units of the last digit on every clock.
    constexpr int kMaxSteps = 8;
    // The first pass tries the formatted text as it is, the later ones step upward. Converting
    // back is the test, so a text is returned only when it gives exactly nValue; the search ends
    // early when a step no longer fits the mask.
    for (int nStep = 0; nStep < kMaxSteps && field.FitsMask(strText); ++nStep) {
        if (ConvertLimit(strText, job.m_nReferenceKind, job.m_nTimeFormat) == nValue) {
            return strText;
        }
        strText = NextText(strText);
    }
    return std::string();
}

}  // namespace

QStringList CPlotWindow::GetAxisNames() {
    // The position in this list is the index that the axis box, OnAxisChanged and ApplyJobChoice
    // use, so all of them depend on this order.
    QStringList names;
    for (const char* pName : kReferenceNames) {
        names.append(QString::fromLatin1(pName));
    }
    return names;
}

CPlotWindow::CPlotWindow(CViewer* pViewer, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_pViewer(pViewer) {
    setWindowTitle(QString::fromLatin1(kCaption));
    // Closing merely hides the window: the choice is kept and a running computation goes on.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_wizard.SetMessageOwner(this);
    m_wizard.GetReferencePage().SetMessageOwner(this);
    // Comes after the message owners are set, so that a message from here has its owner, and
    // before BuildControls, which needs the wizard's tree and reference page.
    m_bCreated = m_wizard.OnCreate();
    BuildControls();
    resize(1100, 700);
}

// The run goes first, while the window's members still exist; after that no finished signal can
// reach a window that is half destroyed.
CPlotWindow::~CPlotWindow() {
    // The run's destructor stops and waits for its worker.
    m_pRun.reset();
}

void CPlotWindow::BuildControls() {
    // The controls are made without a parent. Adding them to the layouts and the splitter gives
    // them one, and with it Qt's deletion along with the window.
    m_pTree = new CParamTreeView(m_wizard.GetTree());
    m_pAxis = new QComboBox;
    m_pAxis->addItems(GetAxisNames());
    m_pStartBox = new QCheckBox(QStringLiteral("Start"));
    m_pStartEdit = new QLineEdit;
    m_pEndBox = new QCheckBox(QStringLiteral("End"));
    m_pEndEdit = new QLineEdit;
    m_pPlotButton = new QPushButton(QStringLiteral("Plot"));
    m_pStopButton = new QPushButton(QStringLiteral("Stop"));
    m_pExportButton = new QPushButton(QStringLiteral("Export..."));
    m_pProgress = new QProgressBar;
    // The same scale as GetProgressPerMille, so its value goes in unchanged.
    m_pProgress->setRange(0, 1000);
    m_pProgress->setTextVisible(false);
    m_pStatus = new QLabel;
    m_pStatus->setWordWrap(true);

    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("X axis"), m_pAxis);
    pForm->addRow(m_pStartBox, m_pStartEdit);
    pForm->addRow(m_pEndBox, m_pEndEdit);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pPlotButton);
    pButtons->addWidget(m_pStopButton);
    pButtons->addWidget(m_pExportButton);

    auto* pLeft = new QWidget;
    auto* pLeftLayout = new QVBoxLayout(pLeft);
    pLeftLayout->setContentsMargins(0, 0, 0, 0);
    pLeftLayout->addWidget(m_pTree, 1);
    pLeftLayout->addLayout(pForm);
    pLeftLayout->addLayout(pButtons);
    pLeftLayout->addWidget(m_pProgress);
    pLeftLayout->addWidget(m_pStatus);

    m_pChart = new CPlotChart;
    m_pChartView = new CPlotChartView(m_pChart);
    m_pCursor = new QLabel;
    m_pCursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* pRight = new QWidget;
    auto* pRightLayout = new QVBoxLayout(pRight);
    pRightLayout->setContentsMargins(0, 0, 0, 0);
    pRightLayout->addWidget(m_pChartView, 1);
    pRightLayout->addWidget(m_pCursor);

    auto* pSplitter = new QSplitter;
    pSplitter->addWidget(pLeft);
    pSplitter->addWidget(pRight);
    // Lets the chart side take the extra width when the window grows.
    pSplitter->setStretchFactor(1, 1);
    pSplitter->setSizes({300, 800});
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pSplitter);

    m_pProgressTimer = new QTimer(this);
    m_pProgressTimer->setInterval(kProgressIntervalMs);

    connect(m_pAxis, &QComboBox::currentIndexChanged, this, &CPlotWindow::OnAxisChanged);
    connect(m_pStartBox, &QCheckBox::toggled, m_pStartEdit, &QWidget::setEnabled);
    connect(m_pEndBox, &QCheckBox::toggled, m_pEndEdit, &QWidget::setEnabled);
    connect(m_pPlotButton, &QPushButton::clicked, this, [this] { StartPlot(); });
    connect(m_pStopButton, &QPushButton::clicked, this, &CPlotWindow::StopPlot);
    connect(m_pExportButton, &QPushButton::clicked, this, &CPlotWindow::OnExport);
    connect(m_pProgressTimer, &QTimer::timeout, this, &CPlotWindow::OnProgressTimer);
    connect(m_pChartView, &CPlotChartView::cursorText, m_pCursor, &QLabel::setText);

    // The box selected its first entry while it was filled, before the signal was connected, so
    // the first axis has to be applied by hand. Otherwise the limit fields would start without a
    // template or a text.
    OnAxisChanged(0);
    SetRunning(false);
    m_pPlotButton->setEnabled(m_bCreated);
}

void CPlotWindow::OnAxisChanged(int nIndex) {
    // Qt reports -1 when the box has no current entry.
    if (nIndex < 0) {
        return;
    }
    std::int32_t nChoice = 0;
    std::int32_t nFormat = 0;
    // Turns the shown name back into the page's choice and time format; a name that is not found
    // leaves page and fields as they were.
    if (!CReferencePageModel::FindReferenceName(ToStd(GetAxisNames().value(nIndex)), nChoice,
                                                nFormat)) {
        return;
    }
    CReferencePageModel& page = m_wizard.GetReferencePage();
    page.OnReferenceClicked(nChoice);
    // The time format is passed on for the UE time stamp alone; for the other references nFormat
    // is not used.
    if (nChoice == REFERENCE_CHOICE_UE_TIME_STAMP) {
        page.OnFormatChanged(nFormat);
    }
    // Read after the page has been told the new reference, since the form of the limits depends on
    // it.
    const CLimitField& start = page.GetStartField();
    const QString placeholder = QString::fromStdString(start.GetInputTemplate());
    m_pStartEdit->setPlaceholderText(placeholder);
    m_pEndEdit->setPlaceholderText(placeholder);
    m_pStartEdit->setText(QString::fromStdString(start.GetInitialText()));
    m_pEndEdit->setText(QString::fromStdString(page.GetEndField().GetInitialText()));
    m_pStartBox->setChecked(false);
    m_pEndBox->setChecked(false);
    // Set directly as well, because toggled is not emitted when a box was already off. That is the
    // case on the first call, when the edits are still enabled.
    m_pStartEdit->setEnabled(false);
    m_pEndEdit->setEnabled(false);
}

// Puts the limits into the reference page as its fields would; false with a message when a
// text is not one the field could show.
bool CPlotWindow::ApplyLimits() {
    CReferencePageModel& page = m_wizard.GetReferencePage();
    // Lets both limits go through the same steps. The field is held by reference, so the mask
    // applied is that of the reference chosen now.
    struct CLimit {
        QCheckBox* pBox;
        QLineEdit* pEdit;
        const CLimitField& field;
        bool bStart;
    };
    for (const CLimit& limit : {CLimit{m_pStartBox, m_pStartEdit, page.GetStartField(), true},
                                CLimit{m_pEndBox, m_pEndEdit, page.GetEndField(), false}}) {
        const bool bOn = limit.pBox->isChecked();
        const std::string strText = ToStd(limit.pEdit->text());
        // The text of a limit that is switched off is not checked, so leftovers there do not block
        // a plot.
        if (bOn && !limit.field.FitsMask(strText)) {
            ShowMessageBox((limit.bStart ? "The start point \"" : "The end point \"") + strText +
                               "\" does not have the form " + limit.field.GetInputTemplate() +
                               ", for example " + limit.field.GetInitialText() + ".",
                           kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING, this);
            // If the end text fails, the start point is already in the page; that does no harm, as
            // the next StartPlot writes both limits again.
            return false;
        }
        if (limit.bStart) {
            // Called for a cleared box too, or a limit from an earlier plot would stay in the
            // page. The text follows once the point is switched on.
            page.OnStartPointClicked(bOn);
            if (bOn) {
                page.SetStartText(strText);
            }
        } else {
            page.OnEndPointClicked(bOn);
            if (bOn) {
                page.SetEndText(strText);
            }
        }
    }
    return true;
}

void CPlotWindow::ApplyJobChoice(const CConversionJob& job) {
    CParamTree& tree = m_wizard.GetTree();
    tree.BeginUpdate();
    // Starting from nothing checked makes the result the job's selection and not a mixture with
    // the earlier one.
    tree.UncheckAll();
    for (CParamTreeItem* pItem = tree.GetFirstItem(); pItem; pItem = tree.GetNextItem(pItem)) {
        const CExportParam* pParam = pItem->GetItemData();
        if (!pItem->IsLeaf() || !pParam) {
            continue;
        }
        for (const auto& pChosen : job.m_selectedParams) {
            // Compared by content, since the job's parameter objects need not be those of the
            // tree. All three values must agree; a chosen parameter without such a leaf is passed
            // over silently.
            if (pChosen->m_strParameterName == pParam->m_strParameterName &&
                pChosen->m_strDisplayName == pParam->m_strDisplayName &&
                pChosen->m_nMessageKind == pParam->m_nMessageKind) {
                tree.SetCheck(pItem, true);
                break;
            }
        }
    }
    tree.EndUpdate();

    // The message index also stands for any reference kind not handled below, just as an unlisted
    // time format becomes the slow one.
    std::int32_t nChoice = REFERENCE_CHOICE_MESSAGE_INDEX;
    std::int32_t nFormat = 0;
    if (job.m_nReferenceKind == REF_UE_TIME_STAMP) {
        nChoice = REFERENCE_CHOICE_UE_TIME_STAMP;
        switch (job.m_nTimeFormat) {
            case TS_TESSALY_FAST:
                nFormat = FORMAT_ITEM_FAST;
                break;
            case TS_MARROQ:
                nFormat = FORMAT_ITEM_MARROQ;
                break;
            case TS_TICKS:
                nFormat = FORMAT_ITEM_TICKS;
                break;
            default:
                nFormat = FORMAT_ITEM_SLOW;
        }
    } else if (job.m_nReferenceKind == REF_SFN_DIAG) {
        nChoice = REFERENCE_CHOICE_SFN_DIAG;
    }
    const QString name =
        QString::fromStdString(CReferencePageModel::GetReferenceName(nChoice, nFormat));
    // indexOf gives -1 for a name not in the list, which becomes 0, the first axis.
    const int nIndex = std::max(0, static_cast<int>(GetAxisNames().indexOf(name)));
    // setCurrentIndex emits its signal only when the index changes, so an unchanged axis needs the
    // direct call. Either way the limit fields are reset here, before the job's limits go in; the
    // other order would wipe them.
    if (m_pAxis->currentIndex() == nIndex) {
        OnAxisChanged(nIndex);
    } else {
        m_pAxis->setCurrentIndex(nIndex);
    }
    const CReferencePageModel& page = m_wizard.GetReferencePage();
    if (job.m_bStartLimit) {
        const std::string strText = LimitText(job.m_nStartLimit, job, page.GetStartField());
        if (!strText.empty()) {
            // Checking the box also enables its edit, through the toggled connection. When
            // LimitText found no text, the box keeps the off state that OnAxisChanged gave it.
            m_pStartBox->setChecked(true);
            m_pStartEdit->setText(QString::fromStdString(strText));
        }
    }
    if (job.m_bEndLimit) {
        const std::string strText = LimitText(job.m_nEndLimit, job, page.GetEndField());
        if (!strText.empty()) {
            m_pEndBox->setChecked(true);
            m_pEndEdit->setText(QString::fromStdString(strText));
        }
    }
}

bool CPlotWindow::StartPlot() {
    if (!m_bCreated || IsRunning()) {
        return false;
    }
    // No viewer and a viewer without a log both end in an empty path, and so in the same message.
    const std::string strLog = m_pViewer ? m_pViewer->GetCurrentLog().GetPathName() : std::string();
    if (strLog.empty()) {
        ShowMessageBox("No log is open: open a log in the viewer first.", kCaption,
                       MSGBOX_BUTTONS_OK, MSGBOX_ICON_WARNING, this);
        return false;
    }
    // The limits go first, because ValidatePages checks the page that ApplyLimits fills. Both must
    // pass before the earlier run is replaced.
    if (!ApplyLimits() || !m_wizard.ValidatePages()) {
        return false;
    }
    // Replaces the earlier run, which has ended by now as IsRunning was false. The job has to be
    // assembled and the signal connected before Start.
    m_pRun = std::make_unique<CPlotRun>(strLog);
    m_wizard.AssembleJob(m_pRun->GetJob());
    connect(m_pRun.get(), &CPlotRun::finished, this, &CPlotWindow::OnFinished);
    m_pStatus->setText(
        QStringLiteral("Reading %1...").arg(QFileInfo(QString::fromStdString(strLog)).fileName()));
    // May safely come before Start: the outcome arrives through the event loop, so even for a job
    // that cannot start, OnFinished resets the controls after this function has returned.
    SetRunning(true);
    m_pRun->Start();
    return true;
}

void CPlotWindow::StopPlot() {
    if (IsRunning()) {
        m_pStatus->setText(QStringLiteral("Stopping..."));
        // Returns without waiting. The run counts as running until its outcome arrives, and
        // OnFinished then replaces the status text.
        m_pRun->Stop();
    }
}

bool CPlotWindow::IsRunning() const {
    return m_pRun && m_pRun->IsRunning();
}

void CPlotWindow::OnProgressTimer() {
    if (IsRunning()) {
        m_pProgress->setValue(m_pRun->GetProgressPerMille());
    }
}

void CPlotWindow::OnFinished(int nResult) {
    // The run has joined its worker before it emits finished, so the series can be moved out
    // without a lock. They are shared because the chart takes them over below.
    auto pData = std::make_shared<CPlotData>(m_pRun->TakeData());
    SetRunning(false);
    // After a stop or a failure the bar stays where it was; the next start sets it back to 0.
    m_pProgress->setValue(nResult == CONVERT_OK ? 1000 : m_pProgress->value());
    std::uint64_t nPoints = 0;
    std::uint64_t nSkipped = 0;
    for (const CPlotSeries& series : pData->m_series) {
        nPoints += series.GetSize();
        nSkipped += series.m_nSkipped;
    }
    QString status;
    switch (nResult) {
        case CONVERT_OK:
            status =
                QStringLiteral("%1 series, %2 points").arg(pData->m_series.size()).arg(nPoints);
            break;
        // Covers a stop while the log was read as well as one while rows were turned into points,
        // which CPlotRun reports alike.
        case CONVERT_STOPPED:
            status = QStringLiteral("Stopped: %1 series, %2 points read so far")
                         .arg(pData->m_series.size())
                         .arg(nPoints);
            break;
        default:
            status = QStringLiteral("The log could not be plotted (see the message).");
            break;
    }
    if (nSkipped > 0) {
        status += QStringLiteral("; %1 values that are not numbers left out").arg(nSkipped);
    }
    m_pStatus->setText(status);
    // Done for every outcome, so a failed run replaces the earlier plot too. The counts above had
    // to be read first, as pData is empty after the move.
    m_pChart->SetData(std::move(pData));
    // Emitted last, so that receivers find the new data in the chart and IsRunning false.
    emit plotFinished(nResult);
}

void CPlotWindow::SetRunning(bool bRunning) {
    m_pPlotButton->setEnabled(m_bCreated && !bRunning);
    m_pStopButton->setEnabled(bRunning);
    m_pExportButton->setEnabled(!bRunning);
    m_pTree->setEnabled(!bRunning);
    m_pAxis->setEnabled(!bRunning);
    if (bRunning) {
        m_pProgress->setValue(0);
        m_pProgressTimer->start();
    } else {
        m_pProgressTimer->stop();
    }
}

bool CPlotWindow::ExportTo(const QString& path) {
    QString error;
    // A view without a usable size, with no width or no height, is exported at 1000 by 600.
    const QSize size = m_pChartView->size().isValid() && !m_pChartView->size().isEmpty()
                           ? m_pChartView->size()
                           : QSize(1000, 600);
    if (!SaveChart(*m_pChart, size, path, error)) {
        ShowMessageBox(ToStd(error), kCaption, MSGBOX_BUTTONS_OK, MSGBOX_ICON_ERROR, this);
        return false;
    }
    return true;
}

void CPlotWindow::OnExport() {
    CFileDialogRequest request;
    request.m_nKind = FILE_DIALOG_SAVE;
    request.m_strDefaultExtension = "png";
    request.m_strFileName = "plot.png";
    request.m_nFlags = FILE_DIALOG_OVERWRITE_PROMPT | FILE_DIALOG_HIDE_READ_ONLY;
    // Pairs of label and pattern separated by bars, with a double bar at the end.
    request.m_strFilter = "PNG Images (*.png)|*.png|SVG Drawings (*.svg)|*.svg||";
    request.m_strTitle = "Export Plot";
    request.m_pOwner = this;
    const CFileDialogAnswer answer = RunFileDialog(request);
    if (answer.m_bConfirmed) {
        // The result can be dropped, because ExportTo has already shown the message on failure.
        ExportTo(QString::fromStdString(answer.m_strPathName));
    }
}
