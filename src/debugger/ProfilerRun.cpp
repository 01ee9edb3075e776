// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/ProfilerRun.h"

#include "core/ErrorText.h"
#include "db/Command.h"

namespace debugger {
namespace {

const QString startProfiler = QStringLiteral("select dbms_profiler.start_profiler(:p_runname) status from dual");
const QString stopProfiler = QStringLiteral("select dbms_profiler.stop_profiler status from dual");
const QString markBlock = QStringLiteral("SAVEPOINT profiled_block");
const QString undoBlock = QStringLiteral("ROLLBACK TO SAVEPOINT profiled_block");

} // namespace

ProfilerRun::ProfilerRun(QString connectionString, QString runName, QString block, QObject* parent)
    : QObject(parent)
    , m_session(std::make_shared<Session>())
{
    m_session->connectionString = std::move(connectionString);
    m_session->runName = std::move(runName);
    m_session->block = std::move(block);
    m_session->connection = db::Connection::create();
}

ProfilerRun::~ProfilerRun()
{
    if (m_running)
        cancel();
}

void ProfilerRun::start()
{
    m_running = true;
    m_work.start([session = m_session] { return run(*session); },
                 [this](const Outcome& outcome) {
                     m_running = false;
                     emit finished(outcome);
                 });
}

void ProfilerRun::cancel()
{
    const std::lock_guard lock(m_session->closingMutex);
    if (m_session->closing)
        return;
    m_session->cancelled = true;
    m_session->connection->cancel();
}

bool ProfilerRun::isRunning() const
{
    return m_running;
}

ProfilerRun::Outcome ProfilerRun::run(Session& session)
{
    db::Connection& connection = *session.connection;
    Outcome outcome;
    try {
        connection.open(session.connectionString);
        connection.beginTrans();
        db::Command start(session.connection);
        start.setCommandText(startProfiler);
        start.addParameter(QStringLiteral("p_runname"), db::DataType::VarChar, db::Direction::Input, 4000,
                           session.runName);
        start.execute();
        connection.execute(markBlock);
    } catch (const std::exception& error) {
        // A Stop while the session logs in gives the login up: that is a cancel, not a failure.
        outcome.cancelled = session.cancelled;
        if (!session.cancelled)
            outcome.error = Module1::errorText(error);
        closeSession(connection);
        return outcome;
    }
    try {
        if (!session.cancelled)
            connection.execute(session.block);
    } catch (const std::exception& error) {
        if (!session.cancelled)
            outcome.error = Module1::errorText(error);
    }
    {
        const std::lock_guard lock(session.closingMutex);
        session.closing = true;
    }
    outcome.cancelled = session.cancelled;
    // The commit below is for the profiler's data: what was profiled until the block ended,
    // failed or was stopped is kept. The block's own changes are a trial run and go.
    try {
        undoBlockChanges(connection);
        connection.openRecordset(stopProfiler);
        connection.commitTrans();
    } catch (const std::exception& error) {
        if (outcome.error.isEmpty())
            outcome.error = Module1::errorText(error);
    }
    closeSession(connection);
    return outcome;
}

void ProfilerRun::undoBlockChanges(db::Connection& connection)
{
    try {
        connection.execute(undoBlock);
    } catch (const std::exception&) {
        // The block ended the transaction itself (its savepoint is gone), so whatever is still
        // open came after that and is the block's too.
        connection.rollbackTrans();
        connection.beginTrans();
    }
}

void ProfilerRun::closeSession(db::Connection& connection)
{
    try {
        if (connection.isOpen())
            connection.close();
    } catch (const std::exception&) {
        // The session is ending anyway.
    }
}

} // namespace debugger
