// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmLockManager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

using platform::ui::Answer;

namespace {

// Exercises the lock manager window from the user's side: tabs, row clicks, the Down key and the
// tool bar, with the server and the message boxes both scripted. A current row in a lock grid
// stands for a session, and both the statement text beside it and Kill session act on that
// session. The tests on held statements check that the window stays responsive and that Stop, a
// cancel or closing frees the session. Dialog answers must be queued before the action that raises
// the dialog, and events cleared before it when the statements sent are compared.
const QStringList waiterColumns{"HOLDING_SESSION", "HOLDING_SERIAL#", "HOLDING_PROGRAM", "HOLDING_OSUSER",
                                "HOLDING_SCHEMA", "HOLDING_MACHINE", "WAITING_SESSION", "WAITING_SERIAL#"};

class frmLockManagerTest : public monitortest::MonitorTest {
protected:
    // The window is shown first because a mouse click needs a grid that is visible and laid out.
    // Settling afterwards lets the statement that the click asks for finish before the caller
    // looks at the result.
    void clickRow(frmLockManager& window, const char* grid, int row)
    {
        window.show();
        monitortest::clickCell(find<widgets::FlexGrid>(window, grid), row);
        settle(window);
    }
};

} // namespace

TEST_F(frmLockManagerTest, LoadFillsTheFirstTabAndAClickShowsThatSessionsStatement)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#", "PROCESS"}).rows({{42, 7, "88"}, {"", "", ""}});
    // A long statement arrives in pieces, one per row. They are joined without a separator, since
    // a piece may end in the middle of the text and carries its own blanks.
    server.on(frmLockManager::sessionSqlSql({42, 7})).columns({"SQL_TEXT"}).rows({{"update emp set sal = "}, {"sal * 2"}});
    auto window = open<frmLockManager>(conn);
    // Just the first tab is read on opening; the others cost nothing until they are selected.
    EXPECT_EQ(server.statements(), QStringList{frmLockManager::allLocksSql()});

    clickRow(*window, "msfgAllLocks", 1);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbAllLocks").toPlainText(), "update emp set sal = sal * 2");
    server.clearEvents();
    clickRow(*window, "msfgAllLocks", 2); // a row without a session sends nothing
    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(frmLockManagerTest, WaitersKillEndsOnlyTheSessionAYesNamed)
{
    const QString holding = "Do you want to terminate the holding session?";
    const QString waiting = "Do you want to terminate the waiting session?";
    const QString sureHolder = "Are you sure you want to terminate Session id = 42 Serial# = 7";
    const QString sureWaiter = "Are you sure you want to terminate Session id = 51 Serial# = 1203";
    // The answers are given in the order the questions come, and asked lists the texts expected
    // for them, including the closing success message.
    struct Case {
        QList<Answer> answers;
        QStringList asked;
        QString expectedKill; // empty: nothing sent
    };
    // The window offers the holder first and the waiter only after a No. In the third case No,
    // Yes, Yes skips session 42 and ends 51. A No to the sure question stops there: the second
    // case does not go on to offer the waiter.
    const Case cases[] = {
        {{Answer::Yes, Answer::Yes}, {holding, sureHolder, "Session 42 successfully terminated"},
         "Alter system kill session '42,7'"},
        {{Answer::Yes, Answer::No}, {holding, sureHolder}, ""},
        {{Answer::No, Answer::Yes, Answer::Yes}, {holding, waiting, sureWaiter, "Session 51 successfully terminated"},
         "Alter system kill session '51,1203'"},
        {{Answer::No, Answer::Yes, Answer::No}, {holding, waiting, sureWaiter}, ""},
        {{Answer::No, Answer::No}, {holding, waiting}, ""},
    };
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"});
    server.on(frmLockManager::waitersSql()).columns(waiterColumns).row({42, 7, "a", "b", "c", "d", 51, 1203});
    auto window = open<frmLockManager>(conn);
    window->show();
    monitortest::clickTab(find<QTabWidget>(*window, "tbLock"), frmLockManager::TabWaiters);
    settle(*window);
    // Column 2 belongs to the holder, yet the waiter can still be ended, because the questions and
    // not the clicked column decide which session is meant.
    monitortest::clickCell(find<widgets::FlexGrid>(*window, "msfgWaiter"), 1, 2);
    settle(*window);
    // The cases share one window and one selected row, so the recorded statements and dialogs are
    // cleared on each pass.
    for (const Case& c : cases) {
        server.clearEvents();
        ui.clear();
        for (Answer answer : c.answers)
            ui.answerNext(answer);
        // Closes the success message after a kill; in the cases without a kill it is not needed.
        ui.answerNext(Answer::Ok);
        monitortest::clickTool(*window, "Kill session");
        settle(*window);
        EXPECT_EQ(ui.messages(), c.asked);
        // Using value(0) gives an empty entry when no dialog was shown, so the check fails instead
        // of reading past the end of the list.
        EXPECT_EQ(ui.shown().value(0).title, "Holding / Waiting");
        EXPECT_EQ(server.statements(), c.expectedKill.isEmpty() ? QStringList{} : QStringList{c.expectedKill});
        // A dialog that appeared without a prepared answer would be recorded here.
        EXPECT_TRUE(ui.unscripted().isEmpty());
    }
}

