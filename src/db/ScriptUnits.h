// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <vector>

namespace db {

// One unit of a script: a SQL statement, a PL/SQL unit (anonymous block, CREATE of a
// procedure, function, package, trigger, type, library or Java) or a SQL*Plus SET command.
struct ScriptUnit {
    enum class Kind { Sql, Plsql, SetCommand };
    Kind kind = Kind::Sql;
    qsizetype start = 0;  // where its text starts, blanks and comments before it included
    qsizetype end = 0;    // where its text ends: at the ";" or "/" that ends it, or the line end of a command
    bool ended = false;   // a ";" (SQL only) or a line holding only "/" ended it

    QStringView text(QStringView script) const { return script.sliced(start, end - start); }
};

// Splits a script in one pass, reading it as the server reads it: a SQL statement ends at ";"
// outside literals and comments, a PL/SQL unit at a line that holds only "/" (so does a SQL
// statement), a SET command at the end of its line unless that ends with "-" (SQL*Plus carries
// it on); blank lines end nothing. Text after the last end is a unit too; pieces that hold only blanks and comments are left out. SET
// TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL.
std::vector<ScriptUnit> scriptUnits(QStringView script);

} // namespace db
