// Conversions run from the real window on real logs and real worker threads: each outcome
// with its status, messages and file, the question to open the file, the limits reaching
// the job, "Break" (twice) and a stop event from another thread in the middle of a long log,
// closing the window while a conversion runs, and the progress bar.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "plugin/ConvertEvents.h"
#include "plugin/QtMessageBoxPresenter.h"
#include "tests/gui/support/CsvOutput.h"
#include "tests/gui/support/GuiTestWindow.h"
#include "tests/gui/support/RecordingShell.h"
#include "tests/gui/support/TestLogs.h"
#include "wizard/model/SummaryPageModel.h"
#include "wizard/pages/ConversionProgress.h"
#include "wizard/pages/OstrellView.h"

namespace {

const QString kParameter = QStringLiteral("Serving Cell Measurement\\Physical Cell Id");
const char* const kOpenQuestion = "Would you like to open the new converted file?";
const char* const kOpenError = "An error has occured while trying to open the specified file";
// Zeros after the messages of a long log: 2^31 empty records, far more than a test waits for.
const std::uint64_t kLongLogZeros = std::uint64_t{32} << 30;
// How long a test waits for a conversion's end, in milliseconds.
const int kConversionTimeoutMs = 120000;

// Notes the application's override cursor when the worker tells its outcome (on the
// worker's thread, while the window's thread waits for it), then tells the window.
class CCursorAtDone : public IConversionObserver {
  public:
    explicit CCursorAtDone(IConversionObserver* pNext) : m_pNext(pNext) {}
    void OnConvertDone(ConversionResult nResult) override {
        const QCursor* pCursor = QApplication::overrideCursor();
        m_nShape = pCursor ? pCursor->shape() : Qt::BitmapCursor;
        m_bTold = true;
        m_pNext->OnConvertDone(nResult);
    }
    bool m_bTold = false;
    // BitmapCursor: no override cursor.
    Qt::CursorShape m_nShape = Qt::BitmapCursor;

  private:
    IConversionObserver* m_pNext;
};

// The read end of a pipe into which a job writes its CSV: the job waits while the pipe is
// full. Whatever happens to the test, the pipe is read to its end before it goes, so that
// the job can finish.
class CPipeReader {
  public:
    explicit CPipeReader(const std::string& strPath)
        : m_nFd(::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~CPipeReader() {
        ReadToEnd();
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
    }
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    bool IsOpen() const { return m_nFd >= 0; }
    // Reads until the writer has closed the pipe (events go on meanwhile); calls onRead after
    // every read. False when that did not happen in time.
    bool ReadToEnd(const std::function<void()>& onRead = {}) {
        QElapsedTimer timer;
        timer.start();
        char buffer[1 << 16];
        while (m_nFd >= 0 && timer.elapsed() < kConversionTimeoutMs) {
            const ssize_t nRead = ::read(m_nFd, buffer, sizeof buffer);
            if (nRead == 0) {
                return true;
            }
            if (nRead > 0) {
                m_data.append(buffer, static_cast<std::size_t>(nRead));
                if (onRead) {
                    onRead();
                }
            } else {
                QTest::qWait(1);
            }
        }
        return false;
    }
    const QByteArray& Data() const { return m_data; }

  private:
    int m_nFd;
    QByteArray m_data;
};

struct COutcomeCase {
    const char* pszStatus;
    const char* pszMessage;
};

}  // namespace

class CConversionTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void ConversionCompletesAndOpensTheFileOnYes();
    void LimitsOfTheReferencePageReachTheJob();
    void DamagedLogEndsWithErrorsAndKeepsTheRows();
    void MissingOutputFolderEndsWithErrorsAndNoFile();
    void LogThatCannotBeOpenedEndsWithErrors();
    void BreakStopsTheConversionAndKeepsTheRowsRead();
    void StopEventFromAnotherThreadStopsTheConversion();
    void CloseWhileRunningWritesTheRowsReadAndDestroysTheWindow();
    void UnknownCompletionCodeRestoresTheButtonsOnly();
    void CompletionDuringAMessageBoxWaitsUntilItCloses();
    void ConvertWithoutSelectionStartsNothing();
    void ProgressCoversReadingThenWritingAndRefreshEmptiesIt();

  private:
    // The window on the summary page, for the log at strLog.
    void OpenSummary(const std::string& strLog);
    void Convert();
    // Waits until the running conversion has read past nPosition.
    void WaitForProgressPast(std::uint64_t nPosition);
    // Waits for the end of the conversion, shown by the status leaving "Converting...".
    void WaitForOutcome();
    void ExpectIdle();
    void ExpectRunning();
    std::string OutputPath();

