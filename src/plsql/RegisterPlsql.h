// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// The PL/SQL editor windows other windows open by name.
void registerPlsqlWindows(WindowRegistry& windows);
