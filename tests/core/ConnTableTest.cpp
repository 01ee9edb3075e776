// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionsFixture.h"

#include "db/ConnectionString.h"
#include "platform/SettingsStore.h"
#include "support/FakeServer.h"

#include <QGuiApplication>

#include <tuple>

namespace {

// Checks how a login, a provider number and a privilege number become a connection string, and
// what the caller gets back when the connect succeeds or fails. The string cases call the builder
// directly from a table. The others go through openConnection, with a fake server answering the
// connect and the fixture's UI harness recording message boxes. The timeout case puts a recording
// driver in front of that server, so it must restore the shared default driver when it ends.
struct BuildCase {
    int provider;
    int privilege;
    const char* expected;
};

TEST(BuildConnectionString, FollowsProviderAndPrivilege)
{
    // Privilege outranks provider: 1 and 2 give the DSN form with AS SYSDBA or AS SYSOPER, even
    // for provider 7, and without the ChunkSize that provider 2 carries otherwise. A privilege
    // such as 5 counts as none, so {1, 5} expects the same text as {1, 0}.
    const BuildCase cases[] = {
        {0, 0, "Provider=msdaora;Data Source=Orcl;User ID=Scott;Password=Tiger"},
        {1, 0, "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=Orcl;User ID=Scott;Password=Tiger"},
        {2, 0, "DSN=Orcl;ChunkSize=65535;Uid=Scott;Pwd=Tiger"},
        {0, 1, "DSN=Orcl;Uid=Scott;Pwd=Tiger AS SYSDBA"},
        {1, 2, "DSN=Orcl;Uid=Scott;Pwd=Tiger AS SYSOPER"},
        {2, 1, "DSN=Orcl;Uid=Scott;Pwd=Tiger AS SYSDBA"},
        {7, 2, "DSN=Orcl;Uid=Scott;Pwd=Tiger AS SYSOPER"},
        {1, 5, "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=Orcl;User ID=Scott;Password=Tiger"},
        {3, 0, ""},
        {-1, 0, ""},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "provider " << c.provider << ", privilege " << c.privilege);
        EXPECT_EQ(Module1::buildConnectionString(QStringLiteral("Scott"), QStringLiteral("Tiger"),
                                                 QStringLiteral("Orcl"), c.provider, c.privilege),
                  QString::fromLatin1(c.expected));
    }
}

class OpenConnection : public test::ConnectionsFixture {
protected:
    test::FakeServer server;
};

TEST_F(OpenConnection, OpensWithTransactionBegun)
{
    db::ConnectionPtr connection;
    // Seeded with text the builder would not produce, so the comparison below proves that the call
    // overwrote it.
    QString connStr = QStringLiteral("unchanged");
    ASSERT_TRUE(Module1::openConnection(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"),
                                        connection, 1, 0, connStr));
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_EQ(connStr, Module1::buildConnectionString(QStringLiteral("scott"), QStringLiteral("tiger"),
                                                      QStringLiteral("orcl"), 1, 0));
    EXPECT_EQ(server.lastTarget().user, QStringLiteral("scott"));
    EXPECT_EQ(server.lastTarget().dataSource, QStringLiteral("orcl"));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(OpenConnection, FailureShowsOneMessageAndKeepsTheString)
{
    const QString oraText = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    server.failConnects(oraText);
    // Kept as a second handle to the object passed in, so the end of the test can tell that a
    // failed call still replaces the caller's connection with a new, closed one.
    const db::ConnectionPtr previous = db::Connection::create();
    db::ConnectionPtr connection = previous;
    QString connStr = QStringLiteral("unchanged");

    EXPECT_FALSE(Module1::openConnection(QStringLiteral("scott"), QStringLiteral("wrong"), QStringLiteral("orcl"),
                                         connection, 0, 0, connStr));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(oraText));
    EXPECT_EQ(ui.shown().first().title, QGuiApplication::applicationDisplayName()); // no title of its own
    EXPECT_EQ(ui.shown().first().buttons, platform::ui::Buttons::Ok);
    EXPECT_EQ(connStr, QStringLiteral("unchanged"));
    ASSERT_TRUE(connection);
    EXPECT_NE(connection, previous);
    EXPECT_FALSE(connection->isOpen());
}

