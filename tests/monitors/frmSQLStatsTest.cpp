// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmSQLStats.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

namespace {

// Checks the statement statistics window against a scripted server: which query a list entry and a
// schema produce, and how the fetched row reaches the grid, the text pane and the figure boxes.
// The expected queries are built around this common text, to which a schema condition, an order
// and a row limit are added. The fixture's pick() chooses a list entry as a user would and waits
// for the load. The last test moves the window to a second connection and follows the reload
// there.
const QString statementQuery =
    " SELECT a.SQL_Text SQL, a.First_Load_Time, b.username Schema, sharable_mem, persistent_mem, runtime_mem,"
    "  a.Parse_Calls, a.Executions,a.Sorts,a.Disk_Reads,a.Buffer_Gets,a.Rows_Processed,"
    " a.Address||':'||a.Hash_Value add_hash from v$sqlarea a,      sys.all_users b  Where a.parsing_user_id = b.user_id";

// The order is that of the select list above, and scripted rows are matched to it by position, so
// the three have to change together.
const QStringList statementColumns{"SQL",        "FIRST_LOAD_TIME", "SCHEMA",     "SHARABLE_MEM", "PERSISTENT_MEM",
                                   "RUNTIME_MEM", "PARSE_CALLS",    "EXECUTIONS", "SORTS",        "DISK_READS",
                                   "BUFFER_GETS", "ROWS_PROCESSED", "ADD_HASH"};

class frmSQLStatsTest : public monitortest::MonitorTest {
protected:
    // Choosing an item in code does not emit itemClicked, so the signal is sent by hand. An
    // unknown entry yields a null item through value(0), and the assertion then leaves this helper
    // but not the calling test.
    void pick(frmSQLStats& window, const char* entry)
    {
        auto& list = find<QListWidget>(window, "lstSGA");
        QListWidgetItem* item = list.findItems(QString::fromLatin1(entry), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        list.setCurrentItem(item);
        emit list.itemClicked(item);
        settle(window);
    }
};

} // namespace

TEST_F(frmSQLStatsTest, SchemaIsBoundAndRowsShowTheirFigures)
{
    server.on("SELECT username from SYS.ALL_USERS ORDER BY 1 ASC").columns({"USERNAME"}).rows({{"A'B"}, {"HR"}});
    // With no schema chosen the SYS and SYSTEM statements are left out and nothing is bound;
    // rownum < 101 gives at most 100 rows.
    server.on("SELECT * FROM (" + statementQuery + " and b.username not in ('SYS','SYSTEM')) where rownum < 101")
        .columns(statementColumns)
        .row({"select 1 from dual", "2026-12-16/09:00:00", "HR", 100, 200, 300, 4, 5, 6, 7, 8, 9, "0A:1"});
    auto window = open<frmSQLStats>(conn);
    auto& combo = find<QComboBox>(*window, "cmbSchema");
    EXPECT_EQ(combo.itemText(0), "");
    EXPECT_EQ(combo.currentText(), "");

    auto& grid = find<widgets::FlexGrid>(*window, "msfgSGA");
    // One header row and one statement, which makes row 1 the one to click.
    ASSERT_EQ(grid.rows(), 2);
    emit grid.cellClicked(1, 0);
    EXPECT_EQ(find<QTextEdit>(*window, "rtbSQL").toPlainText(), "select 1 from dual");
    const std::pair<const char*, const char*> boxes[] = {{"txtSM", "100"}, {"txtPM", "200"}, {"txtRM", "300"},
                                                         {"txtPC", "4"},   {"txtE", "5"},    {"txtS", "6"},
                                                         {"txtDR", "7"},   {"txtBG", "8"},   {"txtRP", "9"}};
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(find<QLineEdit>(*window, name).text(), QString::fromLatin1(text)) << name;

    // The quote would end a literal early if the name were pasted into the text; the query must
    // hold a placeholder and the bind the name unchanged. Top 20 becomes rownum < 21.
    combo.setCurrentText("A'B");
    pick(*window, "Top 20 Sorts");
    const test::FakeEvent* sent = server.lastMatching("ORDER BY Sorts DESC");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->sql, "SELECT * FROM (" + statementQuery + " and b.username = ? ORDER BY Sorts DESC ) where rownum < 21");
    EXPECT_EQ(sent->binds, QVariantList{"A'B"});
}

TEST_F(frmSQLStatsTest, HotTablesTakeTheHundredWithMostDiskReads)
{
    const QString sql = frmSQLStats::buildHotTablesQuery();
    EXPECT_TRUE(sql.startsWith("SELECT * FROM (SELECT TABLE_OWNER Schema, TABLE_NAME Table_name,"));
    EXPECT_TRUE(sql.endsWith("GROUP BY A.COMMAND_TYPE , C.OWNER  , C.NAME )  )  ORDER BY 4 DESC) Where ROWNUM <= 100"));
    // The hot tables query ignores the schema, so passing HR gives the same text; an entry that is
    // not known gives an empty string.
    EXPECT_EQ(frmSQLStats::viewSql(frmSQLStats::hotTablesEntry, "HR"), sql);
    EXPECT_EQ(frmSQLStats::viewSql("Top 21", "HR"), "");
}

TEST_F(frmSQLStatsTest, SwitchRefillsTheSchemaListFromTheNewConnection)
{
    // This rule answers once, for the opening load; the second load of the list falls through to
    // the next rule, which has NEW in place of OLD.
    server.on("SELECT username from SYS.ALL_USERS ORDER BY 1 ASC").times(1).columns({"USERNAME"}).rows({{"HR"}, {"OLD"}});
    server.on("SELECT username from SYS.ALL_USERS ORDER BY 1 ASC").columns({"USERNAME"}).rows({{"HR"}, {"NEW"}});
    auto window = open<frmSQLStats>(conn);
    auto& combo = find<QComboBox>(*window, "cmbSchema");
    combo.setCurrentText("OLD");

    auto other = db::Connection::create();
    other->open(QStringLiteral("DSN=TEST2;Uid=scott;Pwd=tiger"));
    server.clearEvents();
    // User and connection are both in place before refreshAfterSwitch(), which loads through them.
    window->setUserPwd("scott", "scott", "TEST2");
    window->setDbc(other);
    window->refreshAfterSwitch();
    settle(*window);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, QStringList({"", "HR", "NEW"}));
    EXPECT_EQ(combo.currentText(), ""); // OLD is not on the new server
    const test::FakeEvent* all = server.lastMatching("rownum < 101");
    ASSERT_NE(all, nullptr);
    // With OLD gone from the list the choice falls back to the empty entry, so the query for all
    // schemas runs and binds nothing.
    EXPECT_TRUE(all->binds.isEmpty());
    // The first session is that of the fixture's connection; number 2 shows that the reload went
    // to the new one.
    EXPECT_EQ(all->session, 2);
}
