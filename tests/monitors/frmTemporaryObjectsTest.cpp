// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmTemporaryObjects.h"
#include "widgets/PlanTree.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The cursor a session runs and that cursor's plan, as the server receives them.
const QString cursorLookup = QStringLiteral("SELECT sql_id, sql_child_number FROM v$session WHERE sid = ? AND serial# = ?");
// Its two binds are the sql_id and child number that cursorLookup returns, in that order. Each row
// it returns is one line of the plan text.
const QString cursorPlan = QStringLiteral("SELECT plan_table_output FROM TABLE(DBMS_XPLAN.DISPLAY_CURSOR(?, ?))");

// Shares the scripted session list and the click helpers. A test scripts the server first, then
// opens the window, then clicks and reads back both the statements sent and the widgets.
class frmTemporaryObjectsTest : public monitortest::MonitorTest {
protected:
    // Grid row 0 is the header, so these land in rows 1 to 3: session 42/7, session 51/9 and
    // session 63/11. The last has a null SQL_TEXT and stands for a session that runs no statement.
    void scriptSegments()
    {
        server.on(frmTemporaryObjects::tempSegmentsSql())
            .columns({"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"})
            .rows({{42, 7, "SCOTT", "TEMP", "SORT", "select * from emp order by 2", 12.5},
                   {51, 9, "HR", "TEMP", "HASH", "select *", 3},
                   {63, 11, "HR", "TEMP", "SORT", QVariant(), 1}});
        server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).row({"select * from emp order by 2"});
        // The statement comes in two pieces that must be joined with nothing added. The list holds
        // only "select *", so a test that sees "from dept order by 1" knows the full text was read
        // from here.
        server.on(monitors::currentSqlTextSql({51, 9})).columns({"SQL_TEXT"}).rows({{"select *\nfrom dept "}, {"order by 1"}});
    }

    // Opens the window shown, with the plan tab in front.
    std::unique_ptr<frmTemporaryObjects> openOnPlanTab()
    {
        auto window = open<frmTemporaryObjects>(conn);
        // Qt reports a child as visible only once its window is shown, and the tests check
        // isVisible() on the plan widgets.
        window->show();
        monitortest::clickTab(find<QTabWidget>(*window, "tbTemp"), frmTemporaryObjects::TabPlan);
        settle(*window);
        return window;
    }

    void clickRow(frmTemporaryObjects& window, int row)
    {
        // Clearing first makes the log start with this click, so callers can index events from 0
        // without counting what opening the window or an earlier click sent.
        server.clearEvents();
        monitortest::clickCell(find<widgets::FlexGrid>(window, "msfgTempObj"), row);
        settle(window);
    }
};

} // namespace

