// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace test {

// A real FTP server (pyftpdlib) on 127.0.0.1 serving a temporary folder with write access for
// one user. Commands the clients send are logged (debug level) for tests to inspect.
class FtpTestServer {
public:
    static constexpr const char* user = "tavik";
    static constexpr const char* password = "s3cret";

    FtpTestServer();
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // Starts the server and waits (bounded) until it accepts connections; the error otherwise.
    QString start();
    // "127.0.0.1:<port>", the form the client's server box takes.
    QString address() const;
    // The served folder and a scratch folder for local files.
    QString root() const;
    QString local() const;
    QByteArray log() const;
    // A paused server answers nothing (its process is stopped) until it goes on again.
    void pause(bool paused);

    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& data);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

} // namespace test
