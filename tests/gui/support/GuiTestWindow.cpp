/*
 * Creates an export window for its own viewer, registers it there and hands it to the driver; the
 * destructor closes whichever window the viewer still holds.
 */
#include "tests/gui/support/GuiTestWindow.h"

#include <QTest>

CGuiTestWindow::CGuiTestWindow() = default;

CGuiTestWindow::CGuiTestWindow(const std::string& strCatalogue) : m_appFolder(strCatalogue) {}

CGuiTestWindow::~CGuiTestWindow() {
    if (m_viewer.m_pExportWindow) {
        static_cast<COstrell*>(m_viewer.m_pExportWindow)->Close();
    }
    // Lets the closed window go before the application folder does.
    QTest::qWait(0);
}

COstrell* CGuiTestWindow::CreateWindow() {
    auto* pWindow = new COstrell(&m_viewer);
    // The destructor finds the window through this pointer.
    m_viewer.m_pExportWindow = pWindow;
    m_driver = CExportWindowDriver(pWindow);
    if (pWindow->IsCreated()) {
        // The result of the wait is dropped, so a window that never becomes active does not fail
        // here.
        pWindow->activateWindow();
        (void)QTest::qWaitForWindowActive(pWindow);
    }
    return pWindow;
}

QStringList CGuiTestWindow::MessageTexts() const {
    QStringList texts;
    for (const std::string& strText : m_messages.ShownTexts()) {
        texts.append(QString::fromStdString(strText));
    }
    return texts;
}
