// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/CompileSession.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"
#include "core/StoppedAction.h"

#include <stdexcept>

namespace plsql {

// Runs one statement over a connection made just for it and reports the outcome through
// finished(). start() shares the connection with the worker, which opens it, executes and closes
// it; the object keeps its own reference so that cancel() can reach the running call. The
// completion handler clears that state before it emits the signal.
CompileSession::CompileSession(QObject* parent)
    : QObject(parent)
{
}

CompileSession::~CompileSession()
{
    cancel();
}

void CompileSession::start(const QString& connectionString, const QString& statement)
{
    if (m_running)
        throw std::logic_error("A compile is still running.");
    m_running = true;
    m_session = db::Connection::create();
    m_session->setTimeouts(Module1::connectionTimeouts());
    struct Result {
        QString error;
        bool stopped = false;
    };
    m_work.start(
        [session = m_session, connectionString, statement] {
            Result result;
            try {
                session->open(connectionString);
                session->execute(statement);
            } catch (const std::exception& e) {
                result.error = Module1::errorText(e);
                result.stopped = Module1::isStopped(e);
            }
            try {
                session->close();
            } catch (const std::exception& e) {
                // A failed close is reported only when nothing failed before it, so the first
                // message is kept.
                if (result.error.isEmpty())
                    result.error = Module1::errorText(e);
            }
            return result;
        },
        [this](const Result& result) {
            // Cleared ahead of the signal, so a slot of finished() already sees isRunning() false.
            m_running = false;
            m_session.reset();
            emit finished(result.error, result.stopped);
        });
}

void CompileSession::cancel()
{
    if (m_running && m_session)
        m_session->cancel();
}

} // namespace plsql
