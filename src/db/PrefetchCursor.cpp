// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrefetchCursor.h"

#include "WindowWait.h"

#include <QScopeGuard>

#include <algorithm>
#include <thread>

namespace db {

namespace {

// A read-ahead goes in slices of this many rows, so one that is no longer wanted ends soon.
constexpr qsizetype readAheadSlice = 1000;

// The worker packs rows into blocks of at most this many, each handed to the window whole.
constexpr qsizetype blockRows = 4096;

// Rows the worker holds go where the window takes them once they have waited this long, when
// the worker next goes to the driver; while the driver waits for the next row the window may
// take them sooner.
constexpr auto publishAfter = std::chrono::milliseconds(25);

} // namespace

PrefetchCursor::PrefetchCursor(std::unique_ptr<Cursor> cursor, std::shared_ptr<std::recursive_mutex> use,
                               Poster post, std::weak_ptr<Connection> connection, qsizetype limit)
    : m_use(std::move(use))
    , m_post(std::move(post))
    , m_connection(std::move(connection))
    , m_cursor(std::move(cursor))
    , m_fields(m_cursor->fields())
    , m_rowsAffected(m_cursor->rowsAffected())
    , m_limit(std::max<qsizetype>(limit, 0))
    , m_filling(int(m_fields.size()))
{
}

// The guarded cursor below lets itself go under the use lock.
PrefetchCursor::~PrefetchCursor() = default;

void PrefetchCursor::prefetch(qsizetype target, const std::atomic<bool>& cancelled)
{
    const qsizetype width = m_fields.size();
    if (isDone())
        return;
    std::optional<Error> failure;
    bool ended = width == 0;
    m_cancelled = &cancelled;
    while (!ended && !failure) {
        const qsizetype wanted = std::min(target - readRows(), blockRows);
        if (wanted <= 0)
            break;
        if (cancelled) {
            failure = cancelledError();
            break;
        }
        // Each block is packed here, off the window thread; its text goes on in the slab the
        // block before it left open.
        m_filling.reserveRows(wanted);
        try {
            ended = m_cursor->fetch(wanted, m_filling, this) == 0;
        } catch (const Error& error) {
            failure = cancelled ? cancelledError(error.records()) : error;
        }
        handOverFilling();
    }
    m_cancelled = nullptr;
    if (ended && cancelled && width > 0 && !failure) {
        ended = false;
        failure = cancelledError();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = ended;
        m_failure = std::move(failure);
    }
    releaseIfDone();
}

void PrefetchCursor::readAhead(qsizetype target, const std::atomic<bool>& cancelled)
{
    while (!isDone() && readRows() < target) {
        if (cancelled) {
            giveUp(cancelledError());
            return;
        }
        prefetch(std::min(readRows() + readAheadSlice, target), cancelled);
    }
}

void PrefetchCursor::waiting()
{
    if (m_cancelled && *m_cancelled)
        throw cancelledError();
    if (m_filling.isEmpty()) {
        m_fillingSince = Clock::now();
    } else if (Clock::now() - m_fillingSince >= publishAfter) {
        handOverFilling();
        m_fillingSince = Clock::now();
    } else if (const quint64 turn = m_handOvers.load(std::memory_order_relaxed); turn != m_announcedAt) {
        // The window may take these while the driver waits.
        m_announcedAt = turn;
        announce();
    }
    // The window asks for the rows (takeHeld) and then looks whether this thread waits in the
    // driver; this thread says it waits and then looks whether they were asked for. In one
    // order of the two, each sees the other: the rows never stay here unasked for.
    m_fillingState.store(InDriver);
    if (m_handOverWanted.load()) {
        answered();
        m_handOverWanted.store(false);
        handOverFilling();
        m_fillingSince = Clock::now();
        m_fillingState.store(InDriver);
    }
}

void PrefetchCursor::answered() noexcept
{
    // The window may be moving the rows out right now: it is done within moments.
    for (int expected = InDriver;
         !m_fillingState.compare_exchange_weak(expected, Appending, std::memory_order_acquire);
         expected = InDriver)
        std::this_thread::yield();
}

void PrefetchCursor::takeHeld()
{
    m_handOverWanted.store(true);
    int expected = InDriver;
    // Between two calls to the driver the worker hands the rows over itself, at the next.
    if (!m_fillingState.compare_exchange_strong(expected, Taking))
        return;
    m_handOverWanted.store(false);
    handOverFilling();
    m_fillingState.store(InDriver, std::memory_order_release);
}

void PrefetchCursor::handOverFilling()
{
    if (m_filling.isEmpty()) {
        m_filling.dropUnfinishedRow();
        return;
    }
    RowBlock next(int(m_fields.size()));
    m_filling.passOpenSlabTo(next);
    m_filling.squeeze();
    publish(std::exchange(m_filling, std::move(next)));
    m_handOvers.fetch_add(1, std::memory_order_relaxed);
}

qsizetype PrefetchCursor::takenRows() const
{
    const std::lock_guard lock(m_mutex);
    return m_read - m_waitingRows;
}

qsizetype PrefetchCursor::rowsToTake(qsizetype upTo, bool withEnd) const
{
    const std::lock_guard lock(m_mutex);
    const qsizetype rows = std::clamp<qsizetype>(upTo - (m_read - m_waitingRows), 0, m_waitingRows);
    return rows + (withEnd && rows == m_waitingRows && (m_ended || m_failure) ? 1 : 0);
}

void PrefetchCursor::giveUp(const Error& why)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ended && !m_failure)
            m_failure = why;
    }
    // Nothing of the rows runs now: the statement goes on the worker, after what runs there.
    if (std::shared_ptr<Cursor> cursor = std::move(m_cursor))
        m_post([cursor, use = m_use]() mutable {
            const std::lock_guard lock(*use);
            cursor.reset();
        });
}

