// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/RegisterStorage.h"

#include "admin/storage/frmCrRBS.h"
#include "admin/storage/frmManageTablespace.h"
#include "admin/storage/frmRBSManager.h"
#include "admin/storage/frmRenameTbsp.h"
#include "admin/storage/frmTbSpaceObjects.h"
#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"

namespace admin {

// Enters the storage tools in the two registries, each under its class name as a string key with a
// small factory. Nothing is built here: a form comes into being when its factory is called with a
// parent. The two kinds differ in ownership.
void registerStorageWindows(WindowRegistry& windows, DialogRegistry& dialogs)
{
    // The window factories return a plain pointer, whose object the given parent deletes if there
    // is one.
    windows.registerWindow(QStringLiteral("frmManageTablespace"),
                           [](QWidget* parent) -> ToolWindow* { return new frmManageTablespace(parent); });
    windows.registerWindow(QStringLiteral("frmRBSManager"),
                           [](QWidget* parent) -> ToolWindow* { return new frmRBSManager(parent); });
    // The dialog factories return a unique_ptr, so whoever asks for the dialog owns it and decides
    // when it goes.
    dialogs.registerDialog(QStringLiteral("frmCrRBS"), [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<frmCrRBS>(parent);
    });
    dialogs.registerDialog(QStringLiteral("frmTbSpaceObjects"), [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<frmTbSpaceObjects>(parent);
    });
    dialogs.registerDialog(QStringLiteral("frmRenameTbsp"), [](QWidget* parent) -> std::unique_ptr<QDialog> {
        return std::make_unique<frmRenameTbsp>(parent);
    });
}

} // namespace admin
