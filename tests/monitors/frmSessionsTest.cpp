// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmSessions.h"
#include "platform/CodeEditor.h"
#include "widgets/ListView.h"
#include "widgets/PlanTree.h"
#include "widgets/RecordsetChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using monitortest::gridRow;
using platform::ui::Answer;

namespace {

// The session list as written: every session with its process and I/O row, background
// processes left out, no filter.
const QString inner = QStringLiteral(
    "SELECT   /*+ RULE */  s.status Status, s.serial# Serial_No, p.spid, p.pid, si.SID, s.audsid, s.TYPE Type,"
    "  s.username , s.osuser , s.server Server,  s.machine Machine, s.module Module, s.client_info Client_Info,"
    "  s.terminal Terminal, s.program Program,  p.program OS_Program , s.logon_time ,  lockwait ,"
    " si.physical_reads Physical_Reads ,  si.block_gets Block_Gets, si.consistent_gets Consistent_Gets, "
    " si.block_changes Block_Changes,  si.consistent_changes Consistent_Changes, s.process Process "
    " FROM v$session s, v$process p, SYS.v_$sess_io si  WHERE s.paddr = p.addr(+) AND si.SID(+) = s.SID"
    " ORDER BY status asc");
// Wraps the inner query twice, the outer level dropping background processes. The server rule is
// found by this text, so every blank in it counts.
const QString sessionListSql =
    " SELECT * FROM (  SELECT * FROM ( " + inner + " )  ) Where upper(Type) <> 'BACKGROUND' ";

// Follows the select list of the inner query. Tests read the grid by these positions: 1 is the
// serial number, 4 the SID and 7 the user name.
const QStringList sessionColumns{"STATUS", "SERIAL_NO", "SPID", "PID", "SID", "AUDSID", "TYPE", "USERNAME",
                                 "OSUSER", "SERVER", "MACHINE", "MODULE", "CLIENT_INFO", "TERMINAL", "PROGRAM",
                                 "OS_PROGRAM", "LOGON_TIME", "LOCKWAIT", "PHYSICAL_READS", "BLOCK_GETS",
                                 "CONSISTENT_GETS", "BLOCK_CHANGES", "CONSISTENT_CHANGES", "PROCESS"};

// Builds one row in the order of sessionColumns. SID and serial number are variants so that a test
// can pass text or NULL where a number belongs; client info and lock wait are NULL.
QVariantList session(const QVariant& sid, const QVariant& serial, const QString& user, const QString& status)
{
    return {status, serial, "4711", 17, sid, 9001, "USER", user, "oracle", "DEDICATED", "db01", "SQL*Plus",
            QVariant(), "pts/1", "sqlplus@db01", "oracle@db01", "2026-12-16 06:00:00", QVariant(), 120, 40, 900, 3, 0,
            "3344"};
}

class frmSessionsTest : public monitortest::MonitorTest {
protected:
    // Gives the grid a fixed layout that the tests rely on: row 0 is the header, row 1 session 42,
    // row 2 session 51 and row 3 session 63.
    void scriptSessions()
    {
        server.on(sessionListSql)
            .columns(sessionColumns)
            .rows({session(42, 7, "SCOTT", "ACTIVE"), session(51, 1203, "HR", "INACTIVE"),
                   session(63, 88, "SYSTEM", "ACTIVE")});
    }

    // Answers the three queries behind the wait tab for one session. A rule for the same query
    // that was added earlier takes precedence, which lets a test refuse one of them before calling
    // this.
    void scriptWaitTab(qint32 sid)
    {
        server.on(frmSessions::currentWaitSql(sid))
            .columns({"EVENT", "WAIT_TIME_SEC"})
            .row({"db file sequential read", 3});
        // WRITE_COMPLETE is NULL here and 0 in the chart query below: the grid leaves such a class
        // empty, while the chart gets a number for it.
        server.on(frmSessions::waitClassGridSql(sid))
            .columns({"SYSDATE", "CPU", "PARALLEL_EXECUTION", "DB_FILE_WRITE", "WRITE_COMPLETE", "DB_FILE_READ",
                      "DB_SINGLE_FILE_READ", "CONTROL_FILE_IO", "DIRECT_IO", "LOG_FILE", "SQL_NET", "OTHER"})
            .row({"2026-12-16 07:00:00", 5200, 0, 0, QVariant(), 8400, 1300, 90, 0, 620, 410, 1750});
        // The time stamp and OTHER are absent, which leaves ten series for the chart.
        server.on(frmSessions::waitClassChartSql(sid))
            .columns({"CPU", "PARALLEL_EXECUTION", "DB_FILE_WRITE", "WRITE_COMPLETE", "DB_FILE_READ",
                      "DB_SINGLE_FILE_READ", "CONTROL_FILE_IO", "DIRECT_IO", "LOG_FILE", "SQL_NET"})
            .row({5200, 0, 0, 0, 8400, 1300, 90, 0, 620, 410});
    }

