// SPDX-License-Identifier: GPL-3.0-or-later
// The data layer against a real PostgreSQL server through psqlODBC. The test starts its own
// server in a temporary directory on 127.0.0.1 and removes it afterwards; it is skipped
// when the server programs or the ODBC driver are not installed.
#include "DbTestSupport.h"
#include "db/AsyncQuery.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

// The same name is searched for in the list of installed drivers and used in the connection
// string, so the skip check and the login cannot drift apart.
const QString driverName = QStringLiteral("PostgreSQL Unicode");

QString serverBinDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Versions are compared as numbers, newest first; as text, 9 would come before 16. A name that
    // is no whole number, such as 9.6, counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        // A version folder lacking either program is passed over for the next older one. If none
        // has both, the empty result makes start() give up.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

bool driverInstalled()
{
    QProcess query;
    query.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    // waitForFinished also returns false when odbcinst cannot be started, so a machine without
    // that tool counts as having no driver.
    return query.waitForFinished(10000) && query.readAllStandardOutput().contains(driverName.toUtf8());
}

// A port nobody listens on just now.
int freePort()
{
    // The port in the zeroed address is 0, which asks the kernel to choose a free one; getsockname
    // then reads back the choice. If a call fails the result stays 0, which start() takes as
    // having no port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// One throw-away server. The server refuses to run as root, so under root (as in CI) its
// programs run as the postgres user.
class PostgresServer {
public:
    bool start(QString& why)
    {
        // Each way out with false leaves a reason in why, which later becomes the skip message of
        // the tests. The steps depend on each other: the port and the user are settled before
        // initdb, and the data directory must exist before pg_ctl starts a server on it.
        m_bin = serverBinDir();
        if (m_bin.isEmpty() || !driverInstalled()) {
            why = QStringLiteral("PostgreSQL server programs or the psqlODBC driver are not installed");
            return false;
        }
        if (!m_dir.isValid() || (m_port = freePort()) == 0) {
            why = QStringLiteral("no temporary directory or free port");
            return false;
        }
        if (::geteuid() == 0) {
            const passwd* account = ::getpwnam("postgres");
            // The temporary directory is open to its owner alone, so it has to belong to the
            // postgres user before initdb can create the data directory inside it.
            if (!account || ::chown(QFile::encodeName(m_dir.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
                why = QStringLiteral("running as root without a postgres account");
                return false;
            }
            m_runAs = true;
        }
        // The superuser created here is the one connectString() logs in as. With trust
        // authentication the server never checks the password given there.
        if (!run(QStringLiteral("initdb"), {"-D", dataDir(), "-A", "trust", "-U", "tavik", "--no-sync", "-E", "UTF8"},
                 why))
            return false;
        // With -w pg_ctl returns once the server is ready, for up to 60 seconds, so a test can
        // connect straight away. The socket goes into the temporary directory, so no access to a
        // system-wide one is needed. Skipping fsync costs nothing here, as the data is thrown
        // away.
        m_started = run(QStringLiteral("pg_ctl"),
                        {"-D", dataDir(), "-l", m_dir.filePath("server.log"), "-w", "-t", "60", "-o",
                         QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off")
                             .arg(m_port)
                             .arg(m_dir.path()),
                         "start"},
                        why);
        return m_started;
    }

    ~PostgresServer()
    {
        // The destructor body runs before the members are destroyed, so the server has stopped
        // before m_dir removes its files. An immediate stop skips the orderly shutdown, which does
        // not matter for data about to be deleted.
        QString ignored;
        if (m_started)
            run(QStringLiteral("pg_ctl"), {"-D", dataDir(), "-m", "immediate", "-w", "stop"}, ignored);
    }

    QString connectString() const
    {
        // UseDeclareFetch: rows come from the server block by block, as they do from Oracle.
        return QStringLiteral("DRIVER={%1};Server=127.0.0.1;Port=%2;Database=postgres;UID=tavik;PWD=unused;"
                              "UseDeclareFetch=1;Fetch=100")
            .arg(driverName)
            .arg(m_port);
    }

private:
    QString dataDir() const { return m_dir.filePath("data"); }

    bool run(const QString& program, const QStringList& arguments, QString& why) const
    {
        // Error output is merged into the normal output so that why carries what the program
        // complained about. Under runuser the double dash ends that tool's own options; what
        // follows, such as -D, goes to the server program.
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = m_bin + QLatin1Char('/') + program;
        if (m_runAs)
            process.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", path} + arguments);
        else
            process.start(path, arguments);
        // A program that does not start, runs too long, crashes or exits with a code other than 0
        // counts as failed. The limit of 120 seconds lies above pg_ctl's own 60, so a slow start
        // is reported in pg_ctl's words.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    // This is set before the first run() and holds for the later ones too, so the stop in the
    // destructor is done as the same user as the start.
    bool m_runAs = false;
    bool m_started = false;
};

class PostgresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The suite shares one server, since initdb and the start are slow. When the start fails
        // the pointer is cleared and whyNot keeps the reason, from which SetUp skips each test.
        server = std::make_unique<PostgresServer>();
        if (!server->start(whyNot))
            server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so connect() can rely on server being
        // set.
        if (!server)
            GTEST_SKIP() << whyNot.toStdString();
    }

    db::ConnectionPtr connect() const
    {
        auto connection = db::Connection::create(driver);
        connection->open(server->connectString());
        return connection;
    }

    static qint64 backendPid(db::Connection& connection)
    {
        // The process id names the server side of this session. The first test uses it both to
        // pick the backend to end and to prove that a reconnect got another one.
        return connection.openRecordset(QStringLiteral("SELECT pg_backend_pid()"))->value(0, 0).toLongLong();
    }

    static inline std::unique_ptr<PostgresServer> server;
    static inline QString whyNot;
    std::shared_ptr<db::OdbcDriver> driver = std::make_shared<db::OdbcDriver>();
};

TEST_F(PostgresTest, BackendKilledInTheMiddleOfAFetchBreaksTheConnectionUntilReconnect)
{
    const db::ConnectionPtr connection = connect();
    // The kill needs a session of its own, as the first one is in the middle of its result.
    const db::ConnectionPtr admin = connect();
    const qint64 pid = backendPid(*connection);
    int brokenCalls = 0;
    connection->setBrokenHandler([&] { ++brokenCalls; });

    db::AsyncQuery query(connection);
    std::optional<db::Error> failure;
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) { failure = error; });
    // With no row limit and 100 rows at first, nearly the whole result is still on the server when
    // the backend is ended, so further fetches have to go back to it.
    query.open(QStringLiteral("SELECT g, repeat('x', 50) FROM generate_series(1, 200000) g"), db::OpenOptions{0, 100});
    ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }, 30000));
    ASSERT_FALSE(failure) << failure->description().toStdString();
    ASSERT_EQ(query.recordset()->rowCount(), 100);

    // pg_terminate_backend sends a signal and does not wait for the process to end. A fetch right
    // after it may still succeed, which is why the loop goes on until one fails.
    admin->openRecordset(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    // Fetch on until the server's absence shows.
    while (!failure && query.fetchMore(1000))
        ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }, 30000));
    ASSERT_TRUE(failure) << "the fetch ran to the end on a killed backend";
    EXPECT_TRUE(failure->isConnectionLost()) << failure->records().front().sqlState.toStdString() << " "
                                             << failure->description().toStdString();
    const db::Recordset& rows = *query.recordset();
    // The rows read so far stay usable, but the set must not pass for a finished one: it is
    // incomplete and keeps the error of the fetch.
    EXPECT_FALSE(rows.isComplete());
    EXPECT_LT(rows.rowCount(), 200000);
    ASSERT_TRUE(rows.fetchError());

    EXPECT_FALSE(connection->isOpen());
    // One loss gives one call of the handler, however many calls noticed it up to here.
    EXPECT_EQ(brokenCalls, 1);
    try {
        connection->commitTrans();
        ADD_FAILURE() << "commit on a lost connection succeeded";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.description(), "the connection to the database was lost");
    }

    // Reconnect: the same object, a new backend.
    connection->open(connection->connectionString());
    EXPECT_TRUE(connection->isOpen());
    EXPECT_NE(backendPid(*connection), pid);
    connection->commitTrans();
}

TEST_F(PostgresTest, CancelStopsAServerSideWait)
{
    const db::ConnectionPtr connection = connect();
    db::AsyncQuery query(connection);
    std::optional<db::Error> failure;
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) { failure = error; });
    query.open(QStringLiteral("SELECT pg_sleep(60)"));
    // The condition is never true, so this just runs the event loop for 300 ms and gives the
    // statement time to start. The busy check that follows makes sure there is something to
    // cancel.
    test::waitFor([] { return false; }, 300);
    ASSERT_TRUE(query.isBusy());
    query.cancel();
    // pg_sleep(60) ends on its own a minute later.
    ASSERT_TRUE(test::waitFor([&] { return !query.isBusy(); }, test::maxStopToIdleMs)) << "not stopped";
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isCancelled());
    // The session survives a cancel.
    connection->rollbackTrans();
    // PostgreSQL refuses further queries in a transaction whose statement was cancelled until it
    // is rolled back, so the rollback has to come before the query for the process id.
    EXPECT_TRUE(connection->isOpen());
    EXPECT_GT(backendPid(*connection), 0);
}

} // namespace
