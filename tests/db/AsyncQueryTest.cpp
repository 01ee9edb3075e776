// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/PacedRows.h"
#include "support/ServerWaitProbe.h"

#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using test::FakeEvent;

// One query on the fake connection, with what it delivered.
class AsyncQueryTest : public test::FakeConnectionTest {
protected:
    void SetUp() override
    {
        FakeConnectionTest::SetUp();
        watch(*query);
    }

    void watch(db::AsyncQuery& watched)
    {
        QObject::connect(&watched, &db::AsyncQuery::opened, [this] { ++opened; });
        QObject::connect(&watched, &db::AsyncQuery::fetched, [this](qsizetype rows) { fetched.append(rows); });
        QObject::connect(&watched, &db::AsyncQuery::executed, [this](qint64 rows) { executed = rows; });
        QObject::connect(&watched, &db::AsyncQuery::failed, [this](const db::Error& error) { failure = error; });
    }

    bool waitIdle(int milliseconds = 5000) { return test::waitFor([this] { return !query->isBusy(); }, milliseconds); }

    // Waits until the fake server has received a statement matching the pattern.
    bool waitForStatement(const QString& pattern)
    {
        return test::waitFor([&] { return fake.lastMatching(pattern) != nullptr; });
    }

    QStringList column(int field) const
    {
        QStringList values;
        const db::Recordset& rows = *query->recordset();
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            values << rows.value(row, field).toString();
        return values;
    }

    std::unique_ptr<db::AsyncQuery> query = std::make_unique<db::AsyncQuery>(connection);
    int opened = 0;
    QList<qsizetype> fetched;
    std::optional<qint64> executed;
    std::optional<db::Error> failure;
};

