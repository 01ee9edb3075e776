// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The statements of the data grids, built from the dictionary's column rows and the grid's
// condition and order. Names go in through Module1::quoteIdentifier; condition and order are
// the user's SQL and go in as written.
namespace datatools {

struct ColumnRow {
    QString name;
    QString dataType;
};

// Which grid a column list is for: each shows its own set of types.
enum class GridKind { Table, View, MaterializedView };

// The dictionary query of a grid's columns (binds :table_name, :owner), ALL_ or DBA_ view.
QString columnQuery(int dba);

// One SELECT-list item per displayable column, in column order. A TIMESTAMP column is a
// to_char expression (with fractional seconds in the table grid) aliased <name>_TS.
QStringList columnItems(const QList<ColumnRow>& columns, GridKind kind);
// The items joined as the grids write them; empty when no column is displayable.
QString columnList(const QList<ColumnRow>& columns, GridKind kind);

// The items of a comma list, split only at commas outside parentheses and quotes, each
// without the blanks round it. An empty text is one empty item.
QStringList splitColumnItems(const QString& list);

// A column a grid shows as text through to_char (a TIMESTAMP), read from its item.
struct TextShownColumn {
    QString column; // as the item names it
    QString format; // the format literal, quotes included; empty when the item gives none
};
// Nothing for an item that is not to_char of a column with at most a quoted format.
std::optional<TextShownColumn> textShownColumn(const QString& item);

// What a grid SELECT is made of besides its columns.
struct GridQuery {
    QString schema;      // the schema combo's text
    QString object;      // the object's name as listed (unquoted)
    QString condition;   // SQL after WHERE; blank: none
    QString order;       // " ORDER BY ..."; blank: none
};

// Whether a table SELECT ends its list with ROWID: the row's identity for writing, shown by
// no grid column (the last field, so grid column n stays field n).
enum class RowId { Without, With };

// Whether a filtered grid's SELECT leads with the row number ("rownum row#").
enum class LeadColumn { RowNumber, None };

// The SELECTs the grids open.
QString tableSelect(const QString& columnList, const GridQuery& query, RowId rowId = RowId::Without);
QString viewSelect(const QString& columnList, const GridQuery& query);
QString materializedViewSelect(const QString& columnList, const GridQuery& query);
QString chosenColumnsSelect(const QString& columns, const GridQuery& query, RowId rowId = RowId::Without);
// The table filter's and view filter's reloads (table and view toolbar, button 1).
QString tableFilterSelect(const QString& columnList, const GridQuery& query, RowId rowId = RowId::Without,
                          LeadColumn lead = LeadColumn::RowNumber);
QString viewFilterSelect(const QString& columnList, const GridQuery& query, LeadColumn lead = LeadColumn::RowNumber);
// "SELECT count(*) cnt  FROM schema.name" and the condition; the order plays no part.
QString recordCountSql(const GridQuery& query);

// schema.name with the name as an identifier.
QString qualified(const GridQuery& query);

} // namespace datatools