TEST_F(frmTemporaryObjectsTest, ThePlanIsTheOneTheClickedSessionsCursorRunsWith)
{
    scriptSegments();
    // Answers to the same statement are used in the order scripted. The first two serve one lookup
    // each, for the clicks on rows 1 and 2, and the null pair, which has no limit, serves the
    // click on row 3.
    server.on(cursorLookup).times(1).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({"9babjv8yq8ru3", 1});
    server.on(cursorLookup).times(1).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({"fa0k3rbyq2rgs", 0});
    server.on(cursorLookup).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({QVariant(), QVariant()});
    server.on(cursorPlan).times(1).columns({"PLAN_TABLE_OUTPUT"}).rows({{"SQL_ID  9babjv8yq8ru3, child number 1"}, {"| 0 | SELECT STATEMENT |"}});
    server.on(cursorPlan).columns({"PLAN_TABLE_OUTPUT"}).rows({{"SQL_ID  fa0k3rbyq2rgs, child number 0"}, {"| 1 |  HASH JOIN |"}});
    auto window = open<frmTemporaryObjects>(conn);
    window->show();
    auto& grid = find<widgets::FlexGrid>(*window, "msfgTempObj");
    // Columns count from 0, so 5 is SQL_TEXT, and row 3 is the session whose text is null.
    EXPECT_EQ(grid.textMatrix(3, 5), "NULL");
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so the tolerance is one pixel.
    EXPECT_NEAR(grid.colWidth(5), 2000, 15); // twips, rounded through pixels

    // On the SQL tab a click reads the statement and the cursor it runs in.
    clickRow(*window, 1);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbSQL").toPlainText(), " select * from emp order by 2");
    ASSERT_EQ(server.statements(), QStringList({monitors::currentSqlTextSql({42, 7}), cursorLookup}));
    EXPECT_EQ(server.events()[1].binds, (QVariantList{42, 7}));

    auto& tabs = find<QTabWidget>(*window, "tbTemp");
    auto& text = find<QPlainTextEdit>(*window, "txtPlan");
    // With the log emptied, the next check proves that changing tabs sends the plan query alone:
    // the cursor found by the row click is reused, not looked up again.
    server.clearEvents();
    monitortest::clickTab(tabs, frmTemporaryObjects::TabPlan);
    settle(*window);
    ASSERT_EQ(server.statements(), QStringList{cursorPlan});
    EXPECT_EQ(server.events()[0].binds, (QVariantList{"9babjv8yq8ru3", 1}));
    EXPECT_EQ(text.toPlainText(), "SQL_ID  9babjv8yq8ru3, child number 1\n| 0 | SELECT STATEMENT |");
    EXPECT_TRUE(text.isVisible());

    // On the plan tab a click shows the clicked row's plan.
    clickRow(*window, 2);
    // ASSERT rather than EXPECT, because the lines below index events up to 2 and must not run on
    // a shorter log.
    ASSERT_EQ(server.statements(), QStringList({monitors::currentSqlTextSql({51, 9}), cursorLookup, cursorPlan}));
    EXPECT_EQ(server.events()[1].binds, (QVariantList{51, 9}));
    EXPECT_EQ(server.events()[2].binds, (QVariantList{"fa0k3rbyq2rgs", 0}));
    EXPECT_EQ(text.toPlainText(), "SQL_ID  fa0k3rbyq2rgs, child number 0\n| 1 |  HASH JOIN |");

    // A session that runs no statement now has no plan, and is never shown another's.
    clickRow(*window, 3);
    // The lookup gave a null sql_id, so no plan query follows it. The pane still held the plan of
    // session 51/9 and has to be emptied.
    EXPECT_EQ(server.statements(), QStringList({monitors::currentSqlTextSql({63, 11}), cursorLookup}));
    EXPECT_EQ(server.events()[1].binds, (QVariantList{63, 11}));
    EXPECT_EQ(text.toPlainText(), "");
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
}

TEST_F(frmTemporaryObjectsTest, ACursorThatCannotBeReadShowsWhyInThePlanTab)
{
    scriptSegments();
    server.on(cursorLookup).error(QStringLiteral("ORA-01031: insufficient privileges"));
    auto window = openOnPlanTab();
    // Drops whatever opening the window showed, so the last check covers the row click alone.
    ui.clear();
    clickRow(*window, 1);
    // A failed lookup ends the load: there is no sql_id to bind, so the plan query is not sent.
    EXPECT_EQ(server.statements(), QStringList({monitors::currentSqlTextSql({42, 7}), cursorLookup}));
    // The message belongs to the pane that holds the text box, not to the box itself, hence the
    // parent widget.
    auto& plan = *find<QPlainTextEdit>(*window, "txtPlan").parentWidget();
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&plan), "v$session: ORA-01031: insufficient privileges");
    EXPECT_TRUE(ui.shown().isEmpty()) << "no modal box during a load";
}

