// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowWait.h"

#include "Connection.h"
#include "Types.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace db {

struct WaitingCall::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;            // under mutex
    std::atomic<bool> started = false;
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
thread_local int callsHere = 0;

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
    CallJob(std::shared_ptr<WaitingCall::State> state, std::function<void()> call)
        : m_state(std::move(state))
        , m_call(std::move(call))
    {
    }
    ~CallJob() { m_state->finish(std::make_exception_ptr(Error(QStringLiteral("Operation is not allowed when the object is closed.")))); }
    CallJob(const CallJob&) = delete;
    CallJob& operator=(const CallJob&) = delete;

    void run()
    {
        m_state->begin();
        std::exception_ptr failure;
        try {
            m_call();
        } catch (...) {
            failure = std::current_exception();
        }
        m_state->finish(std::move(failure));
    }

private:
    std::shared_ptr<WaitingCall::State> m_state;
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

void WaitingCall::stop()
{
    if (const auto connection = m_connection.lock())
        connection->cancel();
}

void setWindowWaiter(WindowWaiter waiter)
{
    const std::lock_guard lock(waiterMutex);
    installedWaiter = std::move(waiter);
}

namespace detail {

bool routesFromHere()
{
    return callsHere == 0 && onWindowThread() && currentWaiter();
}

void runForCaller(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                  const std::function<void()>& call)
{
    const WindowWaiter waiter = currentWaiter();
    if (!post || callsHere != 0 || !waiter || !onWindowThread()) {
        call();
        return;
    }
    const auto state = std::make_shared<WaitingCall::State>();
    {
        WaitingCall waiting(state, connection);
        // `call` refers to the caller's stack, which stays put until the job has ended.
        post([job = std::make_shared<CallJob>(state, call)] { job->run(); });
        waiter(waiting);
        if (!waiting.isFinished())
            waiting.stop();   // the application is quitting: end the call rather than wait long
    }
    std::unique_lock lock(state->mutex);
    state->ended.wait(lock, [&] { return state->finished; });
    if (state->error)
        std::rethrow_exception(state->error);
}

SessionCallsHere::SessionCallsHere()
{
    ++callsHere;
}

SessionCallsHere::~SessionCallsHere()
{
    --callsHere;
}

} // namespace detail

} // namespace db
