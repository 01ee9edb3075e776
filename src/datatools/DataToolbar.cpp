// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataToolbar.h"

#include "DataGrid.h"
#include "frmDisplayColumns.h"
#include "frmFilter.h"
#include "frmSRV.h"
#include "frmSaveText.h"
#include "frmSingleRecordView.h"

#include "core/DialogRegistry.h"
#include "core/ErrorText.h"
#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "core/StartupSettings.h"
#include "core/WindowInterfaces.h"
#include "db/AsyncQuery.h"
#include "db/Recordset.h"
#include "platform/Ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressDialog>

namespace datatools {

namespace {

// In twips, and narrower than the 600 that GridLoad uses when no width is set.
constexpr int filterRowNumberTwips = 500;

} // namespace

// Only keeps what it is given. The window, the host and the strings behind `fields` are used by
// nearly every action later on, so they must outlive the toolbar.
DataToolbar::DataToolbar(QWidget& window, DataToolbarHost& host, DataToolbarFields fields, DataToolbarStyle style)
    : m_window(window)
    , m_host(host)
    , m_fields(fields)
    , m_style(style)
{
}

// Defined here, where db/AsyncQuery.h is included, so that m_count is destroyed with its complete
// type. Its signal handlers use m_count as their context and end with it, so none runs on a
// toolbar that is gone.
DataToolbar::~DataToolbar() = default;

// Hands out the stored string itself, not a copy: filter() writes the new condition through this
// reference, and the next query() picks it up.
QString& DataToolbar::conditionOf(DataObject object) const
{
    return object == DataObject::Table ? m_fields.tableFilter : m_fields.viewFilter;
}

QString& DataToolbar::orderOf(DataObject object) const
{
    return object == DataObject::Table ? m_fields.tableOrder : m_fields.viewOrder;
}

// Put together anew on each call, so it carries the object, condition and order in force at that
// moment. Store a changed filter before calling it.
GridQuery DataToolbar::query(DataObject object) const
{
    return GridQuery{m_host.dataSchema(), m_host.dataObject(object), conditionOf(object), orderOf(object)};
}

// Field numbers count from the left of the SELECT, so a leading row number shifts each list item
// by one. With a row number, the items ID, to_char(HIRED) and NAME give {0, 2}; without one, {1}.
// An item counts only when it begins with "to_char(", in upper or lower case.
QSet<int> DataToolbar::readOnlyFieldsOf(const QString& columnList, bool rowNumber)
{
    QSet<int> readOnly;
    const int first = rowNumber ? 1 : 0;
    if (rowNumber)
        readOnly.insert(0);
    const QStringList items = splitColumnItems(columnList);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(QLatin1String("to_char("), Qt::CaseInsensitive))
            readOnly.insert(first + i);
    }
    return readOnly;
}

// Uses the same numbering as readOnlyFieldsOf, and the two must stay in step: a to_char item in
// second place gets key 2 with a row number and key 1 without. Items for which textShownColumn
// finds no column are left out.
QHash<int, TextShownColumn> DataToolbar::textColumnsOf(const QString& columnList, bool rowNumber)
{
    QHash<int, TextShownColumn> columns;
    const int first = rowNumber ? 1 : 0;
    const QStringList items = splitColumnItems(columnList);
    for (int i = 0; i < items.size(); ++i) {
        if (auto column = textShownColumn(items[i]))
            columns.insert(first + i, std::move(*column));
    }
    return columns;
}

bool DataToolbar::writePendingEdits()
{
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    // The open editor's text has to reach the recordset first; otherwise writePending would not
    // see it and the row would be written without it.
    grid.commitEditor();
    return grid.writePending();
}

