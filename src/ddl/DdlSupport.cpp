// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"

#include "core/ErrorText.h"
#include "core/SqlRoutines.h"
#include "db/Types.h"
#include "platform/Ui.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace ddl::detail {

// Helpers for composing Oracle DDL from the data dictionary: they run bound queries, turn field
// values into text, work out column types and tidy scripts. text() is the common step from a field
// to a string, with null becoming empty. serverDdl() returns the script of dbms_metadata as it
// comes, and terminatedServerDdl() cuts such a script into units and ends each with a semicolon or
// a slash line. Apart from constant patterns, the functions share no state.
std::unique_ptr<db::Recordset> dictionary(const db::ConnectionPtr& conn, const QString& sql,
                                          const Module1::BindValues& binds)
{
    return Module1::openQuery(sql, conn, binds);
}

// Null and an empty string look the same in the result, so a caller that must tell them apart has
// to test the value first.
QString text(const QVariant& value)
{
    if (db::isNull(value))
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Dictionary numbers are whole; large ones (MAXVALUE of a sequence) must not turn
        // into exponent notation.
        if (std::floor(number) == number)
            return QString::number(number, 'f', 0);
        // Seventeen significant digits are enough to restore the same double, at the price of 0.1
        // reading 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    return value.toString();
}

// Strips the blank character alone, unlike trimmed(), so tabs and line breaks at the ends survive.
// A value of nothing but blanks ends with first equal to last and gives an empty string.
QString trimBlanks(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first) == u' ')
        ++first;
    while (last > first && value.at(last - 1) == u' ')
        --last;
    return value.mid(first, last - first);
}

// Replaces a line feed even after a carriage return, so the input should have bare line feeds.
QString withCrLf(QString value)
{
    return value.replace(u'\n', crlf);
}

// O'Neil becomes O''Neil. The enclosing quotes are left to the caller, and a second pass would
// double the quotes again.
QString quoteLiteralBody(QString value)
{
    return value.replace(u'\'', QStringLiteral("''"));
}

int serverMajorVersion(const db::Connection& conn)
{
    const QString version = conn.property(QStringLiteral("DBMS VERSION")).toString();
    const qsizetype dot = version.indexOf(u'.');
    bool ok = false;
    // Without a dot, ok stays false and the version is refused like one that is not a number, so
    // this 0 is not returned.
    const int major = dot < 0 ? 0 : version.left(dot).trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("The server version \"%1\" cannot be read.").arg(version));
    return major;
}

std::optional<QString> serverDdl(const db::ConnectionPtr& conn, const QString& objType, const QString& name,
                                 const std::optional<QString>& schema)
{
    Module1::BindValues binds{{QStringLiteral("objtype"), objType}, {QStringLiteral("name"), name}};
    QString sql = QStringLiteral("select dbms_metadata.get_ddl(:objtype, :name) from dual");
    // The owner is bound only along with the three-argument call, since placeholders and binds
    // have to match. Without it, Oracle looks in the current schema.
    if (schema) {
        sql = QStringLiteral("select dbms_metadata.get_ddl(:objtype, :name, :owner) from dual");
        binds.append({QStringLiteral("owner"), *schema});
    }
    const auto rs = dictionary(conn, sql, binds);
    // Tested before text(), which would turn a null into an empty string and hide that there is no
    // DDL.
    if (rs->rowCount() == 0 || db::isNull(rs->value(0, 0)))
        return std::nullopt;
    return text(rs->value(0, 0));
}

QString sqlName(const QString& stored)
{
    return Module1::quoteIdentifier(stored);
}

// The second part of the result is the size without parentheses, empty if the type takes none.
// NUMBER with precision 10 and scale 2 gives "10, 2"; with scale 0 alone it gives "*, 0".
ColumnType columnType(const db::Recordset& cols, qsizetype row, const QString& tableOwner)
{
    const auto field = [&](const char* name) { return text(cols, row, QLatin1String(name)); };
    const QString type = field("data_type");
    const QString precision = field("data_precision");
    const QString scale = field("data_scale");
    if (type == u"NUMBER") {
        if (!precision.isEmpty())
            return {type, scale.isEmpty() ? precision : precision + QStringLiteral(", ") + scale};
        // A scale alone is NUMBER(*,s): INTEGER is NUMBER(*,0).
        return {type, scale.isEmpty() ? QString() : QStringLiteral("*, ") + scale};
    }
    if (type == u"FLOAT")
        return {type, precision};  // binary precision, as FLOAT takes it
    if (type == u"VARCHAR2" || type == u"CHAR") {
        // Naming the unit keeps the length independent of the session's default semantics: C with
        // a char_length of 20 gives "20 CHAR".
        const QString semantics = field("char_used");
        if (semantics == u"C")
            return {type, field("char_length") + QStringLiteral(" CHAR")};
        if (semantics == u"B")
            return {type, field("data_length") + QStringLiteral(" BYTE")};
        return {type, field("data_length")};
    }
    // National types are declared in characters, while data_length counts bytes.
    if (type == u"NVARCHAR2" || type == u"NCHAR")
        return {type, field("char_length")};
    if (type == u"RAW" || type == u"UROWID")
        return {type, field("data_length")};
    const QString typeOwner = field("data_type_owner");
    // Object types; the dictionary spells built-in and timestamp or interval types in full.
    if (!typeOwner.isEmpty() && type != u"XMLTYPE") {
        const QString name = sqlName(type);
        // The owner is left out when it is the table's own, so the type then resolves in the
        // schema where the DDL runs.
        return {typeOwner == tableOwner ? name : sqlName(typeOwner) + u'.' + name, {}};
    }
    return {type, {}};
}

