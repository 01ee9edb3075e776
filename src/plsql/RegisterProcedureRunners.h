// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// The rich-text editor, the stored-procedure runner and the execute dialog, over their stand-ins.
void registerProcedureRunners(WindowRegistry& windows, DialogRegistry& dialogs);
