// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmLockManager.h"

#include <QTabWidget>
#include <QTextEdit>

using platform::ui::Answer;

namespace {

const QStringList waiterColumns{"HOLDING_SESSION", "HOLDING_SERIAL#", "HOLDING_PROGRAM", "HOLDING_OSUSER",
                                "HOLDING_SCHEMA", "HOLDING_MACHINE", "WAITING_SESSION", "WAITING_SERIAL#"};

class frmLockManagerTest : public monitortest::MonitorTest {
protected:
    void clickRow(frmLockManager& window, const char* grid, int row)
    {
        auto& g = find<widgets::FlexGrid>(window, grid);
        g.setRow(row);
        emit g.cellClicked(row, 0);
        settle(window);
    }
};

} // namespace

TEST_F(frmLockManagerTest, LoadFillsTheFirstTabAndAClickShowsThatSessionsStatement)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#", "PROCESS"}).rows({{42, 7, "88"}, {"", "", ""}});
    server.on(frmLockManager::sessionSqlSql({42, 7})).columns({"SQL_TEXT"}).rows({{"update emp set sal = "}, {"sal * 2"}});
    auto window = open<frmLockManager>(conn);
    EXPECT_EQ(server.statements(), QStringList{frmLockManager::allLocksSql()});

    clickRow(*window, "msfgAllLocks", 1);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbAllLocks").toPlainText(), "update emp set sal = sal * 2");
    server.clearEvents();
    clickRow(*window, "msfgAllLocks", 2); // a row without a session sends nothing
    EXPECT_TRUE(server.statements().isEmpty());
}

TEST_F(frmLockManagerTest, WaitersKillAsksWhichSessionAndCanBeCancelled)
{
    struct Case {
        Answer which;
        Answer confirm;
        QString expectedKill; // empty: nothing sent
    };
    const Case cases[] = {
        {Answer::Yes, Answer::Yes, "Alter system kill session '42,7'"},
        {Answer::No, Answer::Yes, "Alter system kill session '51,1203'"},
        {Answer::No, Answer::No, ""},
        {Answer::Cancel, Answer::Yes, ""},
    };
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"});
    server.on(frmLockManager::waitersSql()).columns(waiterColumns).row({42, 7, "a", "b", "c", "d", 51, 1203});
    auto window = open<frmLockManager>(conn);
    find<QTabWidget>(*window, "tbLock").setCurrentIndex(frmLockManager::TabWaiters);
    settle(*window);
    find<widgets::FlexGrid>(*window, "msfgWaiter").setRow(1);
    for (const Case& c : cases) {
        server.clearEvents();
        ui.clear();
        ui.answerNext(c.which);
        if (c.which != Answer::Cancel)
            ui.answerNext(c.confirm);
        ui.answerNext(Answer::Ok);
        window->ButtonClick(2);
        settle(*window);
        EXPECT_EQ(ui.shown().value(0).title, "Holding / Waiting");
        EXPECT_EQ(server.statements(), c.expectedKill.isEmpty() ? QStringList{} : QStringList{c.expectedKill});
        if (!c.expectedKill.isEmpty()) {
            EXPECT_EQ(ui.shown().value(1).title, "Kill Session");
            EXPECT_TRUE(ui.shown().value(2).text.startsWith("Session ")) << ui.shown().value(2).text.toStdString();
        }
    }
}

TEST_F(frmLockManagerTest, KillWithoutASessionRowSaysSoAndAFailedKillIsShown)
{
    server.on(frmLockManager::allLocksSql()).columns({"SID", "SERIAL#"}).rows({{"", ""}, {42, 7}});
    server.onRegex("^Alter system kill").error("ORA-00031: session marked for kill");
    auto window = open<frmLockManager>(conn);
    auto& grid = find<widgets::FlexGrid>(*window, "msfgAllLocks");
    server.clearEvents();
    grid.setRow(1);
    ui.answerNext(Answer::Ok);
    window->ButtonClick(2);
    settle(*window);
    EXPECT_EQ(ui.messages(), QStringList{"Select a session first."});
    EXPECT_TRUE(server.statements().isEmpty());

    ui.clear();
    grid.setRow(2);
    ui.answerNext(Answer::Yes);
    ui.answerNext(Answer::Ok);
    window->ButtonClick(2);
    settle(*window);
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
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::FlexGrid>(*window, "msfgAllLocks")), "");
    EXPECT_TRUE(ui.shown().isEmpty());
}
