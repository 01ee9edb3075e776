// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/RunTask.h"

namespace sqleditor {

RunTask::RunTask(QObject* parent)
    : QObject(parent)
{
}

RunTask::~RunTask()
{
    if (m_thread.joinable()) {
        if (m_connection)
            m_connection->cancel();
        m_thread.join();
    }
}

bool RunTask::start(db::ConnectionPtr connection, Work work, Done done)
{
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_connection = std::move(connection);
    m_done = std::move(done);
    m_error = nullptr;
    m_stopRequested = false;
    m_running = true;
    emit runningChanged(true);
    m_thread = std::thread([this, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        m_error = error;
        // The destructor joins this thread, so `this` outlives the post; Qt drops the posted
        // report of a task destroyed before it arrives.
        QMetaObject::invokeMethod(this, &RunTask::report, Qt::QueuedConnection);
    });
    return true;
}

void RunTask::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    if (m_connection)
        m_connection->cancel();
}

void RunTask::finishNow()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_running)
        report();
}

void RunTask::report()
{
    if (!m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    Done done = std::move(m_done);
    m_done = nullptr;
    emit runningChanged(false);
    if (done)
        done(m_error);
}

} // namespace sqleditor
