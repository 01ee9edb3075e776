// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/MonitorSupport.h"
#include "monitors/frmLatchLockWait.h"

namespace {

// Follows the link between the session grid and the statistics grid of the latch and lock wait
// window. Opening the window fills its panes and reads the statistics of the first session; a
// click or the Down key then reads those of the newly current row. A refresh has to find the same
// session again by what it is and not by where it stood. The statistics statement is built from
// the session's SID, so each session that may be shown needs its own scripted answer.
const QStringList sessionColumns{"PROGRAM", "O_S_PROGRAM", "USERNAME", "OSUSER", "STATUS", "SID", "SERIAL_NO"};

} // namespace

class frmLatchLockWaitTest : public monitortest::MonitorTest {};

TEST_F(frmLatchLockWaitTest, LatchLockWaitFillsEveryPaneItCanAndFollowsTheDownKey)
{
    server.on(frmLatchLockWait::systemWaitsSql()).columns({" System Event ", " Total Waits "}).row({"db file sequential read", 10});
    // One refused pane must not stop the others from loading or raise a dialog; the error belongs
    // in that pane.
    server.on(frmLatchLockWait::sgaStatsSql()).error("ORA-01031: insufficient privileges");
    server.on(frmLatchLockWait::sessionsSql())
        .columns(sessionColumns)
        .rows({{"sqlplus", "oracle", "SCOTT", "tom", "ACTIVE", 9, 3}, {"java", "oracle", "HR", "ann", "ACTIVE", 31, 4}});
    server.on(frmLatchLockWait::sessionStatsSql(9)).columns({"NAME", "VALUE"}).row({"session logical reads", 900});
    server.on(frmLatchLockWait::sessionStatsSql(31)).columns({"NAME", "VALUE"}).row({"session logical reads", 31000});
    auto window = open<frmLatchLockWait>(conn);

    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgSGAStat")),
              "v$sgastat: ORA-01031: insufficient privileges");
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgWait").textMatrix(0, 0), " System Event ");
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgSesStat").textMatrix(1, 1), "900") << "the selected row's session at load";
    EXPECT_TRUE(ui.shown().isEmpty());

    auto& sessions = find<widgets::FlexGrid>(*window, "msfgSession");
    EXPECT_EQ(sessions.row(), 1) << "the row whose statistics show is the highlighted one";
    EXPECT_TRUE(sessions.selectionModel()->isRowSelected(1));
    // A hidden widget does not get keyboard focus, so the window is shown before the key is sent.
    window->show();
    sessions.setFocus();
    QTest::keyClick(&sessions, Qt::Key_Down);
    settle(*window);
    EXPECT_EQ(server.statements().last(), frmLatchLockWait::sessionStatsSql(31));
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgSesStat").textMatrix(1, 1), "31000");
}

// A Refresh that lists the sessions in another order keeps the highlight on the session whose
// statistics show; when that session is gone, neither stays.
TEST_F(frmLatchLockWaitTest, ARefreshKeepsTheHighlightOnTheSessionWhoseStatisticsShow)
{
    const QVariantList scott{"sqlplus", "oracle", "SCOTT", "tom", "ACTIVE", 9, 3};
    const QVariantList hr{"java", "oracle", "HR", "ann", "ACTIVE", 31, 4};
    const QVariantList system{"rman", "oracle", "SYSTEM", "bob", "ACTIVE", 40, 5};
    // The three answers are used in order: this one by the load, the next by the first Refresh and
    // the last by the second.
    server.on(frmLatchLockWait::sessionsSql()).times(1).columns(sessionColumns).rows({scott, hr});
    server.on(frmLatchLockWait::sessionsSql()).times(1).columns(sessionColumns).rows({system, hr, scott});
    server.on(frmLatchLockWait::sessionsSql()).columns(sessionColumns).rows({system});
    server.on(frmLatchLockWait::sessionStatsSql(9)).columns({"NAME", "VALUE"}).row({"session logical reads", 900});
    server.on(frmLatchLockWait::sessionStatsSql(31)).columns({"NAME", "VALUE"}).row({"session logical reads", 31000});
    auto window = open<frmLatchLockWait>(conn);
    window->show();
    auto& sessions = find<widgets::FlexGrid>(*window, "msfgSession");
    auto& stats = find<widgets::FlexGrid>(*window, "msfgSesStat");
    // Loading selects row 1, session 9, so the click on row 2 makes session 31 the one to be kept.
    monitortest::clickCell(sessions, 2);
    settle(*window);
    ASSERT_EQ(stats.textMatrix(1, 1), "31000");

    monitortest::clickTool(*window, "Refresh");
    settle(*window);
    // Session 31 is in row 2 again, now below session 40, so a refresh that fell back to row 1
    // would be noticed here.
    EXPECT_EQ(sessions.row(), 2);
    for (int row = 1; row < sessions.rows(); ++row)
        EXPECT_EQ(sessions.selectionModel()->isRowSelected(row), row == 2) << "row " << row;
    EXPECT_EQ(stats.textMatrix(1, 1), "31000");

    monitortest::clickTool(*window, "Refresh");
    settle(*window);
    // Row 0 is the heading row and means that no session is current. Session 40 is listed but must
    // not inherit the highlight or have its statistics shown in place of session 31's.
    EXPECT_EQ(sessions.row(), 0);
    EXPECT_FALSE(sessions.selectionModel()->isRowSelected(1));
    EXPECT_EQ(stats.textMatrix(1, 1), "");
}
