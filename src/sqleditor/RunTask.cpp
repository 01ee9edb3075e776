// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/RunTask.h"

namespace sqleditor {

// Runs a queue of steps one at a time, driven by the query's signals. start() fills the queue,
// startNext() moves its head into m_current and launches it, and stepDone() or stepFailed() then
// goes on to the next step or ends the run. Each ending passes through finish(), which calls the
// Done callback once.
RunTask::RunTask(QObject* parent)
    : QObject(parent)
{
}

RunTask::~RunTask() = default;

bool RunTask::start(const db::ConnectionPtr& connection, std::deque<Step> steps, Done done)
{
    if (m_running)
        return false;
    m_query = std::make_unique<db::AsyncQuery>(connection);
    connect(m_query.get(), &db::AsyncQuery::opened, this, &RunTask::stepDone);
    connect(m_query.get(), &db::AsyncQuery::executed, this, &RunTask::stepDone);
    connect(m_query.get(), &db::AsyncQuery::failed, this, &RunTask::stepFailed);
    connect(m_query.get(), &db::AsyncQuery::begun, this, [this] {
        if (m_current.begun)
            m_current.begun(*m_query);
    });
    m_steps = std::move(steps);
    m_done = std::move(done);
    m_stopRequested = false;
    m_running = true;
    emit runningChanged(true);
    // With no steps, or when the first one throws on starting, finish() has already run before
    // start() returns true.
    startNext();
    return true;
}

void RunTask::insertNext(Step step)
{
    m_steps.push_front(std::move(step));
}

void RunTask::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    m_query->cancel();
}

std::unique_ptr<db::AsyncQuery> RunTask::takeQuery()
{
    // Cuts the connections to this object, so a query kept by the caller can no longer drive the
    // run.
    if (m_query)
        m_query->disconnect(this);
    return std::move(m_query);
}

void RunTask::startNext()
{
    // Checked ahead of the empty queue, so a Stop that arrives during the last step ends the run
    // as cancelled even if that step succeeded.
    if (m_stopRequested) {
        finish(std::make_exception_ptr(db::cancelledError()));
        return;
    }
    if (m_steps.empty()) {
        finish(nullptr);
        return;
    }
    m_current = std::move(m_steps.front());
    m_steps.pop_front();
    try {
        m_current.start(*m_query);
    } catch (...) {
        // An exception thrown while starting ends the run without asking the step's failed
        // function.
        finish(std::current_exception());
    }
}

void RunTask::stepDone()
{
    try {
        if (m_current.done)
            m_current.done(*m_query);
    } catch (...) {
        finish(std::current_exception());
        return;
    }
    startNext();
}

void RunTask::stepFailed(const db::Error& error)
{
    // A cancelled statement ends the run, whichever Stop cancelled it (the window's own or the
    // wait box of another call on the connection): no step after it is sent.
    if (!m_stopRequested && !error.isCancelled() && m_current.failed && m_current.failed(error)) {
        startNext();
        return;
    }
    finish(std::make_exception_ptr(error));
}

void RunTask::finish(std::exception_ptr error)
{
    m_steps.clear();
    m_current = {};
    m_running = false;
    // The callback is moved out and the state reset before it is called, so it may start a new
    // run, which sets m_done again.
    Done done = std::move(m_done);
    m_done = nullptr;
    emit runningChanged(false);
    if (done)
        done(error);
}

} // namespace sqleditor
