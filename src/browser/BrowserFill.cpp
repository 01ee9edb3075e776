// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFill.h"

#include "ImageList4.h"

#include "core/FillRoutines.h"
#include "core/ErrorText.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>

namespace browser {

namespace {

// Runs a query and copies its result into a list box, a list view or a grid. The fills share one
// path: leave if the window is going, pause repainting, clear the widget, run the query, copy the
// rows as text. The three list-view fills go through fillListView and differ only in the function
// that picks a row's picture. Exceptions end in a message box instead of reaching the caller, and
// the list fills reset the pointer before it.
const QString nullCellText = QStringLiteral("NULL");
const QString itemNotFoundMessage = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");

// Widths are in twips, 1440 to the inch, so 1500 is a little over one inch.
constexpr int gridColumnTwips = 1500;
constexpr int nameValueColumnTwips = 2000;
constexpr int nameValueWideTwips = 4000;

// Turns a missing column into an exception, so no caller goes on to read a value with a negative
// index.
int requiredField(const db::Recordset& rs, const char* name)
{
    const int index = rs.fieldIndex(QLatin1String(name));
    if (index < 0)
        throw db::Error(itemNotFoundMessage);
    return index;
}

// A null panel is accepted: the fill then simply reports no total.
void reportTotal(QLabel* statusPanel, qsizetype count)
{
    if (statusPanel)
        statusPanel->setText(QStringLiteral("Total = %1").arg(count));
}

// The list fills give the pointer back before the message, whatever hourglass the caller set.
void showListError(QWidget* list, const std::exception& error)
{
    // Qt keeps override cursors on a stack and one restore removes one level, so the loop runs
    // until none is left. With two nested hourglasses it restores twice.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    Module1::showError(list, error);
}

// A loader's earlier step may have shown an error box under which the window went: a fill of
// that window reads nothing more.
bool windowGoing(const QWidget& filled)
{
    return platform::ui::windowGoing(&filled);
}

// Many rows: repaint once at the end.
class UpdatesPause {
public:
    // Stores the earlier state before switching updates off, so pauses can nest: an inner pause
    // saves false and puts false back, and only the outermost one lets the widget repaint.
    explicit UpdatesPause(QWidget& widget) : m_widget(widget), m_was(widget.updatesEnabled())
    {
        widget.setUpdatesEnabled(false);
    }
    ~UpdatesPause() { m_widget.setUpdatesEnabled(m_was); }
    UpdatesPause(const UpdatesPause&) = delete;
    UpdatesPause& operator=(const UpdatesPause&) = delete;

private:
    QWidget& m_widget;
    bool m_was;
};

// Both list-view fills: one item per row, its picture chosen from the row.
template <typename ImageOf>
void fillListView(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn, QLabel* statusPanel,
                  const Module1::BindValues& binds, ImageOf imageOf)
{
    if (windowGoing(list))
        return;
    try {
        // Declared inside the try block, so a throw destroys it before the catch handler runs and
        // the widget can repaint while the error box is up.
        UpdatesPause pause(list);
        // Clearing comes before the query, so a failed query leaves an empty list and not the rows
        // of the previous one.
        list.clearItems();
        const auto rs = Module1::openQuery(sql, conn, binds);
        const qsizetype count = rs->rowCount();
        // The column is looked up only when there are rows. For an empty result the -1 is never
        // used, because the loop below does not run.
        const int name = count > 0 ? requiredField(*rs, "object_name") : -1;
        QStringList names;
        QList<int> images;
        names.reserve(count);
        images.reserve(count);
        // Names and pictures are collected first and added in one call. If imageOf throws at row
        // 5, none of the earlier rows has reached the list yet. Both lists grow together, so entry
        // r of each describes the same row.
        for (qsizetype r = 0; r < count; ++r) {
            names.append(Module1::valueText(rs->value(r, name)));
            images.append(imageOf(*rs, r));
        }
        list.addItems(names, images);
        list.raise();
        reportTotal(statusPanel, list.itemCount());
    } catch (const std::exception& e) {
        showListError(&list, e);
    }
}

} // namespace

void setupDBObjectView(QListWidget& list, const QString& sql, const db::ConnectionPtr& conn, QLabel* statusPanel,
                       const Module1::BindValues& binds)
{
    if (windowGoing(list))
        return;
    try {
        UpdatesPause pause(list);
        list.clear();
        const auto rs = Module1::openQuery(sql, conn, binds);
        const qsizetype count = rs->rowCount();
        if (count > 0) {
            // Looked up once before the loop, and not at all for an empty result, which still
            // raises the list and reports a total of 0.
            const int name = requiredField(*rs, "object_name");
            QStringList names;
            names.reserve(count);
            for (qsizetype r = 0; r < count; ++r)
                names.append(Module1::valueText(rs->value(r, name)));
            list.addItems(names);
        }
        list.raise();
        reportTotal(statusPanel, count);
    } catch (const std::exception& e) {
        showListError(&list, e);
    }
}

void setupDBObjectLstView(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                          QLabel* statusPanel, const Module1::BindValues& binds)
{
    // The recordset exists only inside fillListView, so the column index is found at the first row
    // and kept here for the rest. Being a local, it starts again at -1 with each call and cannot
    // carry over to a query with another column order.
    int status = -1;
    fillListView(list, sql, conn, statusPanel, binds, [&status](const db::Recordset& rs, qsizetype row) {
        if (status < 0)
            status = requiredField(rs, "status");
        return statusImage(Module1::valueText(rs.value(row, status)));
    });
}

void setupDBObjectLstViewTable(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                               QLabel* statusPanel, const Module1::BindValues& binds)
{
    int partitioned = -1;
    int iotType = -1;
    fillListView(list, sql, conn, statusPanel, binds, [&](const db::Recordset& rs, qsizetype row) {
        // Testing one index is enough: both are set in the same step, and if the second lookup
        // throws, the fill ends there.
        if (partitioned < 0) {
            partitioned = requiredField(rs, "partitioned");
            iotType = requiredField(rs, "iot_type");
        }
        return tableImage(Module1::valueText(rs.value(row, partitioned)), Module1::valueText(rs.value(row, iotType)));
    });
}

void fillObjectListView(widgets::ListView& list, const QString& sql, const db::ConnectionPtr& conn,
                        QLabel* statusPanel, const QString& pictureColumn,
                        const std::function<int(const QString&)>& pictureOf, const Module1::BindValues& binds)
{
    int column = -1;
    fillListView(list, sql, conn, statusPanel, binds, [&](const db::Recordset& rs, qsizetype row) {
        if (column < 0) {
            // The column name is a QString from the caller, so this does the lookup and the throw
            // of requiredField itself, again only once and only when a row exists.
            column = rs.fieldIndex(pictureColumn);
            if (column < 0)
                throw db::Error(itemNotFoundMessage);
        }
        return pictureOf(Module1::valueText(rs.value(row, column)));
    });
}

void loadMsFlexGridPortrait(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                            const Module1::BindValues& binds)
{
    if (windowGoing(grid))
        return;
    try {
        widgets::RedrawPause pause(grid);
        grid.clear();
        const auto rs = Module1::openQuery(sql, conn, binds);
        const int fields = rs->fieldCount();
        // A grid never laid out for names and values still gets its two columns.
        if (grid.cols() < 2)
            grid.setCols(2);
        // One heading row plus one row per column: a query with 3 columns gives 4 rows, and column
        // k is written to row k + 1.
        grid.setRows(fields + 1);
        grid.setColWidth(0, nameValueColumnTwips);
        grid.setColWidth(1, nameValueColumnTwips);
        // The text, bold and alignment setters take no coordinates. They act on the current cell,
        // so row and column must be set before them.
        for (int col = 0; col < 2; ++col) {
            grid.setRow(0);
            grid.setCol(col);
            grid.setText(col == 0 ? QStringLiteral("Name") : QStringLiteral("Value"));
            grid.setCellFontBold(true);
            grid.setCellAlignment(Qt::AlignCenter);
        }
        // Without a row the column names are still listed, but the values stay blank and their
        // column keeps the narrow width.
        const bool hasRow = rs->rowCount() > 0;
        for (int k = 0; k < fields; ++k) {
            grid.setTextMatrix(k + 1, 0, Module1::captionOf(rs->field(k).name));
            if (hasRow)
                grid.setTextMatrix(k + 1, 1, Module1::valueText(rs->value(0, k)));
        }
        if (hasRow)
            grid.setColWidth(1, nameValueWideTwips);
    } catch (const std::exception& e) {
        Module1::showError(&grid, e);
    }
}

void loadMSFlexGrid(widgets::FlexGrid& grid, const QString& sql, const db::ConnectionPtr& conn,
                    const Module1::BindValues& binds)
{
    if (windowGoing(grid))
        return;
    try {
        widgets::RedrawPause pause(grid);
        grid.clear();
        const auto rs = Module1::openQuery(sql, conn, binds);
        const qsizetype rows = rs->rowCount();
        const int fields = rs->fieldCount();
        grid.setCols(fields);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        // Row 0 exists whatever the new row count is, so the current row stays inside the grid
        // when an earlier, longer result is replaced by a shorter one.
        grid.setRow(0);
        // No row: the captions over one empty row.
        grid.setRows(int(rows == 0 ? 2 : rows + 1));
        for (int j = 0; j < fields; ++j) {
            grid.setColWidth(j, gridColumnTwips);
            grid.setTextMatrix(0, j, Module1::captionOf(rs->field(j).name));
        }
        // Grid row 0 holds the captions, so result row r goes to grid row r + 1.
        for (qsizetype r = 0; r < rows; ++r) {
            for (int j = 0; j < fields; ++j)
                grid.setTextMatrix(int(r) + 1, j, Module1::valueText(rs->value(r, j), nullCellText));
        }
    } catch (const std::exception& e) {
        Module1::showError(&grid, e);
    }
}

} // namespace browser