TEST_F(frmLockManagerTest, RequestsDuringAHeldLoadRunWhenItEndsTheNewestPerPane)
{
    server.on(frmLockManager::allLocksSql()).times(1).columns({"SID", "SERIAL#"}).rows({{42, 7}, {51, 9}});
    // Has no limit on its uses, so each further read of the locks is held until the connection is
    // cancelled.
    server.on(frmLockManager::allLocksSql()).waitForCancel();
    server.on(frmLockManager::dmlLocksSql()).columns({"SID", "SERIAL#"}).row({63, 88});
    server.on(frmLockManager::sessionSqlSql({51, 9})).columns({"SQL_TEXT"}).row({"delete from dept"});
    auto window = open<frmLockManager>(conn);
    window->show();
    auto& grid = find<widgets::FlexGrid>(*window, "msfgAllLocks");
    server.clearEvents();

    monitortest::clickTool(*window, "Refresh");
    // The click has returned while its statement is still held, so the load cannot be running
    // inside the click.
    ASSERT_TRUE(window->isLoading());
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "other windows keep their cursor";
    // Both clicks arrive during the load and have to wait. They ask for the same pane, so the
    // newer one wins and the statement of session 42 is never sent.
    monitortest::clickCell(grid, 1);
    monitortest::clickCell(grid, 2); // replaces the click on row 1
    // Asks for a different pane, so it waits beside the row click instead of replacing it.
    monitortest::clickTab(find<QTabWidget>(*window, "tbLock"), frmLockManager::TabDml);
    // A click that waited on the held statement would not have returned before the cancel.
    const test::LoopWatch watch;
    // Keeps the event loop turning with the statement still held; a window that blocked on the
    // server would show up as a long gap.
    QTest::qWait(300);
    EXPECT_TRUE(window->isLoading());
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);

    conn->cancel(); // the server gives the statement up
    settle(*window);
    // The waiting requests run in the order in which they were made: the statement of row 2, then
    // the DML tab.
    EXPECT_EQ(server.statements(), QStringList({frmLockManager::allLocksSql(), frmLockManager::sessionSqlSql({51, 9}),
                                                frmLockManager::dmlLocksSql()}));
    EXPECT_EQ(find<QTextEdit>(*window, "rtbAllLocks").toPlainText(), "delete from dept");
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgDMLLock").textMatrix(1, 0), "63");
    // ORA-01013 is Oracle's error for a cancelled operation. It was not the window's own Stop that
    // ended the load, so the error is shown in the pane.
    EXPECT_TRUE(monitors::MonitorWindow::paneMessage(&grid).startsWith("dba_lock: ORA-01013"));
    EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
}

