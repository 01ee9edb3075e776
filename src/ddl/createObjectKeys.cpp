// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "createObject.h"

#include "core/StoppedAction.h"

#include <QMap>
#include <QSet>
#include <QStringList>

using namespace ddl::detail;

namespace {

// Builds the statements for indexes and for primary, unique and foreign keys from dictionary rows.
// In these methods tabName is the name of the index or constraint; the table's name comes from the
// rows found. When the dictionary has no matching row, str keeps what the caller put there.
// crIndexStr shows its own errors and passes on only a Stop, whereas the constraint methods let
// every error through.
const QString indexQuery =
    QStringLiteral("select * from SYS.ALL_INDEXES where index_name = :name and owner = :owner");
// Ordered by position so the text keeps the index's column order.
const QString indexColumnQuery = QStringLiteral(
    "select column_name, column_position, descend from SYS.ALL_IND_COLUMNS where index_name = :name "
    "and index_owner = :owner order by column_position");
// A function-based index (DESC columns included) keeps its expressions here; its column rows
// name hidden SYS_NC...$ columns.
const QString indexExpressionQuery = QStringLiteral(
    "select column_expression, column_position from SYS.ALL_IND_EXPRESSIONS where index_name = :name "
    "and index_owner = :owner");
// Gives one row per key column, in key order, which matters for a key of several columns. The
// constraint's type is not tested, so the caller has to know whether it asked for a primary or a
// unique key.
const QString keyQuery = QStringLiteral(
    "select c.table_name p_table, cc.column_name p_col from ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc "
    "where cc.owner = c.owner and cc.table_name = c.table_name and cc.constraint_name = c.constraint_name "
    "and c.owner = :owner and c.constraint_name = :name order by cc.position");
// f and fc are the child constraint and its columns, p and pc the parent key and its columns.
// Matching the positions pairs each child column with its parent; without it a key of two columns
// would return four rows. The %1 takes the alias to sort by, fc or pc.
const QString foreignKeyQuery = QStringLiteral(
    "select f.table_name f_table, fc.column_name f_col, p.owner p_owner, p.table_name p_table, "
    "pc.column_name p_col, f.delete_rule "
    "from ALL_CONSTRAINTS f, ALL_CONSTRAINTS p, ALL_CONS_COLUMNS fc, ALL_CONS_COLUMNS pc "
    "where p.constraint_name = f.r_constraint_name and p.owner = f.r_owner "
    "and fc.constraint_name = f.constraint_name and fc.owner = f.owner and fc.table_name = f.table_name "
    "and pc.constraint_name = p.constraint_name and pc.owner = p.owner and pc.table_name = p.table_name "
    "and pc.position = fc.position "
    "and f.owner = :owner and f.constraint_name = :name order by %1.position");

// Takes the owner first and the name second. Both are strings, so swapped arguments would compile
// and merely find no rows.
Module1::BindValues ownerAndName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}

// The field's names in row order, each once, joined by ",".
QString distinctList(const db::Recordset& rs, const QString& field)
{
    // The list keeps the row order and the set answers whether a name was already taken: rows A,
    // B, A give A,B. Names are compared as stored, before sqlName changes them.
    QStringList names;
    QSet<QString> seen;
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        const QString name = text(rs, row, field);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(sqlName(name));
        }
    }
    return names.join(u',');
}

// The index's key lines: a column by its name, an expression as stored, DESC kept.
QStringList indexKeys(const db::ConnectionPtr& conn, const db::Recordset& index, const db::Recordset& cols,
                      const Module1::BindValues& binds)
{
    // Maps a key position to its expression. It stays empty for an ordinary index, which saves the
    // extra query and makes each key below fall back to its column name.
    QMap<QString, QString> expressions;
    // The prefix covers both FUNCTION-BASED NORMAL and FUNCTION-BASED BITMAP.
    if (text(index, 0, QStringLiteral("INDEX_TYPE")).toUpper().startsWith(u"FUNCTION-BASED")) {
        const auto rows = dictionary(conn, indexExpressionQuery, binds);
        for (qsizetype row = 0; row < rows->rowCount(); ++row)
            expressions.insert(text(*rows, row, QStringLiteral("column_position")),
                               text(*rows, row, QStringLiteral("column_expression")));
    }
    QStringList keys;
    for (qsizetype row = 0; row < cols.rowCount(); ++row) {
        // The position links the two result sets. In an index on NAME and UPPER(CITY) only
        // position 2 has an expression, so the first key is written by name and the second as
        // UPPER with its argument, as stored.
        const QString position = text(cols, row, QStringLiteral("column_position"));
        QString key = expressions.contains(position) ? expressions.value(position)
                                                     : sqlName(text(cols, row, QStringLiteral("column_name")));
        // The stored expression does not carry the sort direction, so it is added from the column
        // row.
        if (text(cols, row, QStringLiteral("descend")) == u"DESC")
            key += QStringLiteral(" DESC");
        keys.append(QStringLiteral("   ") + key);
    }
    return keys;
}

