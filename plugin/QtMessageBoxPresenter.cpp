/*
 * Shows a request as a QMessageBox and maps the result back to the platform's answer. Present
 * checks its thread first: without an application, or on another thread, PresentOffThread answers
 * at once and no box appears. Otherwise the box runs its own event loop while a shared counter is
 * raised, which IsPresenting reads.
 */
#include "plugin/QtMessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <cstdio>

#include "plugin/QtOwnerWidget.h"

namespace {

// A count rather than a flag: the event loop of one box can open a second, and closing the inner
// one must not report that none is up. It is atomic so that IsPresenting can be read from other
// threads too.
std::atomic<int> g_nPresenting{0};

QMessageBox::Icon ToQtIcon(MessageBoxIcon nIcon) {
    switch (nIcon) {
        case MSGBOX_ICON_WARNING:
            return QMessageBox::Warning;
        case MSGBOX_ICON_ERROR:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box can only be shown on the application's thread; from any other thread the message
// goes to stderr and gets the answer of a closed box.
MessageBoxAnswer PresentOffThread(const CMessageBoxRequest& request) {
    std::fprintf(stderr, "%s%s%s\n", request.m_strCaption.c_str(),
                 request.m_strCaption.empty() ? "" : ": ", request.m_strText.c_str());
    return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
}

}  // namespace

MessageBoxAnswer CQtMessageBoxPresenter::Present(const CMessageBoxRequest& request) {
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        return PresentOffThread(request);
    }
    const QString caption = request.m_strCaption.empty()
                                ? QGuiApplication::applicationDisplayName()
                                : QString::fromLocal8Bit(request.m_strCaption.c_str());
    const QMessageBox::StandardButtons buttons = request.m_nButtons == MSGBOX_BUTTONS_YESNO
                                                     ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok;
    QMessageBox box(ToQtIcon(request.m_nIcon), caption,
                    QString::fromLocal8Bit(request.m_strText.c_str()), buttons,
                    FindOwnerWidget(request.m_pOwner));
    box.setWindowModality(Qt::ApplicationModal);
    // Yes is what Enter chooses, while a result other than Yes counts as No below.
    if (request.m_nButtons == MSGBOX_BUTTONS_YESNO) {
        box.setDefaultButton(QMessageBox::Yes);
    }
    ++g_nPresenting;
    const int nResult = box.exec();
    --g_nPresenting;
    switch (nResult) {
        case QMessageBox::Yes:
            return MSGBOX_ANSWER_YES;
        case QMessageBox::No:
            return MSGBOX_ANSWER_NO;
        default:
            // An OK box ends here whether its button was pressed or it was closed.
            return request.m_nButtons == MSGBOX_BUTTONS_YESNO ? MSGBOX_ANSWER_NO : MSGBOX_ANSWER_OK;
    }
}

bool CQtMessageBoxPresenter::IsPresenting() {
    return g_nPresenting.load() > 0;
}
