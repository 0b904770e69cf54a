// ostrell-viewer: a viewer of UE logs that hosts the export module.
//   ostrell-viewer [--app-dir <folder>] [log]
#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>
#include <string>

#include "components/AppFolder.h"
#include "plugin/QtPresenters.h"
#include "tools/viewer/ViewerWindow.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Only the name: a display name would be appended to every window title on X11, and
    // the export window's title must be exactly its caption. It is also the default caption
    // of message boxes.
    QApplication::setApplicationName(QStringLiteral("Log Viewer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the records of a UE log and converts it with Tools > Export Data."));
    parser.addHelpOption();
    const QCommandLineOption appDirOption(
        QStringLiteral("app-dir"),
        QStringLiteral("Application folder (default: OSTRELL_HOME, else the folder of this "
                       "program)"),
        QStringLiteral("folder"));
    parser.addOption(appDirOption);
    parser.addPositionalArgument(QStringLiteral("log"), QStringLiteral("The log to open."));
    parser.process(application);
    if (parser.isSet(appDirOption)) {
        const std::string strFolder = parser.value(appDirOption).toLocal8Bit().toStdString();
        SetAppFolder(strFolder);
        // The export module keeps its own copy of the application folder's setting and
        // reads it from the environment.
        ::setenv("OSTRELL_HOME", strFolder.c_str(), 1);
    }

    InstallQtPresenters();
    CViewerWindow window;
    window.show();
    const QStringList logs = parser.positionalArguments();
    if (!logs.isEmpty()) {
        window.OpenLog(logs.constFirst());
    }
    return application.exec();
}
