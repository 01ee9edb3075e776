// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <memory>
#include <optional>

// Helpers shared by the createObject operations; not part of the class's interface.
namespace ddl::detail {

inline const QString crlf = QStringLiteral("\r\n");

// Runs a dictionary query with owner and names as bind values and fetches every row.
std::unique_ptr<db::Recordset> dictionary(const db::ConnectionPtr& conn, const QString& sql,
                                          const Module1::BindValues& binds);

// A dictionary value as text: NULL gives the empty text, numbers their plain decimal digits.
QString text(const QVariant& value);
inline QString text(const db::Recordset& rs, qsizetype row, const QString& field)
{
    return text(rs.value(row, field));
}
inline bool isNull(const db::Recordset& rs, qsizetype row, const QString& field)
{
    return db::isNull(rs.value(row, field));
}

// Blanks only (not tabs or line breaks) are trimmed, as the dictionary texts are compared.
QString trimBlanks(const QString& value);

// `value` with every LF made CR LF.
QString withCrLf(QString value);

// A single-quoted SQL literal's body: every ' doubled.
QString quoteLiteralBody(QString value);

// The major server version: the number before the first "." of "DBMS VERSION".
// Throws db::Error when the text has no "." or no number before it.
int serverMajorVersion(const db::Connection& conn);

// DBMS_METADATA.GET_DDL for the object, every argument a bind value; an empty schema is
// left out of the call. Empty optional when the query returns no row or a NULL text.
std::optional<QString> serverDdl(const db::ConnectionPtr& conn, const QString& objType, const QString& name,
                                 const std::optional<QString>& schema);

// A dictionary name as it must stand in DDL to recreate it as stored.
QString sqlName(const QString& stored);

// A column's type as DDL writes it, from the dictionary row of ALL_TAB_COLUMNS (data_type,
// data_length, data_precision, data_scale, char_used, char_length, data_type_owner): the type
// word and the arguments between its parentheses (empty for none).
struct ColumnType {
    QString word;
    QString arguments;
};
ColumnType columnType(const db::Recordset& cols, qsizetype row, const QString& tableOwner);

// Server-generated DDL as a script runs it: each PL/SQL unit (or anonymous block) ends with a
// line holding only "/", every other statement with ";".
QString terminatedServerDdl(const QString& ddl);

// Ends a PL/SQL unit's text with a line holding only "/".
QString withSlash(const QString& unit);

// The message box of the operations that report their own errors.
void showError(const std::exception& error);

// Appends lead + prefix + value + CR LF when the first row's field is not NULL.
void appendValueLine(QString& out, const db::Recordset& rs, const QString& prefix, const QString& field,
                     const QString& lead = {});

} // namespace ddl::detail
