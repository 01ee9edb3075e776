// SPDX-License-Identifier: GPL-3.0-or-later
#include "DebuggerTestSupport.h"

#include "debugger/frmPLSQLTrace.h"
#include "debugger/frmProfiler.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "widgets/ListView.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

using test::FakeEvent;

namespace {

// Serves both as a regular expression for the fake server and as plain text to search for in sent
// SQL. It holds no special characters, so both uses match the same text, and its double space has
// to agree with the statement.
const QString runsPattern = QStringLiteral("From plsql_profiler_runs  Where run_total_time");
// Has CRLF line ends and a quoted literal, the two things that change when the block is embedded
// in a string literal: the first test expects LF and doubled quotes.
const QString block = QStringLiteral("begin\r\n  calc('x');\r\nend;");

// Shared by the profiler and trace windows, which are set up alike. SetUp opens only the
// connection; a test calls open() itself, so it can first register the answers the window needs
// while it opens.
template <typename Window>
class RunWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=hr;Password=secret"));
    }

    void open()
    {
        window = std::make_unique<Window>();
        window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
    }

    // A fresh window on screen for the next case of a table, with no boxes or statements of
    // the case before it on record.
    void openForNextCase()
    {
        // The records are cleared last, so statements sent while the window opens are dropped too
        // and a case counts only what it causes.
        open();
        window->show();
        ui.clear();
        server.clearEvents();
    }

    template <typename T>
    T* child(const char* name)
    {
        // The template keyword is needed because the window's type depends on the fixture's
        // parameter. The result is null when no child has both this name and this type.
        return window->template findChild<T*>(QLatin1String(name));
    }
    // Clicks the toolbar button at this position, as a person does.
    void clickTool(int index)
    {
        // Counts from 0, while ButtonClick counts from 1: clickTool(0) and ButtonClick(1) both
        // press the start button.
        auto* toolbar = child<QToolBar>("tbrProfiler");
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(index)), Qt::LeftButton);
    }
    bool stopEnabled()
    {
        return child<QToolBar>("tbrProfiler")->actions().at(1)->isEnabled();
    }
    bool disconnected(int session)
    {
        const QList<FakeEvent> events = server.events();
        return std::any_of(events.begin(), events.end(), [session](const FakeEvent& event) {
            return event.kind == FakeEvent::Kind::Disconnect && event.session == session;
        });
    }
    QList<int> sessionsOf(const QString& pattern)
    {
        // One entry for each matching statement, in the order sent and with repeats kept. The size
        // therefore tells how often a statement ran, and comparing two results tells whether both
        // ran on the same sessions.
        QList<int> sessions;
        for (const FakeEvent& event : server.events()) {
            if (event.kind == FakeEvent::Kind::Statement && event.sql.contains(pattern, Qt::CaseInsensitive))
                sessions.append(event.session);
        }
        return sessions;
    }

    // Members are destroyed in reverse order: the window goes first, then the connection it uses,
    // then the message harness, and the server goes last.
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    std::unique_ptr<Window> window;
};

using ProfilerTest = RunWindowTest<frmProfiler>;
using TraceTest = RunWindowTest<frmPLSQLTrace>;

// What the profiling session did, in order: statements by their text, and its ends of transaction.
QStringList sessionEvents(const test::FakeServer& server, int session)
{
    // Only the three kinds below are kept, so a disconnect leaves no entry. The angle brackets
    // keep a full rollback apart from the statement ROLLBACK TO SAVEPOINT, which arrives as text.
    QStringList done;
    for (const FakeEvent& event : server.events()) {
        if (event.session != session)
            continue;
        if (event.kind == FakeEvent::Kind::Statement)
            done << event.sql;
        else if (event.kind == FakeEvent::Kind::Commit)
            done << QStringLiteral("<commit>");
        else if (event.kind == FakeEvent::Kind::Rollback)
            done << QStringLiteral("<rollback>");
    }
    return done;
}