    // The window is shown first because a mouse click needs a laid-out grid to land on. Returns
    // after the detail tab has loaded for that row.
    void clickRow(frmSessions& window, int row)
    {
        window.show();
        monitortest::clickCell(find<widgets::FlexGrid>(window, "msfgSession"), row);
        settle(window);
    }
};

} // namespace

TEST_F(frmSessionsTest, LoadListsTheSessionsWithoutBackgroundProcesses)
{
    scriptSessions();
    auto window = open<frmSessions>(conn);
    // Exact equality also shows that no detail query runs before a row has been picked.
    EXPECT_EQ(server.statements(), QStringList{sessionListSql});
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.textMatrix(0, 1), "Serial No");
    EXPECT_EQ(grid.textMatrix(0, 4), "Sid");
    EXPECT_EQ(gridRow(grid, 2).mid(0, 8), QStringList({"INACTIVE", "1203", "4711", "17", "51", "9001", "USER", "HR"}));
    // Column 12 is the client info, scripted as NULL; the grid spells it out, so it cannot be
    // taken for an empty string.
    EXPECT_EQ(grid.textMatrix(1, 12), "NULL");
}

TEST_F(frmSessionsTest, FilterBindsTheValueAndTakesOnlyListedColumns)
{
    scriptSessions();
    auto window = open<frmSessions>(conn);
    find<QCheckBox>(*window, "chkBKGProcess").click(); // shows background processes too
    settle(*window);
    auto& column = find<QComboBox>(*window, "cmbFilter");
    auto& value = find<QLineEdit>(*window, "txtValue");
    column.setEditText(QStringLiteral("Status"));
    // The value holds quotes and a condition of its own. It has to arrive as one bind, character
    // for character, with a placeholder in the query.
    value.setText(QStringLiteral("active' or '1'='1"));
    server.clearEvents();
    emit value.returnPressed();
    settle(*window);
    const test::FakeEvent* filtered = server.lastMatching(QStringLiteral("upper\\(\"STATUS\"\\)"));
    ASSERT_NE(filtered, nullptr);
    // The condition on the type is gone because the box was ticked, so the filter wraps the inner
    // query directly. The typed Status turns into the quoted column name STATUS.
    EXPECT_EQ(filtered->sql, " SELECT * FROM ( " + inner + " ) WHERE upper(\"STATUS\") = upper(?)");
    EXPECT_EQ(filtered->binds, QVariantList{"active' or '1'='1"});

    // A column name cannot be bound and becomes part of the text, so it must be one from the list.
    // This entry is not, and the filter ends with a message before any statement is sent.
    column.setEditText(QStringLiteral("Machine\" --"));
    server.clearEvents();
    ui.answerNext(Answer::Ok);
    emit value.returnPressed();
    settle(*window);
    EXPECT_TRUE(server.statements().isEmpty());
    EXPECT_EQ(ui.messages(), QStringList{"Pick the filter column from the list."});
}

