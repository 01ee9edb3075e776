// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Connection.h"
#include "Driver.h"
#include "Recordset.h"
#include "Types.h"

#include <QIODevice>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Command;
class PrefetchCursor;

// Runs statements whose time the server controls on the connection's worker thread and
// hands the results to the window thread by signal, so the window keeps repainting and
// can offer Stop. One job at a time per query; the jobs of every query on a connection
// run one after another, in the order they were started. Create and use it on the
// window thread. Signals come from the event loop, never from inside a call.
class AsyncQuery : public QObject {
    Q_OBJECT
public:
    explicit AsyncQuery(ConnectionPtr connection, QObject* parent = nullptr);
    // Cancels a job still running and returns at once; what it would have delivered is dropped.
    ~AsyncQuery() override;

    const ConnectionPtr& connection() const { return m_connection; }
    // A job was started and has not delivered yet.
    bool isBusy() const { return m_job != nullptr; }

    // Executes a statement as written and fetches its first options.initialFetch rows;
    // then opened(). Once the statement has run and its fields are known, begun(): from then
    // on recordset() holds the fields, and the first rows come in as the others do (arrived(),
    // takeArrived()); a cancel then keeps every row read, as in a fetch. A statement that
    // returns no rows gives a fieldless, complete recordset, without begun().
    // Each start throws Error while busy or when the connection is closed or broken.
    // With binds, sql carries one '?' marker per value, in order.
    void open(const QString& sql, const OpenOptions& options = {}, std::vector<BoundValue> binds = {});
    // Fetches up to rows further rows; then fetched(). False (and nothing starts) while busy
    // or when the recordset is complete or ended by an error. With readAhead, once the rows
    // are handed over the worker goes on reading up to that many more, which the next
    // fetchMore delivers: a reader that takes a whole result block by block keeps the worker
    // reading while it handles each block, instead of waiting for it. The read-ahead is a job
    // of its own on the connection, so cancel() and a Stop of a call waiting behind it reach
    // its statement; a read-ahead stopped that way ends the rows (fetchError() is the cancelled
    // error) after those it had read. Each fetch hands over at most `rows` rows, whatever was
    // read ahead. While the rows come, arrived() tells that some were read. When Reconnect
    // replaced the session the rows were read on, or a close ended it, the rows read so far
    // come in and end with an error that says so (failed()); so do rows whose fetch that cut.
    // It is false too while a Stop ends the rows (stopRows()).
    bool fetchMore(qsizetype rows, qsizetype readAhead = 0);
    // Moves into the recordset the rows the running fetch (or open) has read so far, of those
    // it asked for (after a cancel, every row read), without a signal; returns how many. Rows
    // the worker holds while the driver waits for the next one come too. A window that shows
    // rows as they come calls it on its display timer: a slow server leaves no row unseen until
    // the whole block has come.
    qsizetype takeArrived();
    // Runs a statement that returns no rows; then executed().
    void execute(const QString& sql);
    // Runs a command with its binds: every result set fetched up to options.maxRecords,
    // then the output values into its parameters; then executed(). Leave the command alone
    // until then.
    void run(std::shared_ptr<Command> command, const OpenOptions& options = {});
    // Runs a query and writes the first column of its first row to target in pieces
    // (Command::streamFirstValue); then streamed(). Leave command and target alone until then.
    void stream(std::shared_ptr<Command> command, std::shared_ptr<QIODevice> target);
    // Stops the running job (SQLCancel): it ends with failed(error) where
    // error.isCancelled(). A job still waiting for the worker never starts. A read-ahead
    // under way is cancelled too, and the session is free as soon as its statement stops.
    // True when a statement of the rows had to be cancelled: the cursor is then given up, and
    // once it has stopped every row read is in the recordset and the rows end with the
    // cancelled error (failed()). False when nothing ran: the rows read stay for takeArrived()
    // and the next fetch goes on after them.
    bool cancel();
    // A Stop of the rows for good, as a fetch of every row is stopped: cancel(), and the rows end
    // after those read whether or not a statement of theirs ran, so that when the Stop lands
    // makes no difference. Once nothing of them runs any more every row read is in the recordset
    // and the rows end with the cancelled error (failed()), or are complete (fetched()) when the
    // last had been read. False when they had ended already.
    bool stopRows();