// Adds the physical attributes, then the STORAGE group. The lines from INITIAL to BUFFER_POOL are
// storage parameters and must stay between the two parentheses, the others before them. There is
// no PCTUSED line, as Oracle does not accept it for an index, and the closing semicolon is left to
// crIndexStr.
void appendIndexStorage(QString& out, const db::Recordset& index)
{
    appendValueLine(out, index, QStringLiteral(" TABLESPACE    "), QStringLiteral("TABLESPACE_NAME"));
    appendValueLine(out, index, QStringLiteral(" PCTFREE   "), QStringLiteral("PCT_FREE"));
    appendValueLine(out, index, QStringLiteral(" INITRANS  "), QStringLiteral("INI_TRANS"));
    appendValueLine(out, index, QStringLiteral(" MAXTRANS  "), QStringLiteral("MAX_TRANS"));
    out += QStringLiteral(" STORAGE  ( ") + crlf;
    appendValueLine(out, index, QStringLiteral(" INITIAL   "), QStringLiteral("INITIAL_EXTENT"));
    appendValueLine(out, index, QStringLiteral(" NEXT  "), QStringLiteral("NEXT_EXTENT"));
    appendValueLine(out, index, QStringLiteral(" MINEXTENTS    "), QStringLiteral("MIN_EXTENTS"));
    appendValueLine(out, index, QStringLiteral(" MAXEXTENTS    "), QStringLiteral("MAX_EXTENTS"));
    appendValueLine(out, index, QStringLiteral(" PCTINCREASE   "), QStringLiteral("PCT_INCREASE"));
    appendValueLine(out, index, QStringLiteral(" FREELISTS     "), QStringLiteral("FREELISTS"));
    appendValueLine(out, index, QStringLiteral(" FREELIST GROUPS   "), QStringLiteral("FREELIST_GROUPS"));
    appendValueLine(out, index, QStringLiteral(" BUFFER_POOL   "), QStringLiteral("BUFFER_POOL"));
    out += QStringLiteral("            ) ") + crlf;
}

QString indexHead(const db::Recordset& index)
{
    // A function-based bitmap index is "FUNCTION-BASED BITMAP".
    if (text(index, 0, QStringLiteral("INDEX_TYPE")).toUpper().endsWith(u"BITMAP"))
        return QStringLiteral("CREATE BITMAP INDEX ");
    // Reached only when the index is not a bitmap, which could not be unique anyway.
    if (text(index, 0, QStringLiteral("UNIQUENESS")).toUpper() == u"UNIQUE")
        return QStringLiteral("CREATE UNIQUE INDEX ");
    return QStringLiteral("CREATE INDEX ");
}

// Shared by primary and unique keys. The keyword brings its own leading blank and the opening
// parenthesis, as in " UNIQUE (", and the ");" at the end closes it, so a new caller must pass it
// in that form.
void keyConstraint(const QString& tabschema, const QString& tabName, QString& str,
                   const db::ConnectionPtr& dbdatabase, const QString& keyword)
{
    const auto keys = dictionary(dbdatabase, keyQuery, ownerAndName(tabschema, tabName));
    if (keys->rowCount() == 0)
        return;
    QStringList columns;
    for (qsizetype row = 0; row < keys->rowCount(); ++row)
        columns.append(sqlName(text(*keys, row, QStringLiteral("p_col"))));
    // Constraint PK_EMP on columns A and B of EMP gives ALTER TABLE EMP ADD CONSTRAINT PK_EMP
    // PRIMARY KEY (A,B); with the table name taken from the first row, as it is the same in each.
    str = QStringLiteral("ALTER TABLE ") + sqlName(text(*keys, 0, QStringLiteral("p_table")))
          + QStringLiteral(" ADD CONSTRAINT ") + sqlName(tabName) + keyword + columns.join(u',') + QStringLiteral(");");
}

} // namespace

