// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

namespace debugger {

// One profiler run in a session of its own on a worker thread: start the profiler with the
// run's name, run the block, undo the block's changes, then stop the profiler and commit its
// data, whether the block ended, failed or was cancelled, and close the session. The window's thread hears of the end
// through finished(); cancel() may be called from it at any time.
class ProfilerRun : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool cancelled = false;
        QString error;   // the failure's description; empty when the run went through
    };

    ProfilerRun(QString connectionString, QString runName, QString block, QObject* parent = nullptr);
    // Cancels a run still under way and waits for its thread.
    ~ProfilerRun() override;

    void start();
    void cancel();
    bool isRunning() const;

signals:
    void finished(const debugger::ProfilerRun::Outcome& outcome);

private:
    Outcome run();
    void undoBlockChanges();
    void closeSession();

    const QString m_connectionString;
    const QString m_runName;
    const QString m_block;
    db::ConnectionPtr m_connection;
    std::atomic_bool m_cancelled = false;
    QThread* m_thread = nullptr;
};

} // namespace debugger