TEST_F(AsyncQueryTest, FirstRowsThenFurtherBlocksArriveInOrder)
{
    fake.on("select n from t").columns({"N"}).rows({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    query->open("select n from t", db::OpenOptions{0, 2});
    EXPECT_TRUE(query->isBusy());
    EXPECT_EQ(query->recordset(), nullptr);   // nothing is delivered inside the call
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2"}));
    EXPECT_FALSE(query->recordset()->isComplete());

    ASSERT_TRUE(query->fetchMore(2));
    EXPECT_FALSE(query->fetchMore(2));   // one job at a time
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(2));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(fetched, QList<qsizetype>({2, 1}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(query->recordset()->isComplete());
    EXPECT_FALSE(query->fetchMore(2));
    EXPECT_FALSE(failure);
}

TEST_F(AsyncQueryTest, RowLimitEndsTheRowsAndSynchronousFetchesKeepTheirOrder)
{
    fake.on("select n from t").columns({"N"}).rows({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
    query->open("select n from t", db::OpenOptions{5, 1});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(2));
    // A window reading ahead on its own while a block is on its way gets the rows in order.
    query->recordset()->moveLast();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(query->recordset()->isComplete());
}

// A reader asking for blocks with a read-ahead gets the blocks it asked for, in order, and the
// end, the row limit or a failure exactly where they are, whatever the worker read ahead.
TEST_F(AsyncQueryTest, ReadingAheadDeliversTheSameBlocksInOrder)
{
    struct Case {
        const char* what;   // the table read
        qsizetype maxRecords;
        qsizetype failAfter;   // -1: no failure
        QList<qsizetype> blocks;
        qsizetype rows;
        bool complete;
    };
    const Case cases[] = {
        {"t1", 0, -1, {2, 2, 2, 1}, 9, true},      // to the end
        {"t2", 6, -1, {2, 2}, 6, true},            // to the row limit
        {"t3", 0, 5, {2}, 5, false},               // up to a failure met while reading ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QStringLiteral("select n from ") + QLatin1String(c.what);
        test::FakeRule& rule = fake.on(sql).columns({"N"});
        for (int n = 1; n <= 9; ++n)
            rule.row({QString::number(n)});
        if (c.failAfter >= 0)
            rule.error(QStringLiteral("ORA-03113: end-of-file on communication channel")).failFetchAfter(c.failAfter);
        query = std::make_unique<db::AsyncQuery>(connection);
        watch(*query);
        fetched.clear();
        failure.reset();
        query->open(sql, db::OpenOptions{c.maxRecords, 2});
        ASSERT_TRUE(waitIdle());
        while (query->fetchMore(2, 2))
            ASSERT_TRUE(waitIdle());
        EXPECT_EQ(fetched, c.blocks);
        QStringList expected;
        for (qsizetype n = 1; n <= c.rows; ++n)
            expected << QString::number(n);
        EXPECT_EQ(column(0), expected);
        EXPECT_EQ(query->recordset()->isComplete(), c.complete);
        EXPECT_EQ(failure.has_value(), !c.complete);
    }
}

// A read-ahead of many rows, read in slices, still waits whole for the next fetch, even when
// the worker reaches it only after another window's statement.
TEST_F(AsyncQueryTest, ALongReadAheadWaitsWholeForTheNextFetch)
{
    test::FakeRule& rule = fake.on("select n from big").columns({"N"});
    for (int n = 1; n <= 5000; ++n)
        rule.row({QString::number(n)});
    // Another window's statement keeps the worker until it is cancelled, so each block is
    // asked for before the worker reads it.
    fake.on("select x from held").columns({"X"}).waitForCancel();
    query->open("select n from big", db::OpenOptions{0, 10});
    ASSERT_TRUE(waitIdle());
    for (int block = 0; block < 4; ++block) {
        db::AsyncQuery other(connection);
        other.open("select x from held");
        ASSERT_TRUE(query->fetchMore(block == 0 ? 10 : 2000, 2000));
        other.cancel();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(fetched, QList<qsizetype>({10, 2000, 2000, 980}));
    const QStringList values = column(0);
    ASSERT_EQ(values.size(), 5000);
    for (qsizetype row = 0; row < values.size(); ++row)
        ASSERT_EQ(values[row], QString::number(row + 1));
}

// A fetch hands over the rows it asked for, never the rest of what was read ahead: a reader
// that asks for a small block after a large read-ahead gets a small block.
TEST_F(AsyncQueryTest, AFetchHandsOverOnlyTheRowsItAskedForWhateverWasReadAhead)
{
    test::FakeRule& rule = fake.on("select n from t").columns({"N"});
    for (int n = 1; n <= 40; ++n)
        rule.row({QString::number(n)});
    query->open("select n from t", db::OpenOptions{0, 2});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(3, 30));
    ASSERT_TRUE(waitIdle());
    for (const qsizetype rows : {4, 100}) {
        ASSERT_TRUE(query->fetchMore(rows));   // runs after the read-ahead, behind it on the worker
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(fetched, QList<qsizetype>({3, 4, 31}));
    EXPECT_TRUE(query->recordset()->isComplete());
    EXPECT_EQ(column(0).size(), 40);
}

// A Stop of the rows for good ends them also where it finds nothing running: the rows the
// read-ahead read come in, then the rows end with the cancelled error; no fetch starts meanwhile,
// and nothing more is read.
TEST_F(AsyncQueryTest, StoppingTheRowsEndsThemWhenNothingRuns)
{
    const QString sql = QStringLiteral("select n from t");
    test::FakeRule& rule = fake.on(sql).columns({"N"});
    for (int n = 1; n <= 50; ++n)
        rule.row({QString::number(n)});
    query->open(sql, db::OpenOptions{0, 5});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(5, 20));
    ASSERT_TRUE(waitIdle());
    // The read-ahead has its rows, and its job ends.
    ASSERT_TRUE(test::waitFor([&] { return fake.rowsSent(sql) == 30; }));
    test::drainEvents();

    EXPECT_TRUE(query->stopRows());
    EXPECT_FALSE(query->fetchMore(5));
    ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }));
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(column(0).size(), 30);
    ASSERT_TRUE(query->recordset()->fetchError());
    EXPECT_FALSE(query->stopRows());
    EXPECT_FALSE(query->fetchMore(5));
    EXPECT_EQ(fake.rowsSent(sql), 30);
}

// However a read-ahead is stopped (the reader cancels, a call waiting behind it is stopped,
// the reader goes), its statement is cancelled and the session is free at once; the rows read
// before the cancel are delivered, and then the rows end with the cancelled error.
TEST_F(AsyncQueryTest, AStopReachesAReadAheadHeldMidBlockAndEndsTheRows)
{
    test::FakeRule& rule = fake.on("select n from t").columns({"N"}).holdFetchAt(15);
    for (int n = 1; n <= 50; ++n)
        rule.row({QString::number(n)});
    enum class Stop { Cancel, CancelWithAFetchBehindIt, CallBehindIt, QueryGoes };
    const std::pair<const char*, Stop> cases[] = {
        {"cancel", Stop::Cancel},
        {"cancel while the next fetch waits behind it", Stop::CancelWithAFetchBehindIt},
        {"stop of a call behind it", Stop::CallBehindIt},
        {"query destroyed", Stop::QueryGoes},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        query = std::make_unique<db::AsyncQuery>(connection);
        watch(*query);
        fetched.clear();
        failure.reset();
        query->open("select n from t", db::OpenOptions{0, 5});
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(query->fetchMore(5, 20));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(test::waitFor([&] { return fake.fetchesHeld() == 1; }));
        switch (stop) {
        case Stop::Cancel:
            query->cancel();
            break;
        case Stop::CancelWithAFetchBehindIt:
            ASSERT_TRUE(query->fetchMore(5, 20));
            query->cancel();
            ASSERT_TRUE(waitIdle());
            break;
        case Stop::CallBehindIt: {
            test::ServerWaitProbe probe(100);
            EXPECT_NO_THROW(connection->execute("update t set a = 1"));   // runs once the read-ahead ended
            EXPECT_TRUE(probe.stopPressed());
            break;
        }
        case Stop::QueryGoes:
            query.reset();
            break;
        }
        // The server holds the read-ahead for a minute unless the stop cancels it.
        ASSERT_TRUE(test::waitFor([&] { return fake.fetchesHeld() == 0; }, test::maxStopToIdleMs))
            << "the read-ahead went on";
        bool next = false;
        db::AsyncQuery after(connection);
        QObject::connect(&after, &db::AsyncQuery::executed, [&] { next = true; });
        after.execute("update t set b = 1");
        ASSERT_TRUE(test::waitFor([&] { return next; }, test::maxStopToIdleMs)) << "the session stayed held";
        if (!query)
            continue;
        // The reader's own cancel gives it every row read at once; a Stop of another call
        // leaves them for the reader's next fetch.
        if (stop == Stop::CallBehindIt)
            ASSERT_TRUE(query->fetchMore(100));
        ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }, test::maxStopToIdleMs));
        EXPECT_FALSE(query->isBusy());
        EXPECT_EQ(column(0).size(), 15);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->isCancelled());
        ASSERT_TRUE(query->recordset()->fetchError());
        EXPECT_TRUE(query->recordset()->fetchError()->isCancelled());
        EXPECT_FALSE(query->fetchMore(100));
    }
}