    // The rows of the last open(), owned by the query, valid until the next open(). When a
    // fetch fails its rows stay and its fetchError() tells why; it is then not complete.
    Recordset* recordset() const { return m_recordset.get(); }
    // The result sets of the last run().
    const std::vector<RecordsetPtr>& results() const { return m_results; }
    // Rows changed by the last execute(), run() or open() of a DML statement; -1 when unknown.
    qint64 rowsAffected() const { return m_rowsAffected; }

signals:
    void begun();                       // recordset() holds the fields; the first rows are coming
    void opened();                      // recordset() holds the first rows
    void fetched(qsizetype rows);       // rows more are in recordset()
    void arrived();                     // the running fetch read rows: see takeArrived()
    void executed(qint64 rowsAffected);
    void streamed(db::StreamedValue found);
    void failed(const db::Error& error);

public:
    struct Job;
    // Cancels job's statement if it is the one running on connection now.
    static void cancelRunning(Connection& connection, const Job* job);

private:
    struct Channel;

    using Result = std::function<void(AsyncQuery&)>;
    // Work the worker goes on with after a job delivered, as a job of its own.
    struct FollowUp {
        std::shared_ptr<Job> job;
        std::function<void()> work;
    };

    std::shared_ptr<Job> start();
    // A result from the worker; held back while the window reads this query's rows itself.
    void receive(Result result);
    void receiveDeferred();
    // Queues work on the connection's worker; what it returns runs here afterwards. Then,
    // still on the worker and holding the connection, the follow-up runs when work succeeded.
    // `reader` is the cursor whose rows the jobs read, if any.
    void post(const std::shared_ptr<Job>& job, std::function<Result()> work, FollowUp followUp = {},
              const void* reader = nullptr);
    void endJob();
    // True when the job's statement had to be cancelled (it was running).
    bool cancelJob();
    bool cancelReadAhead();
    void deliverFailure(const Error& error);
    // Ends the job and moves the blocks the worker packed into the recordset, whole, up to the
    // rows it asked for, then tells fetched() (or failed()).
    void takeBlocks(const std::shared_ptr<Job>& job);
    // The rows of an open come on `cursor`, read on the session of that id: the recordset is
    // made. False when it was made already.
    bool beginRows(const std::shared_ptr<PrefetchCursor>& cursor, qint64 rowsAffected, quint64 session);
    // The worker read rows of `cursor`.
    void rowsRead(const std::shared_ptr<PrefetchCursor>& cursor);
    // The rows end for `why`: see settleStop.
    void giveUp(const Error& why);
    // After a cancel that reached a statement, once nothing of the rows runs any more: every row
    // read goes into the recordset and the rows end with the error they were given up for.
    void settleStop();
    // Moves what the worker fetched into the recordset, `rows` rows as counted by
    // PrefetchCursor::rowsToTake; false (after failed) on an error.
    bool takeFetchedRows(qsizetype rows);

    ConnectionPtr m_connection;
    std::shared_ptr<Channel> m_channel;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<PrefetchCursor> m_prefetch;
    // Read-aheads that may still run: one ends while the fetch after it already waits.
    std::vector<std::shared_ptr<Job>> m_readAheads;
    RecordsetPtr m_recordset;
    qsizetype m_maxRecords = 0;   // of the last open
    // The row of the result up to which the running (or last) fetch hands rows over.
    qsizetype m_takeUpTo = 0;
    // Why the rows end once nothing of them runs any more: a cancel reached their statement,
    // or Reconnect replaced their session.
    std::optional<Error> m_givingUp;
    bool m_opening = false;       // the running job is an open
    quint64 m_readOn = 0;         // the id of the session the rows are read on
    std::vector<RecordsetPtr> m_results;
    qint64 m_rowsAffected = -1;
    std::vector<Result> m_deferred;
};

namespace detail {

// For tests: runs on the worker after a fetch has read its rows, once it goes on to the
// read-ahead that follows and just before that takes the connection over: the last moment a
// Stop may fall between the two.
void setBeforeReadAhead(std::function<void()> hook);

} // namespace detail

} // namespace db
