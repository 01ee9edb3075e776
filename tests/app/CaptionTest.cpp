// SPDX-License-Identifier: GPL-3.0-or-later
// What the SQL and PL/SQL editors show of their text in the main window: the caption, the
// window-bar button's tooltip and the Window menu's entry, after statements typed key by key.
#include "ProgramFixture.h"

#include "platform/CodeEditor.h"
#include "plsql/PlsqlCodeWindow.h"
#include "plsql/RegisterPlsql.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "sqleditor/frmSql.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/TypedCaptions.h"
#include "support/TypedSecrets.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class Captions : public apptest::Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        serveScott();
        registerSqlEditor(windows, Module1::dialogRegistry());
        registerPlsqlWindows(windows);
        startAndLogIn(QSize(1280, 900));
    }

    // Opens a window with a button of the main toolbar; the window it opens.
    template <class Window>
    Window* openByToolbar(int button)
    {
        auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QTest::mouseClick(toolbar->widgetForAction(form->toolbarButton(button)), Qt::LeftButton);
        Window* opened = nullptr;
        EXPECT_TRUE(test::waitFor([&] { return (opened = form->findChild<Window*>()) != nullptr; }));
        test::drainEvents();
        return opened;
    }

    // Puts the keyboard into the editor of the window in front.
    void focus(platform::CodeEditor& editor) const
    {
        QApplication::setActiveWindow(form.get());
        editor.setFocus();
        test::drainEvents();
        ASSERT_EQ(QApplication::focusWidget(), &editor);
    }

    QString barTooltipOf(const QWidget* window) const
    {
        const QList<QAction*> buttons = form->findChild<QToolBar*>(QStringLiteral("tbrwin"))->actions();
        for (int i = 1; i <= Module1::windowBarCount; ++i)
            if (Module1::windowBarHandles[std::size_t(i)] == window)
                return buttons[i - 1]->toolTip();
        return {};
    }

    // The entries of the open windows in the Window menu, as a person sees them on opening it.
    QStringList windowMenuEntries() const
    {
        QMenuBar* bar = form->menuBar();
        auto* menu = bar->findChild<QMenu*>(QStringLiteral("window"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(test::waitFor([menu] { return menu->isVisible(); }));
        QStringList entries;
        for (const QAction* action : menu->actions())
            if (action->property("childWindowEntry").toBool())
                entries << action->text();
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(test::waitFor([menu] { return !menu->isVisible(); }));
        test::drainEvents();
        return entries;
    }
};

// Run with either button, a statement's first 30 characters show with its passwords masked, on
// the window-bar button too.
TEST_F(Captions, TheSqlWindowShowsTheStatementsStartWithoutItsPasswords)
{
    auto* sql = openByToolbar<frmSql>(10);
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(barTooltipOf(sql), QStringLiteral("SCOTT@ORCL - SQL Editor"));
    auto* editor = sql->findChild<platform::CodeEditor*>(QStringLiteral("txtSql"));
    auto* toolbar = sql->findChild<QToolBar*>(QStringLiteral("tbrSqlW"));
    for (const int button : {1, 2}) {
        for (const test::TypedCaption& typed : test::typedCaptions()) {
            SCOPED_TRACE(testing::Message() << typed.name << " run by button " << button);
            focus(*editor);
            test::typeOverTheEditor(typed.typed);
            ASSERT_EQ(editor->text(), typed.typed.join(u'\n'));
            test::fromEventLoop([toolbar, button] { test::clickToolButton(*toolbar, button); });
            ASSERT_TRUE(test::waitFor([sql] { return !sql->isBusy(); }));
            test::drainEvents();
            const QString caption = QStringLiteral("SCOTT@ORCL - SQL Editor: ") + typed.excerpt;
            EXPECT_EQ(sql->windowTitle(), caption);
            EXPECT_EQ(barTooltipOf(sql), caption);
            EXPECT_TRUE(windowMenuEntries().contains(caption));
        }
    }
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('\n')).toStdString();
}

// A unit's compile shows 70 characters from its tenth with its passwords masked, on the
// window-bar button too.
TEST_F(Captions, ThePlsqlEditorShowsTheUnitsStartWithoutItsPasswords)
{
    auto* plsql = openByToolbar<plsql::PlsqlCodeWindow>(11);
    ASSERT_NE(plsql, nullptr);
    focus(*plsql->codeEditor());
    test::typeLines({QStringLiteral("alter user x identified by T9 account unlock")});
    auto* toolbar = plsql->findChild<QToolBar*>(QStringLiteral("tbrProcW"));
    test::fromEventLoop([toolbar] { test::clickToolButton(*toolbar, 1); });
    ASSERT_TRUE(test::waitFor([plsql] { return !plsql->isCompiling(); }));
    test::drainEvents();
    const QString caption = QStringLiteral("SCOTT@ORCL - PL/SQL Editor: r x identified by ******** account unlock...");
    EXPECT_EQ(plsql->windowTitle(), caption);
    EXPECT_EQ(barTooltipOf(plsql), caption);
    EXPECT_TRUE(windowMenuEntries().contains(caption));
}

} // namespace
