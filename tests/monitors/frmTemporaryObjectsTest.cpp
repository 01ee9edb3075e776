// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmTemporaryObjects.h"
#include "widgets/PlanTree.h"

#include <QTabWidget>
#include <QTextEdit>

class frmTemporaryObjectsTest : public monitortest::MonitorTest {};

TEST_F(frmTemporaryObjectsTest, TemporaryObjectsExplainTheClickedRowsStatement)
{
    server.on(frmTemporaryObjects::tempSegmentsSql())
        .columns({"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"})
        .rows({{42, 7, "SCOTT", "TEMP", "SORT", "select * from emp order by 2", 12.5},
               {51, 9, "HR", "TEMP", "HASH", QVariant(), 3}});
    server.on(frmTemporaryObjects::currentSqlSql({42, 7})).columns({"SQL_TEXT"}).row({"select * from emp order by 2"});
    server.on(frmTemporaryObjects::currentSqlSql({51, 9})).columns({"SQL_TEXT"}).rows({{"select *\nfrom dept "}, {"order by 1"}});
    server.onRegex("CONNECT +BY PRIOR")
        .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"})
        .row({"SELECT STATEMENT", 1, 0, QVariant(), " ", " ", " ", "3"});
    auto window = open<frmTemporaryObjects>(conn);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgTempObj");
    EXPECT_EQ(grid.textMatrix(2, 5), "NULL");
    EXPECT_NEAR(grid.colWidth(5), 2000, 15); // twips, rounded through pixels

    grid.setRow(1);
    emit grid.cellClicked(1, 0);
    settle(*window);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbSQL").toPlainText(), " select * from emp order by 2");

    find<QTabWidget>(*window, "tbTemp").setCurrentIndex(frmTemporaryObjects::TabPlan);
    settle(*window);
    server.clearEvents();
    grid.setRow(2);
    emit grid.cellClicked(2, 0);
    settle(*window);
    const test::FakeEvent* explain = server.lastMatching("^EXPLAIN PLAN");
    ASSERT_NE(explain, nullptr);
    EXPECT_TRUE(explain->sql.endsWith("' FOR  select *\nfrom dept order by 1")) << explain->sql.toStdString();
    EXPECT_NE(server.lastMatching("^DELETE FROM PLAN_TABLE WHERE statement_id = \\?$"), nullptr);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
    EXPECT_EQ(find<widgets::PlanTree>(*window, "vbPlan").topLevelItemCount(), 1);
}

TEST_F(frmTemporaryObjectsTest, ThePlanTabWithNoStatementChosenSendsNothing)
{
    server.on(frmTemporaryObjects::tempSegmentsSql())
        .columns({"SID", "SERIAL#", "USERNAME", "TABLESPACE", "SEGMENT_TYPE", "SQL_TEXT", "OBJECT_SIZE_MB"})
        .row({51, 9, "HR", "TEMP", "HASH", QVariant(), 3});
    auto window = open<frmTemporaryObjects>(conn);
    window->show();
    server.clearEvents();
    auto& tabs = find<QTabWidget>(*window, "tbTemp");
    monitortest::clickTab(tabs, frmTemporaryObjects::TabPlan);
    settle(*window);
    EXPECT_TRUE(server.statements().isEmpty());

    // A session whose statement left the shared pool has none to explain either.
    monitortest::clickCell(find<widgets::FlexGrid>(*window, "msfgTempObj"), 1);
    settle(*window);
    EXPECT_EQ(server.statements(), QStringList{frmTemporaryObjects::currentSqlSql({51, 9})});
    EXPECT_EQ(server.lastMatching("EXPLAIN|PLAN_TABLE"), nullptr);
    EXPECT_TRUE(ui.shown().isEmpty());
}