// A driver that loses every cancel of a statement (as one that comes between two of its calls
// is dropped): the Stop of a call waiting behind a read-ahead still ends the read-ahead at its
// next call, so the call runs at once instead of after the whole read-ahead; the rows read
// then end with the cancelled error.
TEST_F(AsyncQueryTest, AStopBehindAReadAheadEndsItThoughTheDriverLosesTheCancel)
{
    // Cancels are lost while the fetch never reaches the row whose failure would wait for one.
    test::FakeRule& rule =
        fake.on("select n from t").columns({"N"}).trickle(1, 50).failFetchAfter(1000).waitForCancel(1000);
    for (int n = 1; n <= 100; ++n)
        rule.row({n});
    query->open("select n from t", db::OpenOptions{0, 1});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(1, 100));   // a read-ahead of five seconds
    ASSERT_TRUE(waitIdle());
    {
        test::ServerWaitProbe probe(100);
        EXPECT_NO_THROW(connection->execute("update t set a = 1"));
        EXPECT_TRUE(probe.stopPressed());
    }
    ASSERT_TRUE(query->fetchMore(100));
    ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }, test::maxStopToIdleMs));
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_LT(column(0).size(), 50);
}

// Row n of a result of mixed kinds, NULLs spread over every column but the first: numbers as
// integers, decimal text and doubles, timestamps of every fraction and dates, texts (empty, some
// long) and bytes.
QVariantList mixedRow(qsizetype n)
{
    const auto nullEvery = [n](int every, const QVariant& value) { return n % every == 0 ? QVariant() : value; };
    const QVariant text = n % 5 == 0      ? QVariant(QString::fromLatin1(""))
                          : n % 1999 == 0 ? QVariant(QString(20000 + n % 7, QChar(char16_t(u'a' + n % 26))))
                                          : QVariant(QStringLiteral("name %1 \u2713").arg(n));
    // Stamps to the millisecond, the microsecond and the nanosecond in turn.
    const int fraction = n % 3 == 0 ? int(n % 1000) * 1000000
                         : n % 3 == 1 ? int(n * 1001 % 1000000) * 1000
                                      : int(n * 7919 % 1000000000);
    return {qlonglong(n),
            nullEvery(7, QString::number(n) + QStringLiteral(".25")),
            nullEvery(11, double(n) / 8 - 1000),
            nullEvery(13, db::toVariant(db::utcTimestamp(QDate(1960, 1, 1).addDays(n % 30000), int(n % 24),
                                                         int(n % 60), int(n * 7 % 60), fraction))),
            nullEvery(17, QDate(1, 1, 1).addDays(n * 37)),
            nullEvery(3, text),
            nullEvery(19, QByteArray::number(n).repeated(int(n % 4)))};
}

