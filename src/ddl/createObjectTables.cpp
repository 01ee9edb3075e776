// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "createObject.h"

#include "core/StoppedAction.h"

#include <QSet>
#include <QStringList>
#include <QTextEdit>

using namespace ddl::detail;

namespace {

// Writes CREATE TABLE text from the dictionary's column, check and table rows, in two layouts that
// share the same helpers. crTableStr leaves the kinds of table it cannot compose to the server,
// adds physical clauses on request, fills a string and shows its own errors. crtable composes
// every table itself, always with storage lines, puts the text in an editor widget and lets errors
// reach its caller. Both treat a table without an ALL_TABLES row as an error.
const QString columnQuery = QStringLiteral(
    "select column_name, data_type, data_length, data_precision, data_scale, data_default, nullable, char_used, "
    "char_length, data_type_owner from SYS.ALL_TAB_COLUMNS where table_name = :name and owner = :owner "
    "order by column_id");
// Type 'C' also covers the checks Oracle creates for NOT NULL columns, which checkConstraints
// sorts out later. Ordering by name keeps the text the same from one run to the next.
const QString checkQuery = QStringLiteral(
    "select constraint_name, search_condition from SYS.ALL_CONSTRAINTS where table_name = :name and owner = :owner "
    "and constraint_type = 'C' order by constraint_name");
const QString tableQuery =
    QStringLiteral("select * from SYS.ALL_TABLES where table_name = :name and owner = :owner");
// A count gives a row even when the table is not external, so the number has to be tested and not
// just the presence of a row.
const QString externalCountQuery =
    QStringLiteral("select count(*) from ALL_EXTERNAL_TABLES where table_name = :name and owner = :owner");

// The name comes first here. Swapping the two strings would compile and find nothing.
Module1::BindValues nameAndOwner(const QString& name, const QString& owner)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}};
}

// Blanks after a TIMESTAMP type: two in the composed text, one in the older form.
enum class TimestampRule { TwoBlanks, OneBlank };

// The text written for a column's type, with the blanks the layout puts around it.
QString typeText(const db::Recordset& cols, qsizetype row, const QString& owner, TimestampRule timestamps)
{
    const ColumnType type = columnType(cols, row, owner);
    // Tested before the arguments, because Oracle's type name already holds the precision, as in
    // TIMESTAMP(6), and no further parentheses belong after it.
    if (type.word.startsWith(u"TIMESTAMP"))
        return type.word + (timestamps == TimestampRule::TwoBlanks ? QStringLiteral("  ") : QStringLiteral(" "));
    if (type.arguments.isEmpty())
        return type.word + u' ';
    // The word VARCHAR2 with the arguments 20 gives "VARCHAR2  (20) ". The final blank, present in
    // each branch, keeps a following DEFAULT or NOT NULL apart from the type.
    return type.word + QStringLiteral("  (") + type.arguments + QStringLiteral(") ");
}

// "DEFAULT " and the stored default, unless it is only blanks or NULL. Trailing line breaks
// go: a blank line would end the statement in SQL*Plus.
QString defaultClause(const QVariant& value)
{
    QString stored = text(value);
    if (trimBlanks(stored).isEmpty())
        return {};
    // isSpace matches blanks and tabs as well as line breaks, so a stored 0 followed by a blank
    // and a line feed becomes DEFAULT 0. Leading blanks stay.
    while (!stored.isEmpty() && stored.back().isSpace())
        stored.chop(1);
    return QStringLiteral("DEFAULT ") + stored;
}

// One CHECK constraint. The condition is kept exactly as stored, since trimming is done only for
// the comparison.
struct Check {
    QString name;
    QString condition;
};

// The table's CHECK constraints, less the NOT NULL checks that the columns already carry.
QList<Check> checkConstraints(const db::ConnectionPtr& conn, const QString& tabName, const QString& owner,
                              const db::Recordset& cols)
{
    // Holds the condition Oracle stores for each mandatory column, for example "ID" IS NOT NULL
    // with the name in double quotes. Without this filter such a column would get its rule twice,
    // once in its own line and once as a constraint.
    QSet<QString> notNull;
    for (qsizetype row = 0; row < cols.rowCount(); ++row) {
        if (text(cols, row, QStringLiteral("nullable")) == u"N")
            notNull.insert(QStringLiteral("\"%1\" IS NOT NULL").arg(text(cols, row, QStringLiteral("column_name"))));
    }
    const auto checks = dictionary(conn, checkQuery, nameAndOwner(tabName, owner));
    QList<Check> found;
    for (qsizetype row = 0; row < checks->rowCount(); ++row) {
        const QString condition = text(*checks, row, QStringLiteral("search_condition"));
        // Only an exact match is dropped, so "ID" > 0 stays. A check written by hand with the same
        // text on a mandatory column is dropped too, which loses no rule, as the column line says
        // NOT NULL.
        if (!notNull.contains(condition.trimmed()))
            found.append({text(*checks, row, QStringLiteral("constraint_name")), condition});
    }
    return found;
}

