// The common set-up of the window tests: a message-box recorder, an application folder of
// the test's own, a host viewer, and an export window created for it and shown.
#pragma once

#include <memory>
#include <string>

#include "host/Viewer.h"
#include "tests/gui/support/ExportWindowDriver.h"
#include "tests/gui/support/GuiAppFolder.h"
#include "tests/support/RecordingMessageBox.h"

class CGuiTestWindow {
  public:
    CGuiTestWindow();
    // With this catalogue file in the application folder instead of the sample one.
    explicit CGuiTestWindow(const std::string& strCatalogue);
    ~CGuiTestWindow();
    CGuiTestWindow(const CGuiTestWindow&) = delete;
    CGuiTestWindow& operator=(const CGuiTestWindow&) = delete;

    // Creates the export window for the viewer (as the viewer's "Export Data" does) and
    // waits until it is on show and active.
    COstrell* CreateWindow();

    CRecordingMessageBox& Messages() { return m_messages; }
    CGuiAppFolder& AppFolder() { return m_appFolder; }
    CViewer& Viewer() { return m_viewer; }
    CExportWindowDriver& Driver() { return m_driver; }
    // The texts of the message boxes shown so far.
    QStringList MessageTexts() const;

  private:
    CRecordingMessageBox m_messages;
    CGuiAppFolder m_appFolder;
    CViewer m_viewer;
    CExportWindowDriver m_driver{nullptr};
};
