// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;

// Registers the create dialogs of src/ddl (table, index, constraint, grant, sequence,
// synonym), replacing their stand-ins.
void registerDdlDialogs(DialogRegistry& registry);
