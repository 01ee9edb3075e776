// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/MonitorSupport.h"
#include "monitors/frmLatchLockWait.h"

namespace {

const QStringList sessionColumns{"PROGRAM", "O_S_PROGRAM", "USERNAME", "OSUSER", "STATUS", "SID", "SERIAL_NO"};

} // namespace

class frmLatchLockWaitTest : public monitortest::MonitorTest {};

TEST_F(frmLatchLockWaitTest, LatchLockWaitFillsEveryPaneItCanAndFollowsTheSortedRow)
{
    server.on(frmLatchLockWait::systemWaitsSql()).columns({" System Event ", " Total Waits "}).row({"db file sequential read", 10});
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
    sessions.sortRows(5, Qt::DescendingOrder);
    sessions.setRow(1);
    emit sessions.cellClicked(1, 0);
    settle(*window);
    EXPECT_EQ(server.statements().last(), frmLatchLockWait::sessionStatsSql(31));
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "msfgSesStat").textMatrix(1, 1), "31000");
}
