// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserDataViewer.h"

#include "DataGrid.h"
#include "frmDisplayColumns.h"
#include "frmFilter.h"
#include "frmSRV.h"
#include "frmSaveText.h"

#include "browser/DetailPanes.h"
#include "browser/Form1.h"
#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/WindowInterfaces.h"
#include "db/Recordset.h"
#include "platform/Ui.h"
#include "widgets/Named.h"
#include "widgets/WaitCursor.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QScopeGuard>
#include <QToolBar>

namespace datatools {

using browser::ObjectType;

namespace {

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

constexpr int filterRowNumberTwips = 500;
constexpr int loadRowNumberTwips = 600;

QString labelText(const char* lead, const QString& text)
{
    return QLatin1String(lead) + text.left(50);
}

} // namespace

BrowserDataViewer::BrowserDataViewer(Form1& form)
    : m_form(form)
    , m_tableGrid(bindGrid("TableDataGrid"))
    , m_viewGrid(bindGrid("ViewDataGrid"))
    , m_mvGrid(bindGrid("DataGridMVData"))
    , m_synGrid(bindGrid("SynDataDataGrid"))
{
    tbrTableData = buildToolbar("tbrTableData", m_tableGrid->view(), tableButtons, lblFilter, "lblFilter", lblSort,
                                "lblSort");
    tbrViewData = buildToolbar("tbrViewData", m_viewGrid->view(), viewButtons, lblViewFilter, "lblViewFilter",
                               lblViewOrder, "lblViewOrder");
    const QList<QAction*> tableActions = tbrTableData->actions();
    for (int i = 0; i < tableActions.size(); ++i) {
        tableActions[i]->setText(tableButtonTexts[i]);
        connect(tableActions[i], &QAction::triggered, this, [this, i] { tbrTableData_ButtonClick(i + 1); });
    }
    const QList<QAction*> viewActions = tbrViewData->actions();
    for (int i = 0; i < viewActions.size(); ++i) {
        viewActions[i]->setText(viewButtonTexts[i]);
        connect(viewActions[i], &QAction::triggered, this, [this, i] { tbrViewData_ButtonClick(i + 1); });
    }
    connect(m_tableGrid, &DataGrid::left, this, &BrowserDataViewer::tableGridLeft);
}

BrowserDataViewer::~BrowserDataViewer()
{
    // The window is going: nothing the grids report may reach it.
    for (DataGrid* grid : {m_tableGrid, m_viewGrid, m_mvGrid, m_synGrid})
        disconnect(grid, nullptr, this, nullptr);
}

DataGrid* BrowserDataViewer::bindGrid(const char* name)
{
    QTableView* view = m_form.detailPanes()->dataGrid(QLatin1String(name));
    auto* grid = new DataGrid(*view);
    connect(grid, &DataGrid::loadFailed, this, [this, view](const QString& description) {
        platform::ui::msgBox(view, description);
    });
    connect(grid, &DataGrid::fetchFailed, this, [this](const QString& description) {
        m_form.setStatusPanelText(1, description);
    });
    return grid;
}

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
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int i = 0; i < tips.size(); ++i) {
        QAction* action = bar->addAction(tips[i]);
        action->setToolTip(tips[i]);
        action->setObjectName(QLatin1String(name) + QStringLiteral("Button%1").arg(i + 1));
    }
    filterLabel = widgets::named(new QLabel(QStringLiteral("Filter: "), header), filterName);
    orderLabel = widgets::named(new QLabel(QStringLiteral("Sort: "), header), orderName);
    rows->addWidget(bar);
    labels->addWidget(filterLabel, 1);
    labels->addWidget(orderLabel, 1);
    rows->addLayout(labels);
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

GridQuery BrowserDataViewer::tableQuery() const
{
    return GridQuery{schema(), shownObject(ObjectType::Table), m_form.tableDataFilter, m_form.tableDataOrder};
}

GridQuery BrowserDataViewer::viewQuery() const
{
    return GridQuery{schema(), shownObject(ObjectType::View), m_form.viewDataFilter, m_form.viewDataOrder};
}

