// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Text routines that prepare a statement of the SQL window before it runs.
namespace sqleditor {

// One substitution (&name) or bind (:name) variable with what the user gave it. A row keeps
// its value and type from statement to statement while the statements use its name.
struct VarRow {
    QString name;
    QString value;
    QString datatype;   // bind variables only; empty until chosen
};
using VarTable = QList<VarRow>;

// The data-type texts the bind dialog offers, in list order.
const QStringList& bindDataTypes();
extern const QString ignoreBindType;   // "Ignore-Not Bind Variable"

// The names that follow `marker` ('&' or ':') in code, in order with repeats. A name is a run
// of letters, digits, '_', '$' and '#'; markers inside literals, quoted names and comments,
// ":=" and a marker with no name after it do not count. "&&name" counts once, as "name".
QStringList scanVariables(const QString& sql, QChar marker);
// Keeps one row per distinct name: rows still named keep their place, value and type, new
// names follow in order of first use, rows no longer named go. No names leave the table as it is.
void reconcileVariables(VarTable& table, const QStringList& names);
// Replaces every `marker` + `name` in code (never inside literals or comments, never the start
// of a longer name) with `value`. "&&name" is replaced as a whole.
QString replaceVariable(const QString& sql, QChar marker, const QString& name, const QString& value);

// True when the statement starts with CREATE, INSERT, UPDATE or DELETE (blanks and line
// breaks before the word are skipped).
bool isChangeStatement(const QString& sql);
// "deleted", "inserted" or "updated" for a DELETE, INSERT or UPDATE; empty otherwise.
QString dmlVerb(const QString& sql);
// True for the statements after which Oracle has committed the transaction on its own (DDL).
bool isDdlStatement(const QString& sql);
QString doubleQuotes(const QString& text);

// How a bind variable of a data type stands in the statement: the marker itself, or for the
// date types the marker inside to_date with the type's format ("to_date(:d,'YYYY-MM-DD')").
QString bindExpression(const QString& name, const QString& datatype);

// The first 30 characters of the text with surrounding spaces removed, then "..."; line
// breaks and tabs show as blanks.
QString captionExcerpt(const QString& text);

} // namespace sqleditor
