// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DialogRegistry;
class WindowRegistry;

// Registers the create dialogs of src/ddl (table, index, constraint, grant, sequence,
// synonym, rename, database link, directory, library, cluster, queue, consumer group,
// password, and the DB2 column, integrity and tablespace dialogs), replacing their
// stand-ins.
void registerDdlDialogs(DialogRegistry& registry);

// Registers the reverse-engineering window, replacing its stand-in.
void registerDdlWindows(WindowRegistry& registry);
