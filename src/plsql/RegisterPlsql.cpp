// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/RegisterPlsql.h"

#include "core/WindowRegistry.h"
#include "plsql/frmProcedureBC.h"
#include "plsql/frmProcedureBC2.h"

// Ties each code-editor window's name to a factory, so the window is constructed only when that
// factory is called, with the parent given then.
void registerPlsqlWindows(WindowRegistry& windows)
{
    windows.registerWindow(QStringLiteral("frmProcedureBC2"), [](QWidget* parent) { return new frmProcedureBC2(parent); });
    windows.registerWindow(QStringLiteral("frmProcedureBC"), [](QWidget* parent) { return new frmProcedureBC(parent); });
}
