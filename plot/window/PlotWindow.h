// "Plot Parameters": the user checks parameters in the catalogue tree (the wizard's own tree
// model), picks the x axis (a reference of the reference page: the message index, a UE
// clock in seconds, the SFN) and optionally a start and an end point as the reference
// page's limit fields take them, and presses "Plot". The series are computed by a
// conversion job of the host's current log on its worker thread, with progress and "Stop";
// then the chart shows one line per column, zooms and pans, tells the values under the
// cursor, and "Export..." writes it to a PNG or SVG file.
//
// The choice is made in a CWizardModel of the window's own, through the same calls the
// wizard's pages make, and checked and assembled into the job by the model.
#pragma once

#include <QWidget>
#include <memory>

#include "wizard/model/WizardModel.h"

class CConversionJob;
class CParamTreeView;
class CPlotChart;
class CPlotChartView;
class CPlotRun;
class CViewer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class CPlotWindow : public QWidget {
    Q_OBJECT

  public:
    // pViewer: the host's viewer, whose current log is plotted.
    explicit CPlotWindow(CViewer* pViewer, QWidget* pParent = nullptr);
    ~CPlotWindow() override;

    // Whether the catalogue gave parameters (otherwise the window shows nothing to check
    // and its message has been shown).
    bool IsCreated() const { return m_bCreated; }

    // Takes the choice of a conversion job (its parameters, reference and limits), as after
    // a conversion in the export window. Each limit is shown as the field's text that the
    // job assembly turns into the job's very value (a time text truncates, so this is not
    // always the first text of the value); a limit that no such text gives is left off.
    void ApplyJobChoice(const CConversionJob& job);

    // "Plot": checks the choice and starts the computation; false when it did not start.
    bool StartPlot();
    // "Stop": the series read so far are shown.
    void StopPlot();
    bool IsRunning() const;
    // "Export...": writes the chart at its size on screen; false with a message shown.
    bool ExportTo(const QString& path);

    CWizardModel& GetWizard() { return m_wizard; }
    CParamTreeView* GetTreeView() const { return m_pTree; }
    QComboBox* GetAxisBox() const { return m_pAxis; }
    QCheckBox* GetStartBox() const { return m_pStartBox; }
    QLineEdit* GetStartEdit() const { return m_pStartEdit; }
    QCheckBox* GetEndBox() const { return m_pEndBox; }
    QLineEdit* GetEndEdit() const { return m_pEndEdit; }
    QPushButton* GetPlotButton() const { return m_pPlotButton; }
    QPushButton* GetStopButton() const { return m_pStopButton; }
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    QLabel* GetStatusLabel() const { return m_pStatus; }
    CPlotChart* GetChart() const { return m_pChart; }
    CPlotChartView* GetChartView() const { return m_pChartView; }

    // The x axis choices, in the list's order.
    static QStringList GetAxisNames();

  signals:
    // A computation ended (a ConversionResult) and its series are on show.
    void plotFinished(int nResult);

  private:
    void BuildControls();
    void OnAxisChanged(int nIndex);
    bool ApplyLimits();
    void OnExport();
    void OnFinished(int nResult);
    void OnProgressTimer();
    void SetRunning(bool bRunning);

    CViewer* m_pViewer;
    CWizardModel m_wizard;
    bool m_bCreated = false;
    std::unique_ptr<CPlotRun> m_pRun;

    CParamTreeView* m_pTree = nullptr;
    QComboBox* m_pAxis = nullptr;
    QCheckBox* m_pStartBox = nullptr;
    QLineEdit* m_pStartEdit = nullptr;
    QCheckBox* m_pEndBox = nullptr;
    QLineEdit* m_pEndEdit = nullptr;
    QPushButton* m_pPlotButton = nullptr;
    QPushButton* m_pStopButton = nullptr;
    QPushButton* m_pExportButton = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pCursor = nullptr;
    CPlotChart* m_pChart = nullptr;
    CPlotChartView* m_pChartView = nullptr;
    QTimer* m_pProgressTimer = nullptr;
};
