// libOstrell.so exports the export window's constructor and Close and nothing else, and
// those two are all a host needs: this test program links the module alone (no static copy
// of the window), creates the window through the constructor and ends it through Close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <set>

#include "host/Viewer.h"
#include "plugin/Ostrell1.h"
#include "tests/plugin/DynamicSymbols.h"

namespace {

TEST(ModuleExports, OnlyTheConstructorAndCloseAreExported) {
    std::set<std::string> exported;
    for (const std::string& strName : ReadDefinedDynamicSymbols(OSTRELL_MODULE_PATH)) {
        exported.insert(Demangle(strName));
    }
    // The constructor is there in its complete and base forms, which demangle alike.
    EXPECT_EQ(exported,
              (std::set<std::string>{"COstrell::COstrell(CViewer*)", "COstrell::Close()"}));
}

TEST(ModuleExports, AHostCreatesAndClosesTheWindowThroughThem) {
    // The module's own application folder setting comes from the environment.
    ::setenv("OSTRELL_HOME", OSTRELL_APP_DIR, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int s_nArgs = 1;
    static char s_name[] = "module_exports_tests";
    static char* s_args[] = {s_name, nullptr};
    QApplication application(s_nArgs, s_args);

    CViewer viewer;
    viewer.GetCurrentLog().SetPath(std::string(OSTRELL_APP_DIR) + "/demo.qlg");
    auto* pWindow = new COstrell(&viewer);
    viewer.m_pExportWindow = pWindow;
    QPointer<QWidget> pWidget(static_cast<QWidget*>(pWindow));
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](const QWidget* p) {
        return p == pWidget && p->isVisible() &&
               p->windowTitle() == QStringLiteral("Convert Data - Step 1 of 2");
    }));

    pWindow->Close();
    EXPECT_EQ(viewer.m_pExportWindow, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pWidget.isNull(); }, 5000));
}

}  // namespace
