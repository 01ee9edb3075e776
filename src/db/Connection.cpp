// SPDX-License-Identifier: GPL-3.0-or-later
#include "Connection.h"

#include "ConnectionWorker.h"
#include "GuardedSession.h"
#include "Recordset.h"
#include "WindowWait.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace db {

namespace {

// Opens, replaces and closes a connection's session and runs statements and transactions on it. A
// login runs as a job on the worker; replaceSession() then puts the new session in place and keeps
// the old one until the jobs queued before are through. m_sessionMutex guards the current and
// retiring sessions and the cancel flags, m_runningJobMutex the record of the job that holds the
// connection, and m_useMutex is held while a job runs. Failures go through fail(), which keeps the
// error's records and throws.
const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");
const QString openMessage = QStringLiteral("Operation is not allowed when the object is open.");

// A login handed to the worker. The user's Stop may leave it before it ends; whichever side
// comes last (the login with its session, or the caller that gave up) lets the session go.
struct OpenAttempt {
    // Guards givenUp and session, which the worker and the waiting caller both touch.
    std::mutex mutex;
    bool givenUp = false;
    std::unique_ptr<GuardedSession> session;
};

} // namespace

std::shared_ptr<Connection> Connection::create(std::shared_ptr<Driver> driver)
{
    // weak_from_this() and shared_from_this() work only on an object that a shared_ptr owns, which
    // creating it here ensures.
    return std::shared_ptr<Connection>(new Connection(std::move(driver)));
}

Connection::Connection(std::shared_ptr<Driver> driver)
    : m_driver(std::move(driver))
    , m_useMutex(std::make_shared<std::recursive_mutex>())
{
}

// Jobs hold the connection, so none is queued or running here (unless this runs as the
// last one's captures go, on the worker itself).
Connection::~Connection()
{
    m_worker.reset();
    m_retiring.clear();
    m_session.reset();
}

ConnectionWorker& Connection::worker()
{
    if (!m_worker)
        m_worker = std::make_unique<ConnectionWorker>();
    return *m_worker;
}

std::unique_ptr<GuardedSession> Connection::connectSession(const ConnectionString& target)
{
    if (!m_driver)
        fail(Error(QStringLiteral("No database driver is installed.")));
    try {
        auto session = m_driver->connect(target, m_timeouts);
        // With auto-commit off, changes wait for commitTrans() or rollbackTrans() instead of being
        // committed statement by statement.
        session->setAutoCommit(false);
        // The callbacks hold the connection weakly: it owns the session, and a strong pointer back
        // would keep both alive for good.
        return std::make_unique<GuardedSession>(
            std::move(session), m_useMutex,
            [weak = weak_from_this()] {
                if (const auto connection = weak.lock())
                    connection->sessionBroke();
            },
            poster(), weak_from_this());
    } catch (const Error& error) {
        fail(error);
    }
}

std::function<void(std::function<void()>)> Connection::poster()
{
    // Holds the connection weakly until a job is posted, then strongly in the job until it has
    // run. When the connection is already gone, the job is dropped without a word.
    return [weak = weak_from_this()](std::function<void()> job) {
        if (const auto connection = weak.lock())
            connection->worker().post([connection, job = std::move(job)] { job(); });
    };
}

std::unique_ptr<GuardedSession> Connection::openSession(const ConnectionString& target)
{
    {
        const std::lock_guard lock(m_sessionMutex);
        // A cancel that came before this login stops it. Reading the flag also clears it, so one
        // cancel stops one login and not the next.
        if (std::exchange(m_cancelPending, false))
            fail(cancelledError());
    }
    const auto attempt = std::make_shared<OpenAttempt>();
    // Runs on the worker. Only while the login itself runs is a cancel meant for it: before
    // that it reaches the statement the login waits behind.
    const auto login = [this, target, attempt] {
        {
            const std::lock_guard lock(m_sessionMutex);
            if (std::exchange(m_cancelPending, false))
                fail(cancelledError());
            // From here on cancel() leaves a flag for this login instead of cancelling the
            // sessions.
            m_opening = true;
        }
        // A cancel meant for this login ends with it, however it ends.
        const auto opened = qScopeGuard([this] {
            const std::lock_guard lock(m_sessionMutex);
            m_opening = false;
            m_cancelPending = false;
        });
        std::unique_ptr<GuardedSession> session = connectSession(target);
        bool cancelled = false;
        {
            // cancel() only sets the flag while the driver connects, so it has to be read again
            // once the login is back.
            const std::lock_guard lock(m_sessionMutex);
            cancelled = std::exchange(m_cancelPending, false);
        }
        {
            const std::lock_guard lock(attempt->mutex);
            if (!cancelled && !attempt->givenUp) {
                attempt->session = std::move(session);
                return;
            }
        }
        // The session is let go here on the worker, after attempt->mutex is released, so a caller
        // giving up does not wait for it to end.
        session.reset();
        fail(cancelledError());
    };
    try {
        // The job holds the connection, so `this` outlives it.
        detail::runLeavable(poster(), weak_from_this(), login);
    } catch (...) {
        std::shared_ptr<GuardedSession> late;
        {
            const std::lock_guard lock(attempt->mutex);
            // Setting givenUp and taking the session under one lock leaves no gap: either the
            // login sees givenUp and drops its session, or the session is already here to be
            // taken.
            attempt->givenUp = true;
            late = std::move(attempt->session);
        }
        // A login that ended just as the user stopped it: its session goes on the worker.
        if (late)
            worker().post([late]() mutable { late.reset(); });
        throw;
    }
    std::unique_ptr<GuardedSession> session;
    {
        const std::lock_guard lock(attempt->mutex);
        session = std::move(attempt->session);
    }
    const std::lock_guard lock(m_sessionMutex);
    // Until a first login has succeeded, cancel() just leaves a flag; from now on it goes to the
    // sessions, except while another login runs.
    m_everOpened = true;
    return session;
}