QList<ColumnRow> BrowserDataViewer::columnRows(const QString& object) const
{
    const auto rs = Module1::openQuery(columnQuery(Module1::settings.dba), m_form.conn(),
                                       {{QStringLiteral("table_name"), object}, {QStringLiteral("owner"), schema()}});
    QList<ColumnRow> rows;
    for (qsizetype row = 0; row < rs->rowCount(); ++row)
        rows.append(ColumnRow{Module1::valueText(rs->value(row, 0)), Module1::valueText(rs->value(row, 1))});
    return rows;
}

QSet<int> BrowserDataViewer::readOnlyFieldsOf(const QString& columnList)
{
    QSet<int> readOnly{0};
    const QStringList items = splitColumnItems(columnList);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(QLatin1String("to_char("), Qt::CaseInsensitive))
            readOnly.insert(i + 1);
    }
    return readOnly;
}

void BrowserDataViewer::loadTableGrid(const QString& sql, const QString& columnList, ColumnLayout layout,
                                      int rowNumberTwips)
{
    GridLoad load;
    load.sql = sql;
    load.maxRecords = Module1::rowLimit;
    load.layout = layout;
    load.rowNumberTwips = rowNumberTwips;
    load.updateTable = qualified(tableQuery());
    load.readOnlyFields = readOnlyFieldsOf(columnList);
    m_tableGrid->load(m_form.conn(), load);
}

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
    m_tableGrid->commitEditor();
    return m_tableGrid->writePending();
}

// --- loaders

void BrowserDataViewer::lmsfgdata(QString& sql)
{
    if (!writePendingEdits())
        return;
    const GridQuery query = tableQuery();
    const QList<ColumnRow> columns = columnRows(query.object);
    const QString list = columnList(columns, GridKind::Table);
    if (list.trimmed().isEmpty())
        return;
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
    loadReadOnly(*m_viewGrid, sql, ColumnLayout::RowNumber, loadRowNumberTwips);
}

void BrowserDataViewer::lmvdata(QString& sql)
{
    GridQuery query{schema(), shownObject(ObjectType::MaterializedView), {}, {}};
    const QString list = columnList(columnRows(query.object), GridKind::MaterializedView);
    if (list.trimmed().isEmpty())
        return;
    sql = materializedViewSelect(list, query);
    loadReadOnly(*m_mvGrid, sql, ColumnLayout::None, 0);
}

void BrowserDataViewer::lsyndata(const QString& sql)
{
    loadReadOnly(*m_synGrid, sql, ColumnLayout::None, 0);
}

