// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/CompileSession.h"

#include "core/ConnTable.h"
#include "core/ErrorText.h"

#include <stdexcept>

namespace plsql {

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
    m_work.start(
        [session = m_session, connectionString, statement] {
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
            return error;
        },
        [this](const QString& error) {
            m_running = false;
            m_session.reset();
            emit finished(error);
        });
}

void CompileSession::cancel()
{
    if (m_running && m_session)
        m_session->cancel();
}

} // namespace plsql
