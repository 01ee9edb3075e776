// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DialogRegistry.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "core/WindowRegistry.h"
#include "quillet/HandOver.h"
#include "quillet/MDIFormQuillet.h"
#include "sqleditor/RegisterSqlEditor.h"

#include "db/ConnectionWorker.h"

#include "widgets/Application.h"
#include "widgets/ServerWait.h"

#include <QApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char* argv[])
{
    widgets::Application app(argc, argv);
    widgets::setOneWindowProgram(true);
    QApplication::setApplicationName(QStringLiteral("quillet"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));

    // The user's options of Tavik (whether passwords are remembered), read, never created here.
    Module1::getWindowsUserName();
    Module1::loadUserDirectory();
    if (QFile::exists(Module1::startupSettingsFile()))
        Module1::loadStartupSettings();
    else
        Module1::settings = Module1::defaultStartupSettings();

    WindowRegistry windows;
    registerSqlEditor(windows, Module1::dialogRegistry());

    MDIFormQuillet frame;
    frame.showMaximized();
    QApplication::processEvents();
    // The connection string comes only on standard input: arguments are never read for it.
    frame.MDIForm_Load(quillet::cleanHandOver(quillet::readHandOverLine(STDIN_FILENO)));
    return app.exec();
}