TEST_F(frmTemporaryObjectsTest, BeforeVersion10ThePlanTabExplainsTheClickedRowsStatement)
{
    // Oracle 9.2 has neither v$session.sql_id nor DBMS_XPLAN.DISPLAY_CURSOR, so the plan has to
    // come from EXPLAIN PLAN and PLAN_TABLE.
    server.setVersion("09.02.0010");
    scriptSegments();
    // The one row has a null PARENT_ID, which makes it the root and gives the tree its single
    // top-level item.
    server.onRegex("CONNECT +BY PRIOR")
        .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"})
        .row({"SELECT STATEMENT", 1, 0, QVariant(), " ", " ", " ", "3"});
    auto window = openOnPlanTab();
    clickRow(*window, 2);
    const QStringList sent = server.statements();
    ASSERT_EQ(sent.size(), 4) << sent.join('\n').toStdString();
    EXPECT_EQ(sent[0], monitors::currentSqlTextSql({51, 9}));
    // The statement id between the quotes is not known to the test, so only the text on either
    // side of it is compared.
    EXPECT_TRUE(sent[1].startsWith("EXPLAIN PLAN set statement_id = '")) << sent[1].toStdString();
    EXPECT_TRUE(sent[1].endsWith("' FOR  select *\nfrom dept order by 1")) << sent[1].toStdString();
    // The plan rows are removed by their statement id. A rollback would also undo any other
    // uncommitted work on the connection, so the count below must stay 0.
    EXPECT_EQ(sent[3], "DELETE FROM PLAN_TABLE WHERE statement_id = ?");
    EXPECT_EQ(server.lastMatching("sql_id|DBMS_XPLAN"), nullptr);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
    auto& tree = find<widgets::PlanTree>(*window, "vbPlan");
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.isVisible());
}

TEST_F(frmTemporaryObjectsTest, ThePlanTabWithNoStatementChosenSendsNothing)
{
    server.on(frmTemporaryObjects::tempSegmentsSql())
        .columns({"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"})
        .row({51, 9, "HR", "TEMP", "HASH", QVariant(), 3});
    server.on(cursorLookup).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({QVariant(), QVariant()});
    auto window = open<frmTemporaryObjects>(conn);
    window->show();
    server.clearEvents();
    auto& tabs = find<QTabWidget>(*window, "tbTemp");
    monitortest::clickTab(tabs, frmTemporaryObjects::TabPlan);
    settle(*window);
    // No row has been clicked yet, so the plan tab has no cursor to ask about, even though the
    // grid lists a session.
    EXPECT_TRUE(server.statements().isEmpty());

    // A session whose statement left the shared pool has no cursor to show either.
    clickRow(*window, 1);
    EXPECT_EQ(server.statements(), QStringList({monitors::currentSqlTextSql({51, 9}), cursorLookup}));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmTemporaryObjectsTest, ARowAndThePlanTabClickedDuringAHeldRefreshBothLoadTheRowFirst)
{
    server.on(frmTemporaryObjects::tempSegmentsSql())
        .times(1)
        .columns({"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"})
        .rows({{42, 7, "SCOTT", "TEMP", "SORT", "select * from emp order by 2", 12.5},
               {51, 9, "HR", "TEMP", "HASH", "select *", 3}});
    // The first answer is used up when the window opens, so this one meets the refresh and holds
    // it until it is cancelled.
    server.on(frmTemporaryObjects::tempSegmentsSql()).waitForCancel();
    server.on(monitors::currentSqlTextSql({51, 9})).columns({"SQL_TEXT"}).row({"select * from dept order by 1"});
    server.on(cursorLookup).columns({"SQL_ID", "SQL_CHILD_NUMBER"}).row({"fa0k3rbyq2rgs", 0});
    server.on(cursorPlan).columns({"PLAN_TABLE_OUTPUT"}).rows({{"SQL_ID  fa0k3rbyq2rgs, child number 0"}, {"| 1 |  HASH JOIN |"}});
    auto window = open<frmTemporaryObjects>(conn);
    window->show();
    server.clearEvents();

    monitortest::clickTool(*window, "Refresh screen");
    ASSERT_TRUE(window->isLoading());
    // Not clickRow, which would clear the log and settle before the tab click. Both clicks have to
    // arrive while the refresh is still held.
    monitortest::clickCell(find<widgets::FlexGrid>(*window, "msfgTempObj"), 2);
    monitortest::clickTab(find<QTabWidget>(*window, "tbTemp"), frmTemporaryObjects::TabPlan);
    // Stop must find the refresh already at the server, so wait until its statement is logged.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.statements().isEmpty(); }));
    monitortest::clickTool(*window, "Stop");
    settle(*window);

    ASSERT_EQ(server.statements(), QStringList({frmTemporaryObjects::tempSegmentsSql(),
                                                monitors::currentSqlTextSql({51, 9}), cursorLookup, cursorPlan}));
    // The refresh is event 0 and the statement text event 1, so the lookup is event 2. Its binds
    // show that the click still means row 2 of the list loaded at opening.
    EXPECT_EQ(server.events()[2].binds, (QVariantList{51, 9}));
    EXPECT_EQ(server.events()[3].binds, (QVariantList{"fa0k3rbyq2rgs", 0}));
    EXPECT_EQ(find<QTextEdit>(*window, "rtbSQL").toPlainText(), " select * from dept order by 1");
    EXPECT_EQ(find<QPlainTextEdit>(*window, "txtPlan").toPlainText(), "SQL_ID  fa0k3rbyq2rgs, child number 0\n| 1 |  HASH JOIN |");
    EXPECT_TRUE(ui.shown().isEmpty());
}

