// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the data layer: the cursor through which AsyncQuery's worker reads rows ahead of
// the window.
#pragma once

#include "Driver.h"
#include "RowBlock.h"
#include "Types.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace db {

class Connection;

// Rows the worker fetched, waiting for the window thread to take them into the recordset
// in order. The recordset reads through it; when nothing waits here it reads the cursor
// itself (a synchronous fetch, which from the window thread runs on the worker behind the
// query's own jobs while the window waits). The cursor is only touched under the
// connection's use lock, the waiting rows under this cursor's own mutex, always in that order.
//
// A row the driver hands over is never left waiting for the next one: the block the worker
// fills waits for the window once it is full, once it has held rows for a moment when the
// worker goes back to the driver, and, while the driver waits for the next row, the window
// may take it out of the worker's hands (takeHeld).
class PrefetchCursor final : public Cursor, private FetchWatch {
public:
    using Poster = std::function<void(std::function<void()>)>;

    // A result read under a row limit (limit > 0) lets go of its statement once it has that
    // many rows, as it does once they end: the server's locks go with it.
    PrefetchCursor(std::unique_ptr<Cursor> cursor, std::shared_ptr<std::recursive_mutex> use, Poster post,
                   std::weak_ptr<Connection> connection, qsizetype limit);
    ~PrefetchCursor() override;
    PrefetchCursor(const PrefetchCursor&) = delete;
    PrefetchCursor& operator=(const PrefetchCursor&) = delete;

    // True while the window thread waits for a read of its own: what the query's jobs deliver
    // meanwhile must wait too, or it would reach the recordset in the middle of that read.
    bool isWindowReading() const { return m_windowReading; }
    // Called on the window thread when such a read has ended.
    void setWindowReadEnded(std::function<void()> ended) { m_windowReadEnded = std::move(ended); }

    // Called on the worker each time rows were put where the window can take them (or are in
    // the worker's hands while the driver waits), until arrivalSeen(): keep it short.
    void setArrived(std::function<void()> arrived) { m_arrived = std::move(arrived); }
    // On the window thread: the news of arrived rows was handled.
    void arrivalSeen() { m_arrivalPending = false; }

    // On the worker, inside a job: reads until `target` rows of the result have been read (in
    // all, since it began), into blocks that wait for the window. A failure waits behind the
    // rows that came before it. A raised `cancelled` ends the reading before the next call to
    // the driver (which drops a cancel that comes between two calls); a result that seems to
    // end while a cancel is pending is not trusted to be whole.
    void prefetch(qsizetype target, const std::atomic<bool>& cancelled);
    // On the worker, after a fetch handed its rows over: reads on until `target` rows have been
    // read, a slice at a time. Stopped, the rows end with the cancelled error after those read.
    void readAhead(qsizetype target, const std::atomic<bool>& cancelled);

    // On the window thread: the rows the worker holds while the driver waits for the next one
    // go where the window takes them; while the worker is between two driver calls, it hands
    // them over before the next.
    void takeHeld();

    // Rows of the result taken out of the cursor so far.
    qsizetype takenRows() const;
    // What a fetch of the recordset needs to ask for so it takes the waiting rows up to row
    // `upTo` of the result, plus one when the end or a failure comes right after them (and
    // `withEnd`), so the recordset learns how they ended.
    qsizetype rowsToTake(qsizetype upTo, bool withEnd) const;
    // Ends the rows with `why` after those read, unless they ended already, and lets go of the
    // statement.
    void giveUp(const Error& why);

    const QList<FieldInfo>& fields() const override { return m_fields; }
    qsizetype fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch) override;
    bool nextResult() override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    QList<QVariant> outputValues() override;

private:
    using Clock = std::chrono::steady_clock;

    // Who may touch the block the worker fills: the worker while it appends, the window thread
    // only while the worker waits in a driver call.
    enum Filling { Appending, InDriver, Taking };

    void waiting() override;
    void answered() noexcept override;

    // Runs a call on the cursor under the use lock: from the window thread on the worker.
    void onCursor(const std::function<void()>& call);
    bool isDone() const;
    qsizetype readRows() const;
    // On the worker, under the use lock: no row can come any more (the result ended, failed or
    // reached the row limit), so the statement goes.
    void releaseIfDone();
    // The block being filled goes where the window takes it; filling goes on in a new one.
    void handOverFilling();
    // Puts a block the worker read where the window takes it, and tells the window once.
    void publish(RowBlock block);
    void announce();
    qsizetype takeWaiting(qsizetype maxRows, RowBlock& out);
    qsizetype takeWaitingLocked(qsizetype maxRows, RowBlock& out);

    std::shared_ptr<std::recursive_mutex> m_use;
    bool m_windowReading = false;   // window thread only
    std::function<void()> m_windowReadEnded;
    Poster m_post;
    std::weak_ptr<Connection> m_connection;
    std::unique_ptr<Cursor> m_cursor;   // gone once no row can come
    QList<FieldInfo> m_fields;
    qint64 m_rowsAffected = -1;
    qsizetype m_limit = 0;
    mutable std::mutex m_mutex;
    std::deque<RowBlock> m_waiting;
    qsizetype m_waitingRows = 0;
    qsizetype m_frontTaken = 0;   // rows of the first waiting block already taken
    qsizetype m_read = 0;         // rows read from the cursor, the waiting ones included
    bool m_ended = false;
    std::optional<Error> m_failure;
    // The block the worker fills, and since when it holds rows; see Filling.
    RowBlock m_filling;
    std::atomic<int> m_fillingState = Appending;
    std::atomic<bool> m_handOverWanted = false;   // the window asked for the rows held
    Clock::time_point m_fillingSince;
    // Raised by whoever hands the filled rows over; the worker tells the window of the rows it
    // holds once per such turn.
    std::atomic<quint64> m_handOvers = 0;
    quint64 m_announcedAt = ~quint64(0);   // worker only
    const std::atomic<bool>* m_cancelled = nullptr;   // the running prefetch's; worker only
    std::function<void()> m_arrived;
    std::atomic<bool> m_arrivalPending = false;
};

} // namespace db
