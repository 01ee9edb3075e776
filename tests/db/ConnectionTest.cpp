// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"

#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <thread>

namespace {

using test::FakeEvent;
using Kind = FakeEvent::Kind;

// Drives a db::Connection against the fake server and checks both what the caller sees and which
// events reached the server. Fixture tests start with the connection the base SetUp opened, while
// the ConnectionOpen tests create their own because opening is what they test. The fake's event
// log is the main witness: the kinds, counts and order in it show what was sent. Where another
// thread takes part, the test waits for a sign in the fake, with a time limit, before it acts or
// compares.
const QString closedText = "Operation is not allowed when the object is closed.";

class ConnectionTest : public test::FakeConnectionTest {
protected:
    // Reduces the whole event log to its kinds in log order, so that one list comparison catches
    // missing, extra and misordered events alike. The Connect from SetUp is included unless the
    // test clears the log first.
    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const FakeEvent& event : fake.events())
            result.append(event.kind);
        return result;
    }
};

TEST_F(ConnectionTest, OpensInManualCommitModeAndEndsTransactions)
{
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(fake.lastTarget().form, db::ConnectionString::Form::Odbc);
    EXPECT_EQ(fake.lastTarget().user, "scott");

    connection->beginTrans();
    EXPECT_TRUE(connection->inTransaction());
    connection->execute("update t set a = 1");
    connection->commitTrans();
    EXPECT_FALSE(connection->inTransaction());
    connection->beginTrans();
    connection->rollbackTrans();
    connection->close();

    EXPECT_FALSE(connection->isOpen());
    // The session itself is let go on the connection's worker.
    EXPECT_TRUE(test::waitFor([&] { return fake.count(Kind::Disconnect) == 1; }));
    // Two transactions were begun, yet the list has no entry for a begin: only the statement and
    // the two endings show. The leading Connect comes from SetUp.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Connect, Kind::Statement, Kind::Commit, Kind::Rollback, Kind::Disconnect}));
}

TEST_F(ConnectionTest, ReopenKeepsTheObjectAndMovesEveryHolderToANewSession)
{
    // A second holder of the same object. The command is built from it before the reopen, so it
    // would stay on the old session if it held that session rather than the connection.
    const db::ConnectionPtr otherWindow = connection;
    db::Command command(otherWindow);
    command.setCommandText("select 1 from dual");

    connection->reopen();
    EXPECT_EQ(otherWindow.get(), connection.get());
    command.execute();
    // SetUp opened the first session and reopen the second, so the statement has to carry 2.
    EXPECT_EQ(fake.lastMatching("select 1")->session, 2);
    EXPECT_TRUE(test::waitFor([&] { return fake.count(Kind::Disconnect) == 1; }));

    // A closed connection reopens from its last string.
    otherWindow->close();
    connection->reopen();
    EXPECT_TRUE(otherWindow->isOpen());
    // The three logins are the one in SetUp, the first reopen and the reopen after the close.
    EXPECT_EQ(fake.count(Kind::Connect), 3);
}

TEST_F(ConnectionTest, FailedReconnectKeepsTheSession)
{
    // Set only now, after SetUp has logged in, so the refusal hits nothing but the reopen.
    fake.failConnects("ORA-12541: TNS:no listener");
    EXPECT_THROW(connection->reopen(), db::Error);
    // The new session has to be won before the old one is given up. Were the old one dropped
    // first, the connection would be closed here and the execute below would throw.
    EXPECT_TRUE(connection->isOpen());
    // QList::value gives a default element when the list is empty, so a missing error fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(connection->errors().value(0).message, "ORA-12541: TNS:no listener");
    EXPECT_NO_THROW(connection->execute("select 1 from dual"));
}

