// SPDX-License-Identifier: GPL-3.0-or-later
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

// The connection string the debugger hands over; empty when none came (a terminal, or
// standard input closed without a line).
QString handedOverLine()
{
    if (isatty(STDIN_FILENO))
        return {};
    std::string line;
    if (!std::getline(std::cin, line))
        return {};
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("debug"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavik Debugee"));
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));

    auto conn = db::Connection::create();
    const QString line = handedOverLine();
    if (!debugtarget::cleanConnectionString(line).isEmpty()) {
        // Started by the debugger: no window and no dialog; the debugger shows what went wrong.
        return debugtarget::runAutomatic(conn, line, [](const QString& message) {
            QTextStream(stderr) << message << Qt::endl;
        });
    }

    if (debugger::readHandshake(debugger::testProgramKey).isEmpty()) {
        platform::ui::msgBox(nullptr, QStringLiteral("No Test Program code  specified"), platform::ui::Buttons::Ok,
                             platform::ui::Icon::Information, QStringLiteral("Tavik Debugee"));
        return 1;
    }
    frmDebug window(conn);
    window.show();
    return app.exec();
}