void DataToolbar::filter(DataObject object)
{
    // The new rows replace the old ones: an edit not yet written would go with them.
    if (object == DataObject::Table && !writePendingEdits())
        return;
    const QString name = m_host.dataObject(object);
    const db::ConnectionPtr conn = m_host.dataConnection();
    // Both are references into m_fields, so the assignments after the dialog change the stored
    // filter and order directly.
    QString& condition = conditionOf(object);
    QString& order = orderOf(object);
    frmFilter dialog(&m_window);
    dialog.setDbc(conn);
    dialog.txtSchema->setText(m_host.dataSchema());
    dialog.txtTable->setText(name);
    dialog.popCols();
    dialog.popOper();
    dialog.setString(condition);
    dialog.setOrderString(order);
    platform::ui::showModal(dialog);
    // OK or Cancel reload the rows; a window that went meanwhile sends nothing more.
    if (platform::ui::windowGoing(&m_window))
        return;

    // The user's column choice survives a filter only for a table, only if the style asks for it,
    // and only if it isn't blank. Otherwise the list is built again from the object's columns.
    const bool chosenColumns = object == DataObject::Table && m_style.filterKeepsColumnChoice
        && !m_fields.tableColumns.trimmed().isEmpty();
    const QString list =
        chosenColumns ? m_fields.tableColumns : Module1::getSelectList(m_host.dataSchema(), name, conn);
    condition = dialog.strCondition().trimmed();
    // The dialog gives filter and order together. Only the order is wanted here, as the condition
    // was already taken, trimmed, from strCondition().
    QString ignored;
    dialog.setFilterOrderStrings(ignored, order);
    // Told after the new condition and order are stored and before any load, so the host hears of
    // them even when a view without columns ends the action below.
    m_host.filterChosen(object);
    // A view without a column to show has nothing to select.
    if (object == DataObject::View && list.trimmed().isEmpty())
        return;
    loadFiltered(object, list);
}

// Reads the condition and order through query(), so the caller must have stored them already.
void DataToolbar::loadFiltered(DataObject object, const QString& columnList)
{
    const GridQuery filtered = query(object);
    const LeadColumn lead = m_style.rowNumber ? LeadColumn::RowNumber : LeadColumn::None;
    GridLoad load;
    load.maxRecords = Module1::rowLimit;
    if (m_style.rowNumber) {
        load.layout = ColumnLayout::RowNumber;
        load.rowNumberTwips = filterRowNumberTwips;
    }
    if (object == DataObject::Table) {
        // A writable grid needs ROWID at the end of its SELECT to identify the row it writes,
        // hence RowId::With together with updateTable.
        load.sql = tableFilterSelect(columnList, filtered, RowId::With, lead);
        load.updateTable = qualified(filtered);
        load.readOnlyFields = readOnlyFieldsOf(columnList, m_style.rowNumber);
        load.textColumns = textColumnsOf(columnList, m_style.rowNumber);
    } else {
        // updateTable stays empty here, which is what makes the grid read-only.
        load.sql = viewFilterSelect(columnList, filtered, lead);
    }
    m_host.dataGrid(object).load(m_host.dataConnection(), load);
}

// Returns the grid's recordset, moved to the row under the cursor, after writing the table's
// pending edits. Returns nullptr when that write failed or no row has arrived yet, so callers must
// check. The grid announces with closing() that its rows are about to go; the pointer must not be
// used after that.
db::Recordset* DataToolbar::currentRecord(DataObject object)
{
    DataGrid& grid = m_host.dataGrid(object);
    grid.commitEditor();
    if (object == DataObject::Table && !writePendingEdits())
        return nullptr;
    db::Recordset* rs = grid.recordset();
    if (!rs)
        return nullptr;
    // Without a current cell the row is -1. That, or a row past the recordset's end, leaves the
    // recordset where it stood.
    const int row = grid.view().currentIndex().row();
    if (row >= 0 && row < rs->rowCount())
        rs->move(row);
    return rs;
}

void DataToolbar::exportRows(DataObject object)
{
    db::Recordset* rs = currentRecord(object);
    if (!rs || !Module1::dialogRegistry().contains(QStringLiteral("frmExport")))
        return;
    std::unique_ptr<QDialog> dialog = Module1::dialogRegistry().create(QStringLiteral("frmExport"), &m_window);
    // The export starts from the top, whatever row currentRecord had moved to. followRecordset
    // below then brings the view's cursor to where the dialog left the recordset.
    rs->moveFirst();
    // The registry hands back a plain QDialog; only one that also implements ExportDialog can take
    // the rows.
    if (auto* exporter = dynamic_cast<ExportDialog*>(dialog.get())) {
        const DataGrid& grid = m_host.dataGrid(object);
        exporter->setRs(*rs);
        exporter->setFields(grid.shownFields(), grid.insertColumns());
        // A view's rows have no table of their own: the dialog asks for one. A table's go
        // without its owner, so the statements load into whichever schema runs them.
        if (object == DataObject::Table)
            exporter->setTable(Module1::quoteIdentifier(query(object).object));
    }
    platform::ui::showModal(*dialog);
    if (!platform::ui::windowGoing(&m_window))
        m_host.dataGrid(object).followRecordset();
}