TEST_F(frmSessionsTest, KillTakesTheSessionKeyFromWholeNumbersOnly)
{
    // keyed says whether the row gives a usable session key; without one the window must refuse
    // before it asks anything.
    struct Case {
        QVariant sid;
        QVariant serial;
        Answer answer;
        bool keyed;
    };
    // The first three differ in the answer alone. In the others SID or serial number is empty,
    // NULL, padded with a blank or followed by more characters, and none of these may pass for a
    // number.
    const Case cases[] = {
        {42, 7, Answer::Yes, true},        {42, 7, Answer::No, true},           {42, 7, Answer::Cancel, true},
        {"", 7, Answer::Yes, false},       {QVariant(), 7, Answer::Yes, false}, {" 42", 7, Answer::Yes, false},
        {"42'--", 7, Answer::Yes, false},  {42, "7 ", Answer::Yes, false},
    };
    for (const Case& c : cases) {
        // Every case has its own server and window, so rules and events do not mix. The window is
        // declared later and is therefore destroyed before the server.
        test::FakeServer fake;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        fake.on(sessionListSql).columns(sessionColumns).row(session(c.sid, c.serial, "SCOTT", "ACTIVE"));
        fake.onRegex(QStringLiteral("^Alter system kill")).error(QStringLiteral("ORA-00030: User session ID does not exist."));
        auto window = open<frmSessions>(conn);
        find<QTabWidget>(*window, "tbDetail").setCurrentIndex(frmSessions::TabPlan); // loads nothing
        clickRow(*window, 1);
        fake.clearEvents();
        ui.clear();
        const bool keyed = c.keyed;
        // Answers are used in order: a usable key brings up the question, a missing one a notice
        // that is just acknowledged.
        ui.answerNext(keyed ? c.answer : Answer::Ok);
        if (keyed && c.answer == Answer::Yes)
            ui.answerNext(Answer::Ok); // the server's refusal
        window->ButtonClick(2);
        settle(*window);

        const QString label = c.sid.toString() + "/" + QString::number(int(c.answer));
        if (!keyed) {
            EXPECT_EQ(ui.messages(), QStringList{"Select a session first."}) << label.toStdString();
            EXPECT_TRUE(fake.statements().isEmpty()) << label.toStdString();
            continue;
        }
        ASSERT_FALSE(ui.shown().isEmpty());
        EXPECT_EQ(ui.shown()[0].text, "Kill session SID = 42 and Serial# = 7");
        EXPECT_EQ(ui.shown()[0].title, "Kill Selected Session");
        // Yes sends the kill and then reads the list again, even though the server refused the
        // kill. ALTER SYSTEM takes no binds, so the key stands in the text, which is why it has to
        // be whole numbers. No and Cancel send nothing.
        if (c.answer == Answer::Yes) {
            EXPECT_EQ(fake.statements(), QStringList({"Alter system kill session '42,7'", sessionListSql}));
            EXPECT_EQ(ui.messages().value(1), "ORA-00030: User session ID does not exist.") << "a failed kill is shown";
        } else {
            EXPECT_TRUE(fake.statements().isEmpty()) << label.toStdString();
        }
    }
}

TEST_F(frmSessionsTest, ARefusedViewCostsOnlyItsOwnPane)
{
    scriptSessions();
    // Added ahead of the other rules for the tab, so that it is the one which answers the
    // current-wait query.
    server.on(frmSessions::currentWaitSql(42)).error(QStringLiteral("ORA-00942: table or view does not exist"));
    scriptWaitTab(42); // its current-wait answer comes after the refusal, so never answers
    auto window = open<frmSessions>(conn);
    // The tab is chosen while no row is picked, so the click on the row is what loads it.
    find<QTabWidget>(*window, "tbDetail").setCurrentIndex(frmSessions::TabWait);
    settle(*window);
    ui.clear();
    clickRow(*window, 1);
    EXPECT_TRUE(ui.shown().isEmpty()) << "no modal box during a load";
    auto& frame = find<QGroupBox>(*window, "frameSesWait");
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&frame), "v$session_wait: ORA-00942: table or view does not exist");
    EXPECT_EQ(find<QLineEdit>(*window, "txtWaitEvent").text(), "");
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSesWait");
    // The one fetched row is turned into label and value pairs below a header. OTHER is the
    // twelfth column and lands in row 12; WRITE_COMPLETE is the fifth, and its NULL shows as empty
    // in row 5.
    EXPECT_EQ(grid.textMatrix(12, 0), "Other");
    EXPECT_EQ(grid.textMatrix(12, 1), "1750");
    EXPECT_EQ(grid.textMatrix(5, 1), "") << "a class never waited on shows empty";
}

TEST_F(frmSessionsTest, ADetailQueryThatFailsShowsInItsTabAndClearsTheStatus)
{
    scriptSessions();
    // The refusal is scripted for session 51, which is why row 2 is clicked below.
    server.on(frmSessions::openCursorsSql(51)).error(QStringLiteral("ORA-01031: insufficient privileges"));
    auto window = open<frmSessions>(conn);
    find<QTabWidget>(*window, "tbDetail").setCurrentIndex(frmSessions::TabCursors);
    settle(*window);
    ui.clear();
    clickRow(*window, 2);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgOpenCursor");
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&grid), "v$open_cursor: ORA-01031: insufficient privileges");
    // The label must not keep its loading text when the query ends in an error.
    EXPECT_EQ(find<QLabel>(*window, "lblExec").text(), "");
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmSessionsTest, ARefreshAndAClickDuringAHeldDetailLoadRunWhenItEnds)
{
    scriptSessions();
    // Keeps the statement for session 42 running until the connection is cancelled, which gives
    // the test time to act during a load.
    server.on(frmSessions::sessionStatsSql(42)).waitForCancel();
    server.on(frmSessions::sessionStatsSql(63)).columns({"NAME", "STATISTIC#", "VALUE"}).row({"user commits", 6, 12});
    auto window = open<frmSessions>(conn);
    window->show();
    monitortest::clickTab(find<QTabWidget>(*window, "tbDetail"), frmSessions::TabStat);
    settle(*window);
    server.clearEvents();
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    monitortest::clickCell(grid, 1);
    // Without this the refresh and the second click would run as ordinary actions and prove
    // nothing about waiting.
    ASSERT_TRUE(window->isLoading());
    monitortest::clickTool(*window, "Refresh");
    monitortest::clickCell(grid, 3);
    // A click that waited on the held statement would not have returned before the cancel.
    const test::LoopWatch watch;
    QTest::qWait(300);
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);

    // Releases the held statement; the refresh and the click that came during the load can now
    // run.
    conn->cancel();
    settle(*window);
    // The waiting actions run one after the other: the list is read again first, and then row 3
    // loads its statistics, which belong to session 63.
    EXPECT_EQ(server.statements(),
              QStringList({frmSessions::sessionStatsSql(42), sessionListSql, frmSessions::sessionStatsSql(63)}));
    auto& stats = find<widgets::ListView>(*window, "lvSesStat");
    ASSERT_EQ(stats.itemCount(), 1);
    EXPECT_EQ(stats.item(0)->text(0), "user commits");
}

