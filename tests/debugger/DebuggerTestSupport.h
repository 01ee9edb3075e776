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
        stop();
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

    void stop() override
    {
        if (!m_thread)
            return;
        // The block may not have reached the server yet: cancel until the routine has ended.
        while (!m_thread->wait(50)) {
            try {
                m_connection->cancel();
            } catch (const std::exception&) {
                // Not connected yet, or already closed.
            }
        }
    }

    bool isRunning() const override { return m_thread && m_thread->isRunning(); }
    QString errorOutput() const override { return m_errors; }

    inline static std::atomic_int startCount = 0;
    // The hand-over channel of the latest start.
    inline static QString lastChannel;

private:
    db::ConnectionPtr m_connection;
    QThread* m_thread = nullptr;
    QString m_errors;
    std::atomic_int m_exitCode = -1;
};

// Writes a rendering of the widget beside the test program, for a look at what the user sees.
inline bool renderToFile(QWidget& widget, const QString& fileName)
{
    return widget.grab().toImage().save(test::screenFile(fileName));
}

} // namespace debuggertest
