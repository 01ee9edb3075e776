// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/RegisterAdmin.h"
#include "browser/RegisterBrowser.h"
#include "compare/RegisterCompare.h"
#include "core/DialogRegistry.h"
#include "datatools/RegisterDatatools.h"
#include "core/StandInWindows.h"
#include "core/WindowRegistry.h"
#include "core/frmApplicationOptions.h"
#include "ddl/BrowserDdlGenerator.h"
#include "ddl/RegisterDdl.h"
#include "debugger/RegisterDebugger.h"
#include "describe/RegisterDescribe.h"
#include "monitors/RegisterMonitors.h"
#include "plsql/RegisterPlsql.h"
#include "plsql/RegisterProcedureRunners.h"
#include "shell/OutsidePrograms.h"
#include "shell/startMDIForm.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "utilities/RegisterUtilities.h"

#include "db/ConnectionWorker.h"

#include "widgets/Application.h"

#include <QApplication>

// Starts the program: it names the application, fills two registries with the windows and dialogs
// of the feature areas, then opens the main window and runs the event loop. The window registry is
// a local that the register calls share by reference, while dialogs go into the registry that
// Module1::dialogRegistry() hands out. Registration ends before the main window is built, so
// start() runs with both registries filled. The result of app.exec() becomes the exit code.
int main(int argc, char* argv[])
{
    widgets::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavik"));
    QApplication::setApplicationVersion(QStringLiteral(TAVIK_VERSION));

    // Stand-ins first: each real window registered after them replaces its stand-in.
    WindowRegistry windows;
    registerStandInWindows(windows);
    windows.registerWindow(QStringLiteral("frmApplicationOptions"),
                           [](QWidget* parent) { return new frmApplicationOptions(parent); });
    registerSchemaBrowser(windows, ddl::browserDdlGenerator());
    registerDataTools(Module1::dialogRegistry());
    registerDataToolWindows(windows);
    registerDdlWindows(windows);
    registerDdlDialogs(Module1::dialogRegistry());
    registerCompareWindows(windows);
    registerUtilityDialogs(Module1::dialogRegistry());
    registerUtilityWindows(windows);
    registerMonitorWindows(windows);
    registerAdminWindows(windows, Module1::dialogRegistry());
    registerSqlEditor(windows, Module1::dialogRegistry());
    registerPlsqlWindows(windows);
    registerDebuggerWindows(windows);
    registerProcedureRunners(windows, Module1::dialogRegistry());
    registerDescribeWindow(ddl::browserDdlGenerator(), windows);

    // Order matters here: locals are destroyed in reverse, so the main window goes first, while
    // the starter and the registry passed to it, and the application that a widget needs, still
    // exist.
    shell::DesktopProgramStarter programs;
    startMDIForm mainWindow(windows, programs);
    mainWindow.start();
    return app.exec();
}
