// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"

#include "admin/storage/RegisterStorage.h"
#include "admin/storage/frmRBSManager.h"
#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/WindowRegistry.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using platform::ui::Answer;
using storagetest::sent;

namespace {

// Drives the segment manager window against a scripted server and compares what the window sent,
// what it displayed and which message boxes came up. SetUp scripts a two-segment list, gives the
// window its connection and then clears the recorded events, so a test's statements() starts after
// the load. The session tests follow one path: clickSegment fills the session grid, selectSession
// picks a row, and a click on the kill button acts on that row. Replies must be scripted before
// the action that needs them. The column order here matters, because the tests expect SERIAL_NO in
// column 2 and SID in column 5.
const QStringList sessionColumns{"SEGMENT_NAME", "SESSION_STATUS", "SERIAL_NO", "SPID", "PID", "SID"};

class frmRBSManagerTest : public storagetest::StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // RBS2 has a null hit ratio on purpose: it stands for a segment whose ratio cannot be
        // computed, and the load test looks for it in grid row 2.
        server.on(frmRBSManager::segmentListSql())
            .columns({"NAME", "HIT_RATIO", "STATUS"})
            .rows({{"RBS1", 99.5, "ONLINE"}, {"RBS2", QVariant(), "ONLINE"}});
        window = std::make_unique<frmRBSManager>();
        // The unique_ptr owns the window. With delete-on-close left on, closing it would destroy
        // the object and the pointer would delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        segments = window->findChild<widgets::FlexGrid*>(QStringLiteral("msfgRBSAll"));
        sessions = window->findChild<widgets::FlexGrid*>(QStringLiteral("msfgRBSSes"));
        sqlBox = window->findChild<QTextEdit*>(QStringLiteral("rtbRBSSql"));
        kill = window->findChild<QToolButton*>(QStringLiteral("cmdKill"));
        // Drops the statements of the initial load, so that the counts in the tests cover just
        // what they trigger themselves.
        server.clearEvents();
    }

    // Scripts the two detail queries of a segment and clicks its row.
    void clickSegment(int row, const QList<QVariantList>& sessionRows)
    {
        // The reply serves one query, so a second click needs its own script. A test that checks
        // the statement text scripts segmentSqlTextSql() itself before calling this.
        server.on(sent(frmRBSManager::segmentSessionsSql())).columns(sessionColumns).rows(sessionRows).times(1);
        emit segments->cellClicked(row, 0);
    }

    // Row 0 is the header, so the first session is row 1.
    void selectSession(int row)
    {
        sessions->setRow(row);
    }

    std::unique_ptr<frmRBSManager> window;
    // The raw pointers refer to children of the window and are valid only while it lives.
    widgets::FlexGrid* segments = nullptr;
    widgets::FlexGrid* sessions = nullptr;
    QTextEdit* sqlBox = nullptr;
    QToolButton* kill = nullptr;
};

} // namespace

TEST_F(frmRBSManagerTest, LoadListsTheSegmentsAndASegmentWithoutGetsDoesNotFailTheList)
{
    // Oracle raises an error on division by zero. With nullif a segment with zero GETS yields a
    // null ratio instead, and the rest of the list still arrives.
    EXPECT_TRUE(frmRBSManager::segmentListSql().contains("/nullif(GETS,0)"));
    // One header row plus the two scripted segments.
    ASSERT_EQ(segments->rows(), 3);
    EXPECT_EQ(segments->textMatrix(0, 1), "Hit Ratio");
    EXPECT_EQ(segments->textMatrix(2, 1), "NULL");

    EXPECT_TRUE(window->hasRefreshScreen());
    window->refreshScreen();
    window->ButtonClick(1);
    // One statement comes from refreshScreen() and one from button 1; both send the list query
    // again.
    EXPECT_EQ(statements(), QStringList(2, frmRBSManager::segmentListSql()));
}