TEST_F(ProfilerTest, ARunKeepsTheProfilerDataAndUndoesTheBlocksChanges)
{
    struct Case {
        const char* name;
        bool blockCommits; // the block ended its transaction, so its savepoint is gone
    };
    const QString startSql = QStringLiteral("select dbms_profiler.start_profiler(?) status from dual");
    // The wrapper holds the whole block as one string literal, so calc('x') must be written
    // calc(''x'') there. The CRLF line ends are also expected as LF.
    const QString blockSql = QStringLiteral("BEGIN  \n Execute Immediate 'begin\n  calc(''x'');\nend;';\n EXCEPTION \n"
                                            "WHEN OTHERS THEN RAISE;\n END;");
    const QString stopSql = QStringLiteral("select dbms_profiler.stop_profiler status from dual");
    for (const Case& c : {Case{"block leaves its changes open", false}, Case{"block commits itself", true}}) {
        SCOPED_TRACE(c.name);
        server.clearEvents();
        ui.clear();
        open();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("HR@ORCL - PL/SQL Profiler"));
        server.onRegex(QStringLiteral("count\\(\\*\\) cnt")).columns({QStringLiteral("CNT")}).row({0});
        server.onRegex(runsPattern)
            .columns({QStringLiteral("RUNID"), QStringLiteral("RUN_OWNER"), QStringLiteral("RUN_DATE"),
                      QStringLiteral("RUN_COMMENT"), QStringLiteral("TOTAL_TIME_SECONDS")})
            .row({1, QStringLiteral("HR"), QStringLiteral("16-DEC-26"), QStringLiteral(" nightly "), 2});
        // Simulates a block that ended its own transaction: the savepoint rollback fails once, and
        // the run must fall back to a full rollback, which the expected list below adds for this
        // case.
        if (c.blockCommits)
            server.on(QStringLiteral("ROLLBACK TO SAVEPOINT profiled_block"))
                .times(1)
                .error(QStringLiteral("ORA-01086: savepoint 'PROFILED_BLOCK' never established in this session or is invalid"));
        QTest::keyClicks(child<QLineEdit>("txtRunName"), QStringLiteral(" nightly "));
        child<QPlainTextEdit>("txtSql")->setPlainText(block);
        clickTool(0);
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunActive(); }));

        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Profiler Run Complete")});
        // The name is bound as typed, spaces included, both when checking for duplicates and when
        // starting the profiler; trimming one but not the other would let the check miss an
        // existing name.
        EXPECT_EQ(server.lastMatching(QStringLiteral("cnt"))->binds, QVariantList{QStringLiteral(" nightly ")});
        EXPECT_EQ(server.lastMatching(QStringLiteral("start_profiler"))->binds, QVariantList{QStringLiteral(" nightly ")});
        const QList<int> runSession = sessionsOf(QStringLiteral("start_profiler"));
        ASSERT_EQ(runSession.size(), 1);
        // The profiled run has a session of its own. Its savepoint, rollback and commit therefore
        // never touch pending work on the session that counted the names.
        EXPECT_NE(runSession[0], sessionsOf(QStringLiteral("cnt")).value(0));
        // Order matters: the savepoint is set after the profiler starts, the block's changes are
        // undone before it stops, and the commit comes last. The commit then keeps the profiler's
        // data but finds none of the block's open changes left to keep.
        QStringList expected = {startSql, QStringLiteral("SAVEPOINT profiled_block"), blockSql,
                                QStringLiteral("ROLLBACK TO SAVEPOINT profiled_block")};
        if (c.blockCommits)
            expected << QStringLiteral("<rollback>");
        expected << stopSql << QStringLiteral("<commit>");
        EXPECT_EQ(sessionEvents(server, runSession[0]), expected);
        EXPECT_TRUE(test::waitFor([&] { return disconnected(runSession[0]); }));
        EXPECT_EQ(child<widgets::ListView>("lstRuns")->itemCount(), 1);
        EXPECT_FALSE(stopEnabled());
    }
}

