// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "debugger/DebugHandshake.h"

#include <QString>

#include <functional>

// The debug program's work without its window: it becomes the debug target session and runs
// the test block, which returns only when the debugger ends the run.
namespace debugtarget {

// The handed-over line: every double quote removed, blanks stripped at both ends.
QString cleanConnectionString(const QString& line);
// The test block as one dynamic statement: CR LF becomes LF, single quotes are doubled
// inside the literal only.
QString targetBlock(const QString& text);

// ALTER SESSION, initialize (its id written to the hand-over's Debugid before debug_on),
// debug_on, the block. False, with nothing run after debug_on, when the block is blank.
// Throws on failure.
bool runBkgSQLADO(db::Connection& conn, const QString& testProgram, const debugger::Handshake& handshake);

// A start by hand (no connection string): the message that ends it when no debugger start ever
// left a test program under the plain key; empty when the window may open.
QString manualStartRefusal();

using ErrorReport = std::function<void(const QString& message)>;

// The automatic mode: reads testProgram of the hand-over, opens `conn` on the cleaned line,
// begins a transaction and runs the block. Never commits. A failure writes "Error" to the
// hand-over's ErrorMsg and is reported; returns the program's exit code (0 after a run, 1 after
// a failure).
int runAutomatic(const db::ConnectionPtr& conn, const QString& connectionLine, const debugger::Handshake& handshake,
                 const ErrorReport& report);

} // namespace debugtarget
