// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/RegisterDebugger.h"

#include "core/WindowRegistry.h"
#include "debugger/frmPLSQLDebugger.h"
#include "debugger/frmPLSQLTrace.h"
#include "debugger/frmProfiler.h"

// Gives the registry one factory for each of the three windows, keyed by class name; a window is
// built only when its factory is called, with the parent passed to it.
void registerDebuggerWindows(WindowRegistry& windows)
{
    windows.registerWindow(QStringLiteral("frmPLSQLDebugger"),
                           [](QWidget* parent) { return new frmPLSQLDebugger(parent); });
    windows.registerWindow(QStringLiteral("frmProfiler"), [](QWidget* parent) { return new frmProfiler(parent); });
    windows.registerWindow(QStringLiteral("frmPLSQLTrace"), [](QWidget* parent) { return new frmPLSQLTrace(parent); });
}
