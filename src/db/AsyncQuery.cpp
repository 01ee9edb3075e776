// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsyncQuery.h"

#include "Command.h"
#include "ConnectionWorker.h"
#include "GuardedSession.h"
#include "WindowWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <chrono>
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

// Rows that came are put where the window can take them at least this often, however slowly
// the server sends the rest of their block.
constexpr auto publishAfter = std::chrono::milliseconds(25);
// A call to the driver that takes longer than this means the rows come slowly: the worker then
// asks for one row at a time, so none waits in its hands for the ones after it, and asks for
// twice as many after each quick call.
constexpr auto slowCall = std::chrono::milliseconds(10);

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

    // Called on the worker each time rows were put where the window can take them, until
    // arrivalSeen(): keep it short.
    void setArrived(std::function<void()> arrived) { m_arrived = std::move(arrived); }
    // On the window thread: the news of arrived rows was handled.
    void arrivalSeen() { m_arrivalPending = false; }

    // On the worker, inside a job: reads until `target` rows of the result have been read (in
    // all, since it began), into blocks that wait for the window. A block waits as soon as it is
    // full or has held rows for a moment. A failure waits behind the rows that came before it.
    // A raised `cancelled` ends the reading between two calls to the driver (which drops a
    // cancel that comes between them); a result that seems to end while a cancel is pending is
    // not trusted to be whole.
    void prefetch(qsizetype target, const std::atomic<bool>& cancelled)
    {
        using Clock = std::chrono::steady_clock;
        const qsizetype width = m_fields.size();
        if (isDone())
            return;
        std::optional<Error> failure;
        bool ended = width == 0;
        bool stopped = false;
        while (!ended && !failure && !stopped) {
            const qsizetype wanted = std::min(target - readRows(), blockRows);
            if (wanted <= 0)
                break;
            // Each block is packed here, off the window thread; its text goes on in the slab
            // the block before it left open.
            RowBlock block = std::exchange(m_nextBlock, RowBlock{int(width)});
            if (block.width() != int(width))
                block = RowBlock{int(width)};
            block.reserveRows(wanted);
            const Clock::time_point begun = Clock::now();
            try {
                while (block.rowCount() < wanted && !ended) {
                    if (cancelled) {
                        stopped = true;
                        break;
                    }
                    const Clock::time_point call = Clock::now();
                    const qsizetype asked = std::min(wanted - block.rowCount(), m_step);
                    const qsizetype got = m_cursor->fetch(asked, block);
                    ended = got == 0;
                    const Clock::time_point now = Clock::now();
                    m_step = now - call > slowCall ? 1 : std::min(m_step * 2, blockRows);
                    // A driver that hands over fewer rows than asked has no more at hand.
                    if (!block.isEmpty() && (got < asked || now - begun >= publishAfter))
                        break;
                }
            } catch (const Error& error) {
                failure = cancelled ? cancelledError(error.records()) : error;
            }
            block.passOpenSlabTo(m_nextBlock);
            block.squeeze();
            publish(std::move(block));
        }
        if ((stopped || (ended && cancelled)) && width > 0 && !failure) {
            ended = false;
            failure = cancelledError();
        }
        const std::lock_guard lock(m_mutex);
        m_ended = ended;
        m_failure = std::move(failure);
    }

    // On the worker, after a fetch handed its rows over: reads on until `target` rows have been
    // read, a slice at a time. Stopped, the rows end with the cancelled error after those read.
    void readAhead(qsizetype target, const std::atomic<bool>& cancelled)
    {
        while (!isDone() && readRows() < target) {
            if (cancelled) {
                endCancelled();
                return;
            }
            prefetch(std::min(readRows() + readAheadSlice, target), cancelled);
        }
    }

    // Rows of the result taken out of the cursor so far.
    qsizetype takenRows() const
    {
        const std::lock_guard lock(m_mutex);
        return m_read - m_waitingRows;
    }

    // What a fetch of the recordset needs to ask for so it takes the waiting rows up to row
    // `upTo` of the result, plus one when the end or a failure comes right after them (and
    // `withEnd`), so the recordset learns how they ended.
    qsizetype rowsToTake(qsizetype upTo, bool withEnd) const
    {
        const std::lock_guard lock(m_mutex);
        const qsizetype rows = std::clamp<qsizetype>(upTo - (m_read - m_waitingRows), 0, m_waitingRows);
        return rows + (withEnd && rows == m_waitingRows && (m_ended || m_failure) ? 1 : 0);
    }

    // Ends the rows with the cancelled error after those read, unless they ended already.
    void endCancelled() { giveUp(cancelledError()); }

    // Ends the rows with `why` after those read, unless they ended already.
    void giveUp(const Error& why)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_ended && !m_failure)
            m_failure = why;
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
            m_read += got;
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
            m_read = 0;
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
        detail::runForCaller(
            m_post, m_connection,
            [&] {
                const std::lock_guard use(*m_use);
                call();
            },
            this);
    }

    bool isDone() const
    {
        const std::lock_guard lock(m_mutex);
        return m_ended || m_failure.has_value();
    }

    qsizetype readRows() const
    {
        const std::lock_guard lock(m_mutex);
        return m_read;
    }

    // Puts a block the worker read where the window takes it, and tells the window once.
    void publish(RowBlock block)
    {
        if (block.isEmpty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_read += block.rowCount();
            m_waitingRows += block.rowCount();
            m_waiting.push_back(std::move(block));
        }
        if (m_arrived && !m_arrivalPending.exchange(true))
            m_arrived();
    }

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
    qsizetype m_read = 0;         // rows read from the cursor, the waiting ones included
    bool m_ended = false;
    std::optional<Error> m_failure;
    qsizetype m_step = 1;   // rows asked of the driver per call; worker only
    std::function<void()> m_arrived;
    std::atomic<bool> m_arrivalPending = false;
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