TEST_F(frmRBSManagerTest, ARowClickBindsTheNameAndKeepsEachStatementsPiecesTogether)
{
    // Hash 11 at address A1 comes in two pieces that must be joined without a separator, since the
    // first already ends in a blank. Hash 22 is another statement and starts a new line, which
    // gives "update emp set sal = 1" and then "delete dept".
    server.on(sent(frmRBSManager::segmentSqlTextSql()))
        .columns({"HASH_VALUE", "ADDRESS", "PIECE", "SQL"})
        .rows({{11, "A1", 0, "update emp set "}, {11, "A1", 1, "sal = 1"}, {22, "B2", 0, "delete dept"}});

    clickSegment(1, {{"RBS1", "ACTIVE", 345, "999", 20, 12}});

    // One click sends two queries, sessions and statement text, and both must carry the segment
    // name as a bind value, not inside the SQL.
    ASSERT_EQ(server.events().size(), 2);
    for (const test::FakeEvent& event : server.events())
        EXPECT_EQ(event.binds, QVariantList{"RBS1"});
    EXPECT_EQ(sessions->textMatrix(1, 5), "12");
    EXPECT_EQ(sqlBox->toPlainText(), "update emp set sal = 1\ndelete dept");
}

TEST_F(frmRBSManagerTest, AHeaderClickSortsAndLooksNothingUp)
{
    server.clearEvents();
    emit segments->cellClicked(0, 0);
    EXPECT_TRUE(server.events().isEmpty());
    // The caption must still be in row 0 after the click, so the header does not move in among the
    // data rows.
    EXPECT_EQ(segments->textMatrix(0, 0), "Name");
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmRBSManagerTest, KillDoesNothingWithoutASessionRow)
{
    kill->click(); // no segment clicked yet
    // Row 1 has a blank serial number and row 2 an empty SID. Together with the header in row 0
    // these are the rows that kill has to ignore silently, without even a question.
    clickSegment(1, {{"RBS1", "ACTIVE", " ", "999", 20, 12}, {"RBS1", "ACTIVE", 345, "999", 20, ""}});
    server.clearEvents();
    for (int row : {0, 1, 2}) {
        selectSession(row);
        kill->click();
    }
    EXPECT_TRUE(statements().isEmpty());
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmRBSManagerTest, KillAsksThenEndsTheSessionFromItsTwoNumbers)
{
    clickSegment(1, {{"RBS1", "ACTIVE", 345, "999", 20, 12}});
    selectSession(1);
    server.clearEvents();

    // Declining must send nothing. This first question takes index 0 in ui.shown(), so the
    // accepted one below is at index 1 and the success message at index 2.
    ui.answerNext(Answer::No);
    kill->click();
    EXPECT_TRUE(statements().isEmpty());

    ui.answerNext(Answer::Yes);
    kill->click();
    // The SID 12 comes first and the serial number 345 second, the order Oracle expects, although
    // the grid has the serial number in the earlier column.
    EXPECT_EQ(statements(), QStringList{"Alter system kill session '12,345'"});
    ASSERT_EQ(ui.shown().size(), 3);
    const auto& question = ui.shown()[1];
    EXPECT_EQ(question.text, "Are you sure you want to terminate Session id = 12 Serial# = 345");
    EXPECT_EQ(question.title, "Kill Session");
    EXPECT_EQ(question.buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, platform::ui::Icon::Question);
    EXPECT_EQ(ui.shown()[2].text, "Session 12 successfully terminated");
    EXPECT_EQ(ui.shown()[2].icon, platform::ui::Icon::Information);
    EXPECT_EQ(sessions->rows(), 2); // not reloaded
}