    std::unique_ptr<CGuiTestWindow> m_pTest;
    std::unique_ptr<CRecordingShell> m_pShell;
};

void CConversionTest::init() {
    m_pTest = std::make_unique<CGuiTestWindow>();
    m_pShell = std::make_unique<CRecordingShell>();
}

void CConversionTest::cleanup() {
    m_pShell.reset();
    m_pTest.reset();
}

void CConversionTest::OpenSummary(const std::string& strLog) {
    m_pTest->Viewer().GetCurrentLog().SetPath(strLog);
    m_pTest->CreateWindow();
    m_pTest->Driver().GoToSummary({kParameter});
    QCOMPARE(m_pTest->Driver().CurrentPage(), 2);
}

void CConversionTest::Convert() {
    m_pTest->Driver().Click(22008, "button22006");
}

void CConversionTest::WaitForProgressPast(std::uint64_t nPosition) {
    CConversionJob& job = m_pTest->Driver().Window()->GetJob();
    std::uint64_t nRead = 0;
    std::uint64_t nEnd = 0;
    QTRY_VERIFY_WITH_TIMEOUT((job.GetProgress(nRead, nEnd), nRead > nPosition),
                             kConversionTimeoutMs);
}

void CConversionTest::WaitForOutcome() {
    CExportWindowDriver& driver = m_pTest->Driver();
    QTRY_VERIFY_WITH_TIMEOUT(
        driver.Control<QPushButton>(22008, "button22032")->text() == QStringLiteral("Cancel"),
        kConversionTimeoutMs);
}

void CConversionTest::ExpectIdle() {
    CExportWindowDriver& driver = m_pTest->Driver();
    QCOMPARE(driver.Control<QPushButton>(22008, "button22032")->text(), QStringLiteral("Cancel"));
    for (const char* pszButton : {"button22006", "button22009", "button22030", "button22032"}) {
        QVERIFY2(driver.Control<QPushButton>(22008, pszButton)->isEnabled(), pszButton);
    }
}

void CConversionTest::ExpectRunning() {
    CExportWindowDriver& driver = m_pTest->Driver();
    QCOMPARE(driver.Control<QPushButton>(22008, "button22032")->text(), QStringLiteral("Break"));
    QVERIFY(driver.Control<QPushButton>(22008, "button22032")->isEnabled());
    for (const char* pszButton : {"button22006", "button22009", "button22030"}) {
        QVERIFY2(!driver.Control<QPushButton>(22008, pszButton)->isEnabled(), pszButton);
    }
    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Converting..."));
}

std::string CConversionTest::OutputPath() {
    const CConversionJob& job = m_pTest->Driver().Window()->GetJob();
    return job.m_strOutputFolder + job.m_strOutputFileName;
}

void CConversionTest::ConversionCompletesAndOpensTheFileOnYes() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 300);
    OpenSummary(strLog);
    m_pTest->Messages().QueueAnswer(MSGBOX_ANSWER_OK);
    m_pTest->Messages().QueueAnswer(MSGBOX_ANSWER_YES);
    Convert();
    // The running state is on show before the worker's outcome can be handled.
    ExpectRunning();
    WaitForOutcome();

    ExpectIdle();
    CExportWindowDriver& driver = m_pTest->Driver();
    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion completed"));
    const std::vector<CMessageBoxRequest> shown = m_pTest->Messages().Shown();
    QCOMPARE(shown.size(), std::size_t{2});
    QCOMPARE(shown[0].m_strText, std::string("Conversion ended successfully"));
    QCOMPARE(shown[0].m_strCaption, std::string("Data Converter"));
    QCOMPARE(shown[0].m_nIcon, MSGBOX_ICON_NONE);
    QVERIFY(shown[0].m_pOwner == driver.Page(22008));
    QCOMPARE(shown[1].m_strText, std::string(kOpenQuestion));
    QCOMPARE(shown[1].m_strCaption, std::string("Convert Data"));
    QCOMPARE(shown[1].m_nButtons, MSGBOX_BUTTONS_YESNO);

    // The new file, in the application folder's "Data Converter Files", went to the shell.
    const std::string strOutput = OutputPath();
    QCOMPARE(driver.Window()->GetJob().m_strOutputFolder,
             m_pTest->AppFolder().GetConverterFolder());
    QVERIFY(QString::fromStdString(driver.Window()->GetJob().m_strOutputFileName)
                .startsWith(QStringLiteral("Convert ")));
    QCOMPARE(m_pShell->Opened(), std::vector<std::string>{strOutput});
    const CCsvOutput csv = ReadCsvOutput(strOutput);
    QCOMPARE(csv.m_lines.value(0), QStringLiteral("Log File Name: cells"));
    QCOMPARE(csv.m_columns,
             QStringList({QStringLiteral("Message Index"), QStringLiteral("Physical Cell Id")}));
    QCOMPARE(csv.m_firstRow, QStringList({QString(), QString()}));
    QCOMPARE(csv.m_references.size(), 300);
    QCOMPARE(csv.m_references.first(), QStringLiteral("0"));
    QCOMPARE(csv.m_references.last(), QStringLiteral("299"));
    QCOMPARE(driver.Control<QProgressBar>(22008, "progressConversion")->value(),
             CConversionProgress::kProgressRange);
}

