// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/DataViews.h"
#include "describe/frmObjDetail.h"

#include "datatools/DataGrid.h"
#include "datatools/DataToolbar.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"

#include <QTableView>

namespace describe {

// Keeps a column only when its type name equals an entry of the list exactly, so TIMESTAMP(6) or
// RAW is left out, and CLOB passes only with withClob. For ID NUMBER, PHOTO BLOB and NOTE CLOB the
// result names ID and NOTE with withClob, and ID alone without it. No match gives an empty string,
// which the pane loaders take as nothing to show.
QString dataColumnList(const QList<DataColumn>& columns, bool withClob)
{
    static const QStringList shown = {QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("NUMBER"),
                                      QStringLiteral("DATE"),     QStringLiteral("REAL"), QStringLiteral("DOUBLE"),
                                      QStringLiteral("INTEGER")};
    QStringList names;
    for (const DataColumn& column : columns) {
        if (shown.contains(column.dataType) || (withClob && column.dataType == QLatin1String("CLOB")))
            names.append(Module1::quoteIdentifier(column.name));
    }
    return names.join(u',');
}

// Only the owner and the object name are quoted here; columnList goes in as it stands and must
// already be valid SQL.
QString dataSelectSql(const QString& owner, const QString& objectName, const QString& columnList)
{
    return QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + Module1::quoteIdentifier(owner) + u'.'
           + Module1::quoteIdentifier(objectName);
}

// An empty name returns an empty list without a query, so a pane with no selection stops early.
// Both names are bound as parameters, and column_id keeps the table's own column order. A failed
// query throws to the caller.
QString frmObjDetail::dataColumns(DataPane pane, const QString& objectName) const
{
    if (objectName.isEmpty())
        return {};
    const auto rs = Module1::openQuery(
        QStringLiteral("SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = :name AND owner = "
                       ":owner ORDER BY column_id"),
        m_connection, {{QStringLiteral("name"), objectName}, {QStringLiteral("owner"), owner()}});
    QList<DataColumn> columns;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        columns.append({Module1::valueText(rs->value(row, 0)), Module1::valueText(rs->value(row, 1))});
    // The materialized view pane is the one that leaves CLOB columns out.
    return dataColumnList(columns, pane != DataPane::MaterializedView);
}

// A grid already sitting directly under the view is reused, so its signals are connected once,
// when it is created. gridName has to be a key of m_dataGrids.
datatools::DataGrid& frmObjDetail::dataGrid(const char* gridName)
{
    QTableView* view = m_dataGrids.value(QLatin1String(gridName));
    if (auto* grid = view->findChild<datatools::DataGrid*>(QString(), Qt::FindDirectChildrenOnly))
        return *grid;
    auto* grid = new datatools::DataGrid(*view);
    // A statement the server rejects says so.
    connect(grid, &datatools::DataGrid::loadFailed, this,
            [this](const QString& description) { platform::ui::msgBox(this, description); });
    datatools::showEarlyEnd(
        *grid, *this, [this](const QString& text) { setStatusPanelText(2, text); },
        [this] { return statusPanelText(2); });
    // The other panes load without an update table, so the commit on leaving is tied to the table
    // grid alone.
    if (QLatin1String(gridName) == QLatin1String("TableDataGrid"))
        connect(grid, &datatools::DataGrid::left, this, [this, grid] {
            // Only rows this grid wrote are committed; leaving it after reading commits nothing.
            grid->commitAfterWrites(this, QStringLiteral("leaving the data grid"));
        });
    return *grid;
}

// An empty updateTable leaves the field lists unset and asks for no column layout; columnList
// matters only when there is a table to write to.
void frmObjDetail::openDataPane(const char* gridName, const QString& sql, const QString& updateTable,
                                const QString& columnList)
{
    datatools::GridLoad load;
    load.sql = sql;
    load.maxRecords = Module1::rowLimit;
    load.updateTable = updateTable;
    if (!updateTable.isEmpty()) {
        load.readOnlyFields = datatools::DataToolbar::readOnlyFieldsOf(columnList, false);
        load.textColumns = datatools::DataToolbar::textColumnsOf(columnList, false);
    }
    load.layout = updateTable.isEmpty() ? datatools::ColumnLayout::None : datatools::ColumnLayout::Sized;
    dataGrid(gridName).load(m_connection, load);
}

// The table grid writes its rows back by ROWID, the last field of its SELECT.
void frmObjDetail::openTableData(const QString& columnList, const QString& table)
{
    // The open cell editor is committed first so that its text belongs to the pending rows. If
    // writePending reports false, the new load is skipped, because it would replace rows that are
    // still unwritten.
    datatools::DataGrid& grid = dataGrid("TableDataGrid");
    grid.commitEditor();
    if (!grid.writePending())
        return;
    // ROWID is added to the SELECT alone: columns ID,NAME are read as ID,NAME,ROWID, while the
    // field lists are still derived from ID,NAME.
    openDataPane("TableDataGrid", dataSelectSql(owner(), table, columnList + QStringLiteral(",ROWID")),
                 Module1::quoteIdentifier(owner()) + u'.' + Module1::quoteIdentifier(table), columnList);
}

// sql receives the statement without ROWID. It stays untouched when no table is selected or no
// column has a type that can be shown, and it is already set if the grid then refuses to load.
void frmObjDetail::lmsfgdata(QString& sql)
{
    try {
        const QString table = selectedName("lstTab");
        const QString columns = dataColumns(DataPane::Table, table);
        if (columns.isEmpty())
            return;
        sql = dataSelectSql(owner(), table, columns);
        openTableData(columns, table);
    } catch (const std::exception&) {
        // A failed column lookup leaves the pane as it was.
    }
}

// Takes the given column list instead of looking one up. A blank list or no selected table does
// nothing, and exceptions pass to the caller, unlike in lmsfgdata.
void frmObjDetail::lmsfgSelectData(QString& columnList)
{
    const QString table = selectedName("lstTab");
    if (columnList.trimmed().isEmpty() || table.isEmpty())
        return;
    openTableData(columnList, table);
}

void frmObjDetail::lviewdata(QString& sql)
{
    try {
        const QString object = selectedName("lstView");
        const QString columns = dataColumns(DataPane::View, object);
        if (columns.isEmpty())
            return;
        sql = dataSelectSql(owner(), object, columns);
        // The empty update table means no ROWID is selected and no write-back fields are set.
        openDataPane("ViewDataGrid", sql, {});
    } catch (const std::exception&) {
    }
}

void frmObjDetail::lmvdata(QString& sql)
{
    try {
        const QString object = selectedName("lstMV");
        const QString columns = dataColumns(DataPane::MaterializedView, object);
        if (columns.isEmpty())
            return;
        sql = dataSelectSql(owner(), object, columns);
        openDataPane("DataGridMVData", sql, {});
    } catch (const std::exception&) {
    }
}

// The caller supplies the finished statement; sql is only read here, and errors are not caught.
void frmObjDetail::lsyndata(QString& sql)
{
    openDataPane("SynDataDataGrid", sql, {});
}

} // namespace describe