TEST_F(ProfilerTest, BlankAndDuplicateNamesStartNothing)
{
    open();
    struct Case {
        const char* name;
        int count;
        const char* message;
    };
    // The count is what the name check is told. For the blank name it is 0 and no answer is
    // registered at all; for nightly it is 1, so the name is taken.
    const Case cases[] = {
        {"   ", 0, "Please assign a name to the Profiler Run"},
        {"nightly", 1, "Run name already exists.  Please choose a different name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        if (c.count > 0)
            server.onRegex(QStringLiteral("count\\(\\*\\) cnt")).times(1).columns({QStringLiteral("CNT")}).row({c.count});
        child<QLineEdit>("txtRunName")->setText(QLatin1String(c.name));
        window->ButtonClick(1);
        EXPECT_EQ(ui.messages(), QStringList{QLatin1String(c.message)});
        EXPECT_FALSE(window->isRunActive());
        EXPECT_FALSE(stopEnabled());
    }
    // Looks over both cases at once: the events are not cleared in the loop, so a start in either
    // one would still be on record.
    EXPECT_EQ(server.lastMatching(QStringLiteral("start_profiler")), nullptr);
}

TEST_F(ProfilerTest, StopAndFailureStillStopTheProfilerAndCloseItsSession)
{
    open();
    struct Case {
        const char* name;
        bool stop;
        const char* message;
    };
    const Case cases[] = {
        {"stopped", true, "Operation cancelled"},
        {"failed", false, "ORA-06550"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        server.clearEvents();
        // The first case holds the block at the server until it is cancelled; the second lets it
        // fail at once. Each answer is good for one use, so it cannot leak into the next case.
        if (c.stop)
            server.onRegex(QStringLiteral("Execute Immediate")).times(1).waitForCancel();
        else
            server.onRegex(QStringLiteral("Execute Immediate")).times(1).error(QStringLiteral("ORA-06550: line 1"));
        child<QLineEdit>("txtRunName")->setText(QLatin1String(c.name));
        window->ButtonClick(1);
        if (c.stop) {
            EXPECT_TRUE(stopEnabled());
            window->ButtonClick(1);   // a second start is refused while one runs
            // Stop must hit the running block. Without this wait it could arrive while the session
            // still logs in, which ends differently: the block and the profiler would never start.
            ASSERT_TRUE(test::waitFor(
                [this] { return server.lastMatching(QStringLiteral("Execute Immediate")) != nullptr; }));
            window->ButtonClick(2);
        }
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunActive(); }));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].startsWith(QLatin1String(c.message))) << ui.messages()[0].toStdString();
        // A single start shows that the second click was refused. Equal session lists then show
        // that the profiler was stopped exactly once, on the session that started it.
        EXPECT_EQ(sessionsOf(QStringLiteral("start_profiler")).size(), 1);
        EXPECT_EQ(sessionsOf(QStringLiteral("stop_profiler")), sessionsOf(QStringLiteral("start_profiler")));
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
        EXPECT_TRUE(test::waitFor([&] { return disconnected(sessionsOf(QStringLiteral("start_profiler")).value(0)); }));
        EXPECT_FALSE(stopEnabled());
    }
}

// Closing during a run cancels it without waiting for it: the run's thread still stops the
// profiler, keeps its data and ends its session on its own, and the closed window says nothing.
TEST_F(ProfilerTest, ClosingDuringARunCancelsItAndTheRunEndsOnItsOwn)
{
    open();
    server.onRegex(QStringLiteral("Execute Immediate")).waitForCancel();
    child<QLineEdit>("txtRunName")->setText(QStringLiteral("long"));
    window->ButtonClick(1);
    ASSERT_TRUE(test::waitFor([this] { return server.lastMatching(QStringLiteral("Execute Immediate")) != nullptr; }));
    // The watch starts after the block has reached the server, so the longest gap covers closing
    // the window and the run's end, not the start.
    test::LoopWatch watch;
    window->close();
    window.reset();
    EXPECT_TRUE(test::waitFor([this] { return disconnected(sessionsOf(QStringLiteral("start_profiler")).value(0)); }));
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
    EXPECT_NE(server.lastMatching(QStringLiteral("stop_profiler")), nullptr);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    // Lets late events arrive first; an empty message list checked too early would prove nothing.
    test::settle();
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Stop or closing the window once the block has ended reaches none of the profiler's own
// closing steps: the profiler is stopped and its data committed, so the profile is kept.
TEST_F(ProfilerTest, StopOrCloseAfterTheBlockHasEndedKeepsTheProfile)
{
    // The lambdas capture by reference, so each acts on the window that openForNextCase has made
    // for its case, not on one that existed when the table was built.
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Stop", [&] { clickTool(1); }},
        {"close",
         [&] {
             window->close();
             window.reset();
         }},
    };
    ui.answerInNestedLoop();
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        openForNextCase();
        // Stretches the stop of the profiler to 1500 ms. The wait below ends as soon as that
        // statement is on record, so stop() falls between the end of the block and the commit.
        server.onRegex(QStringLiteral("stop_profiler")).times(1).takes(std::chrono::milliseconds(1500));
        QTest::keyClicks(child<QLineEdit>("txtRunName"), QLatin1String(name));
        clickTool(0);
        ASSERT_TRUE(test::waitFor([this] { return server.lastMatching(QStringLiteral("stop_profiler")) != nullptr; }));

        stop();

        const int session = sessionsOf(QStringLiteral("start_profiler")).value(0);
        ASSERT_TRUE(test::waitFor([&] { return disconnected(session); }));
        test::settle();
        const QStringList done = sessionEvents(server, session);
        EXPECT_EQ(done.mid(done.size() - 2).join('|').toStdString(),
                  "select dbms_profiler.stop_profiler status from dual|<commit>");
        // The comparison with std::string is by text, where two const char pointers would be
        // compared by address. Stop leaves a window that reports the completed run; a closed one
        // says nothing.
        EXPECT_EQ(ui.messages().join('|').toStdString(), name == std::string("Stop") ? "Profiler Run Complete" : "");
        window.reset();
    }
}

