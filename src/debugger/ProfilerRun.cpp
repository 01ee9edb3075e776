// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/ProfilerRun.h"

#include "core/ErrorText.h"
#include "db/Command.h"

#include <QMetaObject>

namespace debugger {
namespace {

const QString startProfiler = QStringLiteral("select dbms_profiler.start_profiler(:p_runname) status from dual");
const QString stopProfiler = QStringLiteral("select dbms_profiler.stop_profiler status from dual");
const QString markBlock = QStringLiteral("SAVEPOINT profiled_block");
const QString undoBlock = QStringLiteral("ROLLBACK TO SAVEPOINT profiled_block");

} // namespace

ProfilerRun::ProfilerRun(QString connectionString, QString runName, QString block, QObject* parent)
    : QObject(parent)
    , m_connectionString(std::move(connectionString))
    , m_runName(std::move(runName))
    , m_block(std::move(block))
    , m_connection(db::Connection::create())
{
}

ProfilerRun::~ProfilerRun()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
    }
}

void ProfilerRun::start()
{
    m_thread = QThread::create([this] {
        const Outcome outcome = run();
        // Back to the window's thread; dropped when the run object is gone.
        QMetaObject::invokeMethod(this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
    });
    m_thread->setParent(this);
    m_thread->start();
}

void ProfilerRun::cancel()
{
    m_cancelled = true;
    try {
        m_connection->cancel();
    } catch (const std::exception&) {
        // No session, or it is closing: there is nothing left to stop.
    }
}

bool ProfilerRun::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

ProfilerRun::Outcome ProfilerRun::run()
{
    Outcome outcome;
    try {
        m_connection->open(m_connectionString);
        m_connection->beginTrans();
        db::Command start(m_connection);
        start.setCommandText(startProfiler);
        start.addParameter(QStringLiteral("p_runname"), db::DataType::VarChar, db::Direction::Input, 4000, m_runName);
        start.execute();
        m_connection->execute(markBlock);
    } catch (const std::exception& error) {
        // A Stop while the session logs in gives the login up: that is a cancel, not a failure.
        outcome.cancelled = m_cancelled;
        if (!m_cancelled)
            outcome.error = Module1::errorText(error);
        closeSession();
        return outcome;
    }
    try {
        if (!m_cancelled)
            m_connection->execute(m_block);
    } catch (const std::exception& error) {
        if (!m_cancelled)
            outcome.error = Module1::errorText(error);
    }
    outcome.cancelled = m_cancelled;
    // The commit below is for the profiler's data: what was profiled until the block ended,
    // failed or was stopped is kept. The block's own changes are a trial run and go.
    try {
        undoBlockChanges();
        m_connection->openRecordset(stopProfiler);
        m_connection->commitTrans();
    } catch (const std::exception& error) {
        if (outcome.error.isEmpty())
            outcome.error = Module1::errorText(error);
    }
    closeSession();
    return outcome;
}

void ProfilerRun::undoBlockChanges()
{
    try {
        m_connection->execute(undoBlock);
    } catch (const std::exception&) {
        // The block ended the transaction itself (its savepoint is gone), so whatever is still
        // open came after that and is the block's too.
        m_connection->rollbackTrans();
        m_connection->beginTrans();
    }
}

void ProfilerRun::closeSession()
{
    try {
        if (m_connection->isOpen())
            m_connection->close();
    } catch (const std::exception&) {
        // The session is ending anyway.
    }
}

} // namespace debugger