const QList<db::FieldInfo> mixedFields = {
    {"ID", db::DataType::Numeric},   {"AMOUNT", db::DataType::Numeric}, {"RATIO", db::DataType::Double},
    {"AT", db::DataType::DBTimeStamp}, {"DAY", db::DataType::DBDate},   {"NAME", db::DataType::VarChar},
    {"RAW", db::DataType::VarBinary}};

// Every row of rows, from its first, is row first + n of the mixed result, value for value.
void expectMixedRows(const db::Recordset& rows, qsizetype first, bool nullsAsEmptyText = false)
{
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const QVariantList expected = mixedRow(first + row);
        for (int field = 0; field < expected.size(); ++field) {
            const QVariant value =
                nullsAsEmptyText && !expected[field].isValid() ? QVariant(QString::fromLatin1("")) : expected[field];
            ASSERT_TRUE(test::identical(rows.value(row, field), value)) << "row " << row << " field " << field;
        }
    }
}

class AsyncHandOver : public AsyncQueryTest {
protected:
    void SetUp() override
    {
        AsyncQueryTest::SetUp();
        QList<QVariantList> rows;
        for (qsizetype n = 0; n < 20000; ++n)
            rows.append(mixedRow(n));
        rule = &fake.on(sql).typedColumns(mixedFields).rows(rows);
    }

    // Opens with a first block of 100 rows, then takes blocks as a reader that reads ahead.
    void fetchUntilDone()
    {
        query->open(sql, db::OpenOptions{0, 100});
        ASSERT_TRUE(waitIdle());
        while (query->fetchMore(2500, 3000))
            ASSERT_TRUE(waitIdle());
    }

    const QString sql = QStringLiteral("select * from mixed");
    test::FakeRule* rule = nullptr;
};

// Fetches that do not line up with the worker's blocks take whole blocks and parts of them,
// and every value arrives in order, as it was.
TEST_F(AsyncHandOver, FetchesOfAnySizeReadBackEveryValueInOrder)
{
    query->open(sql, db::OpenOptions{0, 100});
    ASSERT_TRUE(waitIdle());
    for (int block = 0; block < 3; ++block) {
        ASSERT_TRUE(query->fetchMore(2500, 3000));
        ASSERT_TRUE(waitIdle());
    }
    ASSERT_TRUE(query->fetchMore(10000, 0));
    ASSERT_TRUE(waitIdle());
    while (query->fetchMore(2500, 3000))
        ASSERT_TRUE(waitIdle());
    EXPECT_EQ(fetched, QList<qsizetype>({2500, 2500, 2500, 10000, 2400}));
    EXPECT_FALSE(failure);
    const db::Recordset& rows = *query->recordset();
    EXPECT_TRUE(rows.isComplete());
    ASSERT_EQ(rows.rowCount(), 20000);
    expectMixedRows(rows, 0);
}

TEST_F(AsyncHandOver, AFailureInTheMiddleOfABlockKeepsTheWholeRowsBeforeIt)
{
    rule->error(QStringLiteral("ORA-03113: end-of-file on communication channel")).failFetchAfter(10234);
    fetchUntilDone();
    const db::Recordset& rows = *query->recordset();
    ASSERT_EQ(rows.rowCount(), 10234);
    expectMixedRows(rows, 0);
    EXPECT_FALSE(rows.isComplete());
    ASSERT_TRUE(rows.fetchError());
    EXPECT_EQ(rows.fetchError()->description(), "ORA-03113: end-of-file on communication channel");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "ORA-03113: end-of-file on communication channel");
}

