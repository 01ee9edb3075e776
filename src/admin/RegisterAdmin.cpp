// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/RegisterAdmin.h"

#include "admin/frmAnalyze.h"
#include "admin/frmAnalyzeAllTable.h"
#include "admin/frmInvalidObjects.h"
#include "admin/frmUserSchemaManager.h"
#include "admin/storage/RegisterStorage.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"

// Hands over creators under the names the windows and dialogs are asked for by; no form is built
// by the lambdas until they are called. The storage forms go into the same two registries through
// their own function, so names have to stay distinct across both.
void registerAdminWindows(WindowRegistry& windows, DialogRegistry& dialogs)
{
    // users
    windows.registerWindow(QStringLiteral("frmUserSchemaManager"),
                           [](QWidget* parent) { return new frmUserSchemaManager(parent); });
    // end users
    // analyze
    windows.registerWindow(QStringLiteral("frmAnalyzeAllTable"),
                           [](QWidget* parent) { return new frmAnalyzeAllTable(parent); });
    windows.registerWindow(QStringLiteral("frmInvalidObjects"),
                           [](QWidget* parent) { return new frmInvalidObjects(parent); });
    // A dialog comes back in a unique_ptr, so the caller owns it, while the window creators return
    // a plain pointer.
    dialogs.registerDialog(QStringLiteral("frmAnalyze"),
                           [](QWidget* parent) { return std::make_unique<frmAnalyze>(parent); });
    // end analyze
    // storage
    admin::registerStorageWindows(windows, dialogs);
    // end storage
    Q_UNUSED(windows);
    Q_UNUSED(dialogs);
}