TEST_F(OpenConnection, AMissingOracleDriverIsExplainedWithItsNameAndSetting)
{
    const QString managerText =
        QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified");
    server.failConnects(managerText);
    // The third value says whether the extra explanation is due. Provider 1 gets it at privilege 0
    // but not at privilege 1, because a privileged login uses the DSN form, as the builder table
    // shows for providers 0 and 2.
    for (const auto& [provider, privilege, explained] :
         {std::tuple{0, 0, true}, std::tuple{1, 0, true}, std::tuple{2, 0, false}, std::tuple{1, 1, false}}) {
        SCOPED_TRACE(provider * 10 + privilege);
        // Messages pile up in the harness, so without this the count of one would fail on the
        // second tuple.
        ui.clear();
        db::ConnectionPtr connection;
        QString connStr;
        EXPECT_FALSE(Module1::openConnection(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"),
                                             connection, provider, privilege, connStr));
        ASSERT_EQ(ui.messages().size(), 1);
        const QString text = ui.messages().first();
        EXPECT_TRUE(text.contains(managerText));
        // A data source name is the user's own; only the driver name looked up by us is explained.
        EXPECT_EQ(text.contains(QStringLiteral("\"Oracle ODBC Driver\" is not registered")), explained);
        EXPECT_EQ(text.contains(QStringLiteral("TAVIK_ORACLE_ODBC_DRIVER")), explained);
        EXPECT_EQ(text.contains(QStringLiteral("README")), explained);
    }
}

// The login forms are concatenated as typed; the data layer quotes each value for ODBC,
// so a password cannot smuggle in attributes of its own.
TEST_F(OpenConnection, PasswordCannotInjectAttributes)
{
    // Tries to end a braced ODBC value early: if its closing brace were not doubled when quoted,
    // the value would stop after x and DBQ=evil would be read as an attribute.
    const QString password = QStringLiteral("x};DBQ=evil;PWD={y");
    for (int provider : {0, 1, 2}) {
        SCOPED_TRACE(provider);
        db::ConnectionPtr connection;
        QString connStr;
        ASSERT_TRUE(Module1::openConnection(QStringLiteral("scott"), password, QStringLiteral("orcl"), connection,
                                            provider, 0, connStr));
        const db::ConnectionString target = server.lastTarget();
        EXPECT_EQ(target.password, password);
        EXPECT_EQ(target.dataSource, QStringLiteral("orcl"));

        const db::ConnectionString reparsed = db::ConnectionString::parse(target.toOdbc());
        EXPECT_EQ(reparsed.password, password);
        EXPECT_EQ(reparsed.dataSource, QStringLiteral("orcl"));
        EXPECT_EQ(reparsed.user, QStringLiteral("scott"));
        // An exact count catches an extra attribute that the three field checks above could miss.
        EXPECT_EQ(reparsed.attributes.size(), provider == 2 ? 3u : 4u); // [DRIVER,] DSN/DBQ, UID, PWD
    }
}

// Passes connects on to the fake server and keeps the timeouts each asked for.
class TimeoutRecorder final : public db::Driver {
public:
    explicit TimeoutRecorder(std::shared_ptr<db::Driver> server)
        : m_server(std::move(server))
    {
    }
    // Leaves last untouched, so a login that passes no timeouts shows up as the starting values.
    std::unique_ptr<db::Session> connect(const db::ConnectionString& target) override
    {
        return m_server->connect(target);
    }
    std::unique_ptr<db::Session> connect(const db::ConnectionString& target, const db::Timeouts& timeouts) override
    {
        last = timeouts;
        return m_server->connect(target);
    }
    // No triple expected below contains -1, so a value that was never recorded cannot pass for a
    // real one.
    db::Timeouts last{-1, -1, -1};

private:
    std::shared_ptr<db::Driver> m_server;
};

TEST_F(OpenConnection, TimeoutsComeFromTheSettingsWithSensibleDefaults)
{
    // The current driver has to be fetched before the recorder is installed; in the other order
    // the recorder would wrap itself and connect would recurse without end.
    const auto recorder = std::make_shared<TimeoutRecorder>(db::defaultDriver());
    const auto previous = db::setDefaultDriver(recorder);
    // EXPECT is needed here: a fatal ASSERT returns void, which does not compile in a lambda that
    // returns a tuple.
    const auto login = [&] {
        db::ConnectionPtr connection;
        QString connStr;
        EXPECT_TRUE(Module1::openConnection(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"),
                                            connection, 2, 0, connStr));
        return std::tuple{recorder->last.login, recorder->last.connection, recorder->last.query};
    };
    EXPECT_EQ(login(), std::tuple(15, 30, 0));   // a statement's time is the user's: Stop ends it

    const QString app = QStringLiteral("Tavik Oracle");
    const QString section = QStringLiteral("Settings");
    platform::saveSetting(app, section, QStringLiteral("LoginTimeout"), QStringLiteral("5"));
    platform::saveSetting(app, section, QStringLiteral("ConnectionTimeout"), QStringLiteral("soon"));
    platform::saveSetting(app, section, QStringLiteral("QueryTimeout"), QStringLiteral("600"));
    // "soon" is not a number, so the connection timeout stays at 30 while 5 and 600 are taken
    // over. Both logins run in one process, so saved values must apply without a restart.
    EXPECT_EQ(login(), std::tuple(5, 30, 600));
    db::setDefaultDriver(previous);
}

} // namespace
