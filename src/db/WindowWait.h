// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace db {

class Connection;

// A session call the window thread handed to its connection's worker. The caller waits for
// it through the installed waiter, which keeps the event loop turning meanwhile; the caller's
// stack stays put until the call has finished.
class WaitingCall : public QObject {
    Q_OBJECT
public:
    struct State;
    WaitingCall(std::shared_ptr<State> state, std::weak_ptr<Connection> connection);
    ~WaitingCall() override;

    bool isFinished() const;
    // False while the call waits behind another statement on the same connection.
    bool hasStarted() const;
    // Stops what runs on the connection now: this call, or the statement it waits behind
    // (which may be another window's).
    void stop();

signals:
    void started();
    void finished();

private:
    std::shared_ptr<State> m_state;
    std::weak_ptr<Connection> m_connection;
};

// Shows a waiting call to the user and returns once it has finished (or the application
// quits), letting the event loop run meanwhile. Installed by the programs; with none
// installed, session calls run on the thread that makes them.
using WindowWaiter = std::function<void(WaitingCall&)>;
void setWindowWaiter(WindowWaiter waiter);

namespace detail {

// Runs `call` on the worker through `post` when the caller is the window thread and a waiter
// is installed; otherwise runs it here. Exceptions come back to the caller.
void runForCaller(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                  const std::function<void()>& call);
// True on the window thread while a waiter is installed and no SessionCallsHere is active.
bool routesFromHere();

// While it lives, session calls of this thread run here even on the window thread: for code
// that already holds the connection's use lock.
class SessionCallsHere {
public:
    SessionCallsHere();
    ~SessionCallsHere();
    SessionCallsHere(const SessionCallsHere&) = delete;
    SessionCallsHere& operator=(const SessionCallsHere&) = delete;
};

} // namespace detail

} // namespace db
