// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsyncQuery.h"

#include "Command.h"
#include "ConnectionWorker.h"
#include "WindowWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>

namespace db {

namespace {

const QString busyMessage = QStringLiteral("Operation cannot be performed while executing asynchronously.");

// A missed cancel (sent just before the driver began its call) is sent again this often.
constexpr int cancelRepeatMs = 200;

// A read-ahead goes in slices of this many rows, so one that is no longer wanted ends soon.
constexpr qsizetype readAheadSlice = 1000;

// The worker packs rows into blocks of at most this many, each handed to the window whole.
constexpr qsizetype blockRows = 4096;

} // namespace

struct AsyncQuery::Job {
    enum State { Queued, Running, Done };
    std::atomic<bool> cancelled = false;
    std::atomic<int> state = Queued;   // a job cancelled while queued goes Done at once
};

namespace {

// Sends a job's cancel until its work has ended. A cancel sent just before the driver began
// its call is lost, so it goes again; the repeats outlive the query, because a query deleted
// with its statement running must still free the connection for the windows after it.
void keepCancelling(const ConnectionPtr& connection, const std::shared_ptr<AsyncQuery::Job>& job)
{
    auto* repeat = new QTimer(QThread::currentThread() == qApp->thread() ? qApp : nullptr);
    repeat->setInterval(cancelRepeatMs);
    QObject::connect(repeat, &QTimer::timeout, repeat, [repeat, connection, job] {
        if (job->state == AsyncQuery::Job::Done)
            repeat->deleteLater();
        else
            AsyncQuery::cancelRunning(*connection, job.get());
    });
    repeat->start();
}

} // namespace

// How the worker reaches the query: cleared when the query goes, so nothing is posted to
// a destroyed object; events already posted go with it.
struct AsyncQuery::Channel {
    std::mutex mutex;
    AsyncQuery* receiver = nullptr;

    bool isOpen()
    {
        const std::lock_guard lock(mutex);
        return receiver != nullptr;
    }

    void deliver(std::function<void(AsyncQuery&)> result)
    {
        const std::lock_guard lock(mutex);
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver, [query = receiver, result = std::move(result)]() mutable { query->receive(std::move(result)); },
            Qt::QueuedConnection);
    }
};

// Rows the worker fetched, waiting for the window thread to take them into the recordset
// in order. The recordset reads through it; when nothing waits here it reads the cursor
// itself (a synchronous fetch, which from the window thread runs on the worker behind the
// query's own jobs while the window waits). The cursor is only touched under the
// connection's use lock, the waiting rows under this cursor's own mutex, always in that order.
class AsyncQuery::PrefetchCursor final : public Cursor {
public:
    using Poster = std::function<void(std::function<void()>)>;

    PrefetchCursor(std::unique_ptr<Cursor> cursor, std::shared_ptr<std::recursive_mutex> use, Poster post,
                   std::weak_ptr<Connection> connection)
        : m_use(std::move(use))
        , m_post(std::move(post))
        , m_connection(std::move(connection))
        , m_cursor(std::move(cursor))
        , m_fields(m_cursor->fields())
    {
    }

    // True while the window thread waits for a read of its own: what the query's jobs deliver
    // meanwhile must wait too, or it would reach the recordset in the middle of that read.
    bool isWindowReading() const { return m_windowReading; }
    // Called on the window thread when such a read has ended.
    void setWindowReadEnded(std::function<void()> ended) { m_windowReadEnded = std::move(ended); }
    // The guarded cursor below lets itself go under the use lock.
    ~PrefetchCursor() override = default;
    PrefetchCursor(const PrefetchCursor&) = delete;
    PrefetchCursor& operator=(const PrefetchCursor&) = delete;

    // On the worker, inside a job: reads up to rows rows into the waiting block. A failure
    // waits there too, behind the rows that came before it. A result that seems to end
    // while a cancel is pending is not trusted to be whole.
    void prefetch(qsizetype rows, const std::atomic<bool>& cancelled)
    {
        const qsizetype width = m_fields.size();
        {
            // Rows read ahead count towards this request; nothing follows an end or a failure.
            const std::lock_guard lock(m_mutex);
            if (m_ended || m_failure)
                return;
            rows -= waitingRowsLocked() - m_handedOver;
        }
        std::optional<Error> failure;
        bool ended = width == 0;
        for (qsizetype got = 0; got < rows && !ended && !failure;) {
            // Each block is packed here, off the window thread, and waits whole; its text goes
            // on in the slab the block before it left open.
            RowBlock block = std::exchange(m_nextBlock, RowBlock{int(width)});
            if (block.width() != int(width))
                block = RowBlock{int(width)};
            const qsizetype wanted = std::min(rows - got, blockRows);
            block.reserveRows(wanted);
            try {
                while (block.rowCount() < wanted && !ended) {
                    const qsizetype more = m_cursor->fetch(wanted - block.rowCount(), block);
                    ended = more == 0;
                }
            } catch (const Error& error) {
                failure = cancelled ? cancelledError(error.records()) : error;
            }
            got += block.rowCount();
            block.passOpenSlabTo(m_nextBlock);
            block.squeeze();
            const std::lock_guard lock(m_mutex);
            if (!block.isEmpty()) {
                m_waitingRows += block.rowCount();
                m_waiting.push_back(std::move(block));
            }
        }
        if (ended && cancelled && width > 0) {
            ended = false;
            failure = cancelledError();
        }
        const std::lock_guard lock(m_mutex);
        m_ended = ended;
        m_failure = std::move(failure);
    }

