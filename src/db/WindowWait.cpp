// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowWait.h"

#include "Connection.h"
#include "Types.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace db {

struct WaitingCall::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;            // under mutex
    std::atomic<bool> started = false;
    // What the user's last Stop was meant for.
    enum Target { Nothing, OwnCall, Blocker };
    std::atomic<int> stopTarget = Nothing;
    const void* reader = nullptr;                 // the cursor whose rows the call reads
    // The caller gave up before the call's turn (the application quits): it is not sent.
    std::atomic<bool> dropped = false;
    // The call holds nothing of its caller's and cannot be cancelled once begun (a login):
    // the user's Stop ends the wait at once and the call ends on the worker unawaited.
    bool leavable = false;
    std::exception_ptr error;
    WaitingCall* receiver = nullptr;  // under mutex; cleared when the caller stops waiting

    void notify(void (WaitingCall::*signal)())
    {
        if (receiver)
            QMetaObject::invokeMethod(receiver, [target = receiver, signal] { emit(target->*signal)(); },
                                      Qt::QueuedConnection);
    }

    void begin()
    {
        started = true;
        const std::lock_guard lock(mutex);
        notify(&WaitingCall::started);
    }

    void finish(std::exception_ptr failure)
    {
        {
            const std::lock_guard lock(mutex);
            if (finished)
                return;
            error = std::move(failure);
            finished = true;
            notify(&WaitingCall::finished);
        }
        ended.notify_all();
    }
};

namespace {

std::mutex waiterMutex;
WindowWaiter installedWaiter;
// Events being delivered on this thread, one inside another, and the depth of the one whose
// handler's call the user stopped (0: none).
thread_local int eventDepth = 0;
thread_local int stoppedAtDepth = 0;
thread_local int restoring = 0;
thread_local const void* rowsReader = nullptr;   // see ForRowsOf
// How long a quitting application keeps cancelling a call that does not end.
constexpr auto quitCancelRepeat = std::chrono::milliseconds(50);
constexpr auto quitGiveUp = std::chrono::seconds(3);

WindowWaiter currentWaiter()
{
    const std::lock_guard lock(waiterMutex);
    return installedWaiter;
}

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The worker's side of one call. A job the worker drops unrun (its connection went) still
// ends the wait.
class CallJob {
public:
    CallJob(std::shared_ptr<WaitingCall::State> state, std::weak_ptr<Connection> connection, std::function<void()> call)
        : m_state(std::move(state))
        , m_connection(std::move(connection))
        , m_call(std::move(call))
    {
    }
    ~CallJob() { m_state->finish(std::make_exception_ptr(Error(QStringLiteral("Operation is not allowed when the object is closed.")))); }
    CallJob(const CallJob&) = delete;
    CallJob& operator=(const CallJob&) = delete;

    void run()
    {
        std::exception_ptr failure;
        try {
            if (const auto connection = m_connection.lock())
                connection->runJob(m_state.get(), [this] { runCall(); });
            else
                runCall();
        } catch (...) {
            failure = std::current_exception();
        }
        m_state->finish(std::move(failure));
    }

private:
    void runCall()
    {
        if (m_state->dropped)
            throw cancelledError();
        m_state->begin();
        m_call();
    }

    std::shared_ptr<WaitingCall::State> m_state;
    std::weak_ptr<Connection> m_connection;
    std::function<void()> m_call;
};

} // namespace

WaitingCall::WaitingCall(std::shared_ptr<State> state, std::weak_ptr<Connection> connection)
    : m_state(std::move(state))
    , m_connection(std::move(connection))
{
    const std::lock_guard lock(m_state->mutex);
    m_state->receiver = this;
}

WaitingCall::~WaitingCall()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->receiver = nullptr;
}

bool WaitingCall::isFinished() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->finished;
}

bool WaitingCall::hasStarted() const
{
    return m_state->started;
}

bool WaitingCall::waitsBehindItsOwnRows() const
{
    const auto connection = m_connection.lock();
    return connection && !hasStarted() && m_state->reader && connection->runningReader() == m_state->reader;
}

void WaitingCall::stop()
{
    const auto connection = m_connection.lock();
    if (!connection || isFinished())
        return;
    if (hasStarted()) {
        m_state->stopTarget = State::OwnCall;
        connection->cancelJob(m_state.get());
        if (m_state->leavable)
            m_state->finish(std::make_exception_ptr(cancelledError()));
        return;
    }
    m_state->stopTarget = State::Blocker;
    stopWhatRunsAhead(*connection);
}

