// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "support/EventLoop.h"

#include <QTimer>

#include <optional>
#include <utility>

namespace {

// Never ends on its own: SQLite must walk the whole (endless) series for the maximum.
const QString endlessQuery = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c");

TEST_F(OdbcSqlite, CancelStopsAStatementWithoutEndWhileEventsFlow)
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
    // A while for the statement to get going; the window thread turns meanwhile, however
    // seldom a busy machine lets it.
    test::waitFor([] { return false; }, 300);
    EXPECT_TRUE(test::waitFor([&] { return ticks > 5; })) << "the window thread did not keep processing events";
    EXPECT_TRUE(query.isBusy());
    query.cancel();
    ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }, test::maxStopToIdleMs)) << "not stopped";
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

// A result whose rows can come no more (the row limit ended them, or a Stop cut them) lets go
// of its statement, and with it of SQLite's read lock: another connection writes while the
// result is still there (its lock wait of two seconds would end in an error).
TEST_F(OdbcSqlite, AResultThatCanReadNoMoreLetsAnotherConnectionWrite)
{
    run(*open(), {"CREATE TABLE t (n INTEGER)",
                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                  "INSERT INTO t SELECT x FROM c"});
    enum class End { LimitInTheFirstBlock, LimitInAFetch, LimitOfACommand, Stop };
    const std::pair<const char*, End> cases[] = {
        {"row limit in the first block", End::LimitInTheFirstBlock},
        {"row limit in a later fetch", End::LimitInAFetch},
        {"row limit of a command with binds", End::LimitOfACommand},
        {"Stop in a fetch of every row", End::Stop},
    };
    for (const auto& [name, end] : cases) {
        SCOPED_TRACE(name);
        // The reader streams its rows, outside any transaction, as the README's data source does.
        db::AsyncQuery query(open(QStringLiteral(";NoTXN=1")));
        bool idle = false;
        const auto done = [&] { idle = true; };
        QObject::connect(&query, &db::AsyncQuery::opened, done);
        QObject::connect(&query, &db::AsyncQuery::fetched, done);
        QObject::connect(&query, &db::AsyncQuery::executed, done);
        QObject::connect(&query, &db::AsyncQuery::failed, done);
        const auto wait = [&] {
            ASSERT_TRUE(test::waitFor([&] { return std::exchange(idle, false); }));
        };
        switch (end) {
        case End::LimitInTheFirstBlock:
            query.open("SELECT n FROM t", db::OpenOptions{100, 100});
            wait();
            break;
        case End::LimitInAFetch:
            query.open("SELECT n FROM t", db::OpenOptions{100, 10});
            wait();
            ASSERT_TRUE(query.fetchMore(1000));
            wait();
            break;
        case End::LimitOfACommand: {
            auto command = std::make_shared<db::Command>(query.connection());
            command->setCommandText("SELECT n FROM t WHERE n > ?");
            command->addParameter(QString(), db::DataType::Integer, db::Direction::Input, 0, 0);
            query.run(command, db::OpenOptions{100, 1});
            wait();
            ASSERT_EQ(query.results().size(), 1u);
            EXPECT_EQ(query.results().front()->rowCount(), 100);
            break;
        }
        case End::Stop:
            query.open("SELECT n FROM t", db::OpenOptions{0, 10});
            wait();
            ASSERT_TRUE(query.fetchMore(100000, 100000));
            ASSERT_TRUE(test::waitFor([&] { return query.takeArrived() > 0; }));
            query.cancel();
            wait();
            break;
        }
        if (query.recordset()) {
            EXPECT_EQ(query.recordset()->isComplete(), end != End::Stop);
        }
        const auto writer = open();
        EXPECT_NO_THROW({
            writer->execute("INSERT INTO t VALUES (0)");
            writer->commitTrans();
        });
    }
}

} // namespace
