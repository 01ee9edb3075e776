// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
};

// The storage boxes in their order on the dialog.
enum class Storage { Initial, Next, MinExtents, MaxExtents, PctIncrease, FreeLists, PctFree, PctUsed, IniTrans, MaxTrans };
inline constexpr std::size_t storageCount = 10;

// What the create-table dialog holds when its statement is built.
struct TableDefinition {
    QString schema;
    QString table;
    QString tablespace;
    std::array<QString, storageCount> storage;
    QString initialUnit;
    QString nextUnit;
    QString bufferPool;
    QList<TableColumn> columns;
    QStringList keyColumns;  // in key order
    QString keyName;
    QString foreignKeyClause;
};

// The message that stopped the builder, for the user.
struct BuildRefusal {
    QString message;
};

// The CREATE TABLE statement of a definition, or why it cannot be built. Names and values
// go in as typed: the server judges them.
std::variant<QString, BuildRefusal> createTableStatement(const TableDefinition& definition);

} // namespace ddl