// The two windows that list runs, with their toolbar buttons and the statements of a delete.
struct RunListWindow {
    const char* name;
    std::function<std::unique_ptr<debugger::RunWindowBase>()> make;
    int deleteButton;
    int commitButton;
    QString runsQuery;
    QStringList deletes;
};

// The trace window's button numbers are one lower because its second button already deletes, where
// the profiler has Stop. The deletes are listed in the order they must be sent: rows that carry a
// run's id first, the run's own row last.
const RunListWindow runListWindows[] = {
    {"profiler", [] { return std::make_unique<frmProfiler>(); }, 3, 4, runsPattern,
     {QStringLiteral("DELETE FROM plsql_profiler_data WHERE runid = ?"),
      QStringLiteral("DELETE FROM plsql_profiler_units WHERE runid = ?"),
      QStringLiteral("DELETE FROM plsql_profiler_runs WHERE runid = ?")}},
    {"trace", [] { return std::make_unique<frmPLSQLTrace>(); }, 2, 3, QStringLiteral("FROM   plsql_trace_runs"),
     {QStringLiteral("DELETE FROM plsql_trace_events WHERE runid = ?"),
      QStringLiteral("DELETE FROM plsql_trace_runs WHERE runid = ?")}},
};

// The window on screen over a session of its own (`conn`), its one run, 7, listed and selected.
std::unique_ptr<debugger::RunWindowBase> openWithItsRunSelected(const RunListWindow& kind, test::FakeServer& server,
                                                                db::ConnectionPtr& conn)
{
    // Registered before the window is made, because the runs are listed as it opens and item(0)
    // below must already be there.
    server.onRegex(kind.runsQuery)
        .columns({QStringLiteral("RUNID"), QStringLiteral("RUN_COMMENT")})
        .row({QStringLiteral("7"), QStringLiteral("x")});
    conn = db::Connection::create();
    conn->open(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=hr;Password=secret"));
    std::unique_ptr<debugger::RunWindowBase> window = kind.make();
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
    window->setDbc(conn);
    window->setTag(QStringLiteral("1"));
    window->show();
    auto* runs = window->findChild<widgets::ListView*>(QStringLiteral("lstRuns"));
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // one. The EXPECT records the failure, and the if keeps a missing list from being
    // dereferenced.
    EXPECT_NE(runs, nullptr);
    if (runs)
        runs->setCurrentItem(runs->item(0));
    return window;
}

// Clicks the toolbar button at this 1-based index, as a person does; its tooltip must match.
void clickRunWindowButton(debugger::RunWindowBase& window, int index, const QString& tooltip)
{
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbrProfiler"));
    // Turns the 1-based index into the action's position: 3 picks actions().at(2). A wrong tooltip
    // is reported, but the click still follows.
    QAction* button = toolbar->actions().at(index - 1);
    EXPECT_EQ(button->toolTip(), tooltip);
    QTest::mouseClick(toolbar->widgetForAction(button), Qt::LeftButton);
}

// "Accept and Commit Changes" commits what is pending on the window's connection (a run's
// delete, or any other window's work on that session) without a question, and the session is
// inside a new transaction at once.
TEST(AcceptAndCommitChanges, CommitsPendingWorkWithoutAQuestionAndBeginsTheNextTransaction)
{
    for (const RunListWindow& kind : runListWindows) {
        SCOPED_TRACE(kind.name);
        test::FakeServer server;
        test::UiHarness ui;
        // The session says it holds work, as it does after the delete.
        server.onRegex(QStringLiteral("dbms_transaction")).columns({QStringLiteral("ID")}).row({QStringLiteral("7.1.9")});
        db::ConnectionPtr conn;
        std::unique_ptr<debugger::RunWindowBase> window = openWithItsRunSelected(kind, server, conn);
        clickRunWindowButton(*window, kind.deleteButton, QStringLiteral("Delete a run"));
        ASSERT_FALSE(server.statements().filter(QStringLiteral("DELETE")).isEmpty());
        ASSERT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        ui.clear();
        server.clearEvents();

        clickRunWindowButton(*window, kind.commitButton, QStringLiteral("Accept and Commit Changes"));

        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        // The commit is recorded as an event of its own kind, so no statement at all may appear
        // here, not even a new listing of the runs.
        EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('\n').toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
        EXPECT_TRUE(conn->inTransaction());
        window.reset();
    }
}

// "Delete a run" deletes the selected run at once, without a question: the run's rows go in
// the order the tables hang together, its id bound, nothing is committed (the deletes stay in
// the session's transaction) and the runs are listed again.
TEST(DeleteARun, DeletesAtOnceCommitsNothingAndListsTheRunsAgain)
{
    for (const RunListWindow& kind : runListWindows) {
        SCOPED_TRACE(kind.name);
        test::FakeServer server;
        test::UiHarness ui;
        server.onRegex(QStringLiteral("^DELETE")).rowsAffected(1);
        db::ConnectionPtr conn;
        std::unique_ptr<debugger::RunWindowBase> window = openWithItsRunSelected(kind, server, conn);
        // Drops the listing sent while the window opened. What is left is exactly the deletes and
        // one new listing: 3 + 1 statements for the profiler, 2 + 1 for the trace.
        server.clearEvents();

        clickRunWindowButton(*window, kind.deleteButton, QStringLiteral("Delete a run"));

        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('\n').toStdString();
        const QStringList sent = server.statements();
        ASSERT_EQ(sent.size(), kind.deletes.size() + 1) << sent.join('\n').toStdString();
        EXPECT_EQ(sent.mid(0, kind.deletes.size()), kind.deletes);
        for (const FakeEvent& event : server.events()) {
            if (event.kind == FakeEvent::Kind::Statement && event.sql.startsWith(QLatin1String("DELETE")))
                EXPECT_EQ(event.binds, QVariantList{QStringLiteral("7")}) << event.sql.toStdString();
        }
        EXPECT_TRUE(sent.last().contains(kind.runsQuery)) << sent.last().toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), 0);
        window.reset();
    }
}

