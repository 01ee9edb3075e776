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
    // The statement the call waits behind reads the rows the call is for: the caller's own fill.
    bool waitsBehindItsOwnRows() const;
    // The user's Stop. A call that has started is cancelled, and the user's action it belongs
    // to ends with it (see actionStopped). A call still waiting behind other statements (which
    // may be other windows') stops them instead, and then runs.
    void stop();
    // Sends the last Stop's cancel again while what it was meant for still runs: a cancel that
    // reaches the driver just before its call began is lost. A Stop of the statements ahead of
    // the call reaches each that runs until the call's turn; never one queued behind it.
    void repeatStop();
    // The user's last Stop was meant for this call itself.
    bool isStopping() const;

signals:
    void started();
    void finished();

private:
    // Cancels the statement running ahead of this call, if any.
    void stopWhatRunsAhead(Connection& connection) const;

    std::shared_ptr<State> m_state;
    std::weak_ptr<Connection> m_connection;
};

// True on the window thread once the user stopped a call of the action being handled now:
// until the event handler that made that call returns, every further session call it makes
// throws the cancelled error without reaching the server, so one Stop ends the whole action.
bool actionStopped();

// While it lives, the calls of this thread go through even when the action was stopped: for
// the few that put the shared session back as the action found it (a trace switched off).
class SessionRestore {
public:
    SessionRestore();
    ~SessionRestore();
    SessionRestore(const SessionRestore&) = delete;
    SessionRestore& operator=(const SessionRestore&) = delete;
};

// Shows a waiting call to the user and returns once it has finished (or the application
// quits), letting the event loop run meanwhile. Installed by the programs; with none
// installed, session calls run on the thread that makes them.
using WindowWaiter = std::function<void(WaitingCall&)>;
void setWindowWaiter(WindowWaiter waiter);

namespace detail {

// Runs `call` on the worker through `post` when the caller is the window thread and a waiter
// is installed; otherwise runs it here. Exceptions come back to the caller. `reader` is the
// cursor whose rows the call reads, if any (see Connection::runJob).
void runForCaller(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                  const std::function<void()>& call, const void* reader = nullptr);
// As runForCaller, for a call that refers to nothing on the caller's stack and that the
// server cannot cancel once it has begun (a login): the user's Stop then ends the wait at
// once with the cancelled error, and the call finishes on the worker with nobody waiting.
void runLeavable(const std::function<void(std::function<void()>)>& post, const std::weak_ptr<Connection>& connection,
                 std::function<void()> call);
// True on the window thread while a waiter is installed.
bool routesFromHere();

// While it lives, this thread's session calls are made for the rows of `reader` (a recordset
// writing its rows back names its cursor): a call waiting behind that reader's own fill is
// told from one waiting behind another window's statement.
class ForRowsOf {
public:
    explicit ForRowsOf(const void* reader);
    ~ForRowsOf();
    ForRowsOf(const ForRowsOf&) = delete;
    ForRowsOf& operator=(const ForRowsOf&) = delete;

private:
    const void* m_previous;
};

// Marks the delivery of one event on the window thread (the application's notify): the action
// a handler started ends when its event has been handled.
class EventScope {
public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
};

} // namespace detail

} // namespace db