    // On the worker, after a fetch handed its rows over: reads up to rows more for the next
    // fetch, a slice at a time. Cancelled, the rows end with the cancelled error after those read.
    void readAhead(qsizetype rows, const std::atomic<bool>& cancelled)
    {
        for (qsizetype target = std::min(rows, readAheadSlice);; target += readAheadSlice) {
            if (cancelled) {
                endCancelled();
                return;
            }
            prefetch(std::min(target, rows), cancelled);
            if (target >= rows || isDone())
                return;
        }
    }

    // Rows waiting, plus one when the end or a failure waits behind them: what a fetch
    // of the recordset needs to ask for so it takes them all and learns how they ended.
    qsizetype rowsToTake() const
    {
        const std::lock_guard lock(m_mutex);
        return waitingRowsLocked() + ((m_ended || m_failure) ? 1 : 0);
    }

    // On the worker, when a fetch hands its rows over: up to `rows` of the waiting rows, plus
    // one when the end or a failure comes right after them. Rows beyond those, and the rows a
    // read-ahead adds from now on, wait for the next fetch.
    qsizetype handOver(qsizetype rows)
    {
        const std::lock_guard lock(m_mutex);
        const qsizetype waiting = waitingRowsLocked();
        m_handedOver = std::min(waiting, rows);
        return m_handedOver + (m_handedOver == waiting && (m_ended || m_failure) ? 1 : 0);
    }

    const QList<FieldInfo>& fields() const override { return m_fields; }

    qsizetype fetch(qsizetype maxRows, RowBlock& out) override
    {
        if (const qsizetype taken = takeWaiting(maxRows, out); taken != 0)
            return taken;
        qsizetype got = 0;
        onCursor([&] {
            const std::lock_guard lock(m_mutex);
            // The worker may have added rows while this call waited for its turn.
            if (m_waitingRows > 0 || m_failure || m_ended) {
                got = takeWaitingLocked(maxRows, out);
                return;
            }
            got = m_cursor->fetch(maxRows, out);
            m_ended = got == 0;
        });
        return got;
    }

    bool nextResult() override
    {
        bool more = false;
        onCursor([&] {
            const std::lock_guard lock(m_mutex);
            m_waiting.clear();
            m_nextBlock = RowBlock();
            m_waitingRows = 0;
            m_frontTaken = 0;
            m_handedOver = 0;
            m_ended = false;
            m_failure.reset();
            more = m_cursor->nextResult();
            m_fields = m_cursor->fields();
        });
        return more;
    }
    qint64 rowsAffected() const override { return m_cursor->rowsAffected(); }
    QList<QVariant> outputValues() override
    {
        QList<QVariant> values;
        onCursor([&] { values = m_cursor->outputValues(); });
        return values;
    }

private:
    // Runs a call on the cursor under the use lock: from the window thread on the worker.
    void onCursor(const std::function<void()>& call)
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
        detail::runForCaller(m_post, m_connection, [&] {
            const std::lock_guard use(*m_use);
            call();
        });
    }

    bool isDone() const
    {
        const std::lock_guard lock(m_mutex);
        return m_ended || m_failure.has_value();
    }

    void endCancelled()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ended && !m_failure)
            m_failure = cancelledError();
    }

    qsizetype waitingRowsLocked() const { return m_waitingRows; }

    qsizetype takeWaiting(qsizetype maxRows, RowBlock& out)
    {
        const std::lock_guard lock(m_mutex);
        if (m_waitingRows == 0 && !m_failure && !m_ended)
            return 0;
        return takeWaitingLocked(maxRows, out);
    }

    // The first waiting block: moved whole into an empty out when it fits, else the rows
    // asked for copied from it.
    qsizetype takeWaitingLocked(qsizetype maxRows, RowBlock& out)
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
            m_handedOver = std::max<qsizetype>(0, m_handedOver - rows);
            return rows;
        }
        if (m_failure)
            throw *m_failure;
        return 0;   // the result ended
    }

    std::shared_ptr<std::recursive_mutex> m_use;
    bool m_windowReading = false;   // window thread only
    std::function<void()> m_windowReadEnded;
    Poster m_post;
    std::weak_ptr<Connection> m_connection;
    std::unique_ptr<Cursor> m_cursor;
    QList<FieldInfo> m_fields;
    mutable std::mutex m_mutex;
    std::deque<RowBlock> m_waiting;
    RowBlock m_nextBlock;   // worker only: the next block to fill, with the slab the last one left open
    qsizetype m_waitingRows = 0;
    qsizetype m_frontTaken = 0;   // rows of the first waiting block already taken
    qsizetype m_handedOver = 0;   // waiting rows a delivered fetch will take; the rest were read ahead
    bool m_ended = false;
    std::optional<Error> m_failure;
};

