// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"
#include "support/PacedRows.h"

#include <QDate>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

using namespace db;

namespace {

constexpr qsizetype manyRows = 100000;

class OdbcSqliteRows : public OdbcSqlite {
protected:
    void SetUp() override
    {
        // While a transaction is open (and Connection always keeps one open) the SQLite
        // driver reads a whole result at execute, StepAPI or not; NoTXN=1 keeps it stepping.
        // The pace extension counts the rows the driver makes.
        m_connection = open(QStringLiteral(";NoTXN=1;LoadExt=") + test::PacedSqlite::extensionPath());
        // Every third day is NULL, so NULLs show up in blocks of fixed-width rows too.
        run(*m_connection,
            {QStringLiteral("create table t (id integer, name varchar(30), half double, day date)"),
             QStringLiteral("insert into t with recursive c(x) as (select 1 union all select x + 1 from c "
                            "where x < %1) select x, 'name ' || x, x * 0.5, "
                            "case when x % 3 = 0 then null else date('2000-01-01', '+' || (x % 1000) || ' days') end "
                            "from c")
                 .arg(manyRows)});
    }

    static void expectRow(const Recordset& rows, qsizetype row, int idField, int dayField)
    {
        const qlonglong id = row + 1;
        ASSERT_EQ(rows.value(row, idField), QVariant(id)) << "row " << row;
        const QVariant day = rows.value(row, dayField);
        if (id % 3 == 0)
            ASSERT_FALSE(day.isValid()) << "row " << row;
        else
            ASSERT_EQ(day, QVariant(QDate(2000, 1, 1).addDays(id % 1000))) << "row " << row;
    }

    ConnectionPtr m_connection;
    test::PacedSqlite m_pace;
};

// One query with a text column (a row at a time) and one of fixed-width columns only
// (blocks of rows): both must hand over every row once, in order, whatever the sizes asked.
// No ORDER BY: SQLite would sort every row before the first; the table scan is in id order.
// Each row calls handed_at, so the rows the driver made are counted.
TEST_F(OdbcSqliteRows, FetchesIncrementallyUpToTheLimit)
{
    const struct {
        const char* sql;
        int idField;
        int dayField;
    } queries[] = {
        {"select name, id, day, handed_at(0) from t", 1, 2},
        {"select id, half, day, handed_at(0) from t", 0, 2},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.sql);
        const qint64 madeBefore = m_pace.rowsHanded();
        const auto rows = m_connection->openRecordset(QLatin1StringView(q.sql), OpenOptions{0, 100});
        EXPECT_EQ(rows->rowCount(), 100);
        EXPECT_FALSE(rows->isComplete());
        // The first rows come before the rest are read, not after.
        EXPECT_LT(m_pace.rowsHanded() - madeBefore, manyRows / 4);

        EXPECT_EQ(rows->fetchMore(257), 257);   // across the border of a block of rows
        EXPECT_EQ(rows->fetchMore(1), 1);
        rows->fetchAll();
        EXPECT_TRUE(rows->isComplete());
        ASSERT_EQ(rows->rowCount(), manyRows);
        for (qsizetype row = 0; row < manyRows; ++row)
            expectRow(*rows, row, q.idField, q.dayField);

        const auto limited = m_connection->openRecordset(QLatin1StringView(q.sql), OpenOptions{1000, 100});
        limited->fetchAll();
        EXPECT_TRUE(limited->isComplete());
        ASSERT_EQ(limited->rowCount(), 1000);
        expectRow(*limited, 999, q.idField, q.dayField);
    }
}

TEST_F(OdbcSqlite, CommitAndRollbackAsSeenFromAnotherConnection)
{
    // In WAL mode a reader does not block the writer's commit; each reader statement is
    // followed by a rollback so the next one sees the latest commit.
    const QString wal = QStringLiteral(";JournalMode=WAL");
    const auto writer = open(wal);
    run(*writer, {QStringLiteral("create table t (k integer)")});
    const auto reader = open(wal);
    const auto count = [&reader] {
        const auto rows = query(*reader, QStringLiteral("select count(*) from t"));
        const qlonglong n = rows->value(0, 0).toLongLong();
        reader->rollbackTrans();
        return n;
    };

    writer->beginTrans();
    writer->execute(QStringLiteral("insert into t values (1)"));
    EXPECT_EQ(count(), 0);
    writer->commitTrans();
    EXPECT_EQ(count(), 1);

    writer->beginTrans();
    writer->execute(QStringLiteral("insert into t values (2)"));
    writer->rollbackTrans();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(query(*writer, QStringLiteral("select count(*) from t"))->value(0, 0).toLongLong(), 1);
}

TEST_F(OdbcSqlite, ReopenStartsANewSessionOnTheSameObject)
{
    const auto connection = open();
    run(*connection, {QStringLiteral("create table t (k integer)"), QStringLiteral("insert into t values (1)"),
                      QStringLiteral("insert into t values (2)")});
    const auto before = connection->openRecordset(QStringLiteral("select k from t"), OpenOptions{0, 1});
    connection->execute(QStringLiteral("insert into t values (3)"));   // not committed

    connection->reopen();

    EXPECT_TRUE(connection->isOpen());
    // The old session's result went with it, and so did its uncommitted work.
    EXPECT_THROW(before->fetchMore(10), Error);
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from t"))->value(0, 0).toLongLong(), 2);
    connection->execute(QStringLiteral("insert into t values (4)"));
    connection->commitTrans();
    EXPECT_EQ(query(*connection, QStringLiteral("select max(k) from t"))->value(0, 0).toLongLong(), 4);
}

TEST_F(OdbcSqlite, CancelStopsAStatementRunningOnAnotherThread)
{
    const auto connection = open();
    std::atomic<bool> done = false;
    QString failure;
    bool cancelled = false;
    std::thread worker([&] {
        try {
            query(*connection, QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c "
                                              "where x < 200000000) select count(*) from c"));
        } catch (const Error& error) {
            failure = error.description();
            cancelled = error.isCancelled();
        }
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // One cancel at a time: each ODBC call on the statement clears its diagnostics, so a
    // second cancel could wipe the message of the first before the worker reads it.
    while (!done && clock.elapsed() < 60000) {
        connection->cancel();
        const qint64 next = clock.elapsed() + 200;
        while (!done && clock.elapsed() < next)
            std::this_thread::yield();
    }
    worker.join();
    // The driver's own words for the cancel stay beside the layer's.
    EXPECT_EQ(failure, QStringLiteral("The statement was cancelled.\n[SQLite]interrupted (9)"));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(query(*connection, QStringLiteral("select 1"))->rowCount(), 1);
}

} // namespace
