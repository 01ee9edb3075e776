// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window over the real ODBC path: the SQLite ODBC driver through unixODBC.
#include "SqlEditorFixture.h"

#include "db/OdbcDriver.h"
#include "db/Recordset.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class SqliteSqlWindow : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        conn = openDatabase();
        conn->execute(QStringLiteral("create table emp (empno integer primary key, ename varchar(20))"));
        conn->execute(QStringLiteral("insert into emp values (7369, 'SMITH')"));
        conn->execute(QStringLiteral("insert into emp values (7499, 'ALLEN')"));
        conn->commitTrans();
        conn->beginTrans();
        openWindow(conn);
    }

    db::ConnectionPtr openDatabase() const
    {
        auto connection = db::Connection::create(std::make_shared<db::OdbcDriver>());
        connection->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;Timeout=2000")
                             .arg(m_dir.filePath(QStringLiteral("test.db"))));
        connection->beginTrans();
        return connection;
    }

    qint64 countOnOtherSession(const QString& table) const
    {
        auto other = openDatabase();
        auto rs = other->openRecordset(QStringLiteral("select count(*) from ") + table);
        return rs->value(0, 0).toLongLong();
    }

    QTemporaryDir m_dir;
    db::ConnectionPtr conn;
};

TEST_F(SqliteSqlWindow, QueriesDmlCommitAndRollbackRunEndToEnd)
{
    run(QStringLiteral("select empno, ename from emp order by empno;"));
    EXPECT_EQ(panel(2), QStringLiteral("Query Complete."));
    ASSERT_EQ(gridRows(), 2);
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
    render(QStringLiteral("grid"));

    // Rollback and Commit do what was pressed, with nothing asked (SQLite cannot say whether
    // work is pending, and need not).
    run(QStringLiteral("insert into emp values (7521, 'WARD')"));
    EXPECT_EQ(panel(4), QStringLiteral("Records inserted: 1"));
    window->tbrSqlW_ButtonClick(7);
    EXPECT_EQ(countOnOtherSession(QStringLiteral("emp")), 2);

    run(QStringLiteral("update emp set ename = lower(ename)"));
    EXPECT_EQ(panel(4), QStringLiteral("Records updated: 2"));
    window->tbrSqlW_ButtonClick(6);
    run(QStringLiteral("select ename from emp where ename = 'smith'"));
    EXPECT_EQ(gridRows(), 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join('\n').toStdString();
}

TEST_F(SqliteSqlWindow, AServerErrorIsShownAsAFailure)
{
    run(QStringLiteral("select * from nosuch"));
    EXPECT_EQ(panel(2), QStringLiteral("Error..."));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("no such table")));
}

// SQLite's dictionary has none of the views the name lookups read: Esc behind the first letters
// of a name, and a dot behind an alias, say the failed lookup in the status bar, and every key
// typed after them goes into the editor, so Execute runs what was typed.
TEST_F(SqliteSqlWindow, EscAndADotOverADictionaryThatCannotBeReadKeepEveryKey)
{
    focusEditor();
    test::fromEventLoop([] {
        test::typeWhereTheKeyboardIs(QStringLiteral("select empn"));
        test::pressWhereTheKeyboardIs({Qt::Key_Escape});
        test::typeWhereTheKeyboardIs(QStringLiteral("o, e.ename from emp e order by 1"));
    });
    EXPECT_EQ(editor()->text(), QStringLiteral("select empno, e.ename from emp e order by 1"));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_TRUE(panel(2).startsWith(QStringLiteral("Names could not be looked up: ")) &&
                panel(2).contains(QStringLiteral("no such table")))
        << panel(2).toStdString();

    click(1);
    waitIdle();
    ASSERT_EQ(gridRows(), 2);
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
}

TEST_F(SqliteSqlWindow, ALargeResultShowsItsFirstRowsAtOnceAndFillsWhileTheWindowStaysLive)
{
    conn->execute(QStringLiteral("create table big (n integer, label varchar(30))"));
    conn->execute(QStringLiteral("insert into big with recursive c(x) as (select 1 union all select x + 1 from c "
                                 "where x < 100000) select x, 'row ' || x from c"));
    conn->commitTrans();
    conn->beginTrans();
    Module1::settings.sqlrecords = 100;

    run(QStringLiteral("select n, label from big"));
    EXPECT_EQ(gridRows(), 100);

    int ticks = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
    heartbeat.start(0);
    window->tbrData_ButtonClick(3);
    EXPECT_TRUE(window->isBusy());
    waitIdle();
    EXPECT_EQ(gridRows(), 100000);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 100000"));
    // The window's event loop kept turning while the rows arrived.
    EXPECT_GT(ticks, 2);
}

TEST_F(SqliteSqlWindow, StopEndsRetrievalOfAllRowsAndKeepsTheRowsSoFar)
{
    conn->execute(QStringLiteral("create table big (n integer)"));
    conn->execute(QStringLiteral("insert into big with recursive c(x) as (select 1 union all select x + 1 from c "
                                 "where x < 200000) select x from c"));
    conn->commitTrans();
    conn->beginTrans();
    run(QStringLiteral("select n from big"));
    window->tbrData_ButtonClick(3);
    QTimer::singleShot(0, window, [this] { window->tbrData_ButtonClick(4); });
    waitIdle();
    EXPECT_LT(gridRows(), 200000);
    EXPECT_GE(gridRows(), 3);
    // Every row that arrived before the Stop is in the grid and counted. A Stop that cancelled
    // the fetch on the server offers no further set and says a new run gives the rest; one that
    // came before the fetch began keeps the cursor.
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(gridRows()));
    const bool endedTheRows = panel(2) == QStringLiteral("Stopped: run the query again for the rest of the rows.");
    EXPECT_TRUE(endedTheRows || panel(2) == QStringLiteral("Stopped.")) << panel(2).toStdString();
    EXPECT_EQ(toolButton("tbrData", 3)->isEnabled(), !endedTheRows);
}

} // namespace