TEST_F(ConnectionTest, EveryCallOnAClosedConnectionFails)
{
    connection->close();
    // The calls are wrapped so that one loop can hold them all to the same error text. The last
    // entry builds its command inside the lambda, so a throw from the constructor would be caught
    // as well.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"close", [&] { connection->close(); }},
        {"beginTrans", [&] { connection->beginTrans(); }},
        {"commitTrans", [&] { connection->commitTrans(); }},
        {"rollbackTrans", [&] { connection->rollbackTrans(); }},
        {"execute", [&] { connection->execute("select 1 from dual"); }},
        {"openRecordset", [&] { connection->openRecordset("select 1 from dual"); }},
        {"property", [&] { connection->property("DBMS VERSION"); }},
        {"majorVersion", [&] { connection->majorVersion(); }},
        {"command", [&] { db::Command(connection).execute(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            // A non-fatal failure, so the loop goes on and one run reports each call that wrongly
            // succeeds.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(), closedText);
        }
    }
    EXPECT_EQ(connection->errors().value(0).message, closedText);
    // The refusal has to come before anything is sent, for the execute, openRecordset and command
    // entries too.
    EXPECT_EQ(fake.count(Kind::Statement), 0);
}

TEST_F(ConnectionTest, CancelOnAClosedConnectionIsHarmless)
{
    connection->close();
    EXPECT_NO_THROW(connection->cancel());
    // A cancel made after a close leaves no mark on the next open. On an object that was never
    // opened it does, as the next test shows.
    EXPECT_NO_THROW(connection->open(QStringLiteral("DSN=Fake;Uid=scott;Pwd=tiger")));
    EXPECT_TRUE(connection->isOpen());
}

TEST(ConnectionOpen, ACancelBeforeOrDuringTheOpenGivesItUp)
{
    test::FakeServer fake;
    const QString target = QStringLiteral("DSN=Fake;Uid=scott;Pwd=tiger");
    // True only when open threw an error that reports itself as cancelled; a successful open and
    // any other db::Error both give false.
    const auto cancelledOpen = [&](db::Connection& connection) {
        try {
            connection.open(target);
        } catch (const db::Error& error) {
            return error.isCancelled();
        }
        return false;
    };

    const auto before = db::Connection::create();
    before->cancel();
    EXPECT_TRUE(cancelledOpen(*before));
    EXPECT_FALSE(before->isOpen());
    EXPECT_EQ(fake.count(Kind::Connect), 0);

    const auto during = db::Connection::create();
    // The hold has to be in place before the thread starts, or the login could finish before the
    // cancel arrives.
    fake.holdConnects(true);
    bool cancelled = false;
    std::thread login([&] { cancelled = cancelledOpen(*during); });
    // Bounds the wait to ten seconds, so a login that never reaches the fake lets the test go on
    // to its checks instead of spinning forever.
    const QDeadlineTimer deadline(10000);
    while (fake.connectsWaiting() == 0 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    during->cancel();
    // Released only after the cancel, so the login cannot complete ahead of it. The plain bool is
    // read after the join, which orders it after the thread's write.
    fake.holdConnects(false);
    login.join();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(during->isOpen());
    // The other connection never reached the server, so this Disconnect belongs to the held login:
    // a session won by a cancelled open is let go again.
    EXPECT_EQ(fake.count(Kind::Disconnect), 1);

    // Given up once: the next open goes ahead.
    EXPECT_NO_THROW(before->open(target));
    EXPECT_TRUE(before->isOpen());
}

TEST(ConnectionOpen, FailedOpenCarriesTheServerText)
{
    test::FakeServer fake;
    fake.failConnects("ORA-01017: invalid username/password; logon denied");
    const auto connection = db::Connection::create();
    try {
        connection->open("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=bad");
        FAIL() << "no error";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.description(), "ORA-01017: invalid username/password; logon denied");
    }
    EXPECT_FALSE(connection->isOpen());
    ASSERT_EQ(connection->errors().size(), 1);
    EXPECT_EQ(connection->errors()[0].sqlState, "HY000");
    // The fake was given only the text, so the number is the one in its ORA code: 01017 reads as
    // 1017.
    EXPECT_EQ(connection->errors()[0].nativeError, 1017);
    EXPECT_EQ(fake.count(Kind::Connect), 0);
    // Nothing was ever opened, so there is nothing to reopen.
    EXPECT_THROW(db::Connection::create()->reopen(), db::Error);
}

TEST_F(ConnectionTest, ServerErrorsAreKeptAndThrown)
{
    fake.onRegex("^select \\* from missing").error("ORA-00942: table or view does not exist");
    EXPECT_THROW(connection->openRecordset("select * from missing"), db::Error);
    EXPECT_EQ(connection->errors().value(0).message, "ORA-00942: table or view does not exist");
    EXPECT_EQ(connection->errors().value(0).nativeError, 942);
}

TEST_F(ConnectionTest, DdlCommitsImplicitly)
{
    // The flag says whether the statement commits by itself. Leading blanks and comments are
    // skipped and case is ignored, but the keyword has to come first: "select created" and "begin
    // drop_it" merely contain such words further on.
    const std::pair<QString, bool> statements[] = {
        {"create table t (a number)", true},   {"  /* why */ TRUNCATE table t", true},
        {"-- note\nGrant select on t to x", true}, {"comment on table t is 'x'", true},
        {"analyze table t compute statistics", true}, {"flashback table t to before drop", true},
        {"insert into t values (1)", false},   {"select created from user_objects", false},
        {"begin drop_it; end;", false},
    };
    for (const auto& [sql, ddl] : statements) {
        SCOPED_TRACE(sql.toStdString());
        // Drops the Connect from SetUp and the events of the previous statement, which kinds()
        // would otherwise return too.
        fake.clearEvents();
        connection->execute(sql);
        const QList<Kind> expected = ddl ? QList<Kind>{Kind::Statement, Kind::ImplicitCommit} : QList<Kind>{Kind::Statement};
        EXPECT_EQ(kinds(), expected);
    }
}

TEST_F(ConnectionTest, MajorVersionIsTheWholeNumberBeforeTheFirstDot)
{
    // What precedes the first dot has to be a number once trimmed: " 11 .2" gives 11 and
    // "08.01.0700" gives 8, while "1x.2" and "10", which has no dot, give 0.
    const std::pair<QString, int> versions[] = {
        {"10.02.0010", 10}, {"08.01.0700", 8}, {"9.2.0.1.0", 9}, {" 11 .2", 11}, {"10", 0},
        {".2", 0},          {"Oracle 10.2", 0}, {"1x.2", 0},     {"", 0},
    };
    for (const auto& [text, major] : versions) {
        fake.setVersion(text);
        EXPECT_EQ(connection->majorVersion(), major) << text.toStdString();
    }
}

TEST_F(ConnectionTest, PropertiesByNameIgnoringCase)
{
    connection->close();
    // The semicolon belongs to the password, as no key follows it, and the trailing AS SYSDBA does
    // not: the value expected below is "pw;x".
    connection->open("DSN=Sales;Uid=sys;Pwd=pw;x AS SYSDBA");
    fake.setVersion("11.02.0040");
    EXPECT_EQ(connection->property("dbms version").toString(), "11.02.0040");
    EXPECT_EQ(connection->property("DBMS Name").toString(), "Oracle");
    EXPECT_EQ(connection->property("Data Source").toString(), "Sales");
    EXPECT_EQ(connection->property("User ID").toString(), "sys");
    EXPECT_EQ(connection->property("Password").toString(), "pw;x");
    EXPECT_FALSE(connection->property("Initial Fetch Size").isValid());
}

TEST_F(ConnectionTest, CancelStopsAStatementRunningOnAnotherThread)
{
    fake.onRegex("^begin long_job").waitForCancel();
    QString failure;
    std::thread worker([&] {
        try {
            connection->execute("begin long_job; end;");
        } catch (const db::Error& error) {
            failure = error.description();
        }
    });
    const QDeadlineTimer deadline(10000);
    // Waits until the statement is in the log, so the cancel meets it running and not before it
    // was sent.
    while (!fake.lastMatching("long_job") && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    connection->cancel();
    worker.join();
    EXPECT_EQ(failure, "ORA-01013: user requested cancel of current operation");
}

} // namespace
