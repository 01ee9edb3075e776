// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

class QWidget;

namespace widgets {
class ListView;
} // namespace widgets

namespace Module1 {

// The column list the data grids put between SELECT and FROM: the displayable columns in
// column order, TIMESTAMP columns as text; empty when there are none. Reads the DBA_ or ALL_
// dictionary by the dba setting. Errors reach the caller.
QString getSelectList(const QString& owner, const QString& tableName, const db::ConnectionPtr& conn);
// The to_char format, quotes included, a data grid shows a TIMESTAMP column of the dictionary's
// type with: a TIMESTAMP WITH TIME ZONE keeps its zone region, so its text reads back whole.
QString timestampTextFormat(const QString& dataType);

// Whether `name` (in upper case) is a word Oracle reserves: never a name without double quotes.
bool isReservedWord(const QString& name);

// The name as it must stand in SQL: unchanged when it is a plain upper-case identifier
// (A-Z, then A-Z, 0-9, _, $, #) and not a word Oracle reserves, otherwise in double quotes with
// embedded quotes doubled.
QString quoteIdentifier(const QString& name);

// The MAXVALUE a sequence created without one gets: 28 nines from 12c on, 27 before.
QString sequenceNoMaximum(int serverMajorVersion);
// One compilation error as the windows list it: "Line 3  Column  5 Error:  text" and a line break.
QString compileErrorLine(const QString& line, const QString& position, const QString& text);

// Asks, compiles on Yes, then shows the object's current compilation errors (if any).
// Catches and shows its errors.
void recompileObject(const QString& objectType, const QString& objectName, const QString& owner,
                     const db::ConnectionPtr& conn, QWidget* parent = nullptr);

// The SQL text without its "--" comments; "--" inside literals, quoted identifiers and block
// comments stays. Line breaks stay (a CR LF after a comment keeps its LF).
QString stripLineComments(const QString& sql);

// The statement without its final ";" or SQL*Plus "/" line and the blanks and comments around
// them, for running it alone. The ";" that ends a PL/SQL block or stored unit stays, whatever
// its last word (END, a call spec's NAME '...', an AGGREGATE USING type).
// A statement with neither is returned as it is.
QString stripTrailingSemicolon(const QString& sql);

// A SQL*Plus setting a script changes for a stretch of its text and sets back after it.
struct SqlPlusSetting {
    QLatin1String name;
    QLatin1String during;
    QLatin1String after;
};
// "&" is plain text, not a substitution variable.
inline constexpr SqlPlusSetting plainAmpersands{QLatin1String("DEFINE"), QLatin1String("OFF"), QLatin1String("ON")};
// A blank line does not end a statement.
inline constexpr SqlPlusSetting blankLinesInStatements{QLatin1String("SQLBLANKLINES"), QLatin1String("ON"),
                                                       QLatin1String("OFF")};
// ";" ends no statement; a "/" line does.
inline constexpr SqlPlusSetting noStatementTerminator{QLatin1String("SQLTERMINATOR"), QLatin1String("OFF"),
                                                      QLatin1String("ON")};
// Whether SQL*Plus would end the statement (given without its final ";") early: it ends a SQL
// statement at any line whose last character is ";", even inside a literal or comment.
bool sqlPlusEndsEarly(QStringView statement);
// "SET name value".
QString sqlPlusSetLine(QLatin1String name, QLatin1String value);
// The text between a SET line that changes the setting and one that sets it back, each on a
// line of its own (CR LF between them and the text, none after the last).
QString sqlPlusWrapped(const QString& text, const SqlPlusSetting& setting);

// Lists the procedures and functions of a stored unit as NAME(line), one column
// "Procs/Funcs", with the given small icons (the list view's icon numbers). Catches and shows
// its errors.
void popPackageOutline(const QString& unitName, const QString& owner, const db::ConnectionPtr& conn,
                       widgets::ListView& listView, const QString& sourceType, int procedureImage,
                       int functionImage);

} // namespace Module1