// The SQL tab follows the current row whichever way it moved, and a Refresh that lists the
// sessions in another order keeps the highlight on the session whose statement shows.
TEST_F(frmTemporaryObjectsTest, TheSqlTabFollowsTheDownKeyAndARefreshKeepsTheHighlight)
{
    const QStringList columns{"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"};
    const QVariantList scott{42, 7, "SCOTT", "TEMP", "SORT", "select * from emp order by 2", 12.5};
    const QVariantList hr{51, 9, "HR", "TEMP", "HASH", "select *", 3};
    const QVariantList system{63, 11, "SYSTEM", "TEMP", "SORT", QVariant(), 1};
    server.on(frmTemporaryObjects::tempSegmentsSql()).times(1).columns(columns).rows({scott, hr, system});
    // The second list moves session 51/9 from row 2 to row 3. A highlight kept by row number would
    // end up on session 42/7.
    server.on(frmTemporaryObjects::tempSegmentsSql()).columns(columns).rows({system, scott, hr});
    server.on(monitors::currentSqlTextSql({42, 7})).columns({"SQL_TEXT"}).row({"select * from emp order by 2"});
    server.on(monitors::currentSqlTextSql({51, 9})).columns({"SQL_TEXT"}).row({"select * from dept"});
    auto window = open<frmTemporaryObjects>(conn);
    window->show();
    auto& grid = find<widgets::FlexGrid>(*window, "msfgTempObj");
    auto& sql = find<QTextEdit>(*window, "rtbSQL");

    // Starts on row 1 and moves to row 2, so the text expected next is that of session 51/9,
    // reached by key and not by a click.
    clickThenMoveDown(*window, grid, 1);
    EXPECT_EQ(sql.toPlainText(), " select * from dept");

    monitortest::clickTool(*window, "Refresh screen");
    settle(*window);
    EXPECT_EQ(grid.row(), 3);
    // Checks each row below the header, since the current row can be right while a stale highlight
    // remains on another.
    for (int row = 1; row < grid.rows(); ++row)
        EXPECT_EQ(grid.selectionModel()->isRowSelected(row), row == 3) << "row " << row;
    EXPECT_EQ(sql.toPlainText(), " select * from dept");
    EXPECT_TRUE(ui.shown().isEmpty());
}
