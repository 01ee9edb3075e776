// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogSql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

namespace ddl {

// One row of the create-table grid, texts as typed.
struct TableColumn {
    QString name;
    QString dataType;
    QString size;
    QString precision;
    QString scale;
    QString defaultValue;  // an SQL expression, as the user writes it
    QString comment;
};

// The storage boxes in their order on the dialog.
enum class Storage { Initial, Next, MinExtents, MaxExtents, PctIncrease, FreeLists, PctFree, PctUsed, IniTrans, MaxTrans };
inline constexpr std::size_t storageCount = 10;

// What the create-table dialog holds when its statement is built.
struct TableDefinition {
    QString schema;
    NameCase schemaCase = NameCase::Typed;  // Stored when picked from the dictionary's list
    QString table;
    QString tablespace;
    NameCase tablespaceCase = NameCase::Typed;
    QString comment;  // the table's
    std::array<QString, storageCount> storage;
    QString initialUnit;
    QString nextUnit;
    QString bufferPool;
    QList<TableColumn> columns;
    QStringList keyColumns;  // in key order
    QString keyName;
    QString foreignKeyClause;  // as the foreign-key dialog built it
};

// The message that stopped the builder, for the user.
struct BuildRefusal {
    QString message;
};

// "schema.table" as the statements name it. Throws Refusal for a name that cannot be one.
QString qualifiedTable(const TableDefinition& definition);

// The CREATE TABLE statement of a definition, or why it cannot be built. Names go through
// sqlName, numbers must be whole numbers; defaults are SQL as the user writes it.
std::variant<QString, BuildRefusal> createTableStatement(const TableDefinition& definition);

// The COMMENT statements of the table and its columns, in grid order; none for blank comments.
// Throws Refusal for a name that cannot be one.
QStringList commentStatements(const TableDefinition& definition);

} // namespace ddl
