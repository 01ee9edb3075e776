// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlEditorFixture.h"

#include "plsql/frmProcedureBC.h"
#include "plsql/frmProcedureBC2.h"
#include "core/WindowBar.h"
#include "support/ServerWaitProbe.h"
#include "support/TypedSecrets.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <chrono>

using platform::ui::Answer;

namespace {

// Compiles PL/SQL units from the editor windows against a scripted server and checks what follows:
// the statement sent, the dictionary queries for errors and status, the error pane, panels, tabs
// and captions. The unit travels in a session of its own, while the window's first session must
// stay free of commits. Replies from scriptErrors() have to be registered before the compile,
// since the queries follow it. Most tests share the one tabbed window of the fixture; the caption
// test builds both kinds of window itself.
const QString procedureText = QStringLiteral("-- raises a salary\n\n"
                                             "CREATE OR REPLACE PROCEDURE raise_sal IS\n"
                                             "BEGIN\n"
                                             "  x := 1;\n"
                                             "  y := 2;\n"
                                             "END;\n"
                                             "/\n");

class TabbedEditorTest : public plsqltest::PlsqlWindowTest {
protected:
    void SetUp() override
    {
        PlsqlWindowTest::SetUp();
        window = bind(new frmProcedureBC2, conn);
    }
    // A test may already have deleted the window; the QPointer is then null and the delete does
    // nothing. The window goes before the base tear-down, which keeps the fixture alive for
    // whatever the deletion still sets off.
    void TearDown() override
    {
        delete window.data();
        test::settle();
        PlsqlWindowTest::TearDown();
    }

    // Answers the two dictionary reads that follow a compile: error rows as text, line and
    // position, and the object's status. An empty row list stands for a unit without errors. Lines
    // here are in the server's count, which begins at the CREATE line of the unit.
    void scriptErrors(const QList<QVariantList>& rows, const QString& status)
    {
        server.onRegex(QStringLiteral("from sys\\.all_errors"))
            .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("POSITION")})
            .rows(rows);
        server.onRegex(QStringLiteral("from sys\\.all_objects"))
            .columns({QStringLiteral("STATUS")})
            .row({status});
    }

    QTabWidget* tabs() const { return window->findChild<QTabWidget*>(QStringLiteral("tbProc")); }

    QPointer<frmProcedureBC2> window;
};

