// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Driver.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace db {

class Connection;

// A connection's session as its holders see it: every call, and every call on the
// cursors it returns, holds the connection's use lock, so the window thread and the
// worker never talk to the driver at the same time. An error that says the session is
// gone marks it broken; from then on each call throws "the connection to the database
// was lost" without reaching the driver. cancel() takes no lock: it must reach a
// statement that is running. A call from the window thread runs on the connection's worker
// while the window's event loop turns, so the window never waits on the server or the lock.
class GuardedSession final : public Session {
public:
    // `post` queues work on the connection's worker: calls from the window thread run there
    // while the window waits (see WindowWait.h).
    GuardedSession(std::unique_ptr<Session> session, std::shared_ptr<std::recursive_mutex> use,
                   std::function<void()> onBroken, std::function<void(std::function<void()>)> post = {},
                   std::weak_ptr<Connection> connection = {});
    ~GuardedSession() override;

    GuardedSession(const GuardedSession&) = delete;
    GuardedSession& operator=(const GuardedSession&) = delete;

    bool isBroken() const;
    // An identity no other session of this process has had or will have (an address may
    // come back for a session made after this one went).
    quint64 id() const { return m_id; }

    void setAutoCommit(bool on) override;
    void commit() override;
    void rollback() override;
    std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundValue>& binds) override;
    StreamedValue streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                   QIODevice& target) override;
    QString dbmsVersion() const override;
    QString dbmsName() const override;
    void cancel() override;
    // The session is let go (a close, a reconnect): what runs on it is cancelled, and it and
    // every later call on it or its cursors fail with `why`, not as stopped by the user.
    void retire(const Error& why);
    bool isDead() const override;

    // Shared with the cursors, which may outlive the session object.
    struct State;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<Session> m_session;
    const quint64 m_id;
};

} // namespace db
