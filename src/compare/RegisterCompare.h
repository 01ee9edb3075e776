// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class WindowRegistry;

// Registers the Compare Schemas window as "frmCompareSchema", over its stand-in.
void registerCompareWindows(WindowRegistry& registry);