TEST_F(frmLockManagerTest, StopEndsAHeldLoadAndTheGridKeepsItsRows)
{
    // The load gets this row, the first Refresh is held, and the Refresh after Stop gets session
    // 51.
    server.on(frmLockManager::allLocksSql()).times(1).columns({"SID", "SERIAL#"}).row({42, 7});
    server.on(frmLockManager::allLocksSql()).times(1).waitForCancel();
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).row({51, 9});
    auto window = open<frmLockManager>(conn);
    window->show();
    auto* stop = find<QToolBar>(*window, "tbrLocks").findChild<QAction*>("actStop");
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isEnabled());

    monitortest::clickTool(*window, "Refresh");
    ASSERT_TRUE(stop->isEnabled());
    // A load counts as running from the click on, perhaps before its statement has reached the
    // server. Waiting for the second one makes sure that Stop has a held statement to end.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.statements().count(frmLockManager::allLocksSql()) == 2; }));
    // The click returns without waiting on the held statement.
    const test::LoopWatch stopping;
    monitortest::clickTool(*window, "Stop");
    // Checked without settling, because Stop has to free the window at once.
    EXPECT_FALSE(window->isLoading());
    EXPECT_LT(stopping.longestGap(), test::maxLoopGapMs);
    EXPECT_FALSE(stop->isEnabled());
    auto& grid = find<widgets::FlexGrid>(*window, "msfgAllLocks");
    // Stopping is the user's own wish, so the old rows stay and no ORA-01013 text takes their
    // place, unlike after a cancel from outside.
    EXPECT_EQ(grid.textMatrix(1, 0), "42");
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&grid), "");

    monitortest::clickTool(*window, "Refresh"); // the session is free again
    settle(*window);
    EXPECT_EQ(grid.textMatrix(1, 0), "51");
}

TEST_F(frmLockManagerTest, ClosingTheWindowEndsItsHeldLoad)
{
    server.on(frmLockManager::allLocksSql()).times(1).waitForCancel();
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).row({51, 9});
    // Set up by hand so that the window can be closed while its first load is still held. User,
    // connection and tag are set before show, and the load is running by the time show returns.
    auto held = std::make_unique<frmLockManager>();
    held->setUserPwd("system", "system", "ORCL");
    held->setDbc(conn);
    held->setTag("0");
    held->show();
    ASSERT_TRUE(held->isLoading());
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.statements().contains(frmLockManager::allLocksSql()); }));
    // Ownership has to leave the unique_ptr, or the window would be deleted a second time.
    // QPointer turns null by itself when the object is destroyed, which is what the wait below
    // watches for.
    QPointer<frmLockManager> closing = held.release(); // deleted by its close
    closing->close();
    // The deletion may come after close has returned, so the test waits for it, but no longer than
    // the limit for a stopped load.
    EXPECT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }, test::maxStopToIdleMs));

    auto next = open<frmLockManager>(conn); // the session is free for the next window
    EXPECT_EQ(find<widgets::FlexGrid>(*next, "msfgAllLocks").textMatrix(1, 0), "51");
}

TEST_F(frmLockManagerTest, TheStatementAndKillFollowTheRowTheDownKeyMakesCurrent)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).rows({{42, 7}, {51, 9}});
    server.on(frmLockManager::sessionSqlSql({42, 7})).columns({"SQL_TEXT"}).row({"update emp set sal = 1"});
    server.on(frmLockManager::sessionSqlSql({51, 9})).columns({"SQL_TEXT"}).row({"delete from dept"});
    auto window = open<frmLockManager>(conn);
    window->show();
    // Clicks row 1 and then moves to row 2 by keyboard, so a window that listened to mouse clicks
    // alone would still show the statement of session 42.
    clickThenMoveDown(*window, find<widgets::FlexGrid>(*window, "msfgAllLocks"), 1);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbAllLocks").toPlainText(), "delete from dept");
    server.clearEvents();
    // On this tab a row names one session, so there is a single question to confirm; the Ok is for
    // the result message.
    ui.answerNext(Answer::Yes);
    ui.answerNext(Answer::Ok);
    monitortest::clickTool(*window, "Kill session");
    settle(*window);
    EXPECT_EQ(ui.messages().value(0), "Are you sure you want to terminate Session id = 51 Serial# = 9");
    EXPECT_EQ(server.statements(), QStringList{"Alter system kill session '51,9'"});
}