TEST_F(ProfilerTest, ALineClickShowsTheUnitSourceWithTheLineSelected)
{
    open();
    child<QLineEdit>("txtRunName")->setText(QStringLiteral("nightly"));
    // Three kinds of line: an anonymous block, a procedure of HR and a package body whose owner is
    // sys with spaces around it. Only the middle one is expected to have its source loaded.
    server.onRegex(QStringLiteral("FROM plsql_profiler_data p1"))
        .columns({QStringLiteral("RUNID"), QStringLiteral("OWNER"), QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_TYPE"),
                  QStringLiteral("LINE#"), QStringLiteral("TOTAL_TIME"), QStringLiteral("TOTAL_OCCUR"),
                  QStringLiteral("MIN_TIME"), QStringLiteral("MAX_TIME")})
        .rows({{1, QStringLiteral("<anonymous>"), QStringLiteral("<anonymous>"), QStringLiteral("ANONYMOUS BLOCK"), 1, 900, 1, 900, 900},
               {1, QStringLiteral("HR"), QStringLiteral("CALC"), QStringLiteral("PROCEDURE"), 2, 4100, 3, 1200, 1500},
               {1, QStringLiteral(" sys "), QStringLiteral("DBMS_OUTPUT"), QStringLiteral("PACKAGE BODY"), 3, 20, 1, 20, 20}});
    server.onRegex(QStringLiteral("FROM sys.all_source"))
        .columns({QStringLiteral("TEXT")})
        .rows({{QStringLiteral("1:\tprocedure calc(n number) is\n")},
               {QStringLiteral("2:\t  total := total + n;\n")},
               {QStringLiteral("3:\tend;\n")}});
    child<QTabWidget>("tbProfilerResult")->setCurrentIndex(1);
    auto* lines = child<widgets::ListView>("lstResultLine");
    ASSERT_EQ(lines->itemCount(), 3);
    EXPECT_EQ(server.lastMatching(QStringLiteral("plsql_profiler_data"))->binds, QVariantList{QStringLiteral("nightly")});

    // Sets the current row and sends the click signal by hand, so the handler runs without the
    // window being on screen.
    auto click = [&](int row) {
        lines->setCurrentItem(lines->item(row));
        emit lines->itemClicked(lines->item(row), 0);
    };
    click(0);
    click(2);
    // Neither click may ask for source: row 0 is an anonymous block with no stored unit, and the
    // owner of row 2 has to be recognised as sys despite its spaces.
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_source")), nullptr);
    click(1);
    auto* tabs = child<QTabWidget>("tbProfilerCode");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("HR.CALC"));
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_source"))->binds,
              (QVariantList{QStringLiteral("HR"), QStringLiteral("CALC"), QStringLiteral("PROCEDURE")}));
    auto* view = child<QPlainTextEdit>("rtb(0)");
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("2:\t  total := total + n;"));
    server.clearEvents();
    click(1);   // the open tab again, without reloading
    EXPECT_EQ(server.lastMatching(QStringLiteral("all_source")), nullptr);

    window->resize(900, 700);
    window->show();
    test::settle();
    EXPECT_TRUE(debuggertest::renderToFile(*window, QStringLiteral("profiler_run_lines.png")));
}

