// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"
#include "db/AsyncQuery.h"
#include "support/EventLoop.h"

#include <QTimer>

#include <optional>

namespace {

// Never ends on its own: SQLite must walk the whole (endless) series for the maximum.
const QString endlessQuery = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c");

TEST_F(OdbcSqlite, CancelStopsALongStatementWithinASecondWhileEventsFlow)
{
    auto connection = open();
    db::AsyncQuery query(connection);
    std::optional<db::Error> failure;
    bool opened = false;
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) { failure = error; });
    QObject::connect(&query, &db::AsyncQuery::opened, [&] { opened = true; });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    query.open(endlessQuery);
    test::waitFor([] { return false; }, 300);
    EXPECT_TRUE(query.isBusy());
    EXPECT_GT(ticks, 5) << "the window thread did not keep processing events";
    query.cancel();
    ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }, 1000)) << "not stopped within a second";
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_FALSE(opened);

    // The connection serves the next statement, through the worker and directly.
    query.open("SELECT 41 + 1");
    ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }));
    ASSERT_TRUE(opened);
    EXPECT_EQ(query.recordset()->value(0, 0).toInt(), 42);
    EXPECT_EQ(connection->openRecordset("SELECT 7")->value(0, 0).toInt(), 7);
}

TEST_F(OdbcSqlite, AsyncFetchDeliversEveryRowOfARealResult)
{
    auto connection = open();
    run(*connection, {"CREATE TABLE t (n INTEGER, s TEXT)",
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                      "INSERT INTO t SELECT x, 'row ' || x FROM c"});
    db::AsyncQuery query(connection);
    QObject::connect(&query, &db::AsyncQuery::opened, [&] { query.fetchMore(300); });
    QObject::connect(&query, &db::AsyncQuery::fetched, [&] { query.fetchMore(300); });
    query.open("SELECT n, s FROM t ORDER BY n", db::OpenOptions{0, 100});
    ASSERT_TRUE(test::waitFor([&] { return query.recordset() && query.recordset()->isComplete(); }));
    const db::Recordset& rows = *query.recordset();
    ASSERT_EQ(rows.rowCount(), 1000);
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        ASSERT_EQ(rows.value(row, 0).toLongLong(), row + 1);
    EXPECT_EQ(rows.value(999, 1).toString(), "row 1000");
}

} // namespace