TEST_F(frmRBSManagerTest, KillErrorsAreShownWithoutSuccessMessage)
{
    // The second session has the text "NULL" as its serial number. Unlike a blank, it is not
    // ignored: it ends in "Type mismatch".
    clickSegment(1, {{"RBS1", "ACTIVE", 345, "999", 20, 12}, {"RBS1", "ACTIVE", "NULL", "999", 20, 13}});
    server.on("Alter system kill session '12,345'").error("ORA-00031: session marked for kill");
    server.clearEvents();

    selectSession(1);
    ui.answerNext(Answer::Yes);
    kill->click();
    selectSession(2);
    // No answer is queued for this click, because the type error comes before the question; the
    // list below therefore holds one question, not two.
    kill->click();

    EXPECT_EQ(ui.messages(), (QStringList{"Are you sure you want to terminate Session id = 12 Serial# = 345",
                                          "ORA-00031: session marked for kill", "Type mismatch"}));
    // Override cursors form a stack in Qt, so a null result means that a wait cursor set during
    // the kill was also restored on the error path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(frmRBSManagerTest, ExportHandsOverTheListQuery)
{
    window->ButtonClick(3);
    // The export sends the list query once more and produces one workbook.
    EXPECT_EQ(statements(), QStringList{frmRBSManager::segmentListSql()});
    EXPECT_EQ(workbooks.size(), 1);
}

TEST_F(frmRBSManagerTest, CreateOpensOneModelessDialogOnTheManagersConnection)
{
    DialogRegistry& dialogs = Module1::dialogRegistry();
    WindowRegistry windows;
    admin::registerStorageWindows(windows, dialogs);
    server.on("SELECT tablespace_name from SYS.DBA_TABLESPACES order by 1 ASC").columns({"TABLESPACE_NAME"});

    // The second press must find the dialog that is already open: one frmCrRBS exists afterwards,
    // and the tablespace query ran once.
    window->ButtonClick(2);
    window->ButtonClick(2);

    const auto open = window->findChildren<ToolDialog*>(QStringLiteral("frmCrRBS"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_EQ(open[0]->connection(), conn);
    EXPECT_EQ(statements().count("SELECT tablespace_name from SYS.DBA_TABLESPACES order by 1 ASC"), 1);
    EXPECT_TRUE(windows.contains("frmManageTablespace"));
    EXPECT_TRUE(windows.contains("frmRBSManager"));
    open[0]->close();
}

TEST_F(frmRBSManagerTest, CreateAfterASwitchListsTheNewConnectionsTablespaces)
{
    DialogRegistry& dialogs = Module1::dialogRegistry();
    WindowRegistry windows;
    admin::registerStorageWindows(windows, dialogs);
    const QString tablespaces = "SELECT tablespace_name from SYS.DBA_TABLESPACES order by 1 ASC";
    // Two replies for the same query: the first is used up by the first create, so the query after
    // the switch gets the second list.
    server.on(tablespaces).times(1).columns({"TABLESPACE_NAME"}).rows({{"SYSTEM"}, {"RBS_FIRST"}});
    server.on(tablespaces).columns({"TABLESPACE_NAME"}).rows({{"SYSTEM"}, {"UNDO_OTHER"}, {"USERS"}});
    auto create = [this] { test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("tbrRBSManager")), 2); };
    window->show();
    create();
    const auto open = window->findChildren<ToolDialog*>(QStringLiteral("frmCrRBS"));
    ASSERT_EQ(open.size(), 1);
    auto* list = open[0]->findChild<QComboBox*>(QStringLiteral("cmbTbsp"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemText(1), "RBS_FIRST");

    auto other = db::Connection::create();
    other->open(QStringLiteral("DSN=other;Uid=system;Pwd=manager"));
    window->setUserPwd(QStringLiteral("system"), QStringLiteral("system"), QStringLiteral("other"));
    window->setDbc(other);
    server.clearEvents();
    create();
    // The same dialog object is checked as before the switch: it stays open and takes over the new
    // connection.
    EXPECT_EQ(open[0]->connection(), other);
    EXPECT_EQ(statements().count(tablespaces), 1);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    // An exact match proves that the old entries are gone; RBS_FIRST would show up here if the new
    // list were appended.
    EXPECT_EQ(shown, (QStringList{"SYSTEM", "UNDO_OTHER", "USERS"}));
    // A QComboBox selects its first item when filled from empty, so -1 shows that the selection
    // was cleared after the refill.
    EXPECT_EQ(list->currentIndex(), -1);
    open[0]->close();
}

TEST_F(frmRBSManagerTest, AKillTheServerHoldsKeepsTheWindowTurningAndStopEndsIt)
{
    clickSegment(1, {{"RBS1", "ACTIVE", 345, "999", 20, 12}});
    // The scripted kill gives no reply until it is cancelled, which keeps the click below waiting.
    server.on("Alter system kill session '12,345'").waitForCancel();
    window->show();
    selectSession(1);
    ui.answerNext(Answer::Yes);
    test::expectHeldUntilStop([&] { QTest::mouseClick(kill, Qt::LeftButton); });
    ASSERT_EQ(ui.messages().size(), 2);
    // Message 0 is the confirmation question; message 1 reports the cancelled statement in place
    // of the success text.
    EXPECT_TRUE(ui.messages()[1].contains("The statement was cancelled.")) << ui.messages()[1].toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
