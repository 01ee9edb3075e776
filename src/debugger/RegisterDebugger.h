// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// Registers the debugger, profiler and trace windows.
void registerDebuggerWindows(WindowRegistry& windows);
