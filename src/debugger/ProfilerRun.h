// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DetachedWork.h"
#include "db/Connection.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace debugger {

// One profiler run in a session of its own on a worker thread: start the profiler with the
// run's name, run the block, undo the block's changes, then stop the profiler and commit its
// data, whether the block ended, failed or was cancelled, and close the session. The window's
// thread hears of the end through finished(); cancel() may be called from it at any time, and
// reaches the login and the block only: once the block has ended, the profiler's own closing
// steps run to their end, or the profile would be lost. The thread is never waited for: it
// finishes the run by itself, also after this object has gone.
class ProfilerRun : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool cancelled = false;
        QString error;   // the failure's description; empty when the run went through
    };

    ProfilerRun(QString connectionString, QString runName, QString block, QObject* parent = nullptr);
    // Cancels a run still under way; its thread ends the session by itself.
    ~ProfilerRun() override;

    void start();
    void cancel();
    bool isRunning() const;

signals:
    void finished(const debugger::ProfilerRun::Outcome& outcome);

private:
    // What the run's thread works on; it outlives this object when the run does.
    struct Session {
        QString connectionString;
        QString runName;
        QString block;
        db::ConnectionPtr connection;
        std::atomic_bool cancelled = false;
        std::mutex closingMutex;
        bool closing = false;   // under closingMutex: the block has ended
    };
    static Outcome run(Session& session);
    static void undoBlockChanges(db::Connection& connection);
    static void closeSession(db::Connection& connection);

    std::shared_ptr<Session> m_session;
    bool m_running = false;
    Module1::DetachedWork m_work{this};
};

} // namespace debugger
