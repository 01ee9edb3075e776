// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedSession.h"

#include "WindowWait.h"

#include <optional>
#include <type_traits>

namespace db {

struct GuardedSession::State {
    std::shared_ptr<std::recursive_mutex> use;
    std::atomic<bool> broken = false;
    std::function<void()> onBroken;
    Session* session = nullptr;   // read and cleared under the use lock
    std::function<void(std::function<void()>)> post;
    std::weak_ptr<Connection> connection;
    // Cancels sent to the session so far: a call that fails after one reached it was cancelled.
    std::atomic<unsigned> cancels = 0;
    // Set before `retired`: why the session was let go (see retire).
    std::optional<Error> retiredFor;
    std::atomic<bool> retired = false;

    // Runs a driver call under the use lock and notes a lost session on its way out; from the
    // window thread on the connection's worker.
    template <typename Call>
    auto guarded(Call&& call)
    {
        using Result = std::invoke_result_t<Call&>;
        if (!post || !detail::routesFromHere())
            return locked(call);
        if constexpr (std::is_void_v<Result>) {
            detail::runForCaller(post, connection, [&] { locked(call); });
        } else {
            std::optional<Result> result;
            detail::runForCaller(post, connection, [&] { result.emplace(locked(call)); });
            return std::move(*result);
        }
    }

    template <typename Call>
    auto locked(Call& call)
    {
        const std::lock_guard lock(*use);
        if (retired)
            throw *retiredFor;
        if (broken)
            throw connectionLostError();
        const unsigned cancelsBefore = cancels;
        try {
            return call();
        } catch (const Error& error) {
            // The statement was cut because its session went, not by anyone's Stop.
            if (retired)
                throw *retiredFor;
            noteFailure(error);
            // Each driver answers a cancel in its own words (ORA-01013, SQLite's "interrupted"):
            // the caller is told it was cancelled, not that the statement failed.
            if (cancels != cancelsBefore && !error.isCancelled())
                throw cancelledError(error.records());
            throw;
        }
    }

    // A call on the session itself, which may have gone while the call waited for the worker.
    template <typename Call>
    auto onSession(Call&& call)
    {
        return guarded([&] {
            if (!session)
                throw Error(QStringLiteral("Operation is not allowed when the object is closed."));
            return call();
        });
    }

    // Lets a cursor go under the use lock; from the window thread without waiting for it.
    void release(std::unique_ptr<Cursor> cursor)
    {
        if (post && detail::routesFromHere()) {
            post([cursor = std::shared_ptr<Cursor>(std::move(cursor)), use = use]() mutable {
                const std::lock_guard lock(*use);
                cursor.reset();
            });
            return;
        }
        const std::lock_guard lock(*use);
        cursor.reset();
    }

    void noteFailure(const Error& error)
    {
        if (error.isCancelled())
            return;
        if (!error.isConnectionLost() && !(session && session->isDead()))
            return;
        if (!broken.exchange(true) && onBroken)
            onBroken();
    }
};

namespace {

class GuardedCursor final : public Cursor {
public:
    GuardedCursor(std::unique_ptr<Cursor> cursor, std::shared_ptr<GuardedSession::State> state)
        : m_state(std::move(state))
        , m_cursor(std::move(cursor))
    {
    }
    ~GuardedCursor() override { m_state->release(std::move(m_cursor)); }
    GuardedCursor(const GuardedCursor&) = delete;
    GuardedCursor& operator=(const GuardedCursor&) = delete;

    // Read once at execute; the cursor changes them only inside nextResult, under the lock.
    const QList<FieldInfo>& fields() const override { return m_cursor->fields(); }
    qsizetype fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch) override
    {
        return m_state->guarded([&] { return m_cursor->fetch(maxRows, out, watch); });
    }
    bool nextResult() override
    {
        return m_state->guarded([&] { return m_cursor->nextResult(); });
    }
    qint64 rowsAffected() const override { return m_cursor->rowsAffected(); }
    QList<QVariant> outputValues() override
    {
        return m_state->guarded([&] { return m_cursor->outputValues(); });
    }

private:
    std::shared_ptr<GuardedSession::State> m_state;
    std::unique_ptr<Cursor> m_cursor;
};

// Sessions made so far in this process: each one's identity.
std::atomic<quint64> sessionsMade = 0;

} // namespace

GuardedSession::GuardedSession(std::unique_ptr<Session> session, std::shared_ptr<std::recursive_mutex> use,
                               std::function<void()> onBroken, std::function<void(std::function<void()>)> post,
                               std::weak_ptr<Connection> connection)
    : m_state(std::make_shared<State>())
    , m_session(std::move(session))
    , m_id(++sessionsMade)
{
    m_state->use = std::move(use);
    m_state->onBroken = std::move(onBroken);
    m_state->session = m_session.get();
    m_state->post = std::move(post);
    m_state->connection = std::move(connection);
}

GuardedSession::~GuardedSession()
{
    const std::lock_guard lock(*m_state->use);
    m_state->session = nullptr;
    m_state->onBroken = nullptr;
    m_session.reset();
}

bool GuardedSession::isBroken() const
{
    return m_state->broken;
}

void GuardedSession::setAutoCommit(bool on)
{
    m_state->onSession([&] { m_session->setAutoCommit(on); });
}

void GuardedSession::commit()
{
    m_state->onSession([&] { m_session->commit(); });
}

void GuardedSession::rollback()
{
    m_state->onSession([&] { m_session->rollback(); });
}

std::unique_ptr<Cursor> GuardedSession::execute(const QString& sql, const std::vector<BoundValue>& binds)
{
    return m_state->onSession([&]() -> std::unique_ptr<Cursor> {
        return std::make_unique<GuardedCursor>(m_session->execute(sql, binds), m_state);
    });
}

StreamedValue GuardedSession::streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                               QIODevice& target)
{
    return m_state->onSession([&] { return m_session->streamFirstValue(sql, binds, target); });
}

QString GuardedSession::dbmsVersion() const
{
    return m_state->onSession([&] { return m_session->dbmsVersion(); });
}

QString GuardedSession::dbmsName() const
{
    return m_state->onSession([&] { return m_session->dbmsName(); });
}

void GuardedSession::cancel()
{
    ++m_state->cancels;
    m_session->cancel();
}

void GuardedSession::retire(const Error& why)
{
    // Once, as the session is let go: the reason is in place before a call can see the mark.
    m_state->retiredFor = why;
    m_state->retired = true;
    cancel();
}

bool GuardedSession::isDead() const
{
    return m_state->broken || m_session->isDead();
}

} // namespace db
