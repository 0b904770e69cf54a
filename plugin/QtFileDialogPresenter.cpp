/*
 * Turns a file dialog request into a modal QFileDialog and its outcome into an answer with a flag
 * and a path. Present sets the dialog up from the request, leaves the filter to ToNameFilters,
 * runs the dialog and reads the selection back. Texts are converted from the local 8-bit encoding
 * on the way in and back to it on the way out.
 */
#include "plugin/QtFileDialogPresenter.h"

#include <QFileDialog>

#include "plugin/QtOwnerWidget.h"

QStringList CQtFileDialogPresenter::ToNameFilters(const std::string& strFilter) {
    QStringList filters;
    for (const auto& [strDescription, strPatterns] : SplitFileDialogFilter(strFilter)) {
        const QString description = QString::fromLocal8Bit(strDescription.c_str());
        QString patterns = QString::fromLocal8Bit(strPatterns.c_str());
        // Qt separates the patterns of one filter by spaces: "Logs" with "*.a;*.b" becomes "Logs
        // (*.a *.b)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that names its patterns in parentheses is taken as it stands.
        filters.append(description.contains(QLatin1Char('('))
                           ? description
                           : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

CFileDialogAnswer CQtFileDialogPresenter::Present(const CFileDialogRequest& request) {
    const bool bSave = request.m_nKind == FILE_DIALOG_SAVE;
    QFileDialog dialog(FindOwnerWidget(request.m_pOwner),
                       QString::fromLocal8Bit(request.m_strTitle.c_str()),
                       QString::fromLocal8Bit(request.m_strInitialFolder.c_str()));
    dialog.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(ToNameFilters(request.m_strFilter));
    if (!request.m_strDefaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromLocal8Bit(request.m_strDefaultExtension.c_str()));
    }
    if (!request.m_strFileName.empty()) {
        dialog.selectFile(QString::fromLocal8Bit(request.m_strFileName.c_str()));
    }
    // The option is the reverse of the flag: without the flag in the request, the question is
    // switched off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     (request.m_nFlags & FILE_DIALOG_OVERWRITE_PROMPT) == 0);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The byte array is kept in a variable so that its data is still there while the string copies
    // it.
    const QByteArray path = dialog.selectedFiles().constFirst().toLocal8Bit();
    return {true, std::string(path.constData(), static_cast<std::size_t>(path.size()))};
}
