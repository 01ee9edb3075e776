// SPDX-License-Identifier: GPL-3.0-or-later
#include "AsyncQuery.h"

#include "Command.h"
#include "ConnectionWorker.h"
#include "GuardedSession.h"
#include "PrefetchCursor.h"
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
#include <optional>

namespace db {

namespace {

const QString busyMessage = QStringLiteral("Operation cannot be performed while executing asynchronously.");

// A missed cancel (sent just before the driver began its call) is sent again this often.
constexpr int cancelRepeatMs = 200;

std::mutex hookMutex;
std::function<void()> beforeReadAheadHook;

void runBeforeReadAhead()
{
    std::function<void()> hook;
    {
        const std::lock_guard lock(hookMutex);
        hook = beforeReadAheadHook;
    }
    if (hook)
        hook();
}

// Whose rows a job reads: the recordset's cursor, as its own writes name it too.
const void* readerOf(const std::shared_ptr<PrefetchCursor>& cursor)
{
    return static_cast<const Cursor*>(cursor.get());
}

} // namespace

namespace detail {

void setBeforeReadAhead(std::function<void()> hook)
{
    const std::lock_guard lock(hookMutex);
    beforeReadAheadHook = std::move(hook);
}

} // namespace detail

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
                // Its own running job from before the rows go, so a Stop meant for it (or for a
                // call behind it) reaches it, whenever it comes; one that reached the job before
                // it keeps it from starting.
                int waiting = Job::Queued;
                bool readOn = followUp.job && channel->isOpen()
                    && followUp.job->state.compare_exchange_strong(waiting, Job::Running);
                if (readOn) {
                    runBeforeReadAhead();
                    readOn = connection->passRunningJobUnlessStopped(followUp.job.get(), &followUp.job->cancelled,
                                                                     reader);
                }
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
    m_opening = false;
}

void AsyncQuery::deliverFailure(const Error& error)
{
    endJob();
    if (m_givingUp && m_recordset) {
        settleStop();
        return;
    }
    // An open stopped before its statement gave fields has no rows to keep.
    m_givingUp.reset();
    emit failed(error);
}

void AsyncQuery::open(const QString& sql, const OpenOptions& options, std::vector<BoundValue> binds)
{
    const std::shared_ptr<Job> job = start();
    cancelReadAhead();
    m_givingUp.reset();
    m_recordset.reset();
    m_prefetch.reset();
    m_maxRecords = options.maxRecords;
    m_readOn = 0;
    m_rowsAffected = -1;
    const qsizetype first = options.maxRecords > 0 ? std::min(options.initialFetch, options.maxRecords)
                                                   : options.initialFetch;
    m_takeUpTo = first;
    m_opening = true;
    post(job, [job, channel = m_channel, connection = m_connection, sql, binds = std::move(binds), options,
               first]() -> Result {
        GuardedSession& session = connection->liveSession();
        auto cursor = std::make_shared<PrefetchCursor>(session.execute(sql, binds), connection->m_useMutex,
                                                       connection->poster(), connection, options.maxRecords);
        cursor->setArrived([channel, read = std::weak_ptr<PrefetchCursor>(cursor)] {
            channel->deliver([read](AsyncQuery& query) { query.rowsRead(read.lock()); });
        });
        // From here the job reads the rows the window shows: a call of the window's that waits
        // behind it waits behind its own rows.
        connection->passRunningJob(job.get(), &job->cancelled, readerOf(cursor));
        if (job->cancelled)
            throw cancelledError();
        const qint64 rowsAffected = cursor->rowsAffected();
        const quint64 readOn = session.id();
        // The first rows are the window's as they come, as every later row is.
        if (!cursor->fields().isEmpty()) {
            channel->deliver([cursor, rowsAffected, readOn](AsyncQuery& query) {
                if (query.beginRows(cursor, rowsAffected, readOn))
                    emit query.begun();
            });
        }
        if (first > 0)
            cursor->prefetch(first, job->cancelled);
        return [cursor, rowsAffected, readOn](AsyncQuery& query) {
            query.beginRows(cursor, rowsAffected, readOn);
            query.endJob();
            // A Stop that came as the rows were read ends them; one that came once a statement
            // without rows had run is over.
            if (query.m_givingUp && !cursor->fields().isEmpty()) {
                query.settleStop();
                return;
            }
            query.m_givingUp.reset();
            if (query.takeFetchedRows(cursor->rowsToTake(std::numeric_limits<qsizetype>::max(), true)))
                emit query.opened();
        };
    });
}

bool AsyncQuery::beginRows(const std::shared_ptr<PrefetchCursor>& cursor, qint64 rowsAffected, quint64 session)
{
    if (m_prefetch == cursor)
        return false;
    m_prefetch = cursor;
    m_readOn = session;
    m_rowsAffected = rowsAffected;
    cursor->setWindowReadEnded([target = QPointer<AsyncQuery>(this)] {
        if (target)
            QMetaObject::invokeMethod(target, &AsyncQuery::receiveDeferred, Qt::QueuedConnection);
    });
    m_recordset = std::make_unique<Recordset>(m_connection, cursor, m_maxRecords);
    return true;
}

bool AsyncQuery::fetchMore(qsizetype rows, qsizetype readAhead)
{
    if (m_job || m_givingUp || !m_recordset || !m_prefetch || rows <= 0 || m_recordset->isComplete()
        || m_recordset->fetchError())
        return false;
    if (const qsizetype limit = m_recordset->maxRecords(); limit > 0) {
        const qsizetype left = limit - m_recordset->sourceRowCount();
        rows = std::min(rows, left);
        readAhead = std::min(readAhead, left - rows);
    }
    if (const GuardedSession* now = m_connection->currentSession(); !now || now->id() != m_readOn) {
        // Reconnect replaced the session the rows were read on, or a close ended it: the rows
        // read are all there are.
        cancelReadAhead();
        giveUp(now ? sessionReplacedError() : sessionClosedError());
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
        std::move(readOn), readerOf(m_prefetch));
    return true;
}

qsizetype AsyncQuery::takeArrived()
{
    if (!m_recordset || !m_prefetch || m_prefetch->isWindowReading() || m_recordset->fetchError())
        return 0;
    m_prefetch->takeHeld();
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
    const bool opening = m_opening;
    // The job first: one waiting behind a read-ahead must not start as the read-ahead ends.
    const bool reached = cancelJob();
    const bool readAheadReached = cancelReadAhead();
    // Whatever was read is the window's now; nothing more comes for this fetch.
    m_takeUpTo = std::numeric_limits<qsizetype>::max();
    // An open keeps its rows too, when its fields come before it ends.
    if ((reached || readAheadReached) && ((m_recordset && m_prefetch) || opening))
        giveUp(cancelledError());
    return reached || readAheadReached;
}

bool AsyncQuery::stopRows()
{
    if (cancel())
        return true;
    if (!m_recordset || !m_prefetch || m_recordset->isComplete() || m_recordset->fetchError())
        return false;
    if (!m_givingUp)
        giveUp(cancelledError());
    return true;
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
