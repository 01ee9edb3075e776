// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/CompileSession.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"

#include <QMetaObject>

#include <stdexcept>

namespace plsql {

CompileSession::CompileSession(QObject* parent)
    : QObject(parent)
{
}

CompileSession::~CompileSession()
{
    cancel();
    joinWorker();
}

void CompileSession::start(const QString& connectionString, const QString& statement)
{
    if (m_running)
        throw std::logic_error("A compile is still running.");
    joinWorker();
    m_running = true;
    m_session = db::Connection::create();
    m_session->setTimeouts(Module1::connectionTimeouts());
    m_worker = std::thread([this, session = m_session, connectionString, statement] {
        QString error;
        try {
            session->open(connectionString);
            session->execute(statement);
        } catch (const std::exception& e) {
            error = Module1::errorText(e);
        }
        try {
            session->close();
        } catch (const std::exception& e) {
            if (error.isEmpty())
                error = Module1::errorText(e);
        }
        // Back to the window thread; dropped when the session object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                joinWorker();
                m_running = false;
                emit finished(error);
            },
            Qt::QueuedConnection);
    });
}

void CompileSession::cancel()
{
    if (m_running && m_session)
        m_session->cancel();
}

void CompileSession::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace plsql