TEST_F(frmLockManagerTest, KillWithoutASessionRowSaysSoAndAFailedKillIsShown)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).rows({{"", ""}, {42, 7}});
    // Matches any kill statement by its beginning, whatever session it names.
    server.onRegex("^Alter system kill").error("ORA-00031: session marked for kill");
    auto window = open<frmLockManager>(conn);
    clickRow(*window, "msfgAllLocks", 1);
    server.clearEvents();
    ui.answerNext(Answer::Ok);
    // Row 1 has no SID or serial number, so Kill must stop at a notice; without that check a
    // statement with empty numbers would go out.
    window->ButtonClick(2);
    settle(*window);
    EXPECT_EQ(ui.messages(), QStringList{"Select a session first."});
    EXPECT_TRUE(server.statements().isEmpty());

    ui.clear();
    clickRow(*window, "msfgAllLocks", 2);
    ui.answerNext(Answer::Yes);
    ui.answerNext(Answer::Ok);
    window->ButtonClick(2);
    settle(*window);
    // The server's error takes the place of the success message, so a refused kill is not reported
    // as done.
    EXPECT_EQ(ui.messages(), QStringList({"Are you sure you want to terminate Session id = 42 Serial# = 7",
                                          "ORA-00031: session marked for kill"}));
}

TEST_F(frmLockManagerTest, ARefusedTabShowsTheServersTextInItsGrid)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).row({42, 7});
    server.on(frmLockManager::dmlLocksSql()).error("ORA-00942: table or view does not exist");
    auto window = open<frmLockManager>(conn);
    ui.clear();
    find<QTabWidget>(*window, "tbLock").setCurrentIndex(frmLockManager::TabDml);
    settle(*window);
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgDMLLock")),
              "dba_dml_locks: ORA-00942: table or view does not exist");
    // The message belongs to the grid whose statement failed; the first tab's grid keeps its rows
    // without one.
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgAllLocks")), "");
    EXPECT_TRUE(ui.shown().isEmpty());
}

// A row-lock (TX) wait names an undo segment and slot in lock_id1, not an object: only DML (TM)
// locks are joined to their object, so a TX holder and waiter stay listed.
TEST_F(frmLockManagerTest, LockQueriesKeepTransactionLocksAndJoinOnlyDmlLocksToObjects)
{
    // DECODE without a default yields NULL for a lock type other than DML. No object matches NULL,
    // and the outer join (+) then keeps the lock with an empty object name. A plain join on
    // lock_id1 would drop such rows, or could name an unrelated object whose id happens to equal
    // the number.
    EXPECT_EQ(frmLockManager::allLocksSql(),
              "SELECT ses.sid, ses.serial#, ses.process, dl.lock_type, dl.mode_held, dl.mode_requested,"
              " dl.blocking_others, ses.program, ses.osuser, ses.username, ses.schemaname, o.object_name locked_object,"
              " ses.terminal, ses.machine from dba_lock dl, sys.v_$session ses, dba_objects o"
              " where dl.session_id = ses.sid and o.object_id (+) = DECODE(dl.lock_type, 'DML', dl.lock_id1)");
    // The session view is joined twice, as sh for the holder and sw for the waiter, so one row
    // describes both sides of the wait. The object is found by the same DECODE and outer join as
    // above.
    EXPECT_EQ(frmLockManager::waitersSql(),
              "SELECT  sh.sid Holding_session, sh.serial# holding_serial#, sh.program holding_program, sh.osuser"
              " holding_osuser, sh.schemaname holding_schema, sh.machine holding_machine, sw.sid waiting_session,"
              "sw.serial# waiting_serial#, sw.program waiting_program, sw.osuser waiting_osuser, sw.schemaname"
              " waiting_schema, sw.machine waiting_machine, dw.lock_type, dw.mode_held, dw.mode_requested, dw.lock_id1,"
              " o.object_name blocked_object,  dw.lock_id2 from dba_waiters dw, sys.v_$session sh, sys.v_$session sw,"
              " sys.dba_objects o where dw.holding_session = sh.sid and dw.waiting_session = sw.sid"
              " and o.object_id (+) = DECODE(dw.lock_type, 'DML', dw.lock_id1)");
}