void CConversionTest::LimitsOfTheReferencePageReachTheJob() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 100);
    m_pTest->Viewer().GetCurrentLog().SetPath(strLog);
    m_pTest->CreateWindow();
    CExportWindowDriver& driver = m_pTest->Driver();
    driver.ToggleTreeItem(kParameter.section(QLatin1Char('\\'), 0, 0),
                          kParameter.section(QLatin1Char('\\'), 1));
    driver.Click(22004, "button22003");
    driver.Click(22005, "check22018");
    driver.Type(driver.StartEdit(), QStringLiteral("10"));
    driver.Click(22005, "check22019");
    driver.Type(driver.EndEdit(), QStringLiteral("19"));
    driver.Click(22005, "button22007");
    Convert();
    WaitForOutcome();

    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion completed"));
    QStringList expected;
    for (int i = 10; i <= 19; ++i) {
        expected.append(QString::number(i));
    }
    QCOMPARE(ReadCsvOutput(OutputPath()).m_references, expected);
}

void CConversionTest::DamagedLogEndsWithErrorsAndKeepsTheRows() {
    const std::string strLog = m_pTest->AppFolder().File("damaged.qlg");
    WriteDamagedLog(strLog, 40);
    OpenSummary(strLog);
    Convert();
    WaitForOutcome();

    ExpectIdle();
    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"),
             QStringLiteral("Conversion completed with errors"));
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QStringLiteral("Some errors occured while converting the data"),
                          QString::fromLatin1(kOpenQuestion)}));
    QCOMPARE(m_pTest->Messages().Shown()[0].m_strCaption, std::string("Data Converter"));
    QCOMPARE(ReadCsvOutput(OutputPath()).m_references.size(), 40);
}

void CConversionTest::MissingOutputFolderEndsWithErrorsAndNoFile() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 10);
    m_pTest->AppFolder().RemoveConverterFolder();
    OpenSummary(strLog);
    m_pTest->Messages().QueueAnswer(MSGBOX_ANSWER_OK);
    m_pTest->Messages().QueueAnswer(MSGBOX_ANSWER_YES);
    Convert();
    WaitForOutcome();

    ExpectIdle();
    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"),
             QStringLiteral("Conversion completed with errors"));
    QVERIFY(!std::filesystem::exists(m_pTest->AppFolder().GetConverterFolder()));
    // The shell cannot open a file that was never written.
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QStringLiteral("Some errors occured while converting the data"),
                          QString::fromLatin1(kOpenQuestion), QString::fromLatin1(kOpenError)}));
    QCOMPARE(m_pTest->Messages().Shown()[2].m_strCaption, std::string("Convert Data"));
    QCOMPARE(m_pShell->Opened(), std::vector<std::string>{OutputPath()});
}

void CConversionTest::LogThatCannotBeOpenedEndsWithErrors() {
    OpenSummary(m_pTest->AppFolder().File("no-such-log.qlg"));
    Convert();
    WaitForOutcome();

    ExpectIdle();
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QStringLiteral("Can't open log file."),
                          QStringLiteral("Some errors occured while converting the data"),
                          QString::fromLatin1(kOpenQuestion)}));
    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"),
             QStringLiteral("Conversion completed with errors"));
}

