// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/RegisterProcedureRunners.h"

#include "plsql/frmExecProc.h"
#include "plsql/frmProcedure.h"
#include "plsql/frmSPHelper.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"

// Puts the execute dialog in the dialog registry and the other two forms in the window registry.
// The dialog factory hands its caller ownership through a unique_ptr; the window factories return
// raw pointers to objects built with the given parent.
void registerProcedureRunners(WindowRegistry& windows, DialogRegistry& dialogs)
{
    dialogs.registerDialog(QStringLiteral("frmExecProc"),
                           [](QWidget* parent) { return std::make_unique<frmExecProc>(parent); });
    windows.registerWindow(QStringLiteral("frmProcedure"), [](QWidget* parent) { return new frmProcedure(parent); });
    windows.registerWindow(QStringLiteral("frmSPHelper"), [](QWidget* parent) { return new frmSPHelper(parent); });
}