TEST_F(frmSessionsTest, KillEndsTheHighlightedRowsSession)
{
    scriptSessions();
    auto window = open<frmSessions>(conn);
    window->show();
    find<QTabWidget>(*window, "tbDetail").setCurrentIndex(frmSessions::TabPlan); // loads nothing
    // The click lands on session 42 and the move makes the next row current, so the kill below has
    // to name session 51 and not the row that was clicked.
    clickThenMoveDown(*window, find<widgets::FlexGrid>(*window, "msfgSession"), 1);
    server.clearEvents();
    ui.answerNext(Answer::Yes);
    monitortest::clickTool(*window, "Kill the selected session");
    settle(*window);
    EXPECT_EQ(ui.messages(), QStringList{"Kill session SID = 51 and Serial# = 1203"});
    EXPECT_EQ(server.statements(), QStringList({"Alter system kill session '51,1203'", sessionListSql}));
}

TEST_F(frmSessionsTest, ASwitchNeverShowsTheOldConnectionsRows)
{
    // Serves the opening load once. The same query after the switch meets the refusal in the next
    // rule, so any row still seen then is an old one.
    server.on(sessionListSql).times(1).columns(sessionColumns).row(session(42, 7, "SCOTT", "ACTIVE"));
    server.on(sessionListSql).error(QStringLiteral("ORA-00942: table or view does not exist"));
    auto window = open<frmSessions>(conn);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    ASSERT_EQ(grid.textMatrix(1, 7), "SCOTT");

    auto other = db::Connection::create();
    other->open(QStringLiteral("DSN=TEST;Uid=hr;Pwd=hr"));
    // The switch sets the user, then the connection, and loads last; a refresh before setDbc()
    // would still go to the old connection.
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("ORCL"));
    window->setDbc(other);
    ui.clear();
    window->refreshAfterSwitch();
    settle(*window);
    EXPECT_NE(grid.textMatrix(1, 7), "SCOTT");
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&grid), "v$session: ORA-00942: table or view does not exist");
    // The selection has to go along with the rows, or a kill could be aimed at a session number of
    // the previous connection.
    EXPECT_FALSE(window->selectedSession().has_value());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmSessionsTest, PlanTabShowsThePlanOfTheCursorTheSessionRuns)
{
    scriptSessions();
    server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).row({"select ename from emp where empno = :b1"});
    server.on(monitors::currentSqlTextSql({51, 1203})).columns({"SQL_TEXT"}).row({"select 1 from dual"});
    // The first lookup finds a cursor for session 42. The next one falls through to the rule
    // below, where both columns are NULL, as for a session that runs nothing.
    server.on("SELECT sql_id, sql_child_number FROM v$session WHERE sid = ? AND serial# = ?")
        .times(1)
        .columns({"SQL_ID", "SQL_CHILD_NUMBER"})
        .row({"7h35uxf5uhmm1", 2});
    server.on("SELECT sql_id, sql_child_number FROM v$session WHERE sid = ? AND serial# = ?")
        .columns({"SQL_ID", "SQL_CHILD_NUMBER"})
        .row({QVariant(), QVariant()});
    server.on("SELECT plan_table_output FROM TABLE(DBMS_XPLAN.DISPLAY_CURSOR(?, ?))")
        .columns({"PLAN_TABLE_OUTPUT"})
        .rows({{"SQL_ID  7h35uxf5uhmm1, child number 2"}, {"Plan hash value: 2949544139"}, {"| Id  | Operation |"}});
    auto window = open<frmSessions>(conn);
    window->show();
    auto& tabs = find<QTabWidget>(*window, "tbDetail");
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    // The statement tab comes first: loading it also looks up the cursor that the plan tab needs
    // later.
    monitortest::clickTab(tabs, frmSessions::TabSql);
    settle(*window);
    server.clearEvents();
    monitortest::clickCell(grid, 1);
    settle(*window);
    const test::FakeEvent* cursor = server.lastMatching("^SELECT sql_id");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->binds, (QVariantList{42, 7}));

    server.clearEvents();
    monitortest::clickTab(tabs, frmSessions::TabPlan);
    settle(*window);
    // The cursor id and child number were kept from the statement tab, so showing the plan takes
    // one query and no new lookup. All events are counted, so a commit or rollback would fail the
    // check as well.
    ASSERT_EQ(server.events().size(), 1) << "nothing is explained or written";
    EXPECT_EQ(server.events()[0].binds, (QVariantList{"7h35uxf5uhmm1", 2}));
    EXPECT_EQ(find<QPlainTextEdit>(*window, "txtPlan").toPlainText(),
              "SQL_ID  7h35uxf5uhmm1, child number 2\nPlan hash value: 2949544139\n| Id  | Operation |");
    EXPECT_TRUE(find<QPlainTextEdit>(*window, "txtPlan").isVisible());

    // A session whose cursor is gone by now has no plan to show, nor the one shown before.
    monitortest::clickTab(tabs, frmSessions::TabSql);
    // Session 51 has no cursor, so the plan tab sends nothing and must also drop the text left
    // from session 42.
    monitortest::clickCell(grid, 2);
    settle(*window);
    server.clearEvents();
    monitortest::clickTab(tabs, frmSessions::TabPlan);
    settle(*window);
    EXPECT_TRUE(server.statements().isEmpty());
    EXPECT_EQ(find<QPlainTextEdit>(*window, "txtPlan").toPlainText(), "");
}

