// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// Registers the utility dialogs ("frmCalculator") over their stand-ins.
void registerUtilityDialogs(DialogRegistry& registry);

// Registers the utility tool windows ("frmFTP") over their stand-ins.
void registerUtilityWindows(WindowRegistry& registry);