TEST_F(TabbedEditorTest, CompileWithErrorsSendsTheUnitAndShowsTheFirstErrorOnItsLine)
{
    scriptErrors({{QStringLiteral("PLS-00201: identifier 'X' must be declared"), 3, 3},
                  {QStringLiteral("PLS-00201: identifier 'Y' must be declared"), 4, 3}},
                 QStringLiteral("INVALID"));
    window->show();
    window->editor(0)->setText(procedureText);
    // Every tooltip change is kept, so the later comparison with a list of one also shows that the
    // compile changes it just once.
    QStringList tooltips;
    QObject::connect(&Module1::windowBar(), &Module1::WindowBarEvents::buttonTooltipChanged, window,
                     [&tooltips](int, const QString& tooltip) { tooltips << tooltip; });

    compile(*window);

    // The lone "/" that runs the text in SQL*Plus is not part of the unit.
    EXPECT_EQ(compileSessionStatements(),
              QStringList{QStringLiteral("-- raises a salary\n\nCREATE OR REPLACE PROCEDURE raise_sal IS\n"
                                         "BEGIN\n  x := 1;\n  y := 2;\nEND;\n")});
    const test::FakeEvent* errors = server.lastMatching(QStringLiteral("sys\\.all_errors"));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->sql, QStringLiteral("SELECT text, line, position FROM sys.all_errors WHERE name = ? "
                                          "AND owner = ? AND type = ? ORDER BY sequence"));
    // The source says raise_sal, but the dictionary holds unquoted names in upper case, so the
    // binds must too.
    EXPECT_EQ(errors->binds,
              (QVariantList{QStringLiteral("RAISE_SAL"), QStringLiteral("SCOTT"), QStringLiteral("PROCEDURE")}));
    const test::FakeEvent* status = server.lastMatching(QStringLiteral("sys\\.all_objects"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->binds,
              (QVariantList{QStringLiteral("RAISE_SAL"), QStringLiteral("SCOTT"), QStringLiteral("PROCEDURE")}));
    // The window's own session saw no DDL and no commit.
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);

    // CREATE is on line 3, the server's line 3 is the editor's line 5.
    EXPECT_EQ(errorPane(*window), QStringLiteral("Line 5  Column  3 Error:  PLS-00201: identifier 'X' must be declared\n"));
    int line = 0;
    int column = 0;
    window->editor(0)->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 2);
    EXPECT_NE(window->editor(0)->markersAtLine(4), 0u);
    EXPECT_NE(window->editor(0)->markersAtLine(5), 0u);
    EXPECT_EQ(window->editor(0)->markersAtLine(3), 0u);
    EXPECT_EQ(panel(*window, 2), QStringLiteral("INVALID"));
    EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("Procedure Compilation Failed at "))) << panel(*window, 3).toStdString();
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("raise_sal"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("SCOTT@ORCL - PL/SQL Editor: ")));
    // The window-bar button takes the compile's caption: 70 characters from the tenth on.
    EXPECT_EQ(tooltips, QStringList{QStringLiteral("SCOTT@ORCL - PL/SQL Editor:  a salary\n\nCREATE OR REPLACE "
                                                   "PROCEDURE raise_sal IS\nBEGIN\n  x := 1;\n  ...")});
    render(*window, QStringLiteral("plsql_editor_compile_errors"));

    // The arrows stay with the unit that was compiled, whichever tab is shown.
    window->tbrProcW_ButtonClick(2);
    ASSERT_EQ(window->currentTab(), 1);
    // The pane already shows the first of two errors, so one press moves to the second, on tab 0,
    // and the window must switch back there.
    window->findChild<QToolButton*>(QStringLiteral("Image1"))->click();
    EXPECT_EQ(window->currentTab(), 0);
    EXPECT_TRUE(errorPane(*window).startsWith(QStringLiteral("Line 6  Column  3 Error:  PLS-00201: identifier 'Y'")));
}