void BrowserDataViewer::lmsfgSelectData(const QString& columns)
{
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
    if (shownObject(ObjectType::Table).trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: filterTable(); break;
        case 2: exportRows(*m_tableGrid, shownObject(ObjectType::Table)); break;
        case 3: commitTable(); break;
        case 4: rollbackTable(); break;
        case 5: m_tableGrid->addRow(); break;
        case 6: deleteRecord(); break;
        case 7:
            if (writePendingEdits()) {
                restoreTableFilter();
                m_form.loadDetail(ObjectType::Table);
            }
            break;
        case 8: {
            widgets::WaitCursor wait;
            showRecordCount();
            break;
        }
        case 9: chooseColumns(); break;
        case 10:
            showSingleRecord(*m_tableGrid,
                             QStringLiteral("Table: ") + schema() + QLatin1Char('.') + shownObject(ObjectType::Table));
            break;
        case 11: editText(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
    }
}

void BrowserDataViewer::tbrViewData_ButtonClick(int index)
{
    if (shownObject(ObjectType::View).trimmed().isEmpty())
        return;
    try {
        switch (index) {
        case 1: filterView(); break;
        case 2: exportRows(*m_viewGrid, QString()); break;
        case 3:
            showSingleRecord(*m_viewGrid,
                             QStringLiteral("View: ") + schema() + QLatin1Char('.') + shownObject(ObjectType::View));
            break;
        default: break;
        }
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
    }
}

void BrowserDataViewer::filterTable()
{
    if (!writePendingEdits())
        return;
    const QString table = shownObject(ObjectType::Table);
    frmFilter dialog(&m_form);
    dialog.setDbc(m_form.conn());
    dialog.txtSchema->setText(schema());
    dialog.txtTable->setText(table);
    dialog.popCols();
    dialog.popOper();
    dialog.setString(m_form.tableDataFilter);
    dialog.setOrderString(m_form.tableDataOrder);
    platform::ui::showModal(dialog);

    const QString list = m_form.tableDataColumns.trimmed().isEmpty()
        ? Module1::getSelectList(schema(), table, m_form.conn())
        : m_form.tableDataColumns;
    m_form.tableDataFilter = dialog.strCondition().trimmed();
    QString ignored;
    dialog.setFilterOrderStrings(ignored, m_form.tableDataOrder);
    saveTableFilter();
    showLabels(*lblFilter, m_form.tableDataFilter, *lblSort, m_form.tableDataOrder);
    loadTableGrid(tableFilterSelect(list, tableQuery(), RowId::With), list, ColumnLayout::RowNumber,
                  filterRowNumberTwips);
}

void BrowserDataViewer::filterView()
{
    const QString view = shownObject(ObjectType::View);
    frmFilter dialog(&m_form);
    dialog.setDbc(m_form.conn());
    dialog.txtSchema->setText(schema());
    dialog.txtTable->setText(view);
    dialog.popCols();
    dialog.popOper();
    dialog.setString(m_form.viewDataFilter);
    dialog.setOrderString(m_form.viewDataOrder);
    platform::ui::showModal(dialog);

    const QString list = Module1::getSelectList(schema(), view, m_form.conn());
    m_form.viewDataFilter = dialog.strCondition().trimmed();
    QString ignored;
    dialog.setFilterOrderStrings(ignored, m_form.viewDataOrder);
    saveViewFilter();
    showLabels(*lblViewFilter, m_form.viewDataFilter, *lblViewOrder, m_form.viewDataOrder);
    if (list.trimmed().isEmpty())
        return;
    loadReadOnly(*m_viewGrid, viewFilterSelect(list, viewQuery()), ColumnLayout::RowNumber, filterRowNumberTwips);
}

void BrowserDataViewer::chooseColumns()
{
    const QString all = Module1::getSelectList(schema(), shownObject(ObjectType::Table), m_form.conn());
    frmDisplayColumns dialog(&m_form);
    dialog.getStr(all, m_form.tableDataColumns);
    platform::ui::showModal(dialog);
    dialog.setStr(m_form.tableDataColumns);
    lmsfgSelectData(m_form.tableDataColumns);
}

void BrowserDataViewer::commitTable()
{
    // A row whose write fails is not committed half-way: the user sees why and mends it.
    if (!writePendingEdits())
        return;
    const db::ConnectionPtr& conn = m_form.conn();
    if (!Module1::confirmPendingWork(conn, QStringLiteral("Commit"), &m_form))
        return;
    conn->commitTrans();
    conn->beginTrans();
    m_tableGrid->committed();
}

void BrowserDataViewer::rollbackTable()
{
    const db::ConnectionPtr& conn = m_form.conn();
    if (Module1::hasPendingWork(conn)
        && platform::ui::msgBox(&m_form,
                                QStringLiteral("Roll back every change not yet committed on this connection, "
                                               "from every window?"),
                                platform::ui::Buttons::YesNo, platform::ui::Icon::Question)
               != platform::ui::Answer::Yes)
        return;
    if (db::Recordset* rs = m_tableGrid->recordset())
        rs->cancelUpdate();
    conn->rollbackTrans();
    conn->beginTrans();
    m_tableGrid->committed();
    // The grid shows what the server holds now, not the values rolled back.
    if (!m_tableGrid->lastLoad().sql.isEmpty())
        m_tableGrid->load(conn, m_tableGrid->lastLoad());
}

void BrowserDataViewer::deleteRecord()
{
    if (!m_tableGrid->recordset() || m_tableGrid->view().currentIndex().row() < 0)
        return;
    if (platform::ui::msgBox(&m_form, QStringLiteral("Delete the current record?"), platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Question)
        != platform::ui::Answer::Yes)
        return;
    m_tableGrid->deleteCurrentRow();
}

void BrowserDataViewer::showRecordCount()
{
    const GridQuery query = tableQuery();
    if (query.object.isEmpty())
        return;
    QString count;
    try {
        const auto rs = Module1::openQuery(recordCountSql(query), m_form.conn());
        count = rs->rowCount() > 0 ? Module1::valueText(rs->value(0, QStringLiteral("cnt"))) : QStringLiteral("0");
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error, QStringLiteral("Record Count"));
        return;
    }
    const auto answer = platform::ui::msgBox(
        &m_form, QStringLiteral("Record Count = ") + count + QStringLiteral("\nDo you want to copy the result to clipboard?"),
        platform::ui::Buttons::YesNo, platform::ui::Icon::Information, QStringLiteral("Record Count"));
    if (answer == platform::ui::Answer::Yes)
        QGuiApplication::clipboard()->setText(count);
}

