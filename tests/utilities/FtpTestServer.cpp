// SPDX-License-Identifier: GPL-3.0-or-later
#include "FtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace test {

// Runs a real pyftpdlib process for FTP tests and keeps all its data in one temporary directory.
// Construction only makes two sibling folders there, srv to be served and local out of the
// clients' reach. start() then picks a port, launches the process and polls until a connection
// succeeds, so address() is of use only after it. The destructor ends the process before the
// directory goes away with its member.
FtpTestServer::FtpTestServer()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("srv"));
    QDir(m_dir.path()).mkpath(QStringLiteral("local"));
}

FtpTestServer::~FtpTestServer()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // A stopped process leaves SIGTERM pending, so it has to run again first; otherwise the wait
    // below would use up its 5 seconds and end in kill().
    pause(false);
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString FtpTestServer::start()
{
    // The server needs a fixed port: borrow a free one from the system first.
    {
        // The probe closes at the end of this block, before the server starts, because both cannot
        // listen on the same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port: ") + probe.errorString();
        m_port = probe.serverPort();
    }
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // The debug log goes to a file, so log() can read it at any moment while the server keeps
    // writing.
    m_process->setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process->start(python, {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                              QStringLiteral("-w"), QStringLiteral("-d"), root(), QStringLiteral("-u"),
                              QString::fromLatin1(user), QStringLiteral("-P"), QString::fromLatin1(password),
                              QStringLiteral("-D")});
    if (!m_process->waitForStarted(10000))
        return QStringLiteral("cannot start pyftpdlib: ") + m_process->errorString();
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // A process that died early is reported at once with its log instead of after the full 20
        // seconds.
        if (m_process->state() == QProcess::NotRunning)
            return QStringLiteral("pyftpdlib ended: ") + QString::fromUtf8(log());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return {};
        // Serves as the pause between two tries and also lets QProcess notice an exit, since no
        // event loop runs here.
        m_process->waitForFinished(100);
    }
    return QStringLiteral("pyftpdlib did not accept connections in time");
}

void FtpTestServer::pause(bool paused)
{
    // The state check also keeps process id 0 away from kill(), which would signal the test's own
    // process group.
    if (m_process && m_process->state() != QProcess::NotRunning)
        ::kill(pid_t(m_process->processId()), paused ? SIGSTOP : SIGCONT);
}

QString FtpTestServer::address() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString FtpTestServer::root() const
{
    return m_dir.filePath(QStringLiteral("srv"));
}

QString FtpTestServer::local() const
{
    return m_dir.filePath(QStringLiteral("local"));
}

QByteArray FtpTestServer::log() const
{
    return readFile(m_dir.filePath(QStringLiteral("server.log")));
}

// A file that cannot be opened gives the same empty array as an empty file, so check existence
// separately where that matters.
QByteArray FtpTestServer::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FtpTestServer::writeFile(const QString& path, const QByteArray& data)
{
    // Opening for writing creates the file or cuts an existing one to zero; the folder must
    // already exist.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace test