namespace {

// Units of server DDL start on a line of their own with one of these words.
const QRegularExpression unitStart(QStringLiteral("^\\s*(CREATE|ALTER|BEGIN|DECLARE|GRANT|COMMENT)\\b"),
                                   QRegularExpression::CaseInsensitiveOption);
// Within a PL/SQL unit only a new CREATE or ALTER ends it (BEGIN and DECLARE are its own).
const QRegularExpression plsqlBreak(QStringLiteral("^\\s*(CREATE|ALTER)\\s"),
                                    QRegularExpression::CaseInsensitiveOption);
// Tested against a single line, so CREATE and the object word must stand together on it. PACKAGE
// BODY and TYPE BODY match through their first word.
const QRegularExpression plsqlUnit(
    QStringLiteral("^\\s*(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?"
                   "(TYPE|PACKAGE|PROCEDURE|FUNCTION|TRIGGER|LIBRARY|JAVA))\\b"),
    QRegularExpression::CaseInsensitiveOption);

void chopTrailingSpace(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

QString terminated(QString unit, bool plsql)
{
    chopTrailingSpace(unit);
    // A server that already ends its units (the SQLTERMINATOR transform) is not ended twice.
    if (unit.endsWith(QStringLiteral("\n/"))) {
        // Drops the slash and then the line break before it, so the code below sees the bare unit.
        unit.chop(1);
        chopTrailingSpace(unit);
    }
    // PL/SQL needs both its closing semicolon and a slash line: "END" gets the two, "END;" just
    // the slash. Other units end in a semicolon alone.
    if (plsql)
        return withSlash(unit.endsWith(u';') ? unit : unit + u';');
    if (unit.endsWith(u';'))
        unit.chop(1);
    return unit + u';';
}

} // namespace

QString terminatedServerDdl(const QString& ddl)
{
    QStringList units;
    QString unit;
    bool plsql = false;
    const QStringList lines = ddl.split(u'\n');
    for (const QString& line : lines) {
        // The kind of the current unit picks the pattern, so a BEGIN line inside a procedure does
        // not cut it in two.
        const bool starts = plsql ? plsqlBreak.match(line).hasMatch() : unitStart.match(line).hasMatch();
        if (starts && !unit.trimmed().isEmpty()) {
            units.append(terminated(unit, plsql));
            unit.clear();
        }
        // The kind is settled by the first line that is not blank: while the unit holds only blank
        // lines, each new line decides again. This must come after the cut above, which empties
        // the unit for its successor.
        if (unit.trimmed().isEmpty())
            plsql = plsqlUnit.match(line).hasMatch();
        unit += line + u'\n';
    }
    // No starting line follows the last unit, so it is closed here.
    if (!unit.trimmed().isEmpty())
        units.append(terminated(unit, plsql));
    // The first unit keeps the line break and indentation the server puts before it.
    return units.join(u'\n');
}

// SQL*Plus runs a unit at a slash on a line of its own, so a line break is added where the unit
// lacks one.
QString withSlash(const QString& unit)
{
    const bool endsLine = unit.endsWith(u'\n');
    return unit + (endsLine ? QString() : crlf) + u'/';
}

void showError(const std::exception& error)
{
    Module1::showError(nullptr, error);
}

// A null field adds no line, so an optional clause simply drops out. The prefix must bring its own
// blank: "MAXVALUE " with 100 gives "MAXVALUE 100" after the lead. The recordset needs at least
// one row.
void appendValueLine(QString& out, const db::Recordset& rs, const QString& prefix, const QString& field,
                     const QString& lead)
{
    if (isNull(rs, 0, field))
        return;
    out += lead + prefix + text(rs, 0, field) + crlf;
}

} // namespace ddl::detail