AsyncQuery::AsyncQuery(ConnectionPtr connection, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_channel(std::make_shared<Channel>())
{
    m_channel->receiver = this;
}

AsyncQuery::~AsyncQuery()
{
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->receiver = nullptr;
    }
    cancel();
    // The rows and their cursor may still be in a job's hands; the job lets them go.
    m_recordset.reset();
}

std::shared_ptr<AsyncQuery::Job> AsyncQuery::start()
{
    if (m_job)
        throw Error(busyMessage);
    m_connection->session();   // throws when closed or broken
    m_job = std::make_shared<Job>();
    return m_job;
}

void AsyncQuery::post(const std::shared_ptr<Job>& job, std::function<Result()> work, FollowUp followUp)
{
    m_connection->worker().post([job, channel = m_channel, connection = m_connection, work = std::move(work),
                                 followUp = std::move(followUp)] {
        const auto followUpDone = qScopeGuard([&followUp] {
            if (followUp.job)
                followUp.job->state = Job::Done;
        });
        const auto fail = [&](const Error& error) {
            const Error reported = job->cancelled ? cancelledError(error.records()) : error;
            channel->deliver([reported](AsyncQuery& query) { query.deliverFailure(reported); });
        };
        int queued = Job::Queued;
        if (!job->state.compare_exchange_strong(queued, Job::Running))
            return;   // cancelled before its turn; the query was told then
        const auto done = qScopeGuard([&job] { job->state = Job::Done; });
        // The use lock stays held through the delivery and the follow-up after it.
        const std::lock_guard use(*connection->m_useMutex);
        Result result;
        try {
            connection->runJob(job.get(), [&] { result = work(); });
        } catch (const Error& error) {
            fail(error);
        } catch (const std::exception& error) {
            fail(Error(QString::fromUtf8(error.what())));
        }
        if (!result)
            return;
        channel->deliver(std::move(result));
        int waiting = Job::Queued;
        if (followUp.job && !job->cancelled && channel->isOpen()
            && followUp.job->state.compare_exchange_strong(waiting, Job::Running)) {
            try {
                // Its own running job, so a Stop meant for it (or for a call behind it) reaches it.
                connection->runJob(followUp.job.get(), followUp.work);
            } catch (const std::exception&) {
                // What the follow-up meets waits for the next job, which reports it.
            }
        }
    });
}

void AsyncQuery::receive(Result result)
{
    if (m_prefetch && m_prefetch->isWindowReading()) {
        m_deferred.push_back(std::move(result));
        return;
    }
    result(*this);
}

void AsyncQuery::receiveDeferred()
{
    for (std::vector<Result> waiting = std::exchange(m_deferred, {}); Result& result : waiting)
        receive(std::move(result));
}

void AsyncQuery::endJob()
{
    m_job.reset();
}

void AsyncQuery::deliverFailure(const Error& error)
{
    endJob();
    emit failed(error);
}

void AsyncQuery::open(const QString& sql, const OpenOptions& options, std::vector<BoundValue> binds)
{
    const std::shared_ptr<Job> job = start();
    cancelReadAhead();
    m_recordset.reset();
    m_prefetch.reset();
    m_rowsAffected = -1;
    const qsizetype first = options.maxRecords > 0 ? std::min(options.initialFetch, options.maxRecords)
                                                   : options.initialFetch;
    post(job, [job, connection = m_connection, sql, binds = std::move(binds), options, first]() -> Result {
        auto cursor = std::make_shared<PrefetchCursor>(connection->session().execute(sql, binds), connection->m_useMutex,
                                                       connection->poster(), connection);
        if (job->cancelled)
            throw cancelledError();
        if (first > 0)
            cursor->prefetch(first, job->cancelled);
        return [cursor, options](AsyncQuery& query) {
            query.endJob();
            query.m_prefetch = cursor;
            cursor->setWindowReadEnded([target = QPointer<AsyncQuery>(&query)] {
                if (target)
                    QMetaObject::invokeMethod(target, &AsyncQuery::receiveDeferred, Qt::QueuedConnection);
            });
            query.m_rowsAffected = cursor->rowsAffected();
            query.m_recordset = std::make_unique<Recordset>(query.m_connection, cursor, options.maxRecords);
            if (query.takeFetchedRows(cursor->rowsToTake()))
                emit query.opened();
        };
    });
}