TEST_F(TabbedEditorTest, CleanCompileOfAnotherSchemasBodyQualifiesItAndReportsCompiled)
{
    scriptErrors({}, QStringLiteral("VALID"));
    server.onRegex(QStringLiteral("all_source"))
        .columns({QStringLiteral("TEXT"), QStringLiteral("LINE"), QStringLiteral("TYP")})
        .row({QStringLiteral("hire"), 2, QStringLiteral("PROCEDURE")});
    // The browser opens HR's package on SCOTT's connection.
    window->setTabText(0, QStringLiteral("CREATE OR REPLACE PACKAGE emp_api AS\n  PROCEDURE hire;\nEND;"));
    // The second tab is brought up before it gets the body, so that the compile takes tab 1 and
    // not the specification in tab 0.
    window->visTabCounter(1);
    window->makeTabVisible(1);
    window->setTabText(1, QStringLiteral("CREATE OR REPLACE PACKAGE BODY emp_api AS\n  PROCEDURE hire IS BEGIN NULL; "
                                         "END;\nEND;"));
    // This call supplies the owner HR, which the text itself lacks. The compile then writes HR.
    // before the name, since an unqualified CREATE would build the body in SCOTT's schema.
    window->listUnitMembers(QStringLiteral("EMP_API"), QStringLiteral("HR"), QStringLiteral("PACKAGE BODY"));
    window->show();
    server.clearEvents();

    compile(*window);

    EXPECT_EQ(compileSessionStatements(),
              QStringList{QStringLiteral("CREATE OR REPLACE PACKAGE BODY HR.emp_api AS\n  PROCEDURE hire IS BEGIN "
                                         "NULL; END;\nEND;")});
    // The specification and body share a name, so the type bind is what keeps their errors apart.
    EXPECT_EQ(server.lastMatching(QStringLiteral("sys\\.all_errors"))->binds,
              (QVariantList{QStringLiteral("EMP_API"), QStringLiteral("HR"), QStringLiteral("PACKAGE BODY")}));
    EXPECT_EQ(server.lastMatching(QStringLiteral("sys\\.all_objects"))->binds,
              (QVariantList{QStringLiteral("EMP_API"), QStringLiteral("HR"), QStringLiteral("PACKAGE BODY")}));
    EXPECT_EQ(errorPane(*window), QString());
    EXPECT_EQ(panel(*window, 2), QStringLiteral("VALID"));
    EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("PL/SQL Body Compiled at "))) << panel(*window, 3).toStdString();
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Body:emp_api"));
    auto* units = window->findChild<widgets::ListView*>(QStringLiteral("lvProc"));
    ASSERT_EQ(units->itemCount(), 1);
    EXPECT_EQ(units->item(0)->text(0), QStringLiteral("HIRE(2)"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString();
}

// A refused login or CREATE ran nothing: the box tells the refusal, and an earlier compile's
// errors, still in the dictionary, are neither read nor shown.
TEST_F(TabbedEditorTest, RefusedStatementOrLoginIsReportedAsAFailedCompile)
{
    struct Case {
        const char* what;
        bool loginFails;
    };
    scriptErrors({{QStringLiteral("PLS-00103: an earlier compile's error"), 1, 40}}, QStringLiteral("INVALID"));
    window->show();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProcW"));
    for (const Case c : {Case{"server refuses", false}, Case{"login refused", true}}) {
        SCOPED_TRACE(c.what);
        const QString message = c.loginFails ? QStringLiteral("ORA-01017: invalid username/password; logon denied")
                                             : QStringLiteral("ORA-01031: insufficient privileges");
        // The statement's refusal applies once, so it is used up by the first pass and cannot
        // answer in the second.
        if (c.loginFails)
            server.failConnects(message);
        else
            server.onRegex(QStringLiteral("^CREATE OR REPLACE FUNCTION")).times(1).error(message);
        window->editor(0)->setText(QStringLiteral("CREATE OR REPLACE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"));
        server.clearEvents();
        ui.clear();

        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
        // Compiling goes on after the click returns, so the test waits for the end, at most 10
        // seconds, and then lets queued events run before it reads the results.
        ASSERT_TRUE(test::waitFor([this] { return !window->isCompiling(); }, 10000));
        test::drainEvents();

        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join(u'|').toStdString();
        EXPECT_TRUE(ui.messages().first().contains(message)) << ui.messages().first().toStdString();
        EXPECT_EQ(server.lastMatching(QStringLiteral("sys\\.all_errors")), nullptr);
        EXPECT_EQ(errorPane(*window), QString());
        EXPECT_EQ(window->editor(0)->markersAtLine(0), 0u);
        EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("Function Compilation Failed at ")))
            << panel(*window, 3).toStdString();
        window->findChild<QToolButton*>(QStringLiteral("Image1"))->click();
        EXPECT_EQ(errorPane(*window), QString());
        server.failConnects(QString());
    }
}