void CConversionTest::BreakStopsTheConversionAndKeepsTheRowsRead() {
    const std::string strLog = m_pTest->AppFolder().File("long.qlg");
    const std::uint64_t nMessagesEnd = WriteLongLog(strLog, 50, kLongLogZeros);
    OpenSummary(strLog);
    Convert();
    WaitForProgressPast(nMessagesEnd);
    ExpectRunning();
    // Twice: the second only sets the stop event again.
    m_pTest->Driver().Click(22008, "button22032");
    m_pTest->Driver().Click(22008, "button22032");
    QVERIFY(!m_pTest->Driver().IsGone());
    WaitForOutcome();

    ExpectIdle();
    CExportWindowDriver& driver = m_pTest->Driver();
    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion was stopped"));
    QCOMPARE(m_pTest->MessageTexts(),
             QStringList({QStringLiteral("Converting operation was not fully completed"),
                          QString::fromLatin1(kOpenQuestion)}));
    const CCsvOutput csv = ReadCsvOutput(OutputPath());
    QCOMPARE(csv.m_references.size(), 50);
    QCOMPARE(csv.m_references.last(), QStringLiteral("49"));
    const int nProgress = driver.Control<QProgressBar>(22008, "progressConversion")->value();
    QVERIFY2(nProgress < CConversionProgress::kProgressRange,
             qPrintable(QString::number(nProgress)));

    // The next conversion starts afresh although the stop event stayed set.
    const std::string strShort = m_pTest->AppFolder().File("short.qlg");
    WriteServingCellLog(strShort, 5);
    m_pTest->Viewer().GetCurrentLog().SetPath(strShort);
    m_pTest->Messages().Clear();
    Convert();
    WaitForOutcome();
    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion completed"));
    QCOMPARE(m_pTest->MessageTexts().first(), QStringLiteral("Conversion ended successfully"));
}

void CConversionTest::StopEventFromAnotherThreadStopsTheConversion() {
    const std::string strLog = m_pTest->AppFolder().File("long.qlg");
    const std::uint64_t nMessagesEnd = WriteLongLog(strLog, 20, kLongLogZeros);
    OpenSummary(strLog);
    Convert();
    WaitForProgressPast(nMessagesEnd);
    COstrell* pWindow = m_pTest->Driver().Window();
    std::thread sender([pWindow] { QCoreApplication::postEvent(pWindow, new CConvertStopEvent); });
    sender.join();
    WaitForOutcome();

    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"),
             QStringLiteral("Conversion was stopped"));
    QCOMPARE(ReadCsvOutput(OutputPath()).m_references.size(), 20);
}

void CConversionTest::CloseWhileRunningWritesTheRowsReadAndDestroysTheWindow() {
    const std::string strLog = m_pTest->AppFolder().File("long.qlg");
    const std::uint64_t nMessagesEnd = WriteLongLog(strLog, 30, kLongLogZeros);
    OpenSummary(strLog);
    Convert();
    WaitForProgressPast(nMessagesEnd);
    const std::string strOutput = OutputPath();
    COstrell* pWindow = m_pTest->Driver().Window();
    CConvertDonePoster poster(pWindow);
    CCursorAtDone cursorAtDone(&poster);
    pWindow->GetJob().SetObserver(&cursorAtDone);

    // The close box: the conversion stops and is waited for, under the busy cursor, before
    // the window goes.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(pWindow->close());
    QVERIFY(cursorAtDone.m_bTold);
    QCOMPARE(cursorAtDone.m_nShape, Qt::WaitCursor);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(m_pTest->Viewer().m_pExportWindow == nullptr);
    QVERIFY(!pWindow->GetJob().IsRunning());
    const CCsvOutput csv = ReadCsvOutput(strOutput);
    QCOMPARE(csv.m_columns.value(1), QStringLiteral("Physical Cell Id"));
    QCOMPARE(csv.m_references.size(), 30);
    QTRY_VERIFY(m_pTest->Driver().IsGone());
    // The outcome posted meanwhile is never told.
    QVERIFY(m_pTest->Messages().Shown().empty());
}

void CConversionTest::UnknownCompletionCodeRestoresTheButtonsOnly() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 3);
    OpenSummary(strLog);
    Convert();
    WaitForOutcome();
    m_pTest->Messages().Clear();

    // A completion code the job never sends.
    QCoreApplication::postEvent(m_pTest->Driver().Window(), new CConvertDoneEvent(7));
    QTRY_COMPARE(m_pTest->MessageTexts(), QStringList({QString::fromLatin1(kOpenQuestion)}));
    ExpectIdle();
    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"), QString());
}

