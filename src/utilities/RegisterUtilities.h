// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;

// Registers the utility dialogs ("frmCalculator") over their stand-ins.
void registerUtilityDialogs(DialogRegistry& registry);
