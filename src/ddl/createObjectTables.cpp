// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "createObject.h"

#include <QTextEdit>

using namespace ddl::detail;

namespace {

const QString columnQuery = QStringLiteral(
    "select column_name, data_type, data_length, data_precision, data_scale, data_default "
    "from SYS.ALL_TAB_COLUMNS where table_name = :name and owner = :owner order by column_id");
const QString tableQuery =
    QStringLiteral("select * from SYS.ALL_TABLES where table_name = :name and owner = :owner");
const QString externalCountQuery =
    QStringLiteral("select count(*) from ALL_EXTERNAL_TABLES where table_name = :name and owner = :owner");

Module1::BindValues nameAndOwner(const QString& name, const QString& owner)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}};
}

enum class TimestampRule { Bare, WithLength };

// The text written after a column's data type.
QString typeSuffix(const db::Recordset& cols, qsizetype row, TimestampRule timestamps)
{
    const QString type = text(cols, row, QStringLiteral("data_type"));
    const QString precision = text(cols, row, QStringLiteral("data_precision"));
    const bool scaleNull = isNull(cols, row, QStringLiteral("data_scale"));
    const QString scale = text(cols, row, QStringLiteral("data_scale"));
    if (type == u"DATE")
        return QStringLiteral(" ");
    if (timestamps == TimestampRule::Bare && type.left(9) == u"TIMESTAMP")
        return QStringLiteral("  ");
    if (type == u"NUMBER" && !precision.isEmpty())
        return QStringLiteral("  (") + precision + QStringLiteral(", ") + scale + QStringLiteral(") ");
    if (type == u"NUMBER" && scaleNull)
        return QStringLiteral(" ");
    // A scale without a precision (INTEGER is NUMBER(*,0)): the data length would narrow
    // the column to 22 digits, so the precision stays open.
    if (type == u"NUMBER")
        return QStringLiteral("  (*, ") + scale + QStringLiteral(") ");
    if (type == u"LONG" || type == u"CLOB" || type == u"BLOB")
        return QStringLiteral(" ");
    return QStringLiteral("  (") + text(cols, row, QStringLiteral("data_length")) + QStringLiteral(") ");
}

// "DEFAULT " and the stored default, untouched, unless it is only blanks or NULL.
QString defaultClause(const QVariant& value)
{
    const QString stored = text(value);
    if (trimBlanks(stored).isEmpty())
        return {};
    return QStringLiteral("DEFAULT ") + stored;
}

// "CREATE TABLE" head and the column list up to the closing parenthesis line.
void appendColumns(QString& out, const QString& tabName, const db::Recordset& cols, TimestampRule timestamps)
{
    out += QStringLiteral("CREATE TABLE ") + tabName + crlf + QStringLiteral("(") + crlf;
    const qsizetype count = cols.rowCount();
    for (qsizetype row = 0; row < count; ++row) {
        out += QStringLiteral("   ") + text(cols, row, QStringLiteral("column_name")) + u'\t'
               + text(cols, row, QStringLiteral("data_type")) + typeSuffix(cols, row, timestamps)
               + defaultClause(cols.value(row, QStringLiteral("data_default")));
        if (row + 1 < count)
            out += u',' + crlf;
    }
    out += crlf + QStringLiteral(")") + crlf;
}

// Segment attribute lines from TABLESPACE to BUFFER_POOL; the storage lines carry `storageLead`.
void appendSegmentLines(QString& out, const db::Recordset& table, bool withPctUsed, const QString& storageLead)
{
    appendValueLine(out, table, QStringLiteral(" TABLESPACE    "), QStringLiteral("TABLESPACE_NAME"));
    if (withPctUsed)
        appendValueLine(out, table, QStringLiteral(" PCTUSED   "), QStringLiteral("PCT_USED"));
    appendValueLine(out, table, QStringLiteral(" PCTFREE   "), QStringLiteral("PCT_FREE"));
    appendValueLine(out, table, QStringLiteral(" INITRANS  "), QStringLiteral("INI_TRANS"));
    appendValueLine(out, table, QStringLiteral(" MAXTRANS  "), QStringLiteral("MAX_TRANS"));
    out += QStringLiteral(" STORAGE  ( ") + crlf;
    appendValueLine(out, table, QStringLiteral(" INITIAL   "), QStringLiteral("INITIAL_EXTENT"), storageLead);
    appendValueLine(out, table, QStringLiteral(" NEXT  "), QStringLiteral("NEXT_EXTENT"), storageLead);
    appendValueLine(out, table, QStringLiteral(" MINEXTENTS    "), QStringLiteral("MIN_EXTENTS"), storageLead);
    appendValueLine(out, table, QStringLiteral(" MAXEXTENTS    "), QStringLiteral("MAX_EXTENTS"), storageLead);
    appendValueLine(out, table, QStringLiteral(" PCTINCREASE   "), QStringLiteral("PCT_INCREASE"), storageLead);
    appendValueLine(out, table, QStringLiteral(" FREELISTS     "), QStringLiteral("FREELISTS"), storageLead);
    appendValueLine(out, table, QStringLiteral(" FREELIST GROUPS   "), QStringLiteral("FREELIST_GROUPS"),
                    storageLead);
    appendValueLine(out, table, QStringLiteral(" BUFFER_POOL   "), QStringLiteral("BUFFER_POOL"), storageLead);
}

