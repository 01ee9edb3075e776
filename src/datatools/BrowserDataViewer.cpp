// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserDataViewer.h"

#include "DataGrid.h"

#include "browser/DetailPanes.h"
#include "browser/Form1.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"
#include "widgets/ButtonBar.h"
#include "widgets/Named.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QScopeGuard>
#include <QToolBar>

namespace datatools {

using browser::ObjectType;

namespace {

// Fills the data grids of a browser window and runs the toolbars above two of them. The table,
// view and materialized-view loaders take the shown object from the form, read its columns, build
// a select and hand it to a DataGrid; the synonym loader is given its select. Clicks arrive as
// one-based button positions and go mostly to m_toolbar, which calls back here for the connection,
// names and grids. Loading drops a grid's rows, so the table loaders write pending edits first.
// These tips, their short texts and the cases in tbrTableData_ButtonClick must keep one order.
const QStringList tableButtons = {
    QStringLiteral("Filter data"),
    QStringLiteral("Export data"),
    QStringLiteral("Accept Changes (Commit)"),
    QStringLiteral("Rollback Changes"),
    QStringLiteral("Add a record"),
    QStringLiteral("Delete a record"),
    QStringLiteral("Refresh data"),
    QStringLiteral("Record Count"),
    QStringLiteral("Select columns to be displayed"),
    QStringLiteral("Single Record View"),
    QStringLiteral("Edit Text"),
};
// Position decides the action here too: the third entry reaches case 3 of tbrViewData_ButtonClick,
// the record view, while case 3 for tables commits.
const QStringList viewButtons = {
    QStringLiteral("Filter data"),
    QStringLiteral("Export data"),
    QStringLiteral("Single record view"),
};
// What the buttons show; the tooltips above say what they do.
const QStringList tableButtonTexts = {
    QStringLiteral("Filter"), QStringLiteral("Export"), QStringLiteral("Commit"), QStringLiteral("Rollback"),
    QStringLiteral("Add"),    QStringLiteral("Delete"), QStringLiteral("Refresh"), QStringLiteral("Count"),
    QStringLiteral("Columns"), QStringLiteral("Record"), QStringLiteral("Text"),
};
const QStringList viewButtonTexts = {QStringLiteral("Filter"), QStringLiteral("Export"), QStringLiteral("Record")};

constexpr int loadRowNumberTwips = 600;

// Cuts only the text, not the lead: a condition of 80 characters shows its first 50 after "Filter:
// ", 58 in all. The full condition stays in the form.
QString labelText(const char* lead, const QString& text)
{
    return QLatin1String(lead) + text.left(50);
}

} // namespace

// Members are built in the order the header declares them: bindGrid needs m_form, and m_toolbar
// receives this object as its host once the four grids exist.
BrowserDataViewer::BrowserDataViewer(Form1& form)
    : m_form(form)
    , m_tableGrid(bindGrid("TableDataGrid"))
    , m_viewGrid(bindGrid("ViewDataGrid"))
    , m_mvGrid(bindGrid("DataGridMVData"))
    , m_synGrid(bindGrid("SynDataDataGrid"))
    , m_toolbar(form, *this,
                DataToolbarFields{form.tableDataFilter, form.tableDataOrder, form.viewDataFilter, form.viewDataOrder,
                                  form.tableDataColumns},
                DataToolbarStyle{})
{
    tbrTableData = buildToolbar("tbrTableData", m_tableGrid->view(), tableButtons, lblFilter, "lblFilter", lblSort,
                                "lblSort");
    tbrViewData = buildToolbar("tbrViewData", m_viewGrid->view(), viewButtons, lblViewFilter, "lblViewFilter",
                               lblViewOrder, "lblViewOrder");
    // The loop pairs actions with short texts by position, so the text list needs an entry for
    // each tip; a shorter one would be indexed past its end.
    const QList<QAction*> tableActions = tbrTableData->actions();
    for (int i = 0; i < tableActions.size(); ++i) {
        tableActions[i]->setText(tableButtonTexts[i]);
        // The handlers count from 1, so the action at i = 0 sends 1.
        connect(tableActions[i], &QAction::triggered, this, [this, i] { tbrTableData_ButtonClick(i + 1); });
    }
    const QList<QAction*> viewActions = tbrViewData->actions();
    for (int i = 0; i < viewActions.size(); ++i) {
        viewActions[i]->setText(viewButtonTexts[i]);
        connect(viewActions[i], &QAction::triggered, this, [this, i] { tbrViewData_ButtonClick(i + 1); });
    }
    connect(m_tableGrid, &DataGrid::left, this, &BrowserDataViewer::tableGridLeft);
}

// The grids are children of their views and can outlive this object, and a DataGrid emits
// closing() as it is destroyed. QObject would cut the connections itself, but only after this
// class's members are gone.
BrowserDataViewer::~BrowserDataViewer()
{
    // The window is going: nothing the grids report may reach it.
    for (DataGrid* grid : {m_tableGrid, m_viewGrid, m_mvGrid, m_synGrid})
        disconnect(grid, nullptr, this, nullptr);
}

DataGrid* BrowserDataViewer::bindGrid(const char* name)
{
    // The name must be one the detail panes know, because the view is dereferenced at once.
    QTableView* view = m_form.detailPanes()->dataGrid(QLatin1String(name));
    // The DataGrid makes the view its parent, so it is deleted with the view and never here.
    auto* grid = new DataGrid(*view);
    // Raised when the statement failed before giving a recordset. A failure after that comes as
    // fetchFailed and goes to the status panel below.
    connect(grid, &DataGrid::loadFailed, this, [this, view](const QString& description) {
        platform::ui::msgBox(view, description);
    });
    // The second function reads the panel back, so that closing the rows clears it only while it
    // still shows this grid's own message.
    showEarlyEnd(
        *grid, *this, [this](const QString& text) { m_form.setStatusPanelText(1, text); },
        [this] { return m_form.statusPanelText(1); });
    return grid;
}

// Builds a header of buttons over two labels and puts it above the grid. The labels return through
// the reference parameters, which showLabels later dereferences.
QToolBar* BrowserDataViewer::buildToolbar(const char* name, QTableView& grid, const QStringList& tips,
                                          QLabel*& filterLabel, const char* filterName, QLabel*& orderLabel,
                                          const char* orderName)
{
    QWidget* page = grid.parentWidget();
    auto* header = new QWidget(page);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* labels = new QHBoxLayout;
    auto* bar = widgets::named(new QToolBar(header), name);
    for (int i = 0; i < tips.size(); ++i) {
        QAction* action = bar->addAction(tips[i]);
        action->setToolTip(tips[i]);
        // Names count from 1 like the click indexes: the first table button is
        // tbrTableDataButton1.
        action->setObjectName(QLatin1String(name) + QStringLiteral("Button%1").arg(i + 1));
    }
    widgets::showPictures(*bar);
    filterLabel = widgets::named(new QLabel(QStringLiteral("Filter: "), header), filterName);
    orderLabel = widgets::named(new QLabel(QStringLiteral("Sort: "), header), orderName);
    rows->addWidget(bar);
    // Equal stretch shares the width evenly between the condition and the order.
    labels->addWidget(filterLabel, 1);
    labels->addWidget(orderLabel, 1);
    rows->addLayout(labels);
    // Inserting at the grid's own index pushes the grid down: with the grid at 0, the header takes
    // 0 and the grid moves to 1. In a layout that is not a box the header is not inserted.
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout()))
        layout->insertWidget(layout->indexOf(&grid), header);
    return bar;
}

