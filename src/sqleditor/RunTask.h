// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace sqleditor {

// The one place where the SQL window's statements leave the window thread: one piece of
// work at a time runs on a worker thread, and its end is reported on the window thread.
// stop() cancels the statement on the server through the connection.
class RunTask : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;
    // Called on the window thread; error is null when the work succeeded.
    using Done = std::function<void(std::exception_ptr error)>;

    explicit RunTask(QObject* parent = nullptr);
    // Cancels and waits for work still running; its Done is not called.
    ~RunTask() override;

    bool isRunning() const { return m_running; }
    // Starts `work` for `connection`; false (and nothing started) while other work runs.
    bool start(db::ConnectionPtr connection, Work work, Done done);
    void stop();
    // Whether stop() was called for the running work (readable from the worker thread).
    bool stopRequested() const { return m_stopRequested.load(); }
    // Blocks until the running work ends, then reports it (for a window that must end now).
    void finishNow();

signals:
    void runningChanged(bool running);

private:
    void report();

    std::thread m_thread;
    db::ConnectionPtr m_connection;
    Done m_done;
    std::exception_ptr m_error;
    bool m_running = false;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace sqleditor