TEST_F(frmSessionsTest, BeforeVersion10ThePlanTabExplainsTheShownStatementAndRemovesItsRows)
{
    // A version below 10 moves the plan tab to EXPLAIN PLAN, which writes rows to PLAN_TABLE that
    // have to be read and then removed.
    server.setVersion("09.02.0010");
    scriptSessions();
    // The text comes in two pieces that are joined with nothing between them; the blank at the end
    // of the first piece is what keeps emp and where apart.
    server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).rows({{"select ename from emp "}, {"where empno = :b1"}});
    // The second row names 0 as its parent, so it has to appear as a child of the first one.
    server.onRegex(QStringLiteral("CONNECT +BY PRIOR ID= PARENT_ID"))
        .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"})
        .rows({{"SELECT STATEMENT", 1, 0, QVariant(), " ", " ", " ", "1"}, {"INDEX UNIQUE SCAN", 2, 1, 0, "PK_EMP", "1", "13", "1"}});
    auto window = open<frmSessions>(conn);
    auto& tabs = find<QTabWidget>(*window, "tbDetail");
    tabs.setCurrentIndex(frmSessions::TabSql);
    settle(*window);
    clickRow(*window, 1);
    EXPECT_EQ(find<platform::CodeEditor>(*window, "txtCurrSql").text(), "select ename from emp where empno = :b1");

    server.clearEvents();
    tabs.setCurrentIndex(frmSessions::TabPlan);
    settle(*window);
    const QStringList sent = server.statements();
    // Explain, read the plan, delete: the indexes below depend on there being exactly these three.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[0].endsWith("' FOR select ename from emp where empno = :b1")) << sent[0].toStdString();
    EXPECT_EQ(sent[2], "DELETE FROM PLAN_TABLE WHERE statement_id = ?");
    // A rollback would also remove the rows, but it would undo every other uncommitted change of
    // the session with them.
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
    auto& plan = find<widgets::PlanTree>(*window, "vbPlan");
    ASSERT_EQ(plan.topLevelItemCount(), 1);
    EXPECT_EQ(plan.topLevelItem(0)->child(0)->text(widgets::PlanTree::ObjectNameColumn), "PK_EMP");
}

