// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole: the main window starts, a login through the dialog opens the
// schema browser on the new connection, and the browser lists the schema's objects.
#include "ProgramFixture.h"

#include "browser/Form1.h"
#include "core/ConnTable.h"
#include "core/WindowBar.h"
#include "platform/CodeEditor.h"
#include "shell/startMDIForm.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "sqleditor/frmSql.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/ScreenFiles.h"
#include "widgets/ListView.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using apptest::Program;

// Both tests script the server's replies with serveScott() first, because startAndLogIn() already
// queries it, and then inspect the widgets under the main window. The first checks the state right
// after login, in the browser and in the connection and window tables of Module1, and saves a
// picture of the window. The second opens a SQL window from the toolbar, runs a statement and
// measures the child windows after three menu arrangements. Since windows open and queries finish
// through the event loop, it waits for a condition and drains pending events before it measures.
TEST_F(Program, LoginThroughTheDialogOpensTheSchemaBrowserListingTheSchemasTables)
{
    serveScott();
    startAndLogIn(QSize(1400, 900));
    Form1* browserWindow = form->findChild<Form1*>();
    ASSERT_NE(browserWindow, nullptr);

    EXPECT_EQ(Module1::connCount, 1);
    ASSERT_TRUE(Module1::connTable[1].conn);
    EXPECT_TRUE(Module1::connTable[1].conn->inTransaction());
    EXPECT_EQ(browserWindow->windowTitle(), QStringLiteral("SCOTT@ORCL - Browser"));
    EXPECT_EQ(browserWindow->schemaText(), QStringLiteral("SCOTT"));
    const widgets::ListView* tables = browserWindow->objectListView(browser::ObjectType::Table);
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->topLevelItemCount(), 4);
    EXPECT_EQ(tables->topLevelItem(2)->text(0), QStringLiteral("EMP"));
    EXPECT_EQ(Module1::windowBarCount, 1);
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('\n')).toStdString();

    const QString path = test::screenFile(QStringLiteral("tavik-after-login.png"));
    ASSERT_TRUE(form->grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
    std::printf("Main window after login: %s\n", qPrintable(path));
}

// The Window menu at a laptop's screen size with the browser and a SQL window that has run a
// statement: no arrangement grows the main window, and each child window lies inside the area
// at no less than its own minimum.
TEST_F(Program, WindowMenuArrangementsKeepEveryWindowOnTheScreen)
{
    serveScott();
    // The text must equal what is typed into the editor further down, otherwise the statement
    // finds no reply.
    server.on(QStringLiteral("select empno, ename from emp"))
        .columns({QStringLiteral("EMPNO"), QStringLiteral("ENAME")})
        .rows({{7369, QStringLiteral("SMITH")}, {7499, QStringLiteral("ALLEN")}});
    // Has to come before the toolbar click, which can open a SQL window only once that window is
    // registered.
    registerSqlEditor(windows, Module1::dialogRegistry());
    startAndLogIn(QSize(1280, 900));
    const QRect screen = form->screen()->availableGeometry();
    ASSERT_GE(screen.width(), 1280) << "the test runs on a 1280 x 900 screen (screen-1280x900.json)";
    // Taken before the SQL window opens, so growth caused by opening it or by an arrangement shows
    // up in the comparison below.
    const QSize mainSize = form->size();

    auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    QAction* openSql = nullptr;
    // The button is found by its tooltip, so a changed tooltip text ends the test at the assertion
    // after the loop.
    for (QAction* action : toolbar->actions())
        if (action->toolTip() == QStringLiteral("Open SQL window"))
            openSql = action;
    ASSERT_NE(openSql, nullptr);
    QTest::mouseClick(toolbar->widgetForAction(openSql), Qt::LeftButton);
    frmSql* sql = nullptr;
    // The condition also stores the window it finds, so sql is set once the wait succeeds.
    ASSERT_TRUE(test::waitFor([&] { return (sql = form->findChild<frmSql*>()) != nullptr; }));
    auto* editor = sql->findChild<platform::CodeEditor*>(QStringLiteral("txtSql"));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("select empno, ename from emp"));
    test::clickToolButton(*sql->findChild<QToolBar*>(QStringLiteral("tbrSqlW")), 1);
    ASSERT_TRUE(test::waitFor([&] { return !sql->isBusy(); }));
    test::drainEvents();
    auto* area = form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    // The browser from the login and the SQL window just opened.
    ASSERT_EQ(area->subWindowList().size(), 2);

    QMenuBar* bar = form->menuBar();
    QMenu* windowMenu = bar->findChild<QMenu*>(QStringLiteral("window"));
    ASSERT_NE(windowMenu, nullptr);
    for (const char* item : {"mnuWindowTileVertical", "mnuWindowTileHorizontal", "mnuWindowCascade"}) {
        // Adds the menu item's name to a failure message, as the same checks run for three
        // arrangements.
        SCOPED_TRACE(item);
        test::clickMenuItem(*bar, "window", item);
        // The menu must be closed and its events handled first, or the geometry could be read
        // before the arrangement has settled.
        ASSERT_TRUE(test::waitFor([&] { return !windowMenu->isVisible(); }));
        test::drainEvents();

        EXPECT_EQ(form->size(), mainSize);
        EXPECT_TRUE(screen.contains(form->frameGeometry()));
        // Subwindows are children of the area's viewport, so their geometry and this rectangle
        // share the same coordinates.
        const QRect inside = area->viewport()->rect();
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const std::string name = sub->widget()->objectName().toStdString();
            EXPECT_TRUE(inside.contains(sub->geometry())) << name;
            // Guards against an arrangement that fits both windows in by squeezing one below its
            // minimum size.
            EXPECT_GE(sub->width(), sub->minimumSizeHint().width()) << name;
            EXPECT_GE(sub->height(), sub->minimumSizeHint().height()) << name;
        }
        // Overlap is ruled out for the vertical tiling alone; cascaded windows overlap by design.
        if (QLatin1String(item) == QLatin1String("mnuWindowTileVertical")) {
            const QList<QMdiSubWindow*> subs = area->subWindowList();
            EXPECT_FALSE(subs.at(0)->geometry().intersects(subs.at(1)->geometry())) << "side by side";
        }
    }
}

} // namespace