qsizetype PrefetchCursor::fetch(qsizetype maxRows, RowBlock& out, FetchWatch*)
{
    if (const qsizetype taken = takeWaiting(maxRows, out); taken != 0)
        return taken;
    qsizetype got = 0;
    onCursor([&] {
        {
            const std::lock_guard lock(m_mutex);
            // The worker may have added rows while this call waited for its turn.
            if (m_waitingRows > 0 || m_failure || m_ended) {
                got = takeWaitingLocked(maxRows, out);
                return;
            }
            got = m_cursor->fetch(maxRows, out, nullptr);
            m_read += got;
            m_ended = got == 0;
        }
        releaseIfDone();
    });
    return got;
}

bool PrefetchCursor::nextResult()
{
    bool more = false;
    onCursor([&] {
        const std::lock_guard lock(m_mutex);
        m_waiting.clear();
        m_waitingRows = 0;
        m_frontTaken = 0;
        m_read = 0;
        m_ended = false;
        m_failure.reset();
        more = m_cursor && m_cursor->nextResult();
        m_fields = m_cursor ? m_cursor->fields() : QList<FieldInfo>{};
        m_filling = RowBlock(int(m_fields.size()));
    });
    return more;
}

QList<QVariant> PrefetchCursor::outputValues()
{
    QList<QVariant> values;
    onCursor([&] {
        if (m_cursor)
            values = m_cursor->outputValues();
    });
    return values;
}

void PrefetchCursor::onCursor(const std::function<void()>& call)
{
    const bool windowRead = detail::routesFromHere() && !m_windowReading;
    if (windowRead)
        m_windowReading = true;
    const auto ended = qScopeGuard([&] {
        if (!windowRead)
            return;
        m_windowReading = false;
        if (m_windowReadEnded)
            m_windowReadEnded();
    });
    detail::runForCaller(
        m_post, m_connection,
        [&] {
            const std::lock_guard use(*m_use);
            call();
        },
        static_cast<const Cursor*>(this));
}

bool PrefetchCursor::isDone() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended || m_failure.has_value();
}

qsizetype PrefetchCursor::readRows() const
{
    const std::lock_guard lock(m_mutex);
    return m_read;
}

void PrefetchCursor::releaseIfDone()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_limit > 0 && m_read >= m_limit && !m_failure)
            m_ended = true;
        if (!m_ended && !m_failure)
            return;
    }
    m_cursor.reset();
}

void PrefetchCursor::publish(RowBlock block)
{
    if (block.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_read += block.rowCount();
        m_waitingRows += block.rowCount();
        m_waiting.push_back(std::move(block));
    }
    announce();
}

void PrefetchCursor::announce()
{
    if (m_arrived && !m_arrivalPending.exchange(true))
        m_arrived();
}

qsizetype PrefetchCursor::takeWaiting(qsizetype maxRows, RowBlock& out)
{
    const std::lock_guard lock(m_mutex);
    if (m_waitingRows == 0 && !m_failure && !m_ended)
        return 0;
    return takeWaitingLocked(maxRows, out);
}

// The first waiting block: moved whole into an empty out when it fits, else the rows
// asked for copied from it.
qsizetype PrefetchCursor::takeWaitingLocked(qsizetype maxRows, RowBlock& out)
{
    if (m_waitingRows > 0 && maxRows > 0) {
        RowBlock& front = m_waiting.front();
        const qsizetype frontRows = front.rowCount();
        const qsizetype rows = std::min(maxRows, frontRows - m_frontTaken);
        if (m_frontTaken == 0 && rows == frontRows && out.isEmpty())
            out = std::move(front);
        else
            out.appendRows(front, m_frontTaken, rows);
        m_frontTaken += rows;
        if (m_frontTaken == frontRows) {
            m_waiting.pop_front();
            m_frontTaken = 0;
        }
        m_waitingRows -= rows;
        return rows;
    }
    if (m_failure)
        throw *m_failure;
    return 0;   // the result ended
}

} // namespace db