// Writes the row without a question, whereas commit() on its own asks about a typed row first.
void DataToolbar::acceptChanges()
{
    // A row whose write fails is not committed half-way: the user sees why and mends it.
    if (!writePendingEdits())
        return;
    commit();
}

void DataToolbar::commit()
{
    // Cancel, or a write that failed, gives false and nothing is committed. After a No the commit
    // goes ahead and the typed row stays in the grid unwritten.
    if (settleTypedRow(TypedRowMoment::Commit))
        m_host.dataGrid(DataObject::Table).commitTransaction(m_host.dataConnection(), &m_window);
}

bool DataToolbar::mayClose()
{
    return settleTypedRow(TypedRowMoment::WindowClose);
}

bool DataToolbar::mayEndSession(SessionEnd end)
{
    return settleTypedRow(end == SessionEnd::ProgramExit ? TypedRowMoment::ProgramExit
                                                         : TypedRowMoment::ConnectionClose);
}

void DataToolbar::letGoOfTypedRow()
{
    m_host.dataGrid(DataObject::Table).dropTypedRow();
}

bool DataToolbar::settleTypedRow(TypedRowMoment moment)
{
    // Indexed by the numeric value of TypedRowMoment, so the texts must stand in the order of its
    // enumerators: commit, window close, connection close, program exit. A new moment needs its
    // text at the matching place. %1 becomes the table's name.
    static const char* const questions[] = {
        "Write the row typed into %1 before the commit?\n\n"
        "Yes: write it, then commit\n"
        "No: commit without it; the row keeps what was typed, not written\n"
        "Cancel: commit nothing",
        "Write the row typed into %1 before the window closes?\n\n"
        "Yes: write it, then close\n"
        "No: close without it\n"
        "Cancel: keep the window open",
        "Write the row typed into %1 before its connection closes?\n\n"
        "Yes: write it, then close the connection\n"
        "No: close the connection without it\n"
        "Cancel: close nothing",
        "Write the row typed into %1 before the program ends?\n\n"
        "Yes: write it, then end the program\n"
        "No: end the program without it\n"
        "Cancel: keep the program running",
    };
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    return grid.settleTypedRow(&m_window, QString::fromLatin1(questions[int(moment)]).arg(grid.writtenTable()));
}

void DataToolbar::rollback()
{
    // The user's own Rollback ends the session's transaction, whichever window did its work,
    // without a question.
    const db::ConnectionPtr conn = m_host.dataConnection();
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    // The row's unwritten edit is dropped before the transaction ends, so that it can't be written
    // into the next one.
    if (db::Recordset* rs = grid.recordset())
        rs->cancelUpdate();
    conn->rollbackTrans();
    // A new transaction begins at once, so later edits again wait for a Commit or Rollback.
    conn->beginTrans();
    // Clears the grid's note of written rows: after the rollback none of them is left to commit.
    grid.committed();
    // The grid shows what the server holds now, not the values rolled back.
    if (!grid.lastLoad().sql.isEmpty())
        grid.load(conn, grid.lastLoad());
}

void DataToolbar::addRecord()
{
    m_host.dataGrid(DataObject::Table).addRow();
}

void DataToolbar::deleteRecord()
{
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    // At once: the delete stays in the session's transaction until a Commit or a Rollback.
    grid.deleteCurrentRow();
}

// Counts on the server without blocking the window: the query runs asynchronously, and its opened
// or failed signal removes the progress dialog and shows the outcome. A blank object name or a
// count still running makes the call do nothing.
void DataToolbar::showRecordCount()
{
    const GridQuery counted = query(DataObject::Table);
    if (counted.object.trimmed().isEmpty() || isCounting())
        return;
    const db::ConnectionPtr conn = m_host.dataConnection();
    // The query is kept for later counts and replaced only when the host's connection has changed.
    // The handlers are connected once per query; connecting them on each call would show one
    // result several times.
    if (!m_count || m_count->connection() != conn) {
        m_count = std::make_unique<db::AsyncQuery>(conn);
        QObject::connect(m_count.get(), &db::AsyncQuery::opened, m_count.get(), [this] {
            // The progress dialog goes first, so it doesn't stay up beside the question offerCount
            // asks.
            delete m_countProgress;
            const db::Recordset* rs = m_count->recordset();
            offerCount(rs && rs->rowCount() > 0 ? Module1::valueText(rs->value(0, QStringLiteral("cnt")))
                                                : QStringLiteral("0"));
        });
        QObject::connect(m_count.get(), &db::AsyncQuery::failed, m_count.get(), [this](const db::Error& error) {
            delete m_countProgress;
            // A cancelled count is the user's own doing and needs no message.
            if (!error.isCancelled())
                Module1::showError(&m_window, error, QStringLiteral("Record Count"));
        });
    }
    m_count->open(recordCountSql(counted));
    // Minimum and maximum both 0 give a busy indicator, as there is no known total to measure
    // progress against.
    m_countProgress = new QProgressDialog(QStringLiteral("Counting the rows..."), QStringLiteral("Cancel"), 0, 0, &m_window);
    m_countProgress->setWindowTitle(QStringLiteral("Record Count"));
    m_countProgress->setWindowModality(Qt::WindowModal);
    // A count that ends within half a second shows no progress dialog.
    m_countProgress->setMinimumDuration(500);
    QObject::connect(m_countProgress, &QProgressDialog::canceled, m_count.get(), &db::AsyncQuery::cancel);
}

