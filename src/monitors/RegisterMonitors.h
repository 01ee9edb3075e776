// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// The monitor windows: sessions, lock manager, temporary objects, latches/locks/waits,
// latch monitor and file I/O.
void registerMonitorWindows(WindowRegistry& windows);