// A reader that keeps its rows elsewhere takes them from the fetched recordset: whole blocks
// and a part of one, NULLs as the empty text when asked; the recordset goes on fetching from
// where it was, within its row limit.
TEST_F(AsyncHandOver, TakenRowsKeepEveryValueAndTheSourceGoesOnWithinItsLimit)
{
    query->open(sql, db::OpenOptions{12000, 100});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(7500));
    ASSERT_TRUE(waitIdle());
    db::Recordset& source = *query->recordset();
    ASSERT_EQ(source.rowCount(), 7600);

    db::Recordset kept;
    for (const db::FieldInfo& field : source.fields())
        kept.appendField(field);
    kept.open();
    kept.takeRows(source, 5000, db::Recordset::NullsAs::EmptyText);
    ASSERT_EQ(kept.rowCount(), 5000);
    EXPECT_EQ(kept.position(), 4999);
    expectMixedRows(kept, 0, true);
    ASSERT_EQ(source.rowCount(), 2600);
    expectMixedRows(source, 5000);
    EXPECT_EQ(source.maxRecords(), 12000);
    EXPECT_FALSE(source.isComplete());

    // The rows let go count against the limit: 4400 more, not 9400.
    ASSERT_TRUE(query->fetchMore(10000));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(fetched.last(), 4400);
    EXPECT_TRUE(source.isComplete());
    ASSERT_EQ(source.rowCount(), 7000);
    expectMixedRows(source, 5000);

    db::Recordset rest;
    for (const db::FieldInfo& field : source.fields())
        rest.appendField(field);
    rest.open();
    rest.takeRows(source, 7000);
    ASSERT_EQ(rest.rowCount(), 7000);
    expectMixedRows(rest, 5000);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_FALSE(query->fetchMore(100));
    expectMixedRows(kept, 0, true);
}

TEST_F(AsyncQueryTest, ExecuteAndCommandsRunOffTheWindowThread)
{
    fake.on("update t set a = 1").rowsAffected(7);
    query->execute("update t set a = 1");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(executed, 7);

    fake.onRegex("^begin p").outValues({"42"}).columns({"X"}).rows({{"a"}, {"b"}});
    auto command = std::make_shared<db::Command>(connection);
    command->setCommandText("begin p(:x, :y); end;");
    command->addParameter("x", db::DataType::VarChar, db::Direction::Input, 0, "in");
    command->addParameter("y", db::DataType::VarChar, db::Direction::Output, 10);
    executed.reset();
    query->run(command);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(executed);
    ASSERT_EQ(query->results().size(), 1u);
    EXPECT_EQ(query->results()[0]->rowCount(), 2);
    EXPECT_EQ(command->parameter("y").value.toString(), "42");
    EXPECT_EQ(fake.lastMatching("^begin p")->binds, QVariantList({"in"}));
}

TEST_F(AsyncQueryTest, ServerErrorsArriveWithTheDriverText)
{
    fake.on("select * from nowhere").error("ORA-00942: table or view does not exist");
    query->open("select * from nowhere");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(failure->isCancelled());
}

// A server that sends a row at a time: a reader that takes what arrived has each row while the
// server still holds the next one back, though the block it asked for is far from whole; its
// cancel then gives it every row read, and the rows end there.
TEST_F(AsyncQueryTest, RowsReadAreTakenWhileTheBlockIsOnItsWayAndACancelGivesThemAll)
{
    const QString sql = QStringLiteral("select n from slow");
    test::FakeRule& rule = fake.on(sql).columns({"N"}).trickle(1, 150).dropIdleCancels();
    for (int row = 2; row <= 5; ++row)
        rule.holdFetchAt(row);
    for (int n = 1; n <= 100; ++n)
        rule.row({n});
    const test::HeldRows held = test::HeldRows::of(fake, sql);
    QObject::connect(query.get(), &db::AsyncQuery::arrived, [this] { query->takeArrived(); });
    query->open(sql, db::OpenOptions{0, 1});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(10000, 10000));
    ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(held, [&] { return query->recordset()->rowCount(); },
                                                      [&] { return held.handed() > 5; }));
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_TRUE(query->cancel());
    ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }, test::maxStopToIdleMs));
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(query->recordset()->rowCount(), fake.rowsSent(sql));
    EXPECT_FALSE(query->fetchMore(10));
}