bool DataToolbar::isCounting() const
{
    return m_count && m_count->isBusy();
}

void DataToolbar::offerCount(const QString& count)
{
    const auto answer = platform::ui::msgBox(
        &m_window,
        QStringLiteral("Record Count = ") + count + QStringLiteral("\nDo you want to copy the result to clipboard?"),
        platform::ui::Buttons::YesNo, platform::ui::Icon::Information, QStringLiteral("Record Count"));
    if (answer == platform::ui::Answer::Yes)
        QGuiApplication::clipboard()->setText(count);
}

void DataToolbar::chooseColumns()
{
    const QString all =
        Module1::getSelectList(m_host.dataSchema(), m_host.dataObject(DataObject::Table), m_host.dataConnection());
    frmDisplayColumns dialog(&m_window);
    // Gets the full column list and the present choice, so the dialog can start from what is shown
    // now.
    dialog.getStr(all, m_fields.tableColumns);
    platform::ui::showModal(dialog);
    if (platform::ui::windowGoing(&m_window))
        return;
    dialog.setStr(m_fields.tableColumns);
    m_host.showChosenColumns(m_fields.tableColumns);
}

void DataToolbar::showRecordView(DataObject object, const QString& caption)
{
    db::Recordset* rs = currentRecord(object);
    if (!rs)
        return;
    // One window shared by all callers, so rows, fields and title are set again each time before
    // it is shown.
    frmSRV& window = frmSRV::shared();
    window.setRs(*rs);
    window.setFields(m_host.dataGrid(object).shownFields());
    window.setWindowTitle(caption);
    platform::ui::showModal(window);
    if (!platform::ui::windowGoing(&m_window))
        m_host.dataGrid(object).followRecordset();
}

void DataToolbar::editRecord(const QString& caption)
{
    db::Recordset* rs = currentRecord(DataObject::Table);
    if (!rs)
        return;
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    frmSingleRecordView editor(&m_window);
    editor.setRs(*rs);
    editor.setFields(grid.shownFields());
    // Keeps the row number and the to_char columns from being edited here, as in the grid.
    editor.setReadOnlyFields(grid.lastLoad().readOnlyFields);
    editor.setDbc(m_host.dataConnection());
    editor.setWindowTitle(caption);
    platform::ui::showModal(editor);
    if (platform::ui::windowGoing(&m_window))
        return;
    // The cursor first goes to the row the editor ended on; then the rows are repainted, since the
    // editor may have changed values behind the view.
    grid.followRecordset();
    grid.refreshRows();
}

void DataToolbar::editText()
{
    DataGrid& grid = m_host.dataGrid(DataObject::Table);
    db::Recordset* rs = currentRecord(DataObject::Table);
    if (!rs)
        return;
    frmSaveText& dialog = frmSaveText::shared();
    dialog.setRs(*rs, grid.currentField());
    // The dialog is shared and not modal, so it can still be open when a new load replaces the
    // rows; closing() makes it let go of them in time. Qt::UniqueConnection keeps repeated calls
    // from stacking up connections, and it works only with member functions as slots, not with
    // lambdas.
    QObject::connect(&grid, &DataGrid::closing, &dialog, &frmSaveText::dropRecordset, Qt::UniqueConnection);
    QObject::connect(&dialog, &frmSaveText::saved, &grid, &DataGrid::refreshRow, Qt::UniqueConnection);
    dialog.show();
    dialog.raise();
}

} // namespace datatools
