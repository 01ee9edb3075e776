// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "createObject.h"

#include <QSet>
#include <QStringList>

using namespace ddl::detail;

namespace {

const QString indexQuery =
    QStringLiteral("select * from SYS.ALL_INDEXES where index_name = :name and owner = :owner");
// Ordered by position so the text keeps the index's column order.
const QString indexColumnQuery = QStringLiteral(
    "select column_name from SYS.ALL_IND_COLUMNS where index_name = :name and index_owner = :owner "
    "order by column_position");
const QString keyQuery = QStringLiteral(
    "select c.table_name p_table, cc.column_name p_col from ALL_CONSTRAINTS c, ALL_CONS_COLUMNS cc "
    "where cc.owner = c.owner and cc.table_name = c.table_name and cc.constraint_name = c.constraint_name "
    "and c.owner = :owner and c.constraint_name = :name order by cc.position");
const QString foreignKeyQuery = QStringLiteral(
    "select f.table_name f_table, fc.column_name f_col, p.table_name p_table, pc.column_name p_col "
    "from ALL_CONSTRAINTS f, ALL_CONSTRAINTS p, ALL_CONS_COLUMNS fc, ALL_CONS_COLUMNS pc "
    "where p.constraint_name = f.r_constraint_name and p.owner = f.r_owner "
    "and fc.constraint_name = f.constraint_name and fc.owner = f.owner and fc.table_name = f.table_name "
    "and pc.constraint_name = p.constraint_name and pc.owner = p.owner and pc.table_name = p.table_name "
    "and f.owner = :owner and f.constraint_name = :name order by %1.position");

Module1::BindValues ownerAndName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}

// The field's values in row order, each name once, joined by ",".
QString distinctList(const db::Recordset& rs, const QString& field)
{
    QStringList names;
    QSet<QString> seen;
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        const QString name = text(rs, row, field);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names.join(u',');
}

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
    if (text(index, 0, QStringLiteral("INDEX_TYPE")).toUpper() == u"BITMAP")
        return QStringLiteral("CREATE BITMAP INDEX ");
    if (text(index, 0, QStringLiteral("UNIQUENESS")).toUpper() == u"UNIQUE")
        return QStringLiteral("CREATE UNIQUE INDEX ");
    return QStringLiteral("CREATE INDEX ");
}

void keyConstraint(const QString& tabschema, const QString& tabName, QString& str,
                   const db::ConnectionPtr& dbdatabase, const QString& keyword)
{
    const auto keys = dictionary(dbdatabase, keyQuery, ownerAndName(tabschema.toUpper(), tabName));
    if (keys->rowCount() == 0)
        return;
    QStringList columns;
    for (qsizetype row = 0; row < keys->rowCount(); ++row)
        columns.append(text(*keys, row, QStringLiteral("p_col")));
    str = QStringLiteral("ALTER TABLE ") + text(*keys, 0, QStringLiteral("p_table")) + QStringLiteral(" ADD CONSTRAINT ")
          + tabName + keyword + columns.join(u',') + QStringLiteral(");");
}

} // namespace

void createObject::crIndexStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& dbdatabase, const QString& storeflag) const
{
    try {
        const Module1::BindValues binds{{QStringLiteral("name"), tabName.toUpper()},
                                        {QStringLiteral("owner"), tabschema.toUpper()}};
        const auto index = dictionary(dbdatabase, indexQuery, binds);
        const auto cols = dictionary(dbdatabase, indexColumnQuery, binds);
        if (index->rowCount() == 0 || cols->rowCount() == 0)
            return;
        if (text(*index, 0, QStringLiteral("PARTITIONED")) == u"YES") {
            if (const auto ddl = serverDdl(dbdatabase, QStringLiteral("INDEX"), tabName, tabschema))
                str = *ddl + u';';
            return;
        }
        str = indexHead(*index) + tabName + crlf + QStringLiteral(" ON ") + text(*index, 0, QStringLiteral("table_name"))
              + QStringLiteral(" (") + crlf;
        const qsizetype count = cols->rowCount();
        for (qsizetype row = 0; row < count; ++row) {
            str += QStringLiteral("   ") + text(*cols, row, QStringLiteral("column_name"));
            if (row + 1 < count)
                str += u',' + crlf;
        }
        str += crlf + QStringLiteral(")") + crlf;
        if (!storeflag.isEmpty())
            appendIndexStorage(str, *index);
        str += u';';
    } catch (const std::exception& error) {
        showError(error);
    }
}

void createObject::crFKConstraintStr(const QString& tabschema, const QString& tabName, QString& str,
                                     const db::ConnectionPtr& dbdatabase) const
{
    const auto binds = ownerAndName(tabschema.toUpper(), tabName);
    const auto byForeign = dictionary(dbdatabase, foreignKeyQuery.arg(QStringLiteral("fc")), binds);
    const auto byReferenced = dictionary(dbdatabase, foreignKeyQuery.arg(QStringLiteral("pc")), binds);
    if (byForeign->rowCount() == 0)
        return;
    str = QStringLiteral("ALTER TABLE ") + text(*byForeign, 0, QStringLiteral("f_table"))
          + QStringLiteral(" ADD CONSTRAINT ") + tabName + QStringLiteral(" FOREIGN KEY (")
          + distinctList(*byForeign, QStringLiteral("f_col")) + QStringLiteral(") REFERENCES ")
          + text(*byForeign, 0, QStringLiteral("p_table")) + QStringLiteral("( ")
          + distinctList(*byReferenced, QStringLiteral("p_col")) + QStringLiteral(");");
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
