// SPDX-License-Identifier: GPL-3.0-or-later
#include "CreateTableStatement.h"

#include <QCoreApplication>

namespace ddl {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ddl::CreateTableStatement", text);
}

const QString& value(const TableDefinition& d, Storage box)
{
    return d.storage[std::size_t(box)];
}

bool isSet(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String("Default");
}

// A unit is needed once an extent size is typed (the box opens with "Default").
bool lacksUnit(const QString& size, const QString& unit)
{
    return unit.isEmpty() && size != QLatin1String("Default") && !size.isEmpty();
}

struct Piece {
    Storage box;
    const char* word;
};

const Piece blockPieces[] = {
    {Storage::PctFree, "PCTFREE "},
    {Storage::PctUsed, "PCTUSED "},
    {Storage::IniTrans, "INITRANS "},
    {Storage::MaxTrans, "MAXTRANS "},
};

const Piece storagePieces[] = {
    {Storage::Initial, "INITIAL "},   {Storage::Next, "NEXT "},
    {Storage::MinExtents, "MINEXTENTS "}, {Storage::MaxExtents, "MAXEXTENTS "},
    {Storage::PctIncrease, "PCTINCREASE "}, {Storage::FreeLists, "FREELISTS "},
};

QString piece(const TableDefinition& d, const Piece& p)
{
    QString text = QLatin1String(p.word) + value(d, p.box);
    if (p.box == Storage::Initial)
        text += QStringLiteral("  ") + d.initialUnit;
    else if (p.box == Storage::Next)
        text += QStringLiteral("  ") + d.nextUnit;
    return text;
}

bool isOneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (word == QLatin1String(w))
            return true;
    }
    return false;
}

// The column's text, separator included; an unknown type word is written as typed and left
// to the server, so no typed column drops out of the table unnoticed.
QString columnText(const TableColumn& c)
{
    const QString head = c.name + QStringLiteral("  ") + c.dataType;
    const QString word = c.dataType.trimmed().toLower();
    if (isOneOf(word, {"char", "float", "raw", "urowid", "varchar2", "nchar", "nvarchar2"}))
        return head + QStringLiteral("( ") + c.size + QStringLiteral("),");
    if (word == QLatin1String("number")) {
        if (c.precision.trimmed().isEmpty())
            return head + QStringLiteral(", ");
        if (c.scale.trimmed().isEmpty())
            return head + QStringLiteral("( ") + c.precision + QStringLiteral(", 0 ") + QStringLiteral("), ");
        return head + QStringLiteral("( ") + c.precision + u',' + c.scale + QStringLiteral("), ");
    }
    return head + u',';
}

} // namespace

std::variant<QString, BuildRefusal> createTableStatement(const TableDefinition& d)
{
    if (lacksUnit(value(d, Storage::Initial), d.initialUnit))
        return BuildRefusal{tr("Select units for Initial extent size ")};
    if (lacksUnit(value(d, Storage::Next), d.nextUnit))
        return BuildRefusal{tr("Select units for Next extent size ")};

    QString columns;
    for (const TableColumn& c : d.columns) {
        if (c.dataType.trimmed().isEmpty()) {
            // A named column without a type would otherwise vanish from the table.
            if (!c.name.trimmed().isEmpty())
                return BuildRefusal{tr("The column %1 has no data type.").arg(c.name.trimmed())};
            continue;
        }
        columns += columnText(c);
    }
    if (columns.isEmpty())
        return BuildRefusal{tr("No columns have been defined")};
    columns.chop(columns.endsWith(QStringLiteral(", ")) ? 2 : 1);

    QString sql = QStringLiteral("CREATE TABLE ") + d.schema.trimmed() + u'.' + d.table + QStringLiteral("( ")
                  + columns;
    const QString keyList = u'(' + d.keyColumns.join(u',') + u')';
    const bool hasForeignKey = !d.foreignKeyClause.trimmed().isEmpty();
    if (!d.keyColumns.isEmpty()) {
        sql += d.keyName.isEmpty() ? QStringLiteral(", PRIMARY KEY ")
                                   : QStringLiteral(", CONSTRAINT ") + d.keyName + QStringLiteral(" PRIMARY KEY ");
        sql += keyList;
        if (hasForeignKey)
            sql += QStringLiteral(", ") + d.foreignKeyClause;
    } else if (hasForeignKey) {
        sql += u',' + d.foreignKeyClause;
    }
    sql += u')';

    if (!d.tablespace.isEmpty())
        sql += QStringLiteral(" TABLESPACE ") + d.tablespace;
    for (const Piece& p : blockPieces) {
        if (isSet(value(d, p.box)))
            sql += QStringLiteral("  ") + piece(d, p);
    }

    bool anyStorage = !d.bufferPool.isEmpty();
    for (const Piece& p : storagePieces)
        anyStorage = anyStorage || isSet(value(d, p.box));
    if (anyStorage) {
        sql += QStringLiteral(" STORAGE ( ");
        for (const Piece& p : storagePieces) {
            if (isSet(value(d, p.box)))
                sql += u' ' + piece(d, p) + u' ';
        }
        if (!d.bufferPool.trimmed().isEmpty())
            sql += QStringLiteral("  BUFFER_POOL ") + d.bufferPool + u' ';
        sql += u')';
    }
    return sql;
}

} // namespace ddl
