/*
 * Opens an existing file through the desktop; folder and name are joined as they stand, so the
 * folder must bring its own trailing separator.
 */
#include "plugin/QtShellOpenPresenter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool CQtShellOpenPresenter::Open(const std::string& strFolder, const std::string& strFileName) {
    const QString path = QString::fromLocal8Bit((strFolder + strFileName).c_str());
    const QFileInfo file(path);
    if (strFileName.empty() || !file.isFile()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
