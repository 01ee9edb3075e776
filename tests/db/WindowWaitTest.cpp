// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/ServerWaitProbe.h"

#include <QThread>

#include <thread>

namespace {

using test::FakeEvent;
using Kind = FakeEvent::Kind;

class WindowWaitTest : public test::FakeConnectionTest {};

TEST_F(WindowWaitTest, AHeldStatementKeepsTheWindowTurningAndStopEndsIt)
{
    fake.on("begin long_job; end;").waitForCancel();
    test::ServerWaitProbe probe;
    try {
        connection->execute("begin long_job; end;");
        ADD_FAILURE() << "the held statement ended by itself";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isCancelled()) << error.description().toStdString();
    }
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_EQ(probe.boxText(), "Waiting for the server...");
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    // The session is still there for the next statement.
    EXPECT_NO_THROW(connection->execute("select 1 from dual"));
}

TEST_F(WindowWaitTest, EveryKindOfSessionCallRunsOffTheWindowThread)
{
    fake.on("begin long_job; end;").waitForCancel();
    fake.on("select n from numbers").columns({"N"}).row({1}).row({2}).failFetchAfter(1).waitForCancel();
    std::unique_ptr<db::Recordset> rows;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"execute", [&] { connection->execute("begin long_job; end;"); }},
        {"query", [&] { connection->openRecordset("begin long_job; end;"); }},
        {"command",
         [&] {
             db::Command command(connection);
             command.setCommandText("begin long_job; end;");
             command.execute();
         }},
        {"fetch",
         [&] {
             rows = connection->openRecordset("select n from numbers");
             rows->fetchMore(10);
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        test::ServerWaitProbe probe;
        EXPECT_THROW(call(), db::Error);
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    }
}

TEST_F(WindowWaitTest, ACallBehindAnotherWindowsStatementWaitsAndStopEndsThatStatement)
{
    fake.on("begin other_window_job; end;").waitForCancel();
    db::AsyncQuery other(connection);
    QString otherFailure;
    QObject::connect(&other, &db::AsyncQuery::failed, [&](const db::Error& error) { otherFailure = error.description(); });
    other.execute("begin other_window_job; end;");
    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("other_window_job") != nullptr; }));

    test::ServerWaitProbe probe;
    connection->commitTrans();

    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(probe.boxText().startsWith("Another window's statement is running on this connection."));
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    EXPECT_EQ(fake.events().last().kind, Kind::Commit);
    ASSERT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
    EXPECT_FALSE(otherFailure.isEmpty());
}

TEST_F(WindowWaitTest, ShortCallsAnswerAtOnce)
{
    fake.on("select 1 from dual").columns({"ONE"}).row({1});
    test::ServerWaitProbe probe(0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(connection->openRecordset("select 1 from dual")->value(0).toInt(), 1);
    EXPECT_FALSE(probe.stopPressed());
}

} // namespace