TEST_F(TraceTest, StartTracesTheBlockInOrderAndClearsTheTraceWhenItFails)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("HR@ORCL - PL/SQL Trace"));
    child<QPlainTextEdit>("txtSql")->setPlainText(QStringLiteral("begin null; end;"));
    server.clearEvents();
    window->ButtonClick(1);
    // Unlike the profiler's, the trace run is over when ButtonClick returns, so its statements can
    // be read at once: trace on, block, trace off, runs listed again.
    QStringList statements = server.statements();
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("  begin dbms_trace.set_plsql_trace(dbms_trace.trace_all_calls); end;"));
    EXPECT_EQ(statements[1], QStringLiteral("BEGIN  \n Execute Immediate 'begin null; end;';\n EXCEPTION \nWHEN OTHERS THEN RAISE;\n END;"));
    EXPECT_EQ(statements[2], QStringLiteral("begin dbms_trace.clear_plsql_trace; end;"));
    EXPECT_TRUE(statements[3].contains(QStringLiteral("plsql_trace_runs")));
    EXPECT_TRUE(ui.messages().isEmpty());

    server.clearEvents();
    server.onRegex(QStringLiteral("Execute Immediate")).error(QStringLiteral("ORA-00900: invalid SQL statement"));
    window->ButtonClick(1);
    statements = server.statements();
    // The fourth statement is missing after a failure: the trace is still cleared, but the runs
    // are not listed again.
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[2], QStringLiteral("begin dbms_trace.clear_plsql_trace; end;"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-00900")));
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
}