TEST_F(frmLockManagerTest, WaitersTabShowsARowLockWaitBesideATableLockWait)
{
    // Adds to a copy of the shared list, so the lock type is column 8, its first id column 9 and
    // the blocked object column 10, the indexes read below.
    QStringList columns = waiterColumns;
    columns << "LOCK_TYPE" << "LOCK_ID1" << "BLOCKED_OBJECT";
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"});
    // The same holder blocks two waiters. The transaction lock has no object, and its NULL must
    // not cost it its row.
    server.on(frmLockManager::waitersSql())
        .columns(columns)
        .rows({{42, 7, "a", "b", "c", "d", 51, 1203, "Transaction", "589836", QVariant()},
               {42, 7, "a", "b", "c", "d", 60, 17, "DML", "73181", "EMP"}});
    auto window = open<frmLockManager>(conn);
    window->show();
    monitortest::clickTab(find<QTabWidget>(*window, "tbLock"), frmLockManager::TabWaiters);
    settle(*window);

    const auto& grid = find<widgets::FlexGrid>(*window, "msfgWaiter");
    // Two waits plus the heading row; the test stops here if one is missing, since both rows are
    // read next.
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(1, 6), "51");
    EXPECT_EQ(grid.textMatrix(1, 8), "Transaction");
    EXPECT_EQ(grid.textMatrix(2, 6), "60");
    EXPECT_EQ(grid.textMatrix(2, 10), "EMP");
}

TEST_F(frmLockManagerTest, ARefreshKeepsTheHighlightOnTheSameSessions)
{
    const QString asks51 = "Are you sure you want to terminate Session id = 51 Serial# = 9";
    // The rows in refreshed are what the second read returns, and killAsks is the dialog that
    // shows which session Kill now means.
    struct Case {
        const char* name;
        QList<QVariantList> refreshed;
        int highlightedRow; // 0: none
        QString killAsks;
    };
    // Session 51 starts in row 2. It moves to row 3, then to row 1, and in the last case it is
    // gone, so row 2 holds session 63, which must not become the target of a kill just by standing
    // there.
    const Case cases[] = {
        {"moved down", {{42, 7}, {63, 88}, {51, 9}}, 3, asks51},
        {"moved up", {{51, 9}}, 1, asks51},
        {"gone", {{42, 7}, {63, 88}, {99, 5}}, 0, "Select a session first."},
    };
    for (const Case& c : cases) {
        // Each case has a server and a connection of its own, so an answer left over from one case
        // cannot reach the next. The connection is opened once the server exists, and the window,
        // declared later, is destroyed before it.
        test::FakeServer fake;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        fake.on(frmLockManager::allLocksSql()).times(1).columns({"SID", "SERIAL#"}).rows({{42, 7}, {51, 9}, {63, 88}});
        fake.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).rows(c.refreshed);
        fake.on(frmLockManager::sessionSqlSql({51, 9})).columns({"SQL_TEXT"}).row({"delete from dept"});
        auto window = open<frmLockManager>(conn);
        window->show();
        auto& grid = find<widgets::FlexGrid>(*window, "msfgAllLocks");
        monitortest::clickCell(grid, 2);
        settle(*window);
        auto& statement = find<QTextEdit>(*window, "rtbAllLocks");
        ASSERT_EQ(statement.toPlainText(), "delete from dept");

        monitortest::clickTool(*window, "Refresh");
        settle(*window);
        EXPECT_EQ(grid.row(), c.highlightedRow) << c.name;
        // One cell per row is enough to tell which row is highlighted, and checking the other rows
        // too catches a stale highlight left at the old place.
        for (int row = 1; row < grid.rows(); ++row)
            EXPECT_EQ(grid.selectionModel()->isSelected(grid.model()->index(row, 1)), row == c.highlightedRow)
                << c.name << " row " << row;
        // The text goes together with the highlight, so the pane never shows a statement whose
        // session is no longer listed.
        EXPECT_EQ(statement.toPlainText(), c.highlightedRow ? "delete from dept" : "") << c.name;
        ui.clear();
        // No declines the confirmation, so the question can be read without ending the session;
        // when no session is current, the notice just needs an Ok.
        ui.answerNext(c.highlightedRow ? Answer::No : Answer::Ok);
        monitortest::clickTool(*window, "Kill session");
        EXPECT_EQ(ui.messages(), QStringList{c.killAsks}) << c.name;
    }
}