void AsyncQuery::post(const std::shared_ptr<Job>& job, std::function<Result()> work, FollowUp followUp,
                      const void* reader)
{
    m_connection->worker().post([job, channel = m_channel, connection = m_connection, work = std::move(work),
                                 followUp = std::move(followUp), reader] {
        // The query hears of a read-ahead's end once it is marked so: a Stop may wait for it.
        const auto followUpDone = qScopeGuard([&followUp, &channel] {
            if (!followUp.job)
                return;
            followUp.job->state = Job::Done;
            channel->deliver([](AsyncQuery& query) { query.settleStop(); });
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
        connection->runJob(
            job.get(),
            [&] {
                Result result;
                try {
                    result = work();
                } catch (const Error& error) {
                    fail(error);
                } catch (const std::exception& error) {
                    fail(Error(QString::fromUtf8(error.what())));
                }
                if (!result)
                    return;
                int waiting = Job::Queued;
                const bool readOn = followUp.job && !job->cancelled && channel->isOpen()
                    && followUp.job->state.compare_exchange_strong(waiting, Job::Running);
                // Its own running job from before the rows go, so a Stop meant for it (or for a
                // call behind it) reaches it, whenever it comes.
                if (readOn)
                    connection->passRunningJob(followUp.job.get(), &followUp.job->cancelled, reader);
                channel->deliver(std::move(result));
                if (!readOn)
                    return;
                try {
                    followUp.work();
                } catch (const std::exception&) {
                    // What the follow-up meets waits for the next job, which reports it.
                }
            },
            &job->cancelled, reader);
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
    if (m_givingUp && m_recordset) {
        settleStop();
        return;
    }
    emit failed(error);
}

void AsyncQuery::open(const QString& sql, const OpenOptions& options, std::vector<BoundValue> binds)
{
    const std::shared_ptr<Job> job = start();
    cancelReadAhead();
    m_givingUp.reset();
    m_recordset.reset();
    m_prefetch.reset();
    m_takeUpTo = 0;
    m_readOn = nullptr;
    m_rowsAffected = -1;
    const qsizetype first = options.maxRecords > 0 ? std::min(options.initialFetch, options.maxRecords)
                                                   : options.initialFetch;
    post(job, [job, channel = m_channel, connection = m_connection, sql, binds = std::move(binds), options,
               first]() -> Result {
        Session& session = connection->session();
        auto cursor = std::make_shared<PrefetchCursor>(session.execute(sql, binds), connection->m_useMutex,
                                                       connection->poster(), connection);
        cursor->setArrived([channel, read = std::weak_ptr<PrefetchCursor>(cursor)] {
            channel->deliver([read](AsyncQuery& query) { query.rowsRead(read.lock()); });
        });
        if (job->cancelled)
            throw cancelledError();
        if (first > 0)
            cursor->prefetch(first, job->cancelled);
        return [cursor, options, readOn = static_cast<const Session*>(&session)](AsyncQuery& query) {
            query.endJob();
            query.m_prefetch = cursor;
            query.m_readOn = readOn;
            cursor->setWindowReadEnded([target = QPointer<AsyncQuery>(&query)] {
                if (target)
                    QMetaObject::invokeMethod(target, &AsyncQuery::receiveDeferred, Qt::QueuedConnection);
            });
            query.m_rowsAffected = cursor->rowsAffected();
            query.m_recordset = std::make_unique<Recordset>(query.m_connection, cursor, options.maxRecords);
            if (query.takeFetchedRows(cursor->rowsToTake(std::numeric_limits<qsizetype>::max(), true)))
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
    if (const Session* now = m_connection->currentSession(); now && now != m_readOn) {
        // Reconnect replaced the session the rows were read on: the rows read are all there are.
        cancelReadAhead();
        giveUp(Error(QStringLiteral("Reconnect replaced the session of these rows: "
                                    "run the query again for the rest of them.")));
        return true;
    }
    const std::shared_ptr<Job> job = start();
    m_takeUpTo = m_prefetch->takenRows() + rows;
    FollowUp readOn;
    if (readAhead > 0) {
        readOn.job = std::make_shared<Job>();
        readOn.work = [own = readOn.job, cursor = m_prefetch, target = m_takeUpTo + readAhead] {
            cursor->readAhead(target, own->cancelled);
        };
    }
    std::erase_if(m_readAheads, [](const auto& earlier) { return earlier->state == Job::Done; });
    if (readOn.job)
        m_readAheads.push_back(readOn.job);
    post(
        job,
        [job, cursor = m_prefetch, upTo = m_takeUpTo]() -> Result {
            cursor->prefetch(upTo, job->cancelled);
            return [job](AsyncQuery& query) { query.takeBlocks(job); };
        },
        std::move(readOn), m_prefetch.get());
    return true;
}

qsizetype AsyncQuery::takeArrived()
{
    if (!m_recordset || !m_prefetch || m_prefetch->isWindowReading() || m_recordset->fetchError())
        return 0;
    const qsizetype rows = m_prefetch->rowsToTake(m_takeUpTo, false);
    if (rows == 0)
        return 0;
    const qsizetype before = m_recordset->sourceRowCount();
    takeFetchedRows(rows);
    return m_recordset->sourceRowCount() - before;
}

void AsyncQuery::rowsRead(const std::shared_ptr<PrefetchCursor>& cursor)
{
    if (!cursor)
        return;
    cursor->arrivalSeen();
    if (cursor == m_prefetch && m_recordset)
        emit arrived();
}

void AsyncQuery::takeBlocks(const std::shared_ptr<Job>& job)
{
    if (m_job != job || !m_recordset)
        return;
    endJob();
    if (m_givingUp) {
        settleStop();
        return;
    }
    const qsizetype before = m_recordset->sourceRowCount();
    if (takeFetchedRows(m_prefetch->rowsToTake(m_takeUpTo, true)))
        emit fetched(m_recordset->sourceRowCount() - before);
}

void AsyncQuery::settleStop()
{
    const bool readingAhead = std::any_of(m_readAheads.begin(), m_readAheads.end(),
                                          [](const auto& job) { return job->state != Job::Done; });
    if (!m_givingUp || m_job || readingAhead || !m_recordset || !m_prefetch)
        return;
    m_prefetch->giveUp(*std::exchange(m_givingUp, std::nullopt));
    const qsizetype before = m_recordset->sourceRowCount();
    if (takeFetchedRows(m_prefetch->rowsToTake(std::numeric_limits<qsizetype>::max(), true)))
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

bool AsyncQuery::cancelReadAhead()
{
    bool reached = false;
    for (const std::shared_ptr<Job>& job : std::exchange(m_readAheads, {})) {
        job->cancelled = true;
        // One not yet begun never begins, and the rows stay as they are.
        if (int queued = Job::Queued; job->state.compare_exchange_strong(queued, Job::Done))
            continue;
        if (job->state == Job::Done)
            continue;
        reached = true;
        cancelRunning(*m_connection, job.get());
        keepCancelling(m_connection, job);
        m_readAheads.push_back(job);   // its end settles the Stop
    }
    return reached;
}

bool AsyncQuery::cancel()
{
    // The job first: one waiting behind a read-ahead must not start as the read-ahead ends.
    const bool reached = cancelJob();
    const bool readAheadReached = cancelReadAhead();
    // Whatever was read is the window's now; nothing more comes for this fetch.
    m_takeUpTo = std::numeric_limits<qsizetype>::max();
    if ((reached || readAheadReached) && m_recordset && m_prefetch)
        giveUp(cancelledError());
    return reached || readAheadReached;
}

void AsyncQuery::giveUp(const Error& why)
{
    m_takeUpTo = std::numeric_limits<qsizetype>::max();
    m_givingUp = why;
    QMetaObject::invokeMethod(
        this, [this] { receive([](AsyncQuery& query) { query.settleStop(); }); }, Qt::QueuedConnection);
}

bool AsyncQuery::cancelJob()
{
    if (!m_job || m_job->state == Job::Done)
        return false;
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
        return false;
    }
    cancelRunning(*m_connection, m_job.get());
    keepCancelling(m_connection, m_job);
    return true;
}

void AsyncQuery::cancelRunning(Connection& connection, const Job* job)
{
    connection.cancelJob(job);
}

} // namespace db
