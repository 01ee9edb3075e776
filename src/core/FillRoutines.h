// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTextEdit;

namespace widgets {
class FlexGrid;
class ListView;
} // namespace widgets

namespace Module1 {

// A value for a ':name' marker of a query the program builds; user text travels this way.
struct BindValue {
    QString name;   // without the colon
    QVariant value; // an invalid QVariant binds NULL
};
using BindValues = QList<BindValue>;

// Runs one query and fetches all its rows. Without binds the text goes to the server as
// written; with binds it runs as a command with named parameters. Throws db::Error.
std::unique_ptr<db::Recordset> openQuery(const QString& sql, const db::ConnectionPtr& conn,
                                         const BindValues& binds = {});

// Gives a command the binds' parameters, typed from their values.
void addBindParameters(db::Command& command, const BindValues& binds);

// The text a cell shows for a value (displayText); NULL gives nullText.
QString valueText(const QVariant& value, const QString& nullText = {});
// "OBJECT_NAME" -> "Object Name": "_" as a blank, each word capitalised.
QString captionOf(const QString& fieldName);

// Grid fills: one header row; the grid is sized from the rows that arrived. They catch their
// own errors and show them; what was already written stays.
void popGridFromSql(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                    const BindValues& binds = {});
// From a recordset the caller keeps open; it is left positioned after its last record.
// An empty recordset only clears the grid.
void popGridFromRs(widgets::FlexGrid& grid, db::Recordset& rs);
// As popGridFromRs behind a blank fixed first column, with tall data rows.
void popGridFromRsNumbered(widgets::FlexGrid& grid, db::Recordset& rs);
// The first row of a query as "Name" / "Value" lines, one per result column.
void popNameValueGrid(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                      const BindValues& binds = {});
// One column header per field (its name as the server gives it), one item per row.
void popListViewFromSql(widgets::ListView& listView, const QString& sql, const db::ConnectionPtr& conn,
                        const BindValues& binds = {});

// The same three fills from a result the caller has already read (a monitor's query run off
// the window thread). Errors reach the caller; nothing is shown.
void popGridFromResult(widgets::FlexGrid& grid, const db::Recordset& rs);
void popNameValueGridFromResult(widgets::FlexGrid& grid, const db::Recordset& rs);
void popListViewFromResult(widgets::ListView& listView, const db::Recordset& rs);

// Fills from column 0 of a query (NULL as empty text). Errors reach the caller.
void popCombo(const QString& sql, QComboBox& combo, const db::ConnectionPtr& conn, const BindValues& binds = {});
void popList(const QString& sql, QListWidget& list, const db::ConnectionPtr& conn, const BindValues& binds = {});
// Sets the text from one column (counted from 0) of the first row; no row keeps the text.
// Errors reach the caller.
void setTextFromSql(QLineEdit& textBox, const QString& sql, const db::ConnectionPtr& conn, qint32 columnIndex,
                    const BindValues& binds = {});
void setTextFromSql(QTextEdit& textBox, const QString& sql, const db::ConnectionPtr& conn, qint32 columnIndex,
                    const BindValues& binds = {});

void clearListSelection(QListWidget& list);

} // namespace Module1
