// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// Registers a minimal window for every tool-window name, so openers work before the real
// windows exist. A stand-in takes the protocol, captions and registers itself where the
// real window does, and shows its caption. Registering a real window later replaces it.
void registerStandInWindows(WindowRegistry& registry);