TEST_F(frmSessionsTest, ExplainTakesAnyPlanSizeAndARefusalKeepsThePreviousPlan)
{
    server.setVersion("09.02.0010");
    scriptSessions();
    // Holds a colon inside a literal and another before a bind name, so a rewrite of either one
    // would show in the explained text.
    server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).row({"select 1 from dual where '12:30' = :b1"});
    // Lets the first explain succeed; the second visit to the tab reaches the refusal in the next
    // rule.
    server.onRegex("^EXPLAIN PLAN").times(1);
    server.onRegex("^EXPLAIN PLAN").error("ORA-02402: PLAN_TABLE not found");
    // A plan deeper than any fixed node table: a chain of 600 steps.
    auto& chain = server.onRegex("CONNECT +BY PRIOR ID= PARENT_ID")
                      .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"});
    // Each step has the one before it as parent and a level one higher, so step 599 sits at level
    // 600.
    for (int id = 0; id < 600; ++id)
        chain.row({QStringLiteral("STEP %1").arg(id), id + 1, id, id == 0 ? QVariant() : QVariant(id - 1), " ", " ", " ", " "});
    auto window = open<frmSessions>(conn);
    auto& tabs = find<QTabWidget>(*window, "tbDetail");
    tabs.setCurrentIndex(frmSessions::TabSql);
    settle(*window);
    clickRow(*window, 1);
    tabs.setCurrentIndex(frmSessions::TabPlan);
    settle(*window);
    // Takes the statement id and the explained text apart. The id is captured so that the delete
    // can be checked to remove the rows of this very plan.
    const QRegularExpression explain("^EXPLAIN PLAN set statement_id = '(system\\d{17})' FOR (.*)$");
    const auto match = explain.match(server.lastMatching("^EXPLAIN")->sql);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(2), "select 1 from dual where '12:30' = :b1") << "colons stay as written";
    EXPECT_EQ(server.lastMatching("^DELETE FROM PLAN_TABLE")->binds, QVariantList{match.captured(1)});
    auto& plan = find<widgets::PlanTree>(*window, "vbPlan");
    const QTreeWidgetItem* deepest = plan.topLevelItem(0);
    // Starts at 1 for the root and adds one for each child on the way down, so a complete chain of
    // 600 steps gives 600.
    int depth = 1;
    for (; deepest->childCount() > 0; ++depth)
        deepest = deepest->child(0);
    EXPECT_EQ(depth, 600);

    // Leaving the plan tab and coming back starts a second explain, the one that is refused.
    tabs.setCurrentIndex(frmSessions::TabSql);
    settle(*window);
    server.clearEvents();
    ui.answerNext(Answer::Ok);
    tabs.setCurrentIndex(frmSessions::TabPlan);
    settle(*window);
    EXPECT_EQ(ui.messages(), QStringList{"ORA-02402: PLAN_TABLE not found"});
    EXPECT_EQ(server.statements().size(), 1) << "nothing written, nothing to delete";
    // The refusal comes before anything is read, so the tree still holds the first plan.
    EXPECT_EQ(plan.topLevelItem(0)->text(0), "STEP 0");
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
}

TEST_F(frmSessionsTest, RendersTheWaitEventTabOfASelectedSession)
{
    scriptSessions();
    // Scripted for session 51, which is row 2 of the list.
    scriptWaitTab(51);
    auto window = open<frmSessions>(conn);
    window->resize(1400, 900);
    window->show();
    find<QTabWidget>(*window, "tbDetail").setCurrentIndex(frmSessions::TabWait);
    settle(*window);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    clickRow(*window, 2);
    grid.selectRow(2);

    EXPECT_EQ(find<QLineEdit>(*window, "txtWaitEvent").text(), "db file sequential read");
    EXPECT_EQ(find<QLineEdit>(*window, "txtWaitTime").text(), "3");
    auto& pie = find<widgets::RecordsetChart>(*window, "chtWaitEvent");
    EXPECT_TRUE(pie.isVisible());
    // Ten series match the ten columns of the chart query; index 4 is DB_FILE_READ, which shows
    // that their order is kept.
    EXPECT_EQ(pie.seriesNames().size(), 10);
    EXPECT_EQ(pie.seriesNames().value(4), "DB_FILE_READ");

    // The picture goes to the temporary directory and its path is printed, so that it can be
    // opened after the run.
    const QString path = QDir::temp().filePath(QStringLiteral("frmSessions-wait-event.png"));
    ASSERT_TRUE(window->grab().save(path));
    std::cout << "rendered " << path.toStdString() << std::endl;
}

