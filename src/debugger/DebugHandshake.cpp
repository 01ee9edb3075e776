// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/DebugHandshake.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <stdexcept>

namespace debugger {

// Carries the values of one debugger start through the settings store and runs the debug program
// as a child process. Handshake maps a plain key and its channel to one stored key, so reader and
// writer meet only when they hold the same channel. ProcessLauncher passes that channel and the
// connection string to the child, gathers the child's error output while it runs and emits
// finished() after its end.
Handshake::Handshake(QString channel)
    : m_channel(std::move(channel))
{
}

Handshake Handshake::newChannel()
{
    // Id128 gives 32 hex digits without braces or hyphens, so the channel fits plainly into a
    // settings key.
    return Handshake(QUuid::createUuid().toString(QUuid::Id128));
}

QString Handshake::keyOf(const QString& key) const
{
    // With channel "ab12" the key "Debugid" becomes "Debugid.ab12"; with an empty channel it stays
    // "Debugid".
    return m_channel.isEmpty() ? key : key + QLatin1Char('.') + m_channel;
}

QString Handshake::read(const QString& key) const
{
    return platform::getSetting(handshakeApplication, handshakeSection, keyOf(key));
}

void Handshake::write(const QString& key, const QString& value) const
{
    platform::saveSetting(handshakeApplication, handshakeSection, keyOf(key), value);
}

void Handshake::forget() const
{
    if (m_channel.isEmpty())
        return;
    for (const QString& key : {testProgramKey, errorMsgKey, debugIdKey})
        platform::deleteSetting(handshakeApplication, handshakeSection, keyOf(key));
}

ProcessLauncher::ProcessLauncher(QString program, QObject* parent)
    : DebugTargetLauncher(parent)
    , m_program(std::move(program))
    , m_process(new QProcess(this))
{
    connect(m_process, &QProcess::readyReadStandardError, this,
            [this] { m_errorOutput += QString::fromLocal8Bit(m_process->readAllStandardError()); });
    connect(m_process, &QProcess::finished, this, [this] {
        // Takes what is still in the pipe before finished() goes out, so a listener reads the
        // whole error output.
        m_errorOutput += QString::fromLocal8Bit(m_process->readAllStandardError());
        emit finished();
    });
}

ProcessLauncher::~ProcessLauncher()
{
    // Whoever listens may be going away with us: end the child without telling them.
    disconnect(m_process, nullptr, this, nullptr);
    stop();
}

QString ProcessLauncher::defaultProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/debug");
}

void ProcessLauncher::start(const QString& connectionString, const QString& channel)
{
    const QFileInfo file(m_program);
    if (!file.isFile() || !file.isExecutable())
        throw std::runtime_error(QStringLiteral("The debug program was not found: %1").arg(m_program).toStdString());
    m_process->setProgram(m_program);
    m_process->setArguments({});
    m_process->start();
    // Waits here so that a failed launch becomes an exception and the write below goes to a
    // running process.
    if (!m_process->waitForStarted())
        throw std::runtime_error(
            QStringLiteral("The debug program could not be started: %1").arg(m_process->errorString()).toStdString());
    // The password travels on stdin only, never on a command line.
    m_process->write(connectionString.toUtf8() + '\n' + channel.toUtf8() + '\n');
    m_process->closeWriteChannel();
}

void ProcessLauncher::stop()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    // Gives the killed child up to three seconds to go, so callers can normally count on its end.
    m_process->waitForFinished(3000);
}

bool ProcessLauncher::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

QString ProcessLauncher::errorOutput() const
{
    return m_errorOutput;
}

} // namespace debugger