void BrowserDataViewer::showLabels(QLabel& filter, const QString& condition, QLabel& order, const QString& orderText)
{
    filter.setText(labelText("Filter: ", condition));
    order.setText(labelText("Sort: ", orderText));
}

QString BrowserDataViewer::schema() const
{
    return m_form.schemaText();
}

QString BrowserDataViewer::shownObject(ObjectType type) const
{
    return m_form.currentObjectName(type);
}

// Built anew on each call, so it follows the form's current object, condition and order; restore
// those strings before loading.
GridQuery BrowserDataViewer::tableQuery() const
{
    return GridQuery{schema(), shownObject(ObjectType::Table), m_form.tableDataFilter, m_form.tableDataOrder};
}

GridQuery BrowserDataViewer::viewQuery() const
{
    return GridQuery{schema(), shownObject(ObjectType::View), m_form.viewDataFilter, m_form.viewDataOrder};
}

// Looks the columns up by object and schema, passed as named binds, with the query chosen by the
// dba setting. The first two result columns fill each ColumnRow; no match gives an empty list.
QList<ColumnRow> BrowserDataViewer::columnRows(const QString& object) const
{
    const auto rs = Module1::openQuery(columnQuery(Module1::settings.dba), m_form.conn(),
                                       {{QStringLiteral("table_name"), object}, {QStringLiteral("owner"), schema()}});
    QList<ColumnRow> rows;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        rows.append(ColumnRow{Module1::valueText(rs->value(row, 0)), Module1::valueText(rs->value(row, 1))});
    return rows;
}