// Composes the index text from its dictionary row and column rows, or takes the server's text for
// a partitioned index. An ordinary failure is shown here and does not reach the caller, so a
// normal return does not prove that str was filled.
void createObject::crIndexStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& dbdatabase, const QString& storeflag) const
{
    try {
        const Module1::BindValues binds{{QStringLiteral("name"), tabName}, {QStringLiteral("owner"), tabschema}};
        const auto index = dictionary(dbdatabase, indexQuery, binds);
        const auto cols = dictionary(dbdatabase, indexColumnQuery, binds);
        // An index without column rows would give an empty key list, which does not parse, so it
        // counts as not found.
        if (index->rowCount() == 0 || cols->rowCount() == 0)
            return;
        // The rows read here do not describe the partitions, so the server's own text is used.
        // storeflag has no effect on this path, and when the server gives no text str is left
        // alone.
        if (text(*index, 0, QStringLiteral("PARTITIONED")) == u"YES") {
            if (const auto ddl = serverDdl(dbdatabase, QStringLiteral("INDEX"), tabName, tabschema))
                str = terminatedServerDdl(*ddl);
            return;
        }
        // Read before str is assigned, so a failing expression query leaves the caller's text
        // whole.
        const QStringList keys = indexKeys(dbdatabase, *index, *cols, binds);
        // A table of another schema is named with its owner.
        const QString tableOwner = text(*index, 0, QStringLiteral("TABLE_OWNER"));
        const QString table = sqlName(text(*index, 0, QStringLiteral("table_name")));
        str = indexHead(*index) + sqlName(tabName) + crlf + QStringLiteral(" ON ")
              + (tableOwner.isEmpty() || tableOwner == tabschema ? table : sqlName(tableOwner) + u'.' + table)
              + QStringLiteral(" (") + crlf;
        str += keys.join(u',' + crlf);
        str += crlf + QStringLiteral(")") + crlf;
        // Only emptiness counts: any text in storeflag, whatever it says, adds the storage
        // clauses.
        if (!storeflag.isEmpty())
            appendIndexStorage(str, *index);
        str += u';';
    } catch (const std::exception& error) {
        // A Stop ends the caller's whole action, which reports it.
        if (Module1::isStopped(error))
            throw;
        showError(error);
    }
}

void createObject::crFKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                                     const db::ConnectionPtr& dbdatabase) const
{
    const auto binds = ownerAndName(tabschema, tabName);
    // The same key is read twice, sorted once by the child's positions and once by the parent's,
    // and each result supplies one of the two column lists. The lists must agree in order, since
    // Oracle pairs them by position.
    const auto byForeign = dictionary(dbdatabase, foreignKeyQuery.arg(QStringLiteral("fc")), binds);
    const auto byReferenced = dictionary(dbdatabase, foreignKeyQuery.arg(QStringLiteral("pc")), binds);
    if (byForeign->rowCount() == 0)
        return;
    // A parent in another schema is named with its owner.
    const QString parentOwner = text(*byForeign, 0, QStringLiteral("p_owner"));
    const QString parent = sqlName(text(*byForeign, 0, QStringLiteral("p_table")));
    // Only these two rules have an ON DELETE clause in Oracle. NO ACTION is the default and has no
    // syntax of its own, so it adds nothing.
    const QString deleteRule = text(*byForeign, 0, QStringLiteral("delete_rule"));
    // Key FK_DEPT from EMP(DEPT_ID) to DEPT(ID) of schema HR with rule CASCADE ends in FOREIGN KEY
    // (DEPT_ID) REFERENCES HR.DEPT( ID) ON DELETE CASCADE;
    str = QStringLiteral("ALTER TABLE ") + sqlName(text(*byForeign, 0, QStringLiteral("f_table")))
          + QStringLiteral(" ADD CONSTRAINT ") + sqlName(tabName) + QStringLiteral(" FOREIGN KEY (")
          + distinctList(*byForeign, QStringLiteral("f_col")) + QStringLiteral(") REFERENCES ")
          + (parentOwner == tabschema ? parent : sqlName(parentOwner) + u'.' + parent) + QStringLiteral("( ")
          + distinctList(*byReferenced, QStringLiteral("p_col")) + u')'
          + (deleteRule == u"CASCADE" || deleteRule == u"SET NULL" ? QStringLiteral(" ON DELETE ") + deleteRule
                                                                   : QString())
          + u';';
}

void createObject::crPKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                                     const db::ConnectionPtr& dbdatabase) const
{
    keyConstraint(tabschema, tabName, str, dbdatabase, QStringLiteral(" PRIMARY KEY ("));
}

void createObject::crUKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                                     const db::ConnectionPtr& dbdatabase) const
{
    keyConstraint(tabschema, tabName, str, dbdatabase, QStringLiteral(" UNIQUE ("));
}