TEST_F(frmSessionsTest, ARowAndATabClickedDuringAHeldRefreshBothLoadTheRowFirst)
{
    const QString cursorLookup = "SELECT sql_id, sql_child_number FROM v$session WHERE sid = ? AND serial# = ?";
    const QString cursorPlan = "SELECT plan_table_output FROM TABLE(DBMS_XPLAN.DISPLAY_CURSOR(?, ?))";
    server.on(sessionListSql).times(1).columns(sessionColumns)
        .rows({session(42, 7, "SCOTT", "ACTIVE"), session(51, 1203, "HR", "INACTIVE")});
    // The second reading of the list hangs until it is stopped, which keeps the refresh open while
    // the row and the tab are clicked.
    server.on(sessionListSql).waitForCancel();
    server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).row({"select ename from emp"});
    server.on(monitors::currentSqlTextSql({51, 1203})).columns({"SQL_TEXT"}).row({"select dname from dept"});
    // The first cursor belongs to session 42. Were it still in use after the click on session 51,
    // the plan query would bind a1b2c3d4e5f6g and fail the check below.
    server.on(cursorLookup).times(1).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({"a1b2c3d4e5f6g", 0});
    server.on(cursorLookup).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({"z9y8x7w6v5u4t", 3});
    server.on(cursorPlan).columns({"PLAN_TABLE_OUTPUT"}).row({"SQL_ID  z9y8x7w6v5u4t, child number 3"});
    auto window = open<frmSessions>(conn);
    window->show();
    auto& tabs = find<QTabWidget>(*window, "tbDetail");
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    monitortest::clickTab(tabs, frmSessions::TabSql);
    monitortest::clickCell(grid, 1);
    settle(*window);
    // The traffic of the opening load and of session 42 is dropped, so the list compared below
    // starts with the refresh.
    server.clearEvents();

    monitortest::clickTool(*window, "Refresh");
    ASSERT_TRUE(window->isLoading());
    monitortest::clickCell(grid, 2);
    monitortest::clickTab(tabs, frmSessions::TabPlan);
    // The statement has to be running at the server before Stop is pressed, or there would be
    // nothing to cancel yet.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.statements().contains(sessionListSql); }));
    monitortest::clickTool(*window, "Stop");
    settle(*window);

    // The row's details must come before the plan, since they supply the cursor that the plan
    // query binds. Ending here on a mismatch also protects the fixed indexes used next.
    ASSERT_EQ(server.statements(), QStringList({sessionListSql, frmSessions::longOpsSql(51),
                                                monitors::currentSqlTextSql({51, 1203}), cursorLookup, cursorPlan}));
    EXPECT_EQ(server.events()[3].binds, (QVariantList{51, 1203}));
    EXPECT_EQ(server.events()[4].binds, (QVariantList{"z9y8x7w6v5u4t", 3}));
    EXPECT_EQ(find<platform::CodeEditor>(*window, "txtCurrSql").text(), "select dname from dept");
    EXPECT_EQ(find<QPlainTextEdit>(*window, "txtPlan").toPlainText(), "SQL_ID  z9y8x7w6v5u4t, child number 3");
    EXPECT_EQ(window->selectedSession(), (monitors::SessionKey{51, 1203}));
}

TEST_F(frmSessionsTest, ARefreshKeepsTheHighlightOnTheSessionWhoseDetailsShow)
{
    // What a refresh brings back, and where the highlight and the Kill button should then stand,
    // starting from session 51 with serial 1203 in row 2.
    struct Case {
        const char* name;
        QList<QVariantList> refreshed;
        int highlightedRow; // 0: none
        QString killAsks;
    };
    // A session is known by SID and serial number together. In the last case SID 51 returns with
    // serial 1300, which is a different session, so the highlight and the details have to go just
    // as when it is missing.
    const Case cases[] = {
        {"moved down", {session(42, 7, "SCOTT", "ACTIVE"), session(63, 88, "SYSTEM", "ACTIVE"),
                        session(51, 1203, "HR", "ACTIVE")},
         3, "Kill session SID = 51 and Serial# = 1203"},
        {"moved up", {session(51, 1203, "HR", "ACTIVE"), session(63, 88, "SYSTEM", "ACTIVE")},
         1, "Kill session SID = 51 and Serial# = 1203"},
        {"gone", {session(42, 7, "SCOTT", "ACTIVE"), session(63, 88, "SYSTEM", "ACTIVE"),
                  session(99, 5, "SYS", "ACTIVE")},
         0, "Select a session first."},
        {"its SID reused", {session(42, 7, "SCOTT", "ACTIVE"), session(51, 1300, "HR", "ACTIVE")},
         0, "Select a session first."},
    };
    for (const Case& c : cases) {
        test::FakeServer fake;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        // Answers the opening load; the refresh then gets the rows of the case from the next rule.
        fake.on(sessionListSql).times(1).columns(sessionColumns)
            .rows({session(42, 7, "SCOTT", "ACTIVE"), session(51, 1203, "HR", "INACTIVE"),
                   session(63, 88, "SYSTEM", "ACTIVE")});
        fake.on(sessionListSql).columns(sessionColumns).rows(c.refreshed);
        fake.on(frmSessions::sessionStatsSql(51)).columns({"NAME", "STATISTIC#", "VALUE"}).row({"user commits", 6, 12});
        auto window = open<frmSessions>(conn);
        window->show();
        monitortest::clickTab(find<QTabWidget>(*window, "tbDetail"), frmSessions::TabStat);
        auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
        monitortest::clickCell(grid, 2);
        settle(*window);
        // Makes sure that details are showing before the refresh, so that an empty list afterwards
        // means they were cleared.
        ASSERT_EQ(find<widgets::ListView>(*window, "lvSesStat").itemCount(), 1);

        monitortest::clickTool(*window, "Refresh");
        settle(*window);
        EXPECT_EQ(grid.row(), c.highlightedRow) << c.name;
        // The current row and the selected rows are separate states of the view, so every row is
        // checked; a highlight left behind on another row would be caught here.
        for (int row = 1; row < grid.rows(); ++row)
            EXPECT_EQ(grid.selectionModel()->isRowSelected(row), row == c.highlightedRow) << c.name << " row " << row;
        if (c.highlightedRow == 0) {
            EXPECT_FALSE(window->selectedSession().has_value()) << c.name;
            EXPECT_EQ(find<widgets::ListView>(*window, "lvSesStat").itemCount(), 0) << c.name << ": the tabs go too";
        }
        ui.clear();
        // With a session the button asks a question, which is declined so that nothing is killed;
        // without one it shows a notice.
        ui.answerNext(c.highlightedRow ? Answer::No : Answer::Ok);
        monitortest::clickTool(*window, "Kill the selected session");
        EXPECT_EQ(ui.messages(), QStringList{c.killAsks}) << c.name;
    }
}