void Connection::replaceSession(std::unique_ptr<GuardedSession> session, const std::optional<Error>& why)
{
    std::unique_ptr<GuardedSession> old;
    {
        const std::lock_guard lock(m_sessionMutex);
        // Swapped under the lock, so currentSession() and cancel() on other threads see either the
        // old session or the new one.
        old = std::exchange(m_session, std::move(session));
    }
    if (!old)
        return;
    // close() and reopen() give a reason, which the old session is retired with. open() gives
    // none, as it replaces only a broken session or nothing.
    if (why)
        old->retire(*why);
    else
        old->cancel();
    // Jobs already queued or running may still hold the old session: it goes after them, and
    // until then a cancel reaches it too. The job holds the connection, so the worker outlives it.
    std::shared_ptr<GuardedSession> retiring(std::move(old));
    {
        const std::lock_guard lock(m_sessionMutex);
        m_retiring.push_back(retiring);
    }
    worker().post([connection = shared_from_this(), retiring]() mutable {
        {
            const std::lock_guard lock(connection->m_sessionMutex);
            // Erased under the lock but released after it, so that ending the session does not
            // hold up a cancel().
            std::erase(connection->m_retiring, retiring);
        }
        retiring.reset();
    });
}

GuardedSession* Connection::currentSession() const
{
    const std::lock_guard lock(m_sessionMutex);
    return m_session.get();
}

void Connection::runJob(const void* job, const std::function<void()>& work, std::atomic<bool>* stopped,
                        const void* reader)
{
    const std::lock_guard use(*m_useMutex);
    passRunningJob(job, stopped, reader);
    // Declared after `use` and so run before it unlocks: the record is cleared while the
    // connection is still held. In the other order it could wipe out the record of the next job.
    const auto done = qScopeGuard([this] { passRunningJob(nullptr, nullptr, nullptr); });
    work();
}

void Connection::passRunningJob(const void* job, std::atomic<bool>* stopped, const void* reader)
{
    const std::lock_guard running(m_runningJobMutex);
    m_runningJob = job;
    m_runningStopped = stopped;
    m_runningReader = reader;
}

// Hands the record from the running job to the next without a gap. cancelJob() sets the stop flag
// under the same mutex, so a Stop lands either before the handover, which then returns false and
// changes nothing, or after it, when the old job no longer matches.
bool Connection::passRunningJobUnlessStopped(const void* job, std::atomic<bool>* stopped, const void* reader)
{
    const std::lock_guard running(m_runningJobMutex);
    if (m_runningStopped && *m_runningStopped)
        return false;
    m_runningJob = job;
    m_runningStopped = stopped;
    m_runningReader = reader;
    return true;
}

void Connection::cancelJob(const void* job) noexcept
{
    // Held until cancel() has returned: otherwise the job could end after the comparison and the
    // cancel would hit the statement of the next one. cancel() takes m_sessionMutex inside this
    // lock, so code holding m_sessionMutex must not ask for this one.
    const std::lock_guard running(m_runningJobMutex);
    if (!job || m_runningJob != job)
        return;
    if (m_runningStopped)
        *m_runningStopped = true;
    cancel();
}

const void* Connection::runningJob() const
{
    const std::lock_guard running(m_runningJobMutex);
    return m_runningJob;
}

const void* Connection::runningReader() const
{
    const std::lock_guard running(m_runningJobMutex);
    return m_runningReader;
}

