// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlEditorFixture.h"

#include "core/MainWindowServices.h"
#include "support/FakeServer.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// A main window that only records the menus it was asked to pop up.
class MenuRecorder : public MainWindowServices {
public:
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override {}
    // The position is dropped, so a test can check which menu was asked for but not where.
    void popupObjectMenu(const QString& menuName, const QPoint&) override { menus.append(menuName); }

    QStringList menus;
};

// Opens a window with a recording main window behind it and drives the editor by real key and
// mouse events, since several results depend on the last key and not on the text alone.
class EditorOps : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        // Seven rows are more than the first fetch of three brings, which leaves some for Ctrl+K
        // to get.
        server.on(QStringLiteral("select * from big"))
            .columns({QStringLiteral("N")})
            .rows({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
        Module1::setMainWindow(&mainWindow);
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
    }

    void TearDown() override
    {
        // The base class goes first, while the main window is still registered. The pointer is
        // cleared afterwards because it refers to a member that dies with the fixture.
        SqlWindowTest::TearDown();
        Module1::setMainWindow(nullptr);
    }

    // Sends key events instead of setting the text, so the window also learns which key came last.
    void typeInto(const QString& keys)
    {
        editor()->setFocus();
        QTest::keyClicks(editor(), keys);
    }

    test::FakeServer server;
    db::ConnectionPtr conn;
    MenuRecorder mainWindow;
};

TEST_F(EditorOps, TheLastKeyTypedDecidesTheWordAtTheCaret)
{
    typeInto(QStringLiteral("select ename"));
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("ename"));
    // The caret now stands behind the blank, yet the word in front of it is still found because
    // the blank was just typed.
    typeInto(QStringLiteral(" "));
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("ename"));
    typeInto(QStringLiteral("from scott.emp"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("scott.emp"));
    // The statement gives scott.emp no alias, so "e" resolves to nothing.
    EXPECT_EQ(window->getObjectName(QStringLiteral("e")), QString());
    // After an arrow key the scan starts at the caret.
    QTest::keyClick(editor(), Qt::Key_Up);
    editor()->setCaretPosition(6);
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("select"));
    EXPECT_EQ(window->GetCurrentWord3(), QStringLiteral("select"));
    EXPECT_EQ(window->getCurrentChar(), QStringLiteral("t"));
    // Offset 7 is behind the blank, as after typing one above, but the last key was an arrow:
    // there is no step back, and the word that follows is taken.
    editor()->setCaretPosition(7);
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("ename"));
}

TEST_F(EditorOps, TheStatusBarFollowsTheCaret)
{
    editor()->setText(QStringLiteral("select 1\nfrom dual"));
    editor()->setCaretPosition(13);
    EXPECT_TRUE(test::waitFor([this] { return panel(1) == QStringLiteral("Line: 2  Col: 5"); }))
        << panel(1).toStdString();
}

TEST_F(EditorOps, ARightClickOffersTheMainWindowsSqlMenu)
{
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 10));
    // Sent to the viewport, the child widget that receives mouse input in a scroll area. sendEvent
    // returns after delivery, so the menu list can be checked at once.
    QCoreApplication::sendEvent(editor()->viewport(), &click);
    EXPECT_EQ(mainWindow.menus, QStringList{QStringLiteral("sqlwin")});
}

TEST_F(EditorOps, TabStaysInTheEditor)
{
    editor()->setText(QString());
    typeInto(QStringLiteral("a"));
    QTest::keyClick(editor(), Qt::Key_Tab);
    // Had Tab moved the focus on, the editor would not have seen it.
    EXPECT_EQ(editor()->text(), QStringLiteral("a\t"));
}

TEST_F(EditorOps, ControlKFetchesAllRowsFromTheEditor)
{
    run(QStringLiteral("select * from big"));
    ASSERT_EQ(gridRows(), 3);
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_K, Qt::ControlModifier);
    // Rows are counted only once the window is idle, as the fetch may outlast the key event.
    waitIdle();
    EXPECT_EQ(gridRows(), 7);
    // The shortcut must neither type into the statement nor delete from it.
    EXPECT_EQ(editor()->text(), QStringLiteral("select * from big"));
}

} // namespace
