// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// The names that follow `marker` ('&' or ':') in order with repeats. A substitution name is a
// run of letters, digits, '_', '$' and '#'; "&&name" counts once, as "name"; it counts wherever
// it stands, inside literals and comments too. Bind names follow db::bindMarkers, the rule the
// statement's run rewrites them by: a bind marker inside a literal, a quoted name or a comment
// does not count. A marker with no name after it never counts.
QStringList scanVariables(const QString& sql, QChar marker);
// Keeps one row per distinct name, names compared as `matching` says (substitution names
// exactly, so "Dept" and "dept" are two; bind names in any case, as the server binds them):
// rows still named keep their place, value and type, new names follow in order of first use,
// rows no longer named go. No names leave the table as it is.
void reconcileVariables(VarTable& table, const QStringList& names, Qt::CaseSensitivity matching);
// The row of a name, compared as `matching` says; nullptr when there is none.
const VarRow* findVariable(const VarTable& table, QStringView name, Qt::CaseSensitivity matching);
// Replaces each `marker` + name that scanVariables counts with what `valueOf(name)` gives, in one pass over the text as written: an inserted value is never read
// again, so it never forms or feeds another name. No value leaves the marker as written.
// "&&name" is replaced as a whole.
QString substituteVariables(const QString& sql, QChar marker,
                            const std::function<std::optional<QString>(const QString& name)>& valueOf);

// True when the statement starts with CREATE, INSERT, UPDATE or DELETE (blanks, line breaks
// and comments before the word are skipped).
bool isChangeStatement(const QString& sql);
// "deleted", "inserted" or "updated" for a DELETE, INSERT or UPDATE; empty otherwise.
QString dmlVerb(const QString& sql);
// True for the statements after which Oracle has committed the transaction on its own (DDL),
// whatever blanks and comments come before the first word.
bool isDdlStatement(const QString& sql);
QString doubleQuotes(const QString& text);

// The stored unit a CREATE statement makes and compiles, as the dictionary names it: owner
// (empty for the current schema), name (a quoted name as written, any other in upper case)
// and type as ALL_ERRORS writes it ("PACKAGE BODY", "JAVA SOURCE"). Nothing for any other
// statement.
struct CreatedUnit {
    QString owner;
    QString name;
    QString type;
};
std::optional<CreatedUnit> createdCompiledUnit(const QString& sql);

// How a bind variable of a data type stands in the statement: the marker itself, or for the
// date types the marker inside to_date with the type's format ("to_date(:d,'YYYY-MM-DD')").
QString bindExpression(const QString& name, const QString& datatype);

// The first 30 characters of the text with surrounding spaces removed and its secrets masked,
// then "..."; line breaks and tabs show as blanks.
QString captionExcerpt(const QString& text);

} // namespace sqleditor
