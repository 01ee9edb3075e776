// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace sqleditor {

// One statement of a script as it is sent: a SQL statement without its ";", a PL/SQL unit
// (anonymous block, CREATE of a procedure, function, package, trigger or type) with its
// inner and final ";". Numbers count the statements that are sent, from 1.
struct ScriptStatement {
    int number = 0;
    QString text;
};

// Splits a script in one pass. A SQL statement ends at ";" outside literals and comments; a
// PL/SQL unit ends at a line that holds only "/" (so does a SQL statement). Text after the
// last end is a statement too; pieces that hold only blanks and comments are dropped, and so
// are SQL*Plus SET lines (SET SQLBLANKLINES ON ...), which only the client reads: blank lines
// never end a statement here, and a ";" at a line's end inside a comment or literal ends none.
std::vector<ScriptStatement> splitScript(const QString& script);

} // namespace sqleditor
