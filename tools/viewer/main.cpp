// ostrell-viewer: a viewer of UE logs that hosts the export module.
//   ostrell-viewer [--app-dir <folder>] [log]
// The command line is read before the window framework starts, so that --help, --version
// and usage errors work without a display.
#include <QApplication>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <string>

#include "components/AppFolder.h"
#include "platform/FileSizeSignal.h"
#include "plugin/QtPresenters.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/viewer/ViewerWindow.h"

int main(int argc, char** argv) {
    CLI::App app{"Shows the records of a UE log and converts it with Tools > Export Data.",
                 "ostrell-viewer"};
    app.footer(
        "The window framework's own settings come from the environment, e.g. "
        "QT_QPA_PLATFORM=offscreen.");
    std::string strAppFolder;
    std::string strLog;
    app.add_option("--app-dir", strAppFolder,
                   "Application folder (default: $OSTRELL_HOME, else the folder of this "
                   "program, else <prefix>/share/ostrell of an installed one)");
    app.add_option("LOG", strLog, "The log to open");
    AddVersionOption(app);
    if (int nStatus = ParseToolCommandLine(app, argc, argv); nStatus >= 0) {
        return nStatus;
    }

    IgnoreFileSizeSignal();
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);
    // Only the name: a display name would be appended to every window title on X11, and
    // the export window's title must be exactly its caption. It is also the default caption
    // of message boxes.
    QApplication::setApplicationName(QStringLiteral("Log Viewer"));
    if (!strAppFolder.empty()) {
        SetAppFolder(strAppFolder);
        // The export module keeps its own copy of the application folder's setting and
        // reads it from the environment.
        ::setenv("OSTRELL_HOME", strAppFolder.c_str(), 1);
    }

    InstallQtPresenters();
    CViewerWindow window;
    window.show();
    if (!strLog.empty()) {
        window.OpenLog(QString::fromLocal8Bit(strLog.c_str()));
    }
    return application.exec();
}
