// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"
#include "db/Connection.h"

#include <QString>

#include <functional>

class QLabel;
class QListWidget;

namespace widgets {
class FlexGrid;
class ListView;
} // namespace widgets

// The schema browser's own fill routines: one query turns into the contents of one object list
// or detail grid. Each runs its query once and counts the rows that arrived, so the count in
// the status bar always matches the list. They catch their errors and show them; what was
// written before a failure stays, and a failed list fill leaves the status panel as it was.
namespace browser {

// A list box of `object_name` (binds: the :markers of a filtered list query); "Total = n" into the status panel (when given).
void setupDBObjectView(QListWidget& list, const QString& sql, const db::ConnectionPtr& conn, QLabel* statusPanel,
                       const Module1::BindValues& binds = {});
// A list view of `object_name` with the status picture of `status` (ImageList4 numbers).
void setupDBObjectLstView(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                          QLabel* statusPanel, const Module1::BindValues& binds = {});
// The table and index lists: the partition or index-organisation picture from `partitioned`
// and `iot_type`.
void setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                               QLabel* statusPanel, const Module1::BindValues& binds = {});

// A list view of `object_name`, each item's picture given by `pictureOf` for the text of the
// column `pictureColumn`.
void fillObjectListView(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                        QLabel* statusPanel, const QString& pictureColumn,
                        const std::function<int(const QString&)>& pictureOf, const Module1::BindValues& binds = {});

// The first row as "Name" / "Value" rows, one per result column; NULL shows empty. The grid
// keeps its fixed rows and columns (name/value grids are laid out with two columns).
void loadMsFlexGridPortrait(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                            const Module1::BindValues& binds = {});
// A header row of captions and one grid row per result row; NULL shows as "NULL".
void loadMSFlexGrid(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                    const Module1::BindValues& binds = {});

} // namespace browser
