// The log viewer's main window, the host of the export module: it opens a log (File >
// Open, or a log named on the command line), lists its records, and offers "Export Data",
// which opens the module's export window for the log on show. One export window at a time:
// the viewer keeps its reference in CViewer::m_pExportWindow, which the window clears when
// it goes. "Plot Parameters" opens the plot window on the log on show; "Plot Last Export",
// enabled while the export window shows the outcome of a conversion, opens it on that
// conversion's choice and plots it.
#pragma once

#include <QMainWindow>
#include <QString>

#include "host/Viewer.h"

class CLogTableModel;
class CPlotWindow;
class QAction;
class QLabel;
class QTableView;

class CViewerWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit CViewerWindow(QWidget* pParent = nullptr);
    ~CViewerWindow() override;

    // Opens the log and shows it. On failure shows why and keeps the log on show.
    bool OpenLog(const QString& path);
    // "Export Data": the export window for the log on show, or the one already open.
    void OnExportData();

    CViewer& GetViewer() { return m_viewer; }
    CLogTableModel* GetTableModel() const { return m_pModel; }
    QTableView* GetTableView() const { return m_pTable; }
    QAction* GetExportAction() const { return m_pExportAction; }
    QAction* GetPlotAction() const { return m_pPlotAction; }
    QAction* GetPlotExportAction() const { return m_pPlotExportAction; }
    // "Plot Parameters"; "Plot Last Export"; the plot window (null before the first).
    void OnPlotParameters();
    void OnPlotLastExport();
    CPlotWindow* GetPlotWindow() const { return m_pPlotWindow; }
    // Enables the menu's entries that depend on the export window (done as the menu opens).
    void UpdateToolsMenu();

  protected:
    void closeEvent(QCloseEvent* pEvent) override;

  private:
    void OnOpen();
    void OnIndexProgress(bool bFinished);
    void CloseExportWindow();
    CPlotWindow* ShowPlotWindow();

    CViewer m_viewer;
    CLogTableModel* m_pModel = nullptr;
    QTableView* m_pTable = nullptr;
    QAction* m_pExportAction = nullptr;
    QAction* m_pPlotAction = nullptr;
    QAction* m_pPlotExportAction = nullptr;
    CPlotWindow* m_pPlotWindow = nullptr;
    QLabel* m_pStatus = nullptr;
};
