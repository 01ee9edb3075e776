// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlEditorFixture.h"

#include "plsql/frmProcedureBC.h"
#include "support/ServerWaitProbe.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <chrono>
#include <functional>
#include <optional>

namespace {

// Drives one frmProcedureBC window against a scripted server and checks what compiling, the
// toolbar and the indent command do to it. SetUp binds the window to the base fixture's connection
// and scripts the dictionary answers; a test then puts a text in the editor, acts, and reads the
// panels, the shown messages and the server's recorded events. Those events pile up, so a test
// clears them before the step it wants to judge.
class SingleEditorTest : public plsqltest::PlsqlWindowTest {
protected:
    void SetUp() override
    {
        PlsqlWindowTest::SetUp();
        window = bind(new frmProcedureBC, conn);
        server.onRegex(QStringLiteral("all_source"))
            .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("TYP")})
            .row({QStringLiteral("hire"), 2, QStringLiteral("PROCEDURE")});
        server.onRegex(QStringLiteral("from sys\\.all_objects")).columns({QStringLiteral("STATUS")}).row({"VALID"});
    }
    void TearDown() override
    {
        // A test may have deleted the window already; data() is then null and the delete does
        // nothing. Events are settled before the base fixture goes down.
        delete window.data();
        test::settle();
        PlsqlWindowTest::TearDown();
    }

    platform::CodeEditor* editor() const { return window->findChild<platform::CodeEditor*>(QStringLiteral("txtSql")); }
    widgets::ListView* units() const { return window->findChild<widgets::ListView*>(QStringLiteral("lvProc")); }
    // The toolbar button with this tooltip, as a person clicks it.
    QWidget* button(const char* tip) const
    {
        auto* toolbar = window->findChild<QToolBar*>();
        for (QAction* action : toolbar->actions())
            if (action->toolTip() == QLatin1String(tip))
                return toolbar->widgetForAction(action);
        return nullptr;
    }

    // Turns null by itself once the window is destroyed, which lets the waits test it before
    // calling into it.
    QPointer<frmProcedureBC> window;
};

TEST_F(SingleEditorTest, PackageCompileRefillsTheUnitListAndOtherUnitsLeaveIt)
{
    editor()->setText(QStringLiteral("CREATE OR REPLACE PACKAGE emp_api AS\n  PROCEDURE hire;\nEND;"));
    compile(*window);
    ASSERT_EQ(units()->itemCount(), 1);
    EXPECT_EQ(units()->item(0)->text(0), QStringLiteral("HIRE(2)"));
    const test::FakeEvent* outline = server.lastMatching(QStringLiteral("all_source"));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->binds.last(), QVariant(QStringLiteral("PACKAGE")));
    EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("Package Spec Compiled at ")));

    // With the log empty, the null result below proves that the procedure's compile sent no
    // outline query; the one item still listed is the package's.
    server.clearEvents();
    editor()->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
    compile(*window);
    EXPECT_EQ(units()->itemCount(), 1);
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_source")), nullptr);
    EXPECT_EQ(compileSessionStatements(), QStringList{QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;")});
}

TEST_F(SingleEditorTest, ButtonsAreTheTabbedEditorsWithoutAddTab)
{
    editor()->setText(QStringLiteral("begin null; end;"));
    editor()->selectAll();
    window->tbrProcW_ButtonClick(2);
    EXPECT_EQ(editor()->text(), QStringLiteral("BEGIN NULL; END;"));
    window->tbrProcW_ButtonClick(10); // a separator
    EXPECT_EQ(editor()->text(), QStringLiteral("BEGIN NULL; END;"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SingleEditorTest, SelIndentMovesEverySelectedLineThreeBlanksRight)
{
    editor()->setText(QStringLiteral("a\nb\nc"));
    editor()->setSelection(0, 0, 1, 1);
    window->selIndent();
    EXPECT_EQ(editor()->text(), QStringLiteral("   a\n   b\nc"));

    editor()->setCursorPosition(2, 0);
    window->selIndent();
    EXPECT_EQ(editor()->text(), QStringLiteral("   a\n   b\n   c"));
}

// Stop, closing or deleting the window while the compile session still logs in: the
// compile never runs and nothing is left waiting.
TEST_F(SingleEditorTest, StoppedWhileTheCompileSessionLogsInTheCompileNeverRuns)
{
    // The lambdas capture by reference and look the window up when called, so they also work on
    // one made in a later round.
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Stop", [&] { QTest::mouseClick(button("Stop compiling"), Qt::LeftButton); }},
        {"close", [&] { window->close(); }},
        {"delete", [&] { delete window.data(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        if (!window)
            window = bind(new frmProcedureBC, conn);
        window->show();
        server.clearEvents();
        ui.clear();
        // Keeps the login of the compile session pending, so that each stop falls between the
        // click and the first statement.
        server.holdConnects(true);
        editor()->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        QTest::mouseClick(button("Compile Stored Procedure"), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 1; }));
        test::LoopWatch watch;
        {
            // The login answers after the stop: nothing waits for it on the window thread.
            test::SlowLogin slowLogin(server);
            stop();
            EXPECT_EQ(server.connectsWaiting(), 1);
            slowLogin.answer();
            // The null test comes first because the delete round leaves no window to ask.
            EXPECT_TRUE(test::waitFor([&] { return !window || !window->isCompiling(); }));
            EXPECT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 0; }));
        }
        EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
        // The session given up ends by itself.
        EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
        // Gives a CREATE sent too late the chance to reach the log before the log is checked for
        // being empty.
        test::settle();
        EXPECT_TRUE(compileSessionStatements().isEmpty()) << compileSessionStatements().join('|').toStdString();
        if (window && window->isVisible()) {
            EXPECT_TRUE(button("Compile Stored Procedure")->isEnabled());
            EXPECT_FALSE(button("Stop compiling")->isEnabled());
            EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Stopped: nothing was done")});
        }
    }
}

// Stop while the server compiles: the window says once that it was stopped, not that the unit
// failed to compile, and reads none of the unit's errors or status after it.
TEST_F(SingleEditorTest, StopDuringTheCompileSaysItWasStopped)
{
    window->show();
    ui.answerInNestedLoop();
    // The CREATE stays unanswered until it is cancelled, which holds the window in its compiling
    // state for the click on Stop.
    server.onRegex(QStringLiteral("^CREATE OR REPLACE PROCEDURE")).waitForCancel();
    editor()->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
    QTest::mouseClick(button("Compile Stored Procedure"), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return server.lastMatching(QStringLiteral("^CREATE OR REPLACE")) != nullptr; }));
    // Drops the CREATE from the log once it has arrived, so that a statement found at the end was
    // sent after this point.
    server.clearEvents();

    QTest::mouseClick(button("Stop compiling"), Qt::LeftButton);

    ASSERT_TRUE(test::waitFor([&] { return !window->isCompiling(); }));
    test::settle();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Stopped: nothing was done")});
    EXPECT_FALSE(panel(*window, 3).contains(QStringLiteral("Compilation Failed"))) << panel(*window, 3).toStdString();
    EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('|').toStdString();
    EXPECT_TRUE(button("Compile Stored Procedure")->isEnabled());
}

} // namespace