void appendPhysicalClauses(QString& out, const db::Recordset& table)
{
    out += QStringLiteral(" ORGANIZATION HEAP") + crlf;
    out += (text(table, 0, QStringLiteral("MONITORING")) == u"NO" ? QStringLiteral("NOMONITORING")
                                                                    : QStringLiteral("MONITORING"))
           + crlf;
    out += (trimBlanks(text(table, 0, QStringLiteral("CACHE"))) == u"N" ? QStringLiteral("NOCACHE")
                                                                          : QStringLiteral("CACHE"))
           + crlf;
    appendSegmentLines(out, table, true, {});
    out += QStringLiteral("            )") + crlf;
    out += (text(table, 0, QStringLiteral("LOGGING")) == u"YES" ? QStringLiteral("LOGGING")
                                                                  : QStringLiteral("NOLOGGING"))
           + crlf;
}

// Kinds of table whose text only the server can give: external, partitioned, temporary, IOT.
bool needsServerText(const db::ConnectionPtr& conn, const QString& tabName, const QString& owner,
                     int majorVersion, const db::Recordset& table)
{
    if (majorVersion > 8) {
        const auto count = dictionary(conn, externalCountQuery, nameAndOwner(tabName, owner));
        if (count->rowCount() > 0 && text(count->value(0, 0)).toLongLong() > 0)
            return true;
    }
    if (table.rowCount() == 0)
        throw db::Error(QStringLiteral("Table %1 was not found in schema %2.").arg(tabName, owner));
    if (text(table, 0, QStringLiteral("PARTITIONED")) == u"YES")
        return true;
    if (text(table, 0, QStringLiteral("TEMPORARY")) == u"Y")
        return true;
    return trimBlanks(text(table, 0, QStringLiteral("IOT_TYPE"))).left(3) == u"IOT";
}

} // namespace

void createObject::crtable(const QString& tabschema, const QString& tabName, QTextEdit& txt,
                           const db::ConnectionPtr& dbdatabase) const
{
    const auto cols = dictionary(dbdatabase, columnQuery, nameAndOwner(tabName, tabschema));
    const auto table = dictionary(dbdatabase, tableQuery, nameAndOwner(tabName, tabschema));
    if (table->rowCount() == 0)
        throw db::Error(QStringLiteral("Table %1 was not found in schema %2.").arg(tabName, tabschema));
    QString out;
    appendColumns(out, tabName, *cols, TimestampRule::WithLength);
    appendSegmentLines(out, *table, true, QStringLiteral("\t"));
    out += QStringLiteral("            ); ") + crlf;
    txt.setPlainText(out);
}

void createObject::crTableStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& dbdatabase, const QString& storeflag) const
{
    try {
        if (!dbdatabase)
            throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
        const int majorVersion = serverMajorVersion(*dbdatabase);
        const QString owner = tabschema.toUpper();
        const auto cols = dictionary(dbdatabase, columnQuery, nameAndOwner(tabName, owner));
        const auto table = dictionary(dbdatabase, tableQuery, nameAndOwner(tabName, owner));
        if (needsServerText(dbdatabase, tabName, owner, majorVersion, *table)) {
            if (const auto ddl = serverDdl(dbdatabase, QStringLiteral("TABLE"), tabName, tabschema))
                str = *ddl + u';';
            return;
        }
        str.clear();
        appendColumns(str, tabName, *cols, TimestampRule::Bare);
        if (!storeflag.isEmpty())
            appendPhysicalClauses(str, *table);
        str += u';';
    } catch (const std::exception& error) {
        showError(error);
    }
}
