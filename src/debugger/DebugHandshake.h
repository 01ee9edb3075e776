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

// The values of one hand-over. A debugger window's start and the debug program it starts
// share a channel of their own, so two starts close together never read each other's values;
// a debug program started by hand has no channel and uses the plain keys, whose testProgram
// each start also writes.
class Handshake {
public:
    explicit Handshake(QString channel = {});
    // A channel no other start uses.
    static Handshake newChannel();

    const QString& channel() const { return m_channel; }
    QString read(const QString& key) const;
    void write(const QString& key, const QString& value) const;
    // Forgets the channel's values; the plain keys are never forgotten.
    void forget() const;

private:
    QString keyOf(const QString& key) const;

    QString m_channel;
};

// Starts the debug program of one run and watches it. The window holds one per start.
class DebugTargetLauncher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the target with the connection string and the channel of its hand-over; throws
    // std::runtime_error when it cannot.
    virtual void start(const QString& connectionString, const QString& channel) = 0;
    // Ends the target if it still runs.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // What the target wrote to its error output so far.
    virtual QString errorOutput() const = 0;

signals:
    void finished();
};

// The debug program as a child process: no arguments; on stdin the connection string and the
// channel, a line each, then stdin closed.
class ProcessLauncher final : public DebugTargetLauncher {
    Q_OBJECT
public:
    explicit ProcessLauncher(QString program, QObject* parent = nullptr);
    ~ProcessLauncher() override;

    // "debug" beside the running program.
    static QString defaultProgram();

    void start(const QString& connectionString, const QString& channel) override;
    void stop() override;
    bool isRunning() const override;
    QString errorOutput() const override;

private:
    QString m_program;
    QProcess* m_process;
    QString m_errorOutput;
};

} // namespace debugger
