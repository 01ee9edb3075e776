// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowRegistry.h"
#include "core/frmLogin.h"
#include "db/Connection.h"
#include "debugger/DebugHandshake.h"
#include "debugtarget/DebugTarget.h"
#include "debugtarget/frmDebug.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

// What the debugger hands over: the connection string and the channel of the start, a line
// each; empty when none came (a terminal, or standard input closed without a line).
struct HandOver {
    QString connectionLine;
    QString channel;
};

HandOver handedOver()
{
    if (isatty(STDIN_FILENO))
        return {};
    std::string line;
    std::string channel;
    if (!std::getline(std::cin, line))
        return {};
    std::getline(std::cin, channel);
    return {QString::fromStdString(line), QString::fromStdString(channel).trimmed()};
}

void describeProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("debug"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));
}

// Started by the debugger: no window and no dialog, so no display is needed; the debugger
// shows what went wrong from the error output and ErrorMsg.
int runAutomatic(int argc, char* argv[], const HandOver& handOver)
{
    QCoreApplication app(argc, argv);
    describeProgram();
    return debugtarget::runAutomatic(db::Connection::create(), handOver.connectionLine,
                                     debugger::Handshake(handOver.channel),
                                     [](const QString& message) { QTextStream(stderr) << message << Qt::endl; });
}

// Started by hand: a login, then the window on its connection.
int runManual(int argc, char* argv[])
{
    QApplication app(argc, argv);
    describeProgram();
    QApplication::setApplicationDisplayName(QStringLiteral("Tavik Debugee"));
    if (const QString refusal = debugtarget::manualStartRefusal(); !refusal.isEmpty()) {
        platform::ui::msgBox(nullptr, refusal, platform::ui::Buttons::Ok, platform::ui::Icon::Information,
                             QStringLiteral("Tavik Debugee"));
        return 1;
    }
    WindowRegistry windows;
    for (const QString& name : {QStringLiteral("Form1"), QStringLiteral("frmSql")})
        windows.registerWindow(name, [](QWidget* parent) { return new frmDebug(parent); });
    // The login belongs to this frame, so it must not delete itself when OK or Cancel closes it.
    frmLogin login(windows);
    login.setAttribute(Qt::WA_DeleteOnClose, false);
    login.show();
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    const HandOver handOver = handedOver();
    if (!debugtarget::cleanConnectionString(handOver.connectionLine).isEmpty())
        return runAutomatic(argc, argv, handOver);
    return runManual(argc, argv);
}