// "CREATE TABLE" head and the column list up to the closing parenthesis line.
void appendColumns(QString& out, const QString& tabName, const QString& owner, const db::Recordset& cols,
                   const QList<Check>& checks, TimestampRule timestamps)
{
    out += QStringLiteral("CREATE TABLE ") + sqlName(tabName) + crlf + QStringLiteral("(") + crlf;
    // Columns and constraints share one list so that the commas come out right with or without
    // checks: two columns and one check give three lines and two commas.
    QStringList lines;
    for (qsizetype row = 0; row < cols.rowCount(); ++row) {
        const QString defaults = defaultClause(cols.value(row, QStringLiteral("data_default")));
        QString line = QStringLiteral("   ") + sqlName(text(cols, row, QStringLiteral("column_name"))) + u'\t'
                       + typeText(cols, row, owner, timestamps) + defaults;
        // The type text ends in a blank but a default does not, so the separator depends on which
        // came last: NUMBER NOT NULL against NUMBER DEFAULT 0 NOT NULL.
        if (text(cols, row, QStringLiteral("nullable")) == u"N")
            line += defaults.isEmpty() ? QStringLiteral("NOT NULL") : QStringLiteral(" NOT NULL");
        lines.append(line);
    }
    for (const Check& check : checks)
        lines.append(QStringLiteral("   CONSTRAINT ") + sqlName(check.name) + QStringLiteral(" CHECK (") + check.condition
                     + u')');
    out += lines.join(u',' + crlf);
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
    // This parenthesis is left open on purpose for the caller: crtable closes it together with the
    // statement, while appendPhysicalClauses closes it and goes on with the logging clause.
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

// Adds everything that follows the column list, without the final semicolon. Each of the three
// flags is compared with one value, and anything else takes the other word, so an empty field
// gives MONITORING and CACHE but NOLOGGING.
void appendPhysicalClauses(QString& out, const db::Recordset& table)
{
    out += QStringLiteral(" ORGANIZATION HEAP") + crlf;
    out += (text(table, 0, QStringLiteral("MONITORING")) == u"NO" ? QStringLiteral("NOMONITORING")
                                                                    : QStringLiteral("MONITORING"))
           + crlf;
    // Oracle pads this field with blanks on the left, so an untrimmed comparison with N would
    // fail.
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
    // The external tables view came with Oracle 9, so on an older server the query itself would
    // fail.
    if (majorVersion > 8) {
        const auto count = dictionary(conn, externalCountQuery, nameAndOwner(tabName, owner));
        if (count->rowCount() > 0 && text(count->value(0, 0)).toLongLong() > 0)
            return true;
    }
    // The tests below read row 0, so a missing table has to stop here. crTableStr catches this
    // error and shows it.
    if (table.rowCount() == 0)
        throw db::Error(QStringLiteral("Table %1 was not found in schema %2.").arg(tabName, owner));
    if (text(table, 0, QStringLiteral("PARTITIONED")) == u"YES")
        return true;
    if (text(table, 0, QStringLiteral("TEMPORARY")) == u"Y")
        return true;
    // Oracle fills this field for an index-organized table and for its helper segments, as IOT,
    // IOT_OVERFLOW or IOT_MAPPING. The first three letters catch them all, and an ordinary table
    // has no value.
    return trimBlanks(text(table, 0, QStringLiteral("IOT_TYPE"))).left(3) == u"IOT";
}

} // namespace

void createObject::crtable(const QString& tabschema, const QString& tabName, QTextEdit& txt,
                           const db::ConnectionPtr& dbdatabase) const
{
    const auto cols = dictionary(dbdatabase, columnQuery, nameAndOwner(tabName, tabschema));
    const auto table = dictionary(dbdatabase, tableQuery, nameAndOwner(tabName, tabschema));
    // Checked before the widget is touched, so its old content survives when the table is missing.
    if (table->rowCount() == 0)
        throw db::Error(QStringLiteral("Table %1 was not found in schema %2.").arg(tabName, tabschema));
    QString out;
    appendColumns(out, tabName, tabschema, *cols, checkConstraints(dbdatabase, tabName, tabschema, *cols),
                  TimestampRule::OneBlank);
    // The tab is put on the storage lines only; crTableStr's layout passes no lead.
    appendSegmentLines(out, *table, true, QStringLiteral("\t"));
    out += QStringLiteral("            ); ") + crlf;
    txt.setPlainText(out);
}

// Takes the server's text or composes it, depending on the kind of table. As ordinary errors are
// shown and not passed on, a caller cannot tell from the return alone whether str was written.
void createObject::crTableStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& dbdatabase, const QString& storeflag) const
{
    try {
        // The version call dereferences the connection, so a null one has to be stopped first. The
        // error thrown here is handled by the catch below like a database failure.
        if (!dbdatabase)
            throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
        const int majorVersion = serverMajorVersion(*dbdatabase);
        const QString& owner = tabschema;
        const auto cols = dictionary(dbdatabase, columnQuery, nameAndOwner(tabName, owner));
        const auto table = dictionary(dbdatabase, tableQuery, nameAndOwner(tabName, owner));
        // On this path storeflag is not looked at, and str keeps its old value when the server
        // returns no text.
        if (needsServerText(dbdatabase, tabName, owner, majorVersion, *table)) {
            if (const auto ddl = serverDdl(dbdatabase, QStringLiteral("TABLE"), tabName, tabschema))
                str = terminatedServerDdl(*ddl);
            return;
        }
        // This is the last query, and it runs before str is cleared, so a database failure leaves
        // the caller's text whole.
        const QList<Check> checks = checkConstraints(dbdatabase, tabName, owner, *cols);
        str.clear();
        appendColumns(str, tabName, owner, *cols, checks, TimestampRule::TwoBlanks);
        // Any text in storeflag turns the physical clauses on. The semicolon comes after them, so
        // it ends the statement in both cases.
        if (!storeflag.isEmpty())
            appendPhysicalClauses(str, *table);
        str += u';';
    } catch (const std::exception& error) {
        // A Stop ends the caller's whole action, which reports it.
        if (Module1::isStopped(error))
            throw;
        showError(error);
    }
}
