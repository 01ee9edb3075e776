// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedSession.h"

namespace db {

struct GuardedSession::State {
    std::shared_ptr<std::recursive_mutex> use;
    std::atomic<bool> broken = false;
    std::function<void()> onBroken;
    Session* session = nullptr;   // read and cleared under the use lock

    // Runs a driver call under the use lock and notes a lost session on its way out.
    template <typename Call>
    auto guarded(Call&& call)
    {
        const std::lock_guard lock(*use);
        if (broken)
            throw connectionLostError();
        try {
            return call();
        } catch (const Error& error) {
            noteFailure(error);
            throw;
        }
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
    ~GuardedCursor() override
    {
        const std::lock_guard lock(*m_state->use);
        m_cursor.reset();
    }
    GuardedCursor(const GuardedCursor&) = delete;
    GuardedCursor& operator=(const GuardedCursor&) = delete;

    // Read once at execute; the cursor changes them only inside nextResult, under the lock.
    const QList<FieldInfo>& fields() const override { return m_cursor->fields(); }
    qsizetype fetch(qsizetype maxRows, std::vector<QVariant>& out) override
    {
        return m_state->guarded([&] { return m_cursor->fetch(maxRows, out); });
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

} // namespace

GuardedSession::GuardedSession(std::unique_ptr<Session> session, std::shared_ptr<std::recursive_mutex> use,
                               std::function<void()> onBroken)
    : m_state(std::make_shared<State>())
    , m_session(std::move(session))
{
    m_state->use = std::move(use);
    m_state->onBroken = std::move(onBroken);
    m_state->session = m_session.get();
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
    m_state->guarded([&] { m_session->setAutoCommit(on); });
}

void GuardedSession::commit()
{
    m_state->guarded([&] { m_session->commit(); });
}

void GuardedSession::rollback()
{
    m_state->guarded([&] { m_session->rollback(); });
}

std::unique_ptr<Cursor> GuardedSession::execute(const QString& sql, const std::vector<BoundValue>& binds)
{
    return m_state->guarded([&]() -> std::unique_ptr<Cursor> {
        return std::make_unique<GuardedCursor>(m_session->execute(sql, binds), m_state);
    });
}

StreamedValue GuardedSession::streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                               QIODevice& target)
{
    return m_state->guarded([&] { return m_session->streamFirstValue(sql, binds, target); });
}

QString GuardedSession::dbmsVersion() const
{
    return m_state->guarded([&] { return m_session->dbmsVersion(); });
}

QString GuardedSession::dbmsName() const
{
    return m_state->guarded([&] { return m_session->dbmsName(); });
}

void GuardedSession::cancel()
{
    m_session->cancel();
}

bool GuardedSession::isDead() const
{
    return m_state->broken || m_session->isDead();
}

} // namespace db