bool AsyncQuery::fetchMore(qsizetype rows, qsizetype readAhead)
{
    if (m_job || !m_recordset || !m_prefetch || rows <= 0 || m_recordset->isComplete() || m_recordset->fetchError())
        return false;
    if (const qsizetype limit = m_recordset->maxRecords(); limit > 0) {
        const qsizetype left = limit - m_recordset->sourceRowCount();
        rows = std::min(rows, left);
        readAhead = std::min(readAhead, left - rows);
    }
    const std::shared_ptr<Job> job = start();
    FollowUp readOn;
    if (readAhead > 0) {
        readOn.job = std::make_shared<Job>();
        readOn.work = [own = readOn.job, cursor = m_prefetch, readAhead] {
            cursor->readAhead(readAhead, own->cancelled);
        };
    }
    std::erase_if(m_readAheads, [](const auto& earlier) { return earlier->state == Job::Done; });
    if (readOn.job)
        m_readAheads.push_back(readOn.job);
    post(
        job,
        [job, cursor = m_prefetch, rows]() -> Result {
            cursor->prefetch(rows, job->cancelled);
            return [job, taken = cursor->handOver(rows)](AsyncQuery& query) {
                query.takeBlocks(job, taken);
            };
        },
        std::move(readOn));
    return true;
}

void AsyncQuery::takeBlocks(const std::shared_ptr<Job>& job, qsizetype rows)
{
    if (m_job != job || !m_recordset)
        return;
    endJob();
    const qsizetype before = m_recordset->sourceRowCount();
    if (takeFetchedRows(rows))
        emit fetched(m_recordset->sourceRowCount() - before);
}

bool AsyncQuery::takeFetchedRows(qsizetype rows)
{
    if (!m_recordset || !m_prefetch)
        return false;
    try {
        m_recordset->fetchMore(rows);
        return true;
    } catch (const Error& error) {
        emit failed(error);
        return false;
    }
}

void AsyncQuery::execute(const QString& sql)
{
    const std::shared_ptr<Job> job = start();
    post(job, [connection = m_connection, sql]() -> Result {
        const qint64 rows = connection->session().execute(sql, {})->rowsAffected();
        return [rows](AsyncQuery& query) {
            query.endJob();
            query.m_rowsAffected = rows;
            emit query.executed(rows);
        };
    });
}

void AsyncQuery::run(std::shared_ptr<Command> command, const OpenOptions& options)
{
    const std::shared_ptr<Job> job = start();
    m_results.clear();
    post(job, [command = std::move(command), options]() -> Result {
        auto results = std::make_shared<std::vector<RecordsetPtr>>(command->executeAll(options));
        const qint64 rows = command->rowsAffected();
        return [results, rows](AsyncQuery& query) {
            query.endJob();
            query.m_results = std::move(*results);
            query.m_rowsAffected = rows;
            emit query.executed(rows);
        };
    });
}

void AsyncQuery::stream(std::shared_ptr<Command> command, std::shared_ptr<QIODevice> target)
{
    const std::shared_ptr<Job> job = start();
    post(job, [command = std::move(command), target = std::move(target)]() -> Result {
        const StreamedValue found = command->streamFirstValue(*target);
        return [found](AsyncQuery& query) {
            query.endJob();
            emit query.streamed(found);
        };
    });
}

void AsyncQuery::cancelReadAhead()
{
    for (const std::shared_ptr<Job>& job : std::exchange(m_readAheads, {})) {
        if (job->state == Job::Done)
            continue;
        // One not yet begun sees the flag when it begins, and ends the rows there.
        job->cancelled = true;
        if (job->state == Job::Running) {
            cancelRunning(*m_connection, job.get());
            keepCancelling(m_connection, job);
        }
    }
}

void AsyncQuery::cancel()
{
    // The job first: one waiting behind a read-ahead must not start as the read-ahead ends.
    cancelJob();
    cancelReadAhead();
}

void AsyncQuery::cancelJob()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    if (int queued = Job::Queued; m_job->state.compare_exchange_strong(queued, Job::Done)) {
        // Never started: it ends now, told from the event loop as every result is.
        QMetaObject::invokeMethod(
            this,
            [this, job = m_job] {
                receive([job](AsyncQuery& query) {
                    if (query.m_job == job)
                        query.deliverFailure(cancelledError());
                });
            },
            Qt::QueuedConnection);
        return;
    }
    cancelRunning(*m_connection, m_job.get());
    keepCancelling(m_connection, m_job);
}

void AsyncQuery::cancelRunning(Connection& connection, const Job* job)
{
    connection.cancelJob(job);
}

} // namespace db