db::ConnectionPtr BrowserDataViewer::dataConnection() const
{
    return m_form.conn();
}

// Everything other than Table counts as the view, since only those two grids have a toolbar.
QString BrowserDataViewer::dataObject(DataObject object) const
{
    return shownObject(object == DataObject::Table ? ObjectType::Table : ObjectType::View);
}

DataGrid& BrowserDataViewer::dataGrid(DataObject object)
{
    return object == DataObject::Table ? *m_tableGrid : *m_viewGrid;
}

// Expects the form's strings to hold the new choice already: it stores them for the shown object
// and updates the labels, but does not reload the grid.
void BrowserDataViewer::filterChosen(DataObject object)
{
    if (object == DataObject::Table) {
        saveTableFilter();
        showLabels(*lblFilter, m_form.tableDataFilter, *lblSort, m_form.tableDataOrder);
    } else {
        saveViewFilter();
        showLabels(*lblViewFilter, m_form.viewDataFilter, *lblViewOrder, m_form.viewDataOrder);
    }
}

void BrowserDataViewer::loadTableGrid(const QString& sql, const QString& columnList, ColumnLayout layout,
                                      int rowNumberTwips)
{
    GridLoad load;
    load.sql = sql;
    load.maxRecords = Module1::rowLimit;
    load.layout = layout;
    load.rowNumberTwips = rowNumberTwips;
    // The write target is read from the form again, so the form must still show the table that sql
    // was built for.
    load.updateTable = qualified(tableQuery());
    // The column list must be the one in sql, because these results refer to fields by position in
    // the loaded rows.
    load.readOnlyFields = DataToolbar::readOnlyFieldsOf(columnList, true);
    load.textColumns = DataToolbar::textColumnsOf(columnList, true);
    m_tableGrid->load(m_form.conn(), load);
}

// Sets no update table, read-only fields or text columns; loadTableGrid is the one that does.
void BrowserDataViewer::loadReadOnly(DataGrid& grid, const QString& sql, ColumnLayout layout, int rowNumberTwips)
{
    GridLoad load;
    load.sql = sql;
    load.maxRecords = Module1::rowLimit;
    load.layout = layout;
    load.rowNumberTwips = rowNumberTwips;
    grid.load(m_form.conn(), load);
}

bool BrowserDataViewer::writePendingEdits()
{
    return m_toolbar.writePendingEdits();
}

// --- loaders

void BrowserDataViewer::lmsfgdata(QString& sql)
{
    // A load would discard a row still being typed. If it cannot be written, the grid and the
    // caller's sql stay as they are.
    if (!writePendingEdits())
        return;
    const GridQuery query = tableQuery();
    const QList<ColumnRow> columns = columnRows(query.object);
    const QString list = columnList(columns, GridKind::Table);
    // With no columns there is nothing to select: the old rows stay and sql is not changed.
    if (list.trimmed().isEmpty())
        return;
    // The caller's text is built without asking for the row id, while the grid loads one that has
    // it. DataGrid hides a last column named ROWID when the grid is writable.
    sql = tableSelect(list, query);
    loadTableGrid(tableSelect(list, query, RowId::With), list, ColumnLayout::Sized, loadRowNumberTwips);
}

void BrowserDataViewer::lviewdata(QString& sql)
{
    const GridQuery query = viewQuery();
    const QString list = columnList(columnRows(query.object), GridKind::View);
    if (list.trimmed().isEmpty())
        return;
    sql = viewSelect(list, query);
    // With RowNumber the grid sets just the width of column 0 and shows date fields with their
    // time, unlike the Sized table grid.
    loadReadOnly(*m_viewGrid, sql, ColumnLayout::RowNumber, loadRowNumberTwips);
}

void BrowserDataViewer::lmvdata(QString& sql)
{
    // Condition and order are left empty.
    GridQuery query{schema(), shownObject(ObjectType::MaterializedView), {}, {}};
    const QString list = columnList(columnRows(query.object), GridKind::MaterializedView);
    if (list.trimmed().isEmpty())
        return;
    sql = materializedViewSelect(list, query);
    // The width of 0 is never applied, because layout None returns before any width is set.
    loadReadOnly(*m_mvGrid, sql, ColumnLayout::None, 0);
}

