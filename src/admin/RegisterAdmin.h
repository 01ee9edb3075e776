// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// Registers the storage, user and maintenance windows and dialogs over their stand-ins.
void registerAdminWindows(WindowRegistry& windows, DialogRegistry& dialogs);