db::Recordset* BrowserDataViewer::currentRecord(DataGrid& grid)
{
    grid.commitEditor();
    if (&grid == m_tableGrid && !writePendingEdits())
        return nullptr;
    db::Recordset* rs = grid.recordset();
    if (!rs)
        return nullptr;
    const int row = grid.view().currentIndex().row();
    if (row >= 0 && row < rs->rowCount())
        rs->move(row);
    return rs;
}

void BrowserDataViewer::exportRows(DataGrid& grid, const QString& table)
{
    db::Recordset* rs = currentRecord(grid);
    if (!rs || !Module1::dialogRegistry().contains(QStringLiteral("frmExport")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmExport"), &m_form);
    rs->moveFirst();
    if (auto* exporter = dynamic_cast<ExportDialog*>(dialog.get())) {
        exporter->setRs(*rs);
        if (!table.isEmpty())
            exporter->setTable(table);
    }
    platform::ui::showModal(*dialog);
    grid.followRecordset();
}

void BrowserDataViewer::showSingleRecord(DataGrid& grid, const QString& caption)
{
    db::Recordset* rs = currentRecord(grid);
    if (!rs)
        return;
    frmSRV& window = frmSRV::shared();
    window.setRs(*rs);
    window.setWindowTitle(caption);
    platform::ui::showModal(window);
    grid.followRecordset();
}

void BrowserDataViewer::editText()
{
    db::Recordset* rs = currentRecord(*m_tableGrid);
    if (!rs)
        return;
    frmSaveText& dialog = frmSaveText::shared();
    dialog.setRs(*rs, m_tableGrid->currentField());
    connect(m_tableGrid, &DataGrid::closing, &dialog, &frmSaveText::dropRecordset, Qt::UniqueConnection);
    connect(&dialog, &frmSaveText::saved, m_tableGrid, &DataGrid::refreshRows, Qt::UniqueConnection);
    dialog.show();
    dialog.raise();
}

void BrowserDataViewer::tableGridLeft()
{
    if (m_committing)
        return;
    m_committing = true;
    const auto done = qScopeGuard([this] { m_committing = false; });
    if (!m_tableGrid->writePending() || !m_tableGrid->wroteSinceCommit())
        return;
    const db::ConnectionPtr& conn = m_form.conn();
    // The commit ends the one transaction every window of the login shares.
    if (m_tableGrid->otherWorkPending()
        && !Module1::confirmPendingWork(conn, QStringLiteral("leaving the data grid"), &m_form))
        return;
    try {
        conn->commitTrans();
        conn->beginTrans();
        m_tableGrid->committed();
    } catch (const std::exception& error) {
        Module1::showError(&m_form, error);
        try {
            if (conn->isOpen() && !conn->inTransaction())
                conn->beginTrans();
        } catch (const std::exception&) {
        }
    }
}

void registerBrowserDataViewer()
{
    browser::setTableDataViewerFactory([](Form1& form) { return std::make_unique<BrowserDataViewer>(form); });
}

} // namespace datatools