void BrowserDataViewer::lsyndata(const QString& sql)
{
    loadReadOnly(*m_synGrid, sql, ColumnLayout::None, 0);
}

void BrowserDataViewer::lmsfgSelectData(const QString& columns)
{
    // The blank test comes first, so an empty choice does not cause a write of pending edits.
    if (columns.trimmed().isEmpty() || !writePendingEdits())
        return;
    loadTableGrid(chosenColumnsSelect(columns, tableQuery(), RowId::With), columns, ColumnLayout::Sized,
                  loadRowNumberTwips);
}

// --- remembered filters

void BrowserDataViewer::saveTableFilter()
{
    m_tableFilters.save(schema(), shownObject(ObjectType::Table), m_form.tableDataFilter, m_form.tableDataOrder);
}

void BrowserDataViewer::saveViewFilter()
{
    m_viewFilters.save(schema(), shownObject(ObjectType::View), m_form.viewDataFilter, m_form.viewDataOrder);
}

void BrowserDataViewer::restoreTableFilter()
{
    // Overwrites the form's strings, and empties them for an object never saved, so the previous
    // table's condition does not carry over.
    m_tableFilters.restore(schema(), shownObject(ObjectType::Table), m_form.tableDataFilter, m_form.tableDataOrder);
    showLabels(*lblFilter, m_form.tableDataFilter, *lblSort, m_form.tableDataOrder);
}

void BrowserDataViewer::restoreViewFilter()
{
    m_viewFilters.restore(schema(), shownObject(ObjectType::View), m_form.viewDataFilter, m_form.viewDataOrder);
    showLabels(*lblViewFilter, m_form.viewDataFilter, *lblViewOrder, m_form.viewDataOrder);
}

// --- toolbars

void BrowserDataViewer::tbrTableData_ButtonClick(int index)
{
    // Without a shown table there is nothing to act on, so the click is ignored.
    if (shownObject(ObjectType::Table).trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: m_toolbar.filter(DataObject::Table); break;
        case 2: m_toolbar.exportRows(DataObject::Table); break;
        case 3: m_toolbar.acceptChanges(); break;
        case 4: m_toolbar.rollback(); break;
        case 5: m_toolbar.addRecord(); break;
        case 6: m_toolbar.deleteRecord(); break;
        case 7:
            // Reloading drops the rows, so edits go first; if they cannot be written, the
            // condition and the grid stay untouched. The condition is restored before loadDetail
            // so that the reload can use it.
            if (writePendingEdits()) {
                restoreTableFilter();
                m_form.loadDetail(ObjectType::Table);
            }
            break;
        case 8: showRecordCount(); break;
        case 9: m_toolbar.chooseColumns(); break;
        case 10:
            // Gives a title such as "Table: HR.EMPLOYEES".
            m_toolbar.showRecordView(DataObject::Table, QStringLiteral("Table: ") + schema() + QLatin1Char('.')
                                                            + shownObject(ObjectType::Table));
            break;
        case 11: m_toolbar.editText(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        // Errors end here because an exception must not travel through Qt's signal delivery.
        Module1::showError(&m_form, error);
    }
}

void BrowserDataViewer::tbrViewData_ButtonClick(int index)
{
    if (shownObject(ObjectType::View).trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: m_toolbar.filter(DataObject::View); break;
        case 2: m_toolbar.exportRows(DataObject::View); break;
        case 3:
            m_toolbar.showRecordView(DataObject::View, QStringLiteral("View: ") + schema() + QLatin1Char('.')
                                                           + shownObject(ObjectType::View));
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
    }
}

void BrowserDataViewer::showRecordCount()
{
    m_toolbar.showRecordCount();
}

void BrowserDataViewer::tableGridLeft()
{
    // The commit can open message boxes, and focus may move again while they run; a second left()
    // must not start another commit inside the first.
    if (m_committing)
        return;
    m_committing = true;
    // Resets the flag on every way out, exceptions included; otherwise later departures would no
    // longer commit.
    const auto done = qScopeGuard([this] { m_committing = false; });
    // Writes a typed row first, then commits only if the grid wrote something since the last
    // commit, asking first when other work was already pending.
    m_tableGrid->commitAfterWrites(&m_form, QStringLiteral("leaving the data grid"));
}

void registerBrowserDataViewer()
{
    browser::setTableDataViewerFactory([](Form1& form) { return std::make_unique<BrowserDataViewer>(form); });
}

} // namespace datatools
