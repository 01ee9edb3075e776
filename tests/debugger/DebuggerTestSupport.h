// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "debugger/DebugHandshake.h"
#include "debugtarget/DebugTarget.h"
#include "platform/Paths.h"
#include "support/ScreenFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace debuggertest {

// The debug program's routine run in this process on a worker thread, so one fake server
// serves both the target's and the debugger's sessions.
class InProcessLauncher final : public debugger::DebugTargetLauncher {
public:
    ~InProcessLauncher() override
    {
        disconnect(this, nullptr, nullptr, nullptr);
        m_cancels.stop();
        if (!m_thread)
            return;
        // The routine uses this object: it ends before it goes.
        while (!m_thread->wait(50))
            cancelTarget();
    }

    void start(const QString& connectionString, const QString& channel) override
    {
        m_connection = db::Connection::create();
        m_thread = QThread::create([this, connectionString, channel] {
            m_exitCode = debugtarget::runAutomatic(m_connection, connectionString, debugger::Handshake(channel),
                                                   [this](const QString& message) { m_errors += message; });
        });
        connect(m_thread, &QThread::finished, this, &DebugTargetLauncher::finished);
        m_thread->setParent(this);
        m_thread->start();
        ++startCount;
        lastChannel = channel;
    }

    // As the program is killed, at once: the routine is told to end and does so on its own
    // thread, while nothing here waits for it. Its block may not have reached the server yet,
    // so the cancel is sent again until the routine has ended.
    void stop() override
    {
        if (!m_thread || m_thread->isFinished())
            return;
        m_stopped = true;
        cancelTarget();
        QObject::connect(&m_cancels, &QTimer::timeout, this, [this] {
            if (m_thread->isFinished())
                m_cancels.stop();
            else
                cancelTarget();
        }, Qt::UniqueConnection);
        m_cancels.start(50);
    }

    bool isRunning() const override { return m_thread && m_thread->isRunning() && !m_stopped; }
    QString errorOutput() const override { return m_errors; }

    inline static std::atomic_int startCount = 0;
    // The hand-over channel of the latest start.
    inline static QString lastChannel;

private:
    void cancelTarget()
    {
        try {
            m_connection->cancel();
        } catch (const std::exception&) {
            // Not connected yet, or already closed.
        }
    }

    db::ConnectionPtr m_connection;
    QThread* m_thread = nullptr;
    QTimer m_cancels;
    bool m_stopped = false;
    QString m_errors;
    std::atomic_int m_exitCode = -1;
};

// Writes a rendering of the widget beside the test program, for a look at what the user sees.
inline bool renderToFile(QWidget& widget, const QString& fileName)
{
    return widget.grab().toImage().save(test::screenFile(fileName));
}

} // namespace debuggertest
