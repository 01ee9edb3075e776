// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Driver.h"
#include "Types.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace db {

class Recordset;
class AsyncQuery;
class ConnectionWorker;
class GuardedSession;

struct OpenOptions {
    qsizetype maxRecords = 0;     // row limit; 0 fetches every row
    qsizetype initialFetch = 1;   // rows fetched before openRecordset returns
};

// One database connection, shared by every window on one connection slot, so that
// Close, Commit, Rollback and Reconnect through any holder act on all of them.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> create(std::shared_ptr<Driver> driver = defaultDriver());
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Login and connection timeouts for the next open or reopen.
    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    const Timeouts& timeouts() const { return m_timeouts; }

    // Opens a session in manual-commit mode; fails when already open (a broken session is
    // replaced). Every call but isOpen on a closed connection fails with "Operation is not
    // allowed when the object is closed." A cancel that came before the first open, or while
    // the login runs, gives it up: it throws the cancelled error and no session stays. From the
    // window thread, Stop leaves a login at once (it cannot be cancelled on the server); a
    // Stop while the login waits behind another statement stops that statement instead.
    void open(const QString& connectionString);
    // Ends the session; work not committed is rolled back by the driver. A statement still
    // running on the worker is cancelled, and the session is let go on the worker once that has
    // ended: close returns at once, and from then on the connection is closed.
    void close();
    // False when closed and when broken.
    bool isOpen() const;
    // The session was lost (the server went away or ended it): every call but close, open
    // and reopen throws "the connection to the database was lost" until one of those.
    bool isBroken() const;
    // Called once each time the session breaks, on the thread that noticed it (often the
    // worker): keep it short and hand the news to the window thread.
    void setBrokenHandler(std::function<void()> handler);
    // A new session on the same object with the string of the last open, also after
    // close. The old session stays when the new one cannot be opened.
    void reopen();
    QString connectionString() const { return m_connectionString; }

    // Manual-commit mode: a transaction lasts from beginTrans to commitTrans or rollbackTrans.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    // Runs a statement as written; returns the rows it changed (-1 when unknown).
    qint64 execute(const QString& sql);
    // Runs a query and fetches its first rows; the rest come with Recordset::fetchMore.
    std::unique_ptr<Recordset> openRecordset(const QString& sql, const OpenOptions& options = {});

    // "DBMS VERSION" (SQL_DBMS_VER), "DBMS Name", "Data Source", "User ID", "Password"
    // (names compare case-insensitively); an invalid QVariant for any other name.
    QVariant property(const QString& name) const;
    // The major server version: the whole number before the first '.' of "DBMS VERSION";
    // 0 when there is no '.' or no whole number before it.
    int majorVersion() const;

    // Diagnostic records of the last failure on this connection.
    const QList<ErrorRecord>& errors() const { return m_errors; }

    // Stops the statement running on this connection (callable from another thread). Before
    // the first open, or while a login runs, it is remembered and the open given up. Never throws.
    void cancel() noexcept;

    // For Command and Recordset: the live session, or an Error when closed or broken. Its
    // calls are serialised with the jobs of the connection's worker thread.
    Session& session();

    // For the data layer's worker jobs: runs `work` under the use lock as the connection's
    // running job, so that a Stop meant for `job` reaches its statement and no other. A job
    // that reads between server calls gives its `stopped` flag, which such a Stop raises: a
    // driver drops a cancel that comes while no call of the statement runs. `reader` names
    // whose rows the job reads (see runningReader).
    void runJob(const void* job, const std::function<void()>& work, std::atomic<bool>* stopped = nullptr,
                const void* reader = nullptr);
    // Inside runJob: `job` takes over the running mark at once, so no Stop falls between the
    // job that ends and the one that follows it.
    void passRunningJob(const void* job, std::atomic<bool>* stopped, const void* reader);
    // As passRunningJob, unless a Stop reached the job running now (false: `job` must not run).
    // Taken together with cancelJob, a Stop reaches either the job that ends or the one that
    // follows it, whenever it comes.
    bool passRunningJobUnlessStopped(const void* job, std::atomic<bool>* stopped, const void* reader);
    // Cancels the statement on this connection if `job` is the one running now.
    void cancelJob(const void* job) noexcept;
    // The job running now, or nullptr.
    const void* runningJob() const;
    // The reader whose rows the running job reads, or nullptr.
    const void* runningReader() const;

private:
    friend class Recordset;
    friend class Command;
    friend class AsyncQuery;

    explicit Connection(std::shared_ptr<Driver> driver);
    // Keeps the error's records as the last failure and throws it.
    [[noreturn]] void fail(const Error& error) const;
    [[noreturn]] void failClosed() const;
    std::unique_ptr<GuardedSession> connectSession(const ConnectionString& target);
    // The live session, as session() hands it out.
    GuardedSession& liveSession();
    // connectSession on the worker when the window thread asks, honouring a cancel that
    // comes before or during it.
    std::unique_ptr<GuardedSession> openSession(const ConnectionString& target);
    // Queues work on the worker, keeping this connection alive until it has run.
    std::function<void(std::function<void()>)> poster();
    // Puts `session` in place of the current one, which is cancelled and let go on the worker
    // after what runs there now: the caller never waits for a statement to end. With `why`
    // (a close, a reconnect), what ran on the old session fails with it, not as stopped.
    void replaceSession(std::unique_ptr<GuardedSession> session, const std::optional<Error>& why = std::nullopt);
    GuardedSession* currentSession() const;
    void sessionBroke();
    // The thread that runs this connection's asynchronous jobs, one at a time.
    ConnectionWorker& worker();

    std::shared_ptr<Driver> m_driver;
    Timeouts m_timeouts;
    // Held by every call into the session and by each worker job for its whole run.
    std::shared_ptr<std::recursive_mutex> m_useMutex;
    std::unique_ptr<GuardedSession> m_session;
    // Sessions replaced while the worker may still run a statement on them; a cancel reaches
    // them until the worker lets them go.
    std::vector<std::shared_ptr<GuardedSession>> m_retiring;
    // Guards swapping m_session, and the open state below, against cancel() from another thread.
    mutable std::mutex m_sessionMutex;
    bool m_opening = false;   // a login runs on the worker
    bool m_everOpened = false;
    bool m_cancelPending = false;
    std::mutex m_brokenHandlerMutex;
    std::function<void()> m_brokenHandler;
    std::unique_ptr<ConnectionWorker> m_worker;
    // The worker job inside the use lock, so a Stop never reaches another job's statement.
    mutable std::mutex m_runningJobMutex;
    const void* m_runningJob = nullptr;
    std::atomic<bool>* m_runningStopped = nullptr;
    const void* m_runningReader = nullptr;
    QString m_connectionString;
    ConnectionString m_target;
    bool m_inTransaction = false;
    mutable QList<ErrorRecord> m_errors;
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace db
