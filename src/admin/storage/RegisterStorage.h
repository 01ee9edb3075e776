// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

namespace admin {

// The storage manager, the rollback segment manager and their dialogs.
void registerStorageWindows(WindowRegistry& windows, DialogRegistry& dialogs);

} // namespace admin
