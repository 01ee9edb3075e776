// SPDX-License-Identifier: GPL-3.0-or-later
#include "Connection.h"

#include "Recordset.h"

#include <algorithm>
#include <utility>

namespace db {

namespace {

const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString openMessage = QStringLiteral("Operation is not allowed when the object is open.");

} // namespace

std::shared_ptr<Connection> Connection::create(std::shared_ptr<Driver> driver)
{
    return std::shared_ptr<Connection>(new Connection(std::move(driver)));
}

Connection::Connection(std::shared_ptr<Driver> driver)
    : m_driver(std::move(driver))
{
}

Connection::~Connection() = default;

void Connection::fail(const Error& error) const
{
    m_errors = error.records();
    throw error;
}

void Connection::failClosed() const
{
    fail(Error(closedMessage));
}

Session& Connection::session()
{
    if (!m_session)
        failClosed();
    return *m_session;
}

void Connection::open(const QString& connectionString)
{
    if (m_session)
        fail(Error(openMessage));
    if (!m_driver)
        fail(Error(QStringLiteral("No database driver is installed.")));
    const ConnectionString target = ConnectionString::parse(connectionString);
    std::unique_ptr<Session> session;
    try {
        session = m_driver->connect(target);
        session->setAutoCommit(false);
    } catch (const Error& error) {
        fail(error);
    }
    const std::lock_guard lock(m_sessionMutex);
    m_session = std::move(session);
    m_connectionString = connectionString;
    m_target = target;
    m_inTransaction = false;
}

void Connection::close()
{
    if (!m_session)
        failClosed();
    // Work not committed is the session's to end; the callers ask the user first.
    std::unique_ptr<Session> closing;
    {
        const std::lock_guard lock(m_sessionMutex);
        closing = std::move(m_session);
    }
    m_inTransaction = false;
}

bool Connection::isOpen() const
{
    return m_session != nullptr;
}

void Connection::reopen()
{
    if (m_connectionString.isEmpty())
        failClosed();
    if (!m_driver)
        fail(Error(QStringLiteral("No database driver is installed.")));
    // The new session is made before the old one goes, so a failed reconnect loses nothing.
    std::unique_ptr<Session> session;
    try {
        session = m_driver->connect(m_target);
        session->setAutoCommit(false);
    } catch (const Error& error) {
        fail(error);
    }
    std::unique_ptr<Session> previous;
    {
        const std::lock_guard lock(m_sessionMutex);
        previous = std::exchange(m_session, std::move(session));
    }
    m_inTransaction = false;
}

void Connection::beginTrans()
{
    session();
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    Session& current = session();
    try {
        current.commit();
    } catch (const Error& error) {
        fail(error);
    }
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    Session& current = session();
    try {
        current.rollback();
    } catch (const Error& error) {
        fail(error);
    }
    m_inTransaction = false;
}

qint64 Connection::execute(const QString& sql)
{
    Session& current = session();
    try {
        return current.execute(sql, {})->rowsAffected();
    } catch (const Error& error) {
        fail(error);
    }
}

std::unique_ptr<Recordset> Connection::openRecordset(const QString& sql, const OpenOptions& options)
{
    Session& current = session();
    std::shared_ptr<Cursor> cursor;
    try {
        cursor = current.execute(sql, {});
    } catch (const Error& error) {
        fail(error);
    }
    auto recordset = std::make_unique<Recordset>(shared_from_this(), std::move(cursor), options.maxRecords);
    if (options.initialFetch > 0)
        recordset->fetchMore(options.initialFetch);
    return recordset;
}

QVariant Connection::property(const QString& name) const
{
    if (!m_session)
        failClosed();
    const auto is = [&name](const char* key) {
        return name.compare(QLatin1StringView(key), Qt::CaseInsensitive) == 0;
    };
    try {
        if (is("DBMS VERSION"))
            return m_session->dbmsVersion();
        if (is("DBMS Name"))
            return m_session->dbmsName();
    } catch (const Error& error) {
        fail(error);
    }
    if (is("Data Source"))
        return m_target.dataSource;
    if (is("User ID"))
        return m_target.user;
    if (is("Password"))
        return m_target.password;
    return {};
}

int Connection::majorVersion() const
{
    const QString version = property(QStringLiteral("DBMS VERSION")).toString();
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const QString major = version.first(dot).trimmed();
    if (major.isEmpty() || !std::all_of(major.begin(), major.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    bool ok = false;
    const int value = major.toInt(&ok);
    return ok ? value : 0;
}

void Connection::cancel()
{
    {
        const std::lock_guard lock(m_sessionMutex);
        if (m_session) {
            m_session->cancel();
            return;
        }
    }
    // Called from other threads: the error is not kept as this connection's last failure.
    throw Error(closedMessage);
}

} // namespace db