void WaitingCall::repeatStop()
{
    const auto connection = m_connection.lock();
    if (!connection || isFinished())
        return;
    switch (m_state->stopTarget) {
    case State::OwnCall: connection->cancelJob(m_state.get()); break;
    // Each statement queued ahead of this call runs once the one before it has ended: the Stop
    // reaches them all in turn, so the call's turn comes.
    case State::Blocker: stopWhatRunsAhead(*connection); break;
    default: break;
    }
}

void WaitingCall::stopWhatRunsAhead(Connection& connection) const
{
    // What ran while this call had neither begun nor ended ran ahead of it; a job queued behind
    // it cannot begin before it has ended.
    const void* running = connection.runningJob();
    if (running != m_state.get() && !hasStarted() && !isFinished())
        connection.cancelJob(running);
}

bool WaitingCall::isStopping() const
{
    return m_state->stopTarget == State::OwnCall;
}

bool actionStopped()
{
    return stoppedAtDepth > 0 && stoppedAtDepth == eventDepth && onWindowThread();
}

SessionRestore::SessionRestore()
{
    ++restoring;
}

SessionRestore::~SessionRestore()
{
    --restoring;
}

void setWindowWaiter(WindowWaiter waiter)
{
    const std::lock_guard lock(waiterMutex);
    installedWaiter = std::move(waiter);
}

namespace detail {

bool routesFromHere()
{
    return onWindowThread() && currentWaiter();
}

namespace {

// The application quits while the call waits: the call is not sent if it has not started,
// and what runs is cancelled again and again. A server that never lets go does not keep the
// program: it ends without waiting further, as the user asked.
void endForQuit(WaitingCall::State& state, const std::weak_ptr<Connection>& connection)
{
    state.dropped = true;
    const auto giveUp = std::chrono::steady_clock::now() + quitGiveUp;
    std::unique_lock lock(state.mutex);
    while (!state.finished) {
        lock.unlock();
        if (const auto target = connection.lock())
            target->cancel();
        lock.lock();
        if (std::chrono::steady_clock::now() > giveUp)
            std::_Exit(EXIT_SUCCESS);
        state.ended.wait_for(lock, quitCancelRepeat, [&] { return state.finished; });
    }
}

// The error a call stopped by the user ends with: the driver's own words for its cancel are
// no failure of the statement and are not shown.
std::exception_ptr stoppedError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& failure) {
        if (failure.isCancelled())
            return std::make_exception_ptr(cancelledError());
    } catch (...) {
    }
    return error;
}

void waitForCall(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                 const std::function<void()>& call, bool leavable, const void* reader = nullptr)
{
    const WindowWaiter waiter = currentWaiter();
    if (!post || !waiter || !onWindowThread()) {
        call();
        return;
    }
    if (actionStopped() && restoring == 0)
        throw cancelledError();
    const auto state = std::make_shared<WaitingCall::State>();
    state->leavable = leavable;
    state->reader = reader ? reader : rowsReader;
    bool quitting = false;
    {
        WaitingCall waiting(state, connection);
        // Unless leavable, `call` refers to the caller's stack, which stays put until the job has ended.
        post([job = std::make_shared<CallJob>(state, connection, call)] { job->run(); });
        waiter(waiting);
        quitting = !waiting.isFinished();
    }
    if (quitting && leavable) {
        state->dropped = true;
        throw cancelledError();
    }
    if (quitting)
        endForQuit(*state, connection);
    std::unique_lock lock(state->mutex);
    state->ended.wait(lock, [&] { return state->finished; });
    const bool stoppedByUser = state->stopTarget == WaitingCall::State::OwnCall;
    if (stoppedByUser && eventDepth > 0)
        stoppedAtDepth = eventDepth;
    if (state->error)
        std::rethrow_exception(stoppedByUser ? stoppedError(state->error) : state->error);
}

} // namespace

void runForCaller(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                  const std::function<void()>& call, const void* reader)
{
    waitForCall(post, connection, call, false, reader);
}

void runLeavable(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                 std::function<void()> call)
{
    waitForCall(post, connection, call, true);
}

ForRowsOf::ForRowsOf(const void* reader)
    : m_previous(std::exchange(rowsReader, reader))
{
}

ForRowsOf::~ForRowsOf()
{
    rowsReader = m_previous;
}

EventScope::EventScope()
{
    ++eventDepth;
}

EventScope::~EventScope()
{
    if (stoppedAtDepth == eventDepth)
        stoppedAtDepth = 0;
    --eventDepth;
}

} // namespace detail

} // namespace db