// The current row is one, however it moved: a click, the Down key or a sort by the header.
// The tabs show its session and Kill names it.
TEST_F(frmSessionsTest, TabsAndKillFollowTheRowTheDownKeyMakesCurrent)
{
    scriptSessions();
    // The two sessions get different values in the third column, 1 and 51, so the list shows whose
    // statistics it holds.
    server.on(frmSessions::sessionStatsSql(42)).columns({"NAME", "STATISTIC#", "VALUE"}).row({"user commits", 6, 1});
    server.on(frmSessions::sessionStatsSql(51)).columns({"NAME", "STATISTIC#", "VALUE"}).row({"user commits", 6, 51});
    auto window = open<frmSessions>(conn);
    window->show();
    monitortest::clickTab(find<QTabWidget>(*window, "tbDetail"), frmSessions::TabStat);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgSession");
    auto& stats = find<widgets::ListView>(*window, "lvSesStat");
    monitortest::clickCell(grid, 1);
    settle(*window);
    ASSERT_EQ(stats.itemCount(), 1);
    ASSERT_EQ(stats.item(0)->text(2), "1");

    server.clearEvents();
    // The key press goes to the grid, which needs the focus to move its current row.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    settle(*window);
    // Moving down costs one query for the new session, without another reading of the session
    // list.
    EXPECT_EQ(server.statements(), QStringList{frmSessions::sessionStatsSql(51)});
    ASSERT_EQ(stats.itemCount(), 1);
    EXPECT_EQ(stats.item(0)->text(2), "51");
    EXPECT_EQ(window->selectedSession(), (monitors::SessionKey{51, 1203}));

    // A press on the user name header sorts the rows, either way moving session 51 off row 2;
    // the highlight goes with it.
    const QModelIndex userHeader = grid.model()->index(0, 7);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(userHeader).center());
    ASSERT_TRUE(QTest::qWaitFor([&grid] { return grid.row() > 0; }));
    // Sorted upwards the users are HR, SCOTT, SYSTEM and session 51 is in row 1; downwards it is
    // in row 3. Row 2 would mean that the highlight stayed in place while the rows moved.
    EXPECT_NE(grid.row(), 2);
    // Column 4 holds the SID, so this ties the current row to the session and not to a position.
    EXPECT_EQ(grid.textMatrix(grid.row(), 4), "51");
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(grid.row()));
    EXPECT_EQ(window->selectedSession(), (monitors::SessionKey{51, 1203}));

    ui.answerNext(Answer::No);
    monitortest::clickTool(*window, "Kill the selected session");
    EXPECT_EQ(ui.messages(), QStringList{"Kill session SID = 51 and Serial# = 1203"});
}

TEST_F(frmSessionsTest, OpensMaximisedWithEveryToolbarButtonInView)
{
    scriptSessions();
    auto window = open<frmSessions>(conn);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    // A maximised window would have room for any toolbar, so it is taken back to a fixed and
    // smaller size before the buttons are checked.
    window->showNormal();
    window->resize(1000, 700);
    settle(*window);
    const auto& toolbar = find<QToolBar>(*window, "tbrSessions");
    for (QAction* action : toolbar.actions()) {
        // Separators are actions too but have no button that could be pressed.
        if (action->isSeparator())
            continue;
        const QWidget* button = toolbar.widgetForAction(action);
        ASSERT_NE(button, nullptr);
        // Qt hides the buttons that do not fit and moves them behind an extension arrow, so a
        // visible widget means that the button is within reach at this width.
        EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
    }
}