void CConversionTest::ConvertWithoutSelectionStartsNothing() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 3);
    m_pTest->Viewer().GetCurrentLog().SetPath(strLog);
    m_pTest->CreateWindow();
    m_pTest->Driver().Window()->GetView()->NextPage(0);
    m_pTest->Driver().Window()->GetView()->NextPage(1);
    Convert();
    QCOMPARE(m_pTest->MessageTexts(), QStringList({QStringLiteral("Please select parameters.")}));
    ExpectIdle();
    QCOMPARE(m_pTest->Driver().SummaryLabel("label22033"), QString());
    QVERIFY(!m_pTest->Driver().Window()->GetJob().IsRunning());
    QTest::qWait(50);
    QCOMPARE(m_pTest->Messages().Shown().size(), std::size_t{1});
}

void CConversionTest::CompletionDuringAMessageBoxWaitsUntilItCloses() {
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 3);
    OpenSummary(strLog);

    // Real message boxes, each closed a little after it shows (a question with No).
    CQtMessageBoxPresenter qtPresenter;
    IMessageBoxPresenter* pRecorder = SetMessageBoxPresenter(&qtPresenter);
    QStringList closedTexts;
    QTimer closer;
    closer.setInterval(200);
    connect(&closer, &QTimer::timeout, this, [&closedTexts] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            closedTexts.append(pBox->text());
            QAbstractButton* pNo = pBox->button(QMessageBox::No);
            (pNo ? pNo : pBox->button(QMessageBox::Ok))->click();
        }
    });
    closer.start();

    // The job ends while the first box is up; its outcome boxes follow that box.
    Convert();
    ShowMessageBox("A message of the host", "Log Viewer");
    QTRY_COMPARE_WITH_TIMEOUT(closedTexts.size(), 3, kConversionTimeoutMs);
    SetMessageBoxPresenter(pRecorder);
    QCOMPARE(closedTexts, QStringList({QStringLiteral("A message of the host"),
                                       QStringLiteral("Conversion ended successfully"),
                                       QString::fromLatin1(kOpenQuestion)}));
    ExpectIdle();
    QVERIFY(m_pShell->Opened().empty());
}

void CConversionTest::ProgressCoversReadingThenWritingAndRefreshEmptiesIt() {
    // The CSV goes into a pipe that the test reads only later: once the pipe and the file's
    // buffer are full, the job waits in the middle of writing its body (megabytes of rows).
    const std::string strLog = m_pTest->AppFolder().File("cells.qlg");
    WriteServingCellLog(strLog, 300000);
    const std::string strPipe = m_pTest->AppFolder().File("output.csv");
    QCOMPARE(::mkfifo(strPipe.c_str(), 0600), 0);
    CPipeReader pipe(strPipe);
    QVERIFY(pipe.IsOpen());
    OpenSummary(strLog);
    CExportWindowDriver& driver = m_pTest->Driver();
    driver.Window()->GetJob().SetOutputPath(strPipe);
    auto* pBar = driver.Control<QProgressBar>(22008, "progressConversion");
    Convert();

    // The second phase is told in the status; the bar is past reading but not full.
    QTRY_COMPARE_WITH_TIMEOUT(driver.SummaryLabel("label22033"),
                              QString::fromLatin1(kSummaryWritingText), kConversionTimeoutMs);
    QTest::qWait(3 * CConversionProgress::kProgressIntervalMs);
    QCOMPARE(driver.Control<QPushButton>(22008, "button22032")->text(), QStringLiteral("Break"));
    QVERIFY2(pBar->value() >= CConversionProgress::kReadingRange &&
                 pBar->value() < CConversionProgress::kProgressRange,
             qPrintable(QString::number(pBar->value())));

    // Reading the pipe lets the job end; only then is the bar full.
    bool bFullTooEarly = false;
    QVERIFY(pipe.ReadToEnd([&] {
        bFullTooEarly = bFullTooEarly || pBar->value() == CConversionProgress::kProgressRange;
    }));
    QVERIFY(!bFullTooEarly);
    WaitForOutcome();
    QCOMPARE(driver.SummaryLabel("label22033"), QStringLiteral("Conversion completed"));
    QCOMPARE(pBar->value(), CConversionProgress::kProgressRange);
    QVERIFY(pipe.Data().size() > (2 << 20));
    QVERIFY(pipe.Data().endsWith("\"299999\",\"119\"\r\n"));

    // Back and Next refill the page: the bar is empty again.
    driver.Click(22008, "button22009");
    driver.Click(22005, "button22007");
    QCOMPARE(driver.CurrentPage(), 2);
    QCOMPARE(pBar->value(), 0);
    QCOMPARE(driver.SummaryLabel("label22033"), QString());
}

QTEST_MAIN(CConversionTest)
#include "ConversionTest.moc"