TEST_F(TraceTest, EventsListForATypedRunIdAndDeleteBinds)
{
    server.onRegex(QStringLiteral("FROM   plsql_trace_runs"))
        .columns({QStringLiteral("RUNID"), QStringLiteral("RUN_DATE"), QStringLiteral("RUN_OWNER")})
        .row({QStringLiteral("12"), QStringLiteral("16-DEC-2026 07:00:00"), QStringLiteral("HR")});
    open();
    auto* runs = child<widgets::ListView>("lstRuns");
    runs->setCurrentItem(runs->item(0));
    // A click on a run puts its id into the name field, and the events are then asked for by that
    // id.
    emit runs->itemClicked(runs->item(0), 0);
    EXPECT_EQ(child<QLineEdit>("txtRunName")->text(), QStringLiteral("12"));
    child<QTabWidget>("tbProfilerResult")->setCurrentIndex(1);
    const FakeEvent* events = server.lastMatching(QStringLiteral("plsql_trace_events"));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->binds, QVariantList{QStringLiteral("12")});
    EXPECT_TRUE(events->sql.contains(QStringLiteral("ORDER BY e.runid, e.event_seq")));

    server.clearEvents();
    // The tab has to change for anything to load, so the test goes back to tab 0 each time before
    // choosing tab 1 again.
    child<QTabWidget>("tbProfilerResult")->setCurrentIndex(0);
    child<QLineEdit>("txtRunName")->setText(QStringLiteral("  "));
    child<QTabWidget>("tbProfilerResult")->setCurrentIndex(1);
    // A field of blanks counts as no run id, so no query is sent.
    EXPECT_EQ(server.lastMatching(QStringLiteral("plsql_trace_events")), nullptr);

    child<QTabWidget>("tbProfilerResult")->setCurrentIndex(0);
    // The delete goes by the run selected in the list: the name field was blanked above, and 12 is
    // bound all the same. In this window button 2 is the delete.
    runs->setCurrentItem(runs->item(0));
    window->ButtonClick(2);
    EXPECT_EQ(server.statements().filter(QStringLiteral("DELETE")),
              (QStringList{QStringLiteral("DELETE FROM plsql_trace_events WHERE runid = ?"),
                           QStringLiteral("DELETE FROM plsql_trace_runs WHERE runid = ?")}));
    ASSERT_NE(server.lastMatching(QStringLiteral("DELETE")), nullptr);
    EXPECT_EQ(server.lastMatching(QStringLiteral("DELETE"))->binds, QVariantList{QStringLiteral("12")});
}

// Stop, closing or deleting the window while the profiler's own session still logs in: the
// block never runs and nothing is left waiting.
TEST_F(ProfilerTest, StoppedWhileItsSessionLogsInTheBlockNeverRuns)
{
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Stop", [&] { clickTool(1); }},
        {"close", [&] { window->close(); }},
        {"delete", [&] { window.reset(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        openForNextCase();
        // The window's own connection was opened in SetUp, so the login held back here is the one
        // the run needs for its session.
        server.holdConnects(true);
        child<QLineEdit>("txtRunName")->setText(QLatin1String(name));
        clickTool(0);
        ASSERT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 1; }));
        test::LoopWatch watch;
        {
            // The login answers after the stop: nothing waits for it on the window thread.
            test::SlowLogin slowLogin(server);
            stop();
            // Still waiting right after the stop: stop() has returned without the login being
            // answered.
            EXPECT_EQ(server.connectsWaiting(), 1);
            slowLogin.answer();
            // Null once the window was deleted; after Stop or close the run must end while the
            // window still exists.
            if (window)
                EXPECT_TRUE(test::waitFor([&] { return !window->isRunActive(); }));
            window.reset();
            EXPECT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 0; }));
        }
        EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
        // The session given up ends by itself.
        EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
        // Gives a run that wrongly went on time to send its first statement before the checks that
        // none was sent.
        test::settle();
        EXPECT_TRUE(sessionsOf(QStringLiteral("Execute Immediate")).isEmpty());
        EXPECT_TRUE(sessionsOf(QStringLiteral("start_profiler")).isEmpty());
        // Only a Stop leaves a window to tell.
        EXPECT_EQ(ui.messages(), name == std::string("Stop") ? QStringList{QStringLiteral("Operation cancelled")} : QStringList{});
    }
}

TEST_F(TraceTest, ABlockTheServerHoldsKeepsTheWindowTurningAndStopClearsTheTrace)
{
    open();
    window->show();
    child<QPlainTextEdit>("txtSql")->setPlainText(QStringLiteral("begin long_job; end;"));
    server.onRegex(QStringLiteral("Execute Immediate")).waitForCancel();
    server.clearEvents();
    auto* toolbar = child<QToolBar>("tbrProfiler");
    QWidget* start = toolbar->widgetForAction(toolbar->actions().at(0));
    test::expectHeldUntilStop([&] { QTest::mouseClick(start, Qt::LeftButton); });
    const QStringList statements = server.statements();
    // A cancelled block is treated like a failed one: trace on, block, trace off, and no new
    // listing of the runs. The trace is cleared although the block never finished.
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[2], QStringLiteral("begin dbms_trace.clear_plsql_trace; end;"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
}

} // namespace
