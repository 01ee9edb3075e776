// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/RegisterAdmin.h"

#include "core/DialogRegistry.h"
#include "core/WindowRegistry.h"

void registerAdminWindows(WindowRegistry& windows, DialogRegistry& dialogs)
{
    // users
    // end users
    // analyze
    // end analyze
    // storage
    // end storage
    Q_UNUSED(windows);
    Q_UNUSED(dialogs);
}