// Reconnect replaces the session a result was read on: the next fetch brings the rows read
// ahead and then ends them with a message that a new run gives the rest, instead of failing
// on the closed session with nothing. After a second Reconnect the new session may lie where
// the replaced one lay: it is still not the one the rows were read on.
TEST_F(AsyncQueryTest, AResultWhoseSessionReconnectReplacedGivesItsRowsReadAndEnds)
{
    test::FakeRule& rule = fake.on("select n from t").columns({"N"});
    for (int n = 1; n <= 40; ++n)
        rule.row({n});
    for (const int reconnects : {1, 2, 3}) {
        SCOPED_TRACE(reconnects);
        query = std::make_unique<db::AsyncQuery>(connection);
        watch(*query);
        failure.reset();
        const qint64 before = fake.rowsSent("select n from t");
        query->open("select n from t", db::OpenOptions{0, 2});
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(query->fetchMore(3, 10));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(test::waitFor([&] { return fake.rowsSent("select n from t") == before + 15; }));
        for (int reconnect = 0; reconnect < reconnects; ++reconnect) {
            // Each replaced session goes on the worker before the next Reconnect.
            const int gone = fake.count(FakeEvent::Kind::Disconnect);
            connection->reopen();
            ASSERT_TRUE(test::waitFor([&] { return fake.count(FakeEvent::Kind::Disconnect) > gone; }));
        }
        ASSERT_TRUE(query->fetchMore(5));
        ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }));
        EXPECT_EQ(column(0).size(), 15);
        EXPECT_TRUE(failure->description().contains("run the query again")) << failure->description().toStdString();
        EXPECT_EQ(fake.rowsSent("select n from t"), before + 15) << "rows were read on a replaced session";
        EXPECT_FALSE(query->fetchMore(5));
    }
}

// The rows of an open's first block are the reader's as they come: its fields first (begun),
// then each row read while the open goes on; a cancel then keeps and ends every row read,
// and one that comes before the statement gave its fields leaves no rows.
TEST_F(AsyncQueryTest, AnOpensFirstRowsComeAsTheyAreReadAndACancelKeepsThem)
{
    // Three rows come, and the server holds the rest of the block back.
    test::FakeRule& rule =
        fake.on("select n from slow").columns({"N"}).pace({{3, 0}, {1, test::PacePhase::held}, {36, 100}}).dropIdleCancels();
    for (int n = 1; n <= 40; ++n)
        rule.row({n});
    fake.on("select n from held").columns({"N"}).takes(std::chrono::seconds(30));
    int begun = 0;
    QObject::connect(query.get(), &db::AsyncQuery::begun, [&] { ++begun; });
    QObject::connect(query.get(), &db::AsyncQuery::arrived, [this] { query->takeArrived(); });
    query->open("select n from slow", db::OpenOptions{0, 40});
    ASSERT_TRUE(test::waitFor([&] { return query->recordset() && query->recordset()->rowCount() >= 3; }))
        << "the first rows wait for the whole block";
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(query->isBusy());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(query->cancel());
    ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }, test::maxStopToIdleMs));
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(query->recordset()->rowCount(), fake.rowsSent("select n from slow"));
    ASSERT_TRUE(query->recordset()->fetchError());
    EXPECT_TRUE(query->recordset()->fetchError()->isCancelled());
    EXPECT_FALSE(query->fetchMore(10));

    failure.reset();
    query->open("select n from held", db::OpenOptions{0, 40});
    ASSERT_TRUE(waitForStatement("from held"));
    EXPECT_TRUE(query->cancel());
    ASSERT_TRUE(test::waitFor([&] { return failure.has_value(); }, test::maxStopToIdleMs));
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(query->recordset(), nullptr);
    EXPECT_EQ(begun, 1);
}

