// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DetachedWork.h"
#include "db/Connection.h"

#include <QObject>
#include <QString>

namespace plsql {

// A session of its own beside a window's connection: it logs in with a connection string,
// runs one statement and logs out again, all off the window thread. The window's own
// session and its open transaction are not touched.
class CompileSession : public QObject {
    Q_OBJECT
public:
    explicit CompileSession(QObject* parent = nullptr);
    // Stops a statement still running; its thread ends the session by itself, unwaited for.
    ~CompileSession() override;

    // Starts the login and the statement; finished() follows from the event loop.
    // Throws std::logic_error while a statement runs.
    void start(const QString& connectionString, const QString& statement);
    bool isRunning() const { return m_running; }
    // Asks the server to stop the login or the statement; finished() then reports the stop.
    void cancel();

signals:
    // `error` is empty when the statement ran, else the login's or the server's message.
    // `stopped`: cancel() ended the login or the statement before it was done.
    void finished(const QString& error, bool stopped);

private:
    db::ConnectionPtr m_session;
    bool m_running = false;
    Module1::DetachedWork m_work{this};
};

} // namespace plsql