void Connection::sessionBroke()
{
    // The handler runs under the mutex, so setBrokenHandler() on another thread waits for a call
    // in progress, and the old handler is not called after it returns.
    const std::lock_guard lock(m_brokenHandlerMutex);
    if (m_brokenHandler)
        m_brokenHandler();
}

void Connection::setBrokenHandler(std::function<void()> handler)
{
    const std::lock_guard lock(m_brokenHandlerMutex);
    m_brokenHandler = std::move(handler);
}

bool Connection::isBroken() const
{
    const GuardedSession* current = currentSession();
    return current && current->isBroken();
}

void Connection::fail(const Error& error) const
{
    // Never returns, so functions that give back a value can end on a call to it.
    m_errors = error.records();
    throw error;
}

void Connection::failClosed() const
{
    fail(Error(closedMessage));
}

Session& Connection::session()
{
    return liveSession();
}

GuardedSession& Connection::liveSession()
{
    // The reference handed out lasts until the session is replaced and the jobs queued by then
    // have run.
    GuardedSession* current = currentSession();
    if (!current)
        failClosed();
    if (current->isBroken())
        fail(connectionLostError());
    return *current;
}

void Connection::open(const QString& connectionString)
{
    // A broken session does not count as open, so open() can be called without close() after a
    // lost connection.
    if (isOpen())
        fail(Error(openMessage));
    const ConnectionString target = ConnectionString::parse(connectionString);
    // A broken session is dropped here.
    replaceSession(openSession(target));
    // Set only once the login has succeeded: after a failed open(), reopen() still uses the
    // previous target.
    m_connectionString = connectionString;
    m_target = target;
    m_inTransaction = false;
}

void Connection::close()
{
    if (!currentSession())
        failClosed();
    // Work not committed is the session's to end; the callers ask the user first.
    replaceSession(nullptr, sessionClosedError());
    m_inTransaction = false;
}

bool Connection::isOpen() const
{
    const GuardedSession* current = currentSession();
    return current && !current->isBroken();
}

void Connection::reopen()
{
    // close() keeps the connection string, so a closed connection can be reopened; one that was
    // never opened stops here.
    if (m_connectionString.isEmpty())
        failClosed();
    // The new session is made before the old one goes, so a failed reconnect loses nothing.
    replaceSession(openSession(m_target), sessionReplacedError());
    m_inTransaction = false;
}

void Connection::beginTrans()
{
    // Nothing is sent: auto-commit is already off, so this only checks that the session is usable
    // before the flag is set.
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
    // Reached only when the commit succeeded; after a failure the transaction still counts as
    // open.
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
        // The cursor lives just for this expression: the row count is read from it, and rows the
        // statement may return are dropped.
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
    GuardedSession* current = currentSession();
    if (!current)
        failClosed();
    if (current->isBroken())
        fail(connectionLostError());
    const auto is = [&name](const char* key) {
        return name.compare(QLatin1StringView(key), Qt::CaseInsensitive) == 0;
    };
    try {
        if (is("DBMS VERSION"))
            return current->dbmsVersion();
        if (is("DBMS Name"))
            return current->dbmsName();
    } catch (const Error& error) {
        fail(error);
    }
    if (is("Data Source"))
        return m_target.dataSource;
    if (is("User ID"))
        return m_target.user;
    if (is("Password"))
        return m_target.password;
    // An unknown name gives an invalid QVariant, not an error.
    return {};
}

int Connection::majorVersion() const
{
    const QString version = property(QStringLiteral("DBMS VERSION")).toString();
    // "19.3.0" gives 19; "19" without a dot, ".3" and "v19.3" give 0.
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const QString major = version.first(dot).trimmed();
    if (major.isEmpty() || !std::all_of(major.begin(), major.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    // Digits alone are not enough: a number too large for an int makes toInt() fail and gives 0
    // too.
    bool ok = false;
    const int value = major.toInt(&ok);
    return ok ? value : 0;
}

void Connection::cancel() noexcept
{
    const std::lock_guard lock(m_sessionMutex);
    if (m_opening || !m_everOpened) {
        m_cancelPending = true;
        return;
    }
    // m_sessionMutex stays locked throughout, so no session can be swapped out or taken off the
    // retiring list while it is being cancelled.
    const auto cancelOn = [](GuardedSession& session) {
        try {
            session.cancel();
        } catch (...) {
            // A session that cannot be reached has nothing running to stop.
        }
    };
    if (m_session)
        cancelOn(*m_session);
    for (const auto& retiring : m_retiring)
        cancelOn(*retiring);
}

} // namespace db