// A call queued behind a fill whose fetch hands the connection over to a read-ahead, stopped by
// the person at moments around that hand-over: while the fetch waits for its row, with the
// worker held just before the read-ahead takes the connection over, and once the read-ahead
// reads. The Stop reaches the fill wherever it falls: the read-ahead never starts or ends at
// once, and the call runs instead of waiting for it.
TEST_F(AsyncQueryTest, AStopOfACallQueuedBehindAFillReachesItInTheGapBeforeItsReadAhead)
{
    enum class Moment { FetchReads, HandOver, ReadAheadReads };
    struct Case {
        const char* name;
        Moment moment;
        // Rows the server has handed over once the call has run; -1 where the read-ahead ran.
        qint64 rowsSent;
    };
    const Case cases[] = {
        {"while the fetch waits for its row", Moment::FetchReads, 1},
        {"as the read-ahead takes the connection over", Moment::HandOver, 2},
        {"once the read-ahead reads", Moment::ReadAheadReads, -1},
    };
    constexpr int rows = 200;
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query = std::make_unique<db::AsyncQuery>(connection);
        watch(*query);
        const QString sql = QStringLiteral("select n from t_%1").arg(++table);
        // A cancel that comes while no call of the statement runs is lost, as on a real driver.
        // The first row comes at once with the open; the fetch's row takes a while where the
        // Stop falls while it waits.
        const int fetchRowMs = c.moment == Moment::FetchReads ? 3000 : 50;
        test::FakeRule& rule =
            fake.on(sql).columns({"N"}).pace({{1, 0}, {1, fetchRowMs}, {rows, 50}}).dropIdleCancels();
        for (int n = 1; n <= rows; ++n)
            rule.row({n});
        query->open(sql, db::OpenOptions{0, 1});
        ASSERT_TRUE(waitIdle());
        // At the hand-over the worker is held until the person's Stop has been given.
        std::atomic<bool> atHandOver = false;
        std::atomic<bool> stopGiven = false;
        db::detail::setBeforeReadAhead([&, hold = c.moment == Moment::HandOver] {
            atHandOver = true;
            for (int wait = 0; hold && wait < 500 && !stopGiven; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        const auto noHook = qScopeGuard([] { db::detail::setBeforeReadAhead({}); });
        ASSERT_TRUE(query->fetchMore(1, rows));   // a read-ahead of ten seconds
        if (c.moment == Moment::HandOver)
            ASSERT_TRUE(test::waitFor([&] { return atHandOver.load(); }));
        if (c.moment == Moment::ReadAheadReads)
            ASSERT_TRUE(test::waitFor([&] { return fake.rowsSent(sql) > 3; }));
        qint64 sentAtCall = 0;
        {
            test::ServerWaitProbe probe(100);
            const test::Poll poll = test::actWhen([&] { return probe.stopPressed(); }, [&] { stopGiven = true; });
            EXPECT_NO_THROW(connection->execute("update t set a = 1"));
            sentAtCall = fake.rowsSent(sql);
            EXPECT_TRUE(probe.stopPressed());
        }
        if (c.rowsSent >= 0)
            EXPECT_EQ(sentAtCall, c.rowsSent) << "the read-ahead ran";
        // Nothing of the fill reads on after the call.
        ASSERT_TRUE(waitIdle());
        test::waitFor([] { return false; }, 300);
        EXPECT_EQ(fake.rowsSent(sql), sentAtCall);
        EXPECT_LT(sentAtCall, rows / 2);
    }
}

TEST_F(AsyncQueryTest, CancelStopsABlockedStatementWhileTheEventLoopRuns)
{
    fake.on("select slow from dual").waitForCancel();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    query->open("select slow from dual");
    ASSERT_TRUE(waitForStatement("slow"));
    test::waitFor([] { return false; }, 100);
    const int ticksBeforeCancel = ticks;
    query->cancel();
    ASSERT_TRUE(waitIdle(test::maxStopToIdleMs)) << "cancel did not stop the statement";
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(failure->records().front().message, "The statement was cancelled.");
    EXPECT_EQ(opened, 0);
    EXPECT_GT(ticksBeforeCancel, 0) << "the window thread stopped processing events";
    // The session is still usable after a Stop.
    EXPECT_EQ(connection->execute("update t set a = 1"), -1);
    EXPECT_TRUE(connection->isOpen());
}

TEST_F(AsyncQueryTest, CancelDuringAFetchKeepsTheRowsButNeverCallsThemComplete)
{
    fake.on("select n from t").columns({"N"}).rows({{"1"}, {"2"}, {"3"}, {"4"}}).failFetchAfter(3).waitForCancel();
    query->open("select n from t", db::OpenOptions{0, 2});
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(query->fetchMore(10));
    QTimer::singleShot(50, query.get(), &db::AsyncQuery::cancel);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isCancelled());
    const db::Recordset& rows = *query->recordset();
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(rows.isComplete());
    ASSERT_TRUE(rows.fetchError());
    EXPECT_TRUE(rows.fetchError()->isCancelled());
    EXPECT_FALSE(query->fetchMore(10));
    EXPECT_THROW(query->recordset()->fetchMore(10), db::Error);
}

TEST_F(AsyncQueryTest, QueuedJobsRunInOrderAndACancelledOneNeverStarts)
{
    fake.on("select slow from dual").waitForCancel();
    db::AsyncQuery second(connection);
    std::optional<db::Error> secondFailure;
    QObject::connect(&second, &db::AsyncQuery::failed, [&](const db::Error& error) { secondFailure = error; });
    db::AsyncQuery third(connection);
    bool thirdDone = false;
    QObject::connect(&third, &db::AsyncQuery::executed, [&] { thirdDone = true; });

    query->open("select slow from dual");
    second.execute("update never_sent set a = 1");
    third.execute("update after_slow set a = 1");
    ASSERT_TRUE(waitForStatement("slow"));
    second.cancel();   // waiting behind the slow one: it must not stop the slow one
    ASSERT_TRUE(test::waitFor([&] { return secondFailure.has_value(); }));
    EXPECT_TRUE(secondFailure->isCancelled());
    EXPECT_TRUE(query->isBusy());

    query->cancel();
    ASSERT_TRUE(test::waitFor([&] { return thirdDone && !query->isBusy(); }));
    EXPECT_EQ(fake.lastMatching("never_sent"), nullptr);
    const QStringList sent = fake.statements();
    EXPECT_EQ(sent.indexOf("select slow from dual") + 1, sent.indexOf("update after_slow set a = 1"));
}

TEST_F(AsyncQueryTest, DestroyingTheQueryWhileItRunsStopsItSafely)
{
    fake.on("select slow from dual").waitForCancel(1); // the first cancel misses the call
    query->open("select slow from dual");
    ASSERT_TRUE(waitForStatement("slow"));
    query.reset();
    test::settle();
    // The worker is free again: the next job on the connection runs.
    db::AsyncQuery next(connection);
    bool done = false;
    QObject::connect(&next, &db::AsyncQuery::executed, [&] { done = true; });
    next.execute("update t set a = 1");
    EXPECT_TRUE(test::waitFor([&] { return done; }));
}

// The close cuts the statement on the server; nobody stopped it, and its end says what cut it.
TEST_F(AsyncQueryTest, ClosingTheConnectionStopsItsRunningJobFirst)
{
    fake.on("select slow from dual").waitForCancel();
    query->open("select slow from dual");
    ASSERT_TRUE(waitForStatement("slow"));
    connection->close();
    EXPECT_FALSE(connection->isOpen());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isCancelled());
    EXPECT_EQ(failure->description(),
              "The connection of these rows was closed: run the query again for the rest of them.");
}

