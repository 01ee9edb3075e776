// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>

// What the schema browser and the describe window both do with stored PL/SQL units:
// start a new one from a template and recompile one with the server's error lines.
namespace browser {

enum class UnitTemplate {
    Function,
    Procedure,
    Package,     // one text: the describe window's package editor
    PackageSpec, // the browser's package editor: specification and body on two tabs
    PackageBody,
    Type,
};

// The text a new unit starts with in an editor, lines joined by line feeds.
QString unitTemplate(UnitTemplate unit);

// ALTER <keyword> owner.name COMPILE (quoted identifiers); for a package `withBody` adds the
// body's COMPILE BODY.
QStringList compileStatements(const QString& keyword, const QString& owner, const QString& name, bool withBody);

// The server's error lines of every part of a unit named `name` of `owner` (no type filter,
// in the order the server returns them): linePrefix + "Line l  Column  p Error:  text", each
// ended by a line feed; empty when there are none. ALL_ERRORS, or DBA_ERRORS when `dba` is set.
QString unitErrorLines(const db::ConnectionPtr& conn, const QString& owner, const QString& name,
                       const QString& linePrefix, int dba);

} // namespace browser