TEST_F(TabbedEditorTest, TheCompileRunsInItsOwnSessionWithoutAskingAboutPendingWork)
{
    // A transaction id means that the window's session has uncommitted work. The empty
    // ui.messages() below shows that no question is raised about it.
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({QStringLiteral("5.12.300")});
    scriptErrors({}, QStringLiteral("VALID"));
    window->editor(0)->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));

    compile(*window);

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(compileSessionStatements(),
              QStringList{QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;")});
    // The window's own session keeps its work: nothing committed or rolled back there.
    for (const test::FakeEvent& event : server.events()) {
        if (event.session == 1) {
            EXPECT_TRUE(event.kind != test::FakeEvent::Kind::Commit && event.kind != test::FakeEvent::Kind::Rollback);
        }
    }
}

// Deleting the window while its compile session still logs in: nothing waits for the login,
// and the session it gave up ends by itself without the unit.
TEST_F(TabbedEditorTest, DeletedWhileTheCompileSessionLogsInNothingWaitsForTheLogin)
{
    window->show();
    window->editor(0)->setText(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
    server.clearEvents();
    server.holdConnects(true);
    auto* toolbar = window->findChild<QToolBar*>();
    // The click is sent straight to the button and nothing waits for the compile, as the test has
    // to get control back while the login is pending.
    for (QAction* action : toolbar->actions())
        if (action->toolTip() == QLatin1String("Compile Stored Procedure"))
            QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 1; }));
    test::LoopWatch watch;
    {
        // The login answers once the window has gone: nothing waits for it.
        test::SlowLogin slowLogin(server);
        delete window.data();
        // The login is still unanswered after the delete, which proves that the destructor
        // returned without it.
        EXPECT_EQ(server.connectsWaiting(), 1);
        slowLogin.answer();
        EXPECT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 0; }));
    }
    // Had the delete blocked on the login, the event loop would have stood still and the gap would
    // exceed the limit.
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
    EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
    // Gives a late statement the time to turn up before checking that none was sent.
    test::settle();
    EXPECT_TRUE(compileSessionStatements().isEmpty()) << compileSessionStatements().join('|').toStdString();
}

TEST_F(TabbedEditorTest, OperatingSystemLoginCompilesInTheSessionsOwnSchema)
{
    // A user name of "/" means operating-system authentication, so it names no schema. The login
    // name in the slot has to provide it: ops$tester becomes OPS$TESTER in the binds and the
    // title.
    Module1::connTable[1].userName = QStringLiteral("/");
    Module1::connTable[1].loginName = QStringLiteral("ops$tester");
    Module1::connTable[1].connStr = QStringLiteral("DSN=orcl;Uid=/;Pwd=");
    window->setUserPwd(QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("orcl"));
    scriptErrors({}, QStringLiteral("VALID"));
    window->editor(0)->setText(QStringLiteral("CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t BEGIN NULL; END;"));

    compile(*window);

    EXPECT_EQ(compileSessionStatements(),
              QStringList{QStringLiteral("CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t BEGIN NULL; END;")});
    // The session logs in with the slot's own login, not "/" and a password glued to it.
    EXPECT_EQ(server.lastTarget().user, QStringLiteral("/"));
    EXPECT_EQ(server.lastTarget().password, QString());
    // A procedure of the same name keeps its own errors.
    EXPECT_EQ(server.lastMatching(QStringLiteral("sys\\.all_errors"))->binds,
              (QVariantList{QStringLiteral("TRG"), QStringLiteral("OPS$TESTER"), QStringLiteral("TRIGGER")}));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("OPS$TESTER@ORCL - PL/SQL Editor: ")));
    EXPECT_TRUE(panel(*window, 3).startsWith(QStringLiteral("Trigger Compiled at ")));
}

TEST_F(TabbedEditorTest, AddTabShowsTabsOneByOneUpToTenThenRefuses)
{
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Proc 1"));
    EXPECT_FALSE(tabs()->isTabVisible(1));
    // One tab is visible at the start, so nine presses reach the tenth, at index 9. The two
    // presses after that are refused with one message each and leave tab 9 current.
    for (int press = 1; press <= 9; ++press) {
        window->tbrProcW_ButtonClick(2);
        EXPECT_TRUE(tabs()->isTabVisible(press));
        EXPECT_EQ(window->currentTab(), press);
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    window->tbrProcW_ButtonClick(2);
    window->tbrProcW_ButtonClick(2);
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("Maximum number of allowed open tabs exceeded"),
                                          QStringLiteral("Maximum number of allowed open tabs exceeded")}));
    EXPECT_EQ(window->currentTab(), 9);
}