// Rows whose fetch a close cut, or that are asked for once a close ended their session, end
// with what happened: no Stop was pressed, and nothing more is sent.
TEST_F(AsyncQueryTest, RowsCutByACloseOrAskedForAfterItSayWhatEndedThem)
{
    const QString closed = QStringLiteral("The connection of these rows was closed: run the query again for the rest of them.");
    test::FakeRule& rule = fake.on("select n from t").columns({"N"}).holdFetchAt(5);
    for (int n = 1; n <= 40; ++n)
        rule.row({n});
    for (const bool underWay : {true, false}) {
        SCOPED_TRACE(underWay ? "the fetch under way" : "the fetch asked for after the close");
        if (!connection->isOpen())
            connection->open(connection->connectionString());
        query = std::make_unique<db::AsyncQuery>(connection);
        watch(*query);
        failure.reset();
        query->open("select n from t", db::OpenOptions{0, 2});
        ASSERT_TRUE(waitIdle());
        const qint64 sent = fake.rowsSent("select n from t");
        if (underWay) {
            // The server holds the fetch at its fifth row as the session ends.
            ASSERT_TRUE(query->fetchMore(10));
            ASSERT_TRUE(test::waitFor([&] { return fake.fetchesHeld() == 1; }));
            connection->close();
        } else {
            connection->close();
            EXPECT_TRUE(query->fetchMore(10));
        }
        ASSERT_TRUE(test::waitFor([&] { return failure.has_value() && !query->isBusy(); }, test::maxStopToIdleMs));
        EXPECT_FALSE(failure->isCancelled());
        EXPECT_EQ(failure->description(), closed);
        if (!underWay) {
            EXPECT_EQ(query->recordset()->rowCount(), 2);
            EXPECT_EQ(fake.rowsSent("select n from t"), sent);
        }
        EXPECT_FALSE(query->fetchMore(5));
    }
}

TEST_F(AsyncQueryTest, StartingWhileBusyOrClosedThrows)
{
    fake.on("select slow from dual").waitForCancel();
    query->open("select slow from dual");
    EXPECT_THROW(query->execute("update t set a = 1"), db::Error);
    query->cancel();
    ASSERT_TRUE(waitIdle());
    connection->close();
    EXPECT_THROW(query->open("select 1 from dual"), db::Error);
}

} // namespace
