// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QProcess;

// The hand-over between the debugger and the debug program: three values of the settings
// store, and the connection string as one line on the debug program's standard input.
namespace debugger {

inline const QString handshakeApplication = QStringLiteral("Tavik Oracle");
inline const QString handshakeSection = QStringLiteral("Settings");
inline const QString testProgramKey = QStringLiteral("testProgram");
inline const QString errorMsgKey = QStringLiteral("ErrorMsg");
inline const QString debugIdKey = QStringLiteral("Debugid");
inline const QString cleanState = QStringLiteral("Clean");
inline const QString errorState = QStringLiteral("Error");

QString readHandshake(const QString& key);
void writeHandshake(const QString& key, const QString& value);

// Starts the debug program of one run and watches it. The window holds one per start.
class DebugTargetLauncher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the target with the connection string; throws std::runtime_error when it cannot.
    virtual void start(const QString& connectionString) = 0;
    // Ends the target if it still runs.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // What the target wrote to its error output so far.
    virtual QString errorOutput() const = 0;

signals:
    void finished();
};

// The debug program as a child process: no arguments, the string on stdin, then stdin closed.
class ProcessLauncher final : public DebugTargetLauncher {
    Q_OBJECT
public:
    explicit ProcessLauncher(QString program, QObject* parent = nullptr);
    ~ProcessLauncher() override;

    // "debug" beside the running program.
    static QString defaultProgram();

    void start(const QString& connectionString) override;
    void stop() override;
    bool isRunning() const override;
    QString errorOutput() const override;

private:
    QString m_program;
    QProcess* m_process;
    QString m_errorOutput;
};

} // namespace debugger