TEST_F(TabbedEditorTest, SelectionCommandsActOnTheCurrentTabsEditor)
{
    struct Case {
        int button;
        const char* selected;
        const char* result;
    };
    // Buttons 3 and 4 change the case, 5 capitalizes, 7 puts "--" before each line and 8 takes it
    // away. In the case for 5, abc after the parenthesis stays lower case: there a word starts
    // after a space, not after "(".
    const Case cases[] = {
        {3, "select x", "SELECT X"},
        {4, "SELECT X", "select x"},
        {5, "hello WORLD(abc", "Hello World(abc"},
        {7, "a;\nb;", "--a;\n--b;"},
        // only the "--" that starts a line goes; one inside a literal stays
        {8, "--a := '--x';\n  --b;", "a := '--x';\n  b;"},
    };
    platform::CodeEditor* editor = window->editor(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        editor->setText(QString::fromLatin1(c.selected));
        editor->selectAll();
        window->tbrProcW_ButtonClick(c.button);
        EXPECT_EQ(editor->text(), QLatin1String(c.result));
    }
}

// A unit typed key by key shows in the caption with its passwords masked: from its tenth
// character on activation (30 characters) and on compile (70, also on the window-bar button),
// from its start when its tab is chosen.
class PlsqlCaptionTest : public plsqltest::PlsqlWindowTest {};

TEST_F(PlsqlCaptionTest, CaptionsShowTheUnitsStartWithoutItsPasswords)
{
    // Nine characters, "alter use", are skipped, and masking comes before cutting: T9 becomes
    // eight asterisks, so "r x identified by " (18), the mask (8) and " acc" (4) make 30.
    const QString shownFromTheTenth = QStringLiteral("SCOTT@ORCL - PL/SQL Editor: r x identified by ******** acc...");
    // The masked text from the tenth character has 41 characters, short of 70, yet the dots are
    // added all the same.
    const QString compiled = QStringLiteral("SCOTT@ORCL - PL/SQL Editor: r x identified by ******** account unlock...");
    // Here the cut falls inside the mask: 27 characters up to it leave room for three asterisks.
    const QString shownFromTheStart = QStringLiteral("SCOTT@ORCL - PL/SQL Editor: alter user x identified by ***...");
    const struct {
        const char* how;
        std::function<plsql::PlsqlCodeWindow*()> make;
        bool hasBarButton;
    } windows[] = {
        {"tabbed", [] { return new frmProcedureBC2; }, true},
        {"single unit", [] { return new frmProcedureBC; }, false},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.how);
        const std::unique_ptr<plsql::PlsqlCodeWindow> window(bind(w.make(), conn));
        window->show();
        QStringList tooltips;
        QObject::connect(&Module1::windowBar(), &Module1::WindowBarEvents::buttonTooltipChanged, window.get(),
                         [&tooltips](int, const QString& tooltip) { tooltips << tooltip; });
        QApplication::setActiveWindow(window.get());
        window->codeEditor()->setFocus();
        test::drainEvents();
        // Typed keys go to the widget with the focus, so a missing activation or focus has to stop
        // the test before typing.
        ASSERT_EQ(QApplication::focusWidget(), window->codeEditor());
        test::typeLines({QStringLiteral("alter user x identified by T9 account unlock")});

        // The caption is refreshed on activation, so another window has to take it away first.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        test::drainEvents();
        QApplication::setActiveWindow(window.get());
        test::drainEvents();
        EXPECT_EQ(window->windowTitle(), shownFromTheTenth);

        auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProcW"));
        // Buttons count from one here, as in tbrProcW_ButtonClick(): 1 compiles, 2 adds a tab.
        test::fromEventLoop([toolbar] { test::clickToolButton(*toolbar, 1); });
        ASSERT_TRUE(test::waitFor([&window] { return !window->isCompiling(); }, 10000));
        test::drainEvents();
        EXPECT_EQ(window->windowTitle(), compiled);
        EXPECT_EQ(tooltips, w.hasBarButton ? QStringList{compiled} : QStringList{});

        if (auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tbProc"))) {
            test::clickToolButton(*toolbar, 2);   // a second tab, empty: the caption stays
            ASSERT_EQ(tabs->currentIndex(), 1);
            EXPECT_EQ(window->windowTitle(), compiled);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
            ASSERT_EQ(tabs->currentIndex(), 0);
            EXPECT_EQ(window->windowTitle(), shownFromTheStart);
        }
    }
}

} // namespace
