// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataGrid.h"

#include "GridModel.h"

#include "core/ErrorText.h"
#include "core/PendingWork.h"
#include "core/SqlRoutines.h"
#include "core/StoppedAction.h"
#include "db/AsyncQuery.h"
#include "db/DateText.h"
#include "db/Recordset.h"
#include "db/Timestamp.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "widgets/DateEdit.h"
#include "widgets/GridFill.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>

#include <limits>
#include <memory>

namespace datatools {

namespace {

// Rows asked for per round trip while a grid fills; the worker reads as many again ahead
// while the window takes a block in.
constexpr qsizetype fetchBlock = 10000;
constexpr int minimumColumnTwips = 1500;

// The grids whose columns are sized show date-time fields by their day; the others show them whole.
bool datesByDay(ColumnLayout layout)
{
    return layout == ColumnLayout::Sized || layout == ColumnLayout::Captions;
}

// Dates show their day only, but edit with their time so a value is never cut to midnight.
// The editors take every value a column holds (a DATE from 4712 BC to 9999 with its wall-clock
// time, a text of any length), and one left as it opened writes nothing, however it is left.
class GridDelegate final : public QStyledItemDelegate {
public:
    GridDelegate(const GridModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_model.isDateField(index.column())) {
            auto* dates = new widgets::DateEdit(parent);
            dates->setFrame(false);
            // Said once the box has let go of the key or the focus that ended its editing.
            connect(dates, &widgets::DateEdit::refused, this,
                    [this, field = fieldName(index.column())](const QString& text) {
                        platform::ui::msgBox(qobject_cast<QWidget*>(this->parent()), db::notADateMessage(text, field));
                    },
                    Qt::QueuedConnection);
            return dates;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* text = qobject_cast<QLineEdit*>(editor))
            text->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    // Escape leaves the date box as it opened, with nothing said of what was typed in it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dates = qobject_cast<widgets::DateEdit*>(object);
        if (dates && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            dates->revert();
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* dates = qobject_cast<widgets::DateEdit*>(editor))
            dates->setValue(db::timestampOf(index.data(Qt::EditRole)));
        else
            QStyledItemDelegate::setEditorData(editor, index);
        editor->setProperty(loadedProperty, editorValue(*editor));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (editorValue(*editor) == editor->property(loadedProperty))
            return;
        if (auto* dates = qobject_cast<widgets::DateEdit*>(editor)) {
            const db::Timestamp value = dates->value();
            model->setData(index, value.isValid() ? db::toVariant(value) : QVariant(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // What the editor held when the cell's value went into it.
    static constexpr const char* loadedProperty = "loadedValue";

    static QVariant editorValue(const QWidget& editor)
    {
        return editor.metaObject()->userProperty().read(&editor);
    }

    QString fieldName(int column) const
    {
        const db::Recordset* rs = m_model.editableRecordset();
        return rs ? rs->field(column).name : m_model.headerData(column, Qt::Horizontal).toString();
    }

    const GridModel& m_model;
};

} // namespace

DataGrid::DataGrid(QTableView& view)
    : QObject(&view)
    , m_view(&view)
    , m_viewWidget(&view)
    , m_model(new GridModel(this))
{
    view.setModel(m_model);
    view.setItemDelegate(new GridDelegate(*m_model, &view));
    widgets::setFixedRowHeight(view);
    m_fetchTimer.setSingleShot(true);
    m_fetchTimer.setInterval(0);
    connect(&m_fetchTimer, &QTimer::timeout, this, &DataGrid::fetchStep);
    connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                currentRowChanged(current.row(), previous.row());
            });
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusChanged);
    view.installEventFilter(this);
    connect(m_model, &GridModel::editFailed, this, [this](const QString& description) {
        platform::ui::msgBox(m_view, description);
    });
}

DataGrid::~DataGrid()
{
    m_fetchTimer.stop();
    emit closing();
    m_model->bind(nullptr, false, {});
}

db::Recordset* DataGrid::recordset() const
{
    return m_query ? m_query->recordset() : nullptr;
}

int DataGrid::currentField() const
{
    return std::max(m_view->currentIndex().column(), 0);
}

QList<int> DataGrid::shownFields() const
{
    QList<int> shown;
    const db::Recordset* rs = recordset();
    for (int field = 0; rs && field < rs->fieldCount(); ++field) {
        if (!m_view->isColumnHidden(field))
            shown.append(field);
    }
    return shown;
}

QList<InsertColumn> DataGrid::insertColumns() const
{
    QList<InsertColumn> columns;
    const db::Recordset* rs = recordset();
    for (int field : shownFields()) {
        if (const auto text = m_load.textColumns.constFind(field); text != m_load.textColumns.cend()) {
            columns.append({field, text->column, text->format});
            continue;
        }
        const QString& name = rs->field(field).name;
        // The row number the grids select first is no column of the table.
        if (m_load.readOnlyFields.contains(field) || name.compare(QLatin1String("ROW#"), Qt::CaseInsensitive) == 0)
            continue;
        columns.append({field, Module1::quoteIdentifier(name), std::nullopt});
    }
    return columns;
}

bool DataGrid::isFetching() const
{
    const db::Recordset* rs = recordset();
    return m_query && (m_query->isBusy() || (!m_stopped && rs && !rs->isComplete() && !rs->fetchError()));
}

void DataGrid::clear()
{
    cancelFetch();
    emit closing();
    m_model->bind(nullptr, false, {});
    delete m_query; // drops the old rows and stops their fetch
    m_query = nullptr;
    m_rowsBound = false;
    m_load = {};
}

void DataGrid::load(const db::ConnectionPtr& conn, const GridLoad& load)
{
    GridLoad next = load; // may be lastLoad(), which clear() empties
    clear();
    m_conn = conn;
    m_load = std::move(next);
    m_wrote = false;
    m_otherWork = false;
    m_stopped = false;
    m_rowsBound = false;
    m_query = new db::AsyncQuery(conn, this);
    // The columns show as soon as the statement gave them; the first row follows.
    connect(m_query, &db::AsyncQuery::begun, this, &DataGrid::bindRows);
    connect(m_query, &db::AsyncQuery::opened, this, &DataGrid::onOpened);
    connect(m_query, &db::AsyncQuery::fetched, this, &DataGrid::onFetched);
    // Rows read while a block is on its way are shown on the display timer.
    connect(m_query, &db::AsyncQuery::arrived, this, [this] { m_fillPace.rowsArrived(); });
    connect(m_query, &db::AsyncQuery::failed, this, &DataGrid::onFailed);
    m_query->open(m_load.sql, db::OpenOptions{m_load.maxRecords, 1}, m_load.binds);
}

void DataGrid::stop()
{
    const bool filling = isFetching();
    const bool cut = cancelFetch();
    // Every row read is shown; those a cancelled statement still hands over follow as it ends,
    // and the rows are told stopped then.
    if (!recordset())
        return;
    m_fillPace.showNow();
    if (filling && !cut && !m_query->isBusy())
        emit fetchStopped(Module1::rowsCutText(recordset()->rowCount()));
}

bool DataGrid::cancelFetch()
{
    m_stopped = true;
    m_fetchTimer.stop();
    // The block on its way and the one read ahead are cancelled: the session is free at once.
    return m_query && m_query->cancel();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewWidget && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isFetching()) {
        stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DataGrid::onOpened()
{
    bindRows();
    emit opened();
    scheduleFetch();
}

void DataGrid::bindRows()
{
    db::Recordset* rs = m_query->recordset();
    if (m_rowsBound || !rs)
        return;
    m_rowsBound = true;
    if (isWritable()) {
        rs->setUpdateTarget(m_load.updateTable);
        rs->setWriteOptions(db::WriteOptions{true, true});
    }
    m_model->setDatesByDay(datesByDay(m_load.layout));
    m_model->bind(rs, isWritable(), m_load.readOnlyFields);
    layoutColumns();
}

void DataGrid::onFetched()
{
    // The view hears of new rows a few times a second rather than per block; the last block
    // is always announced.
    const db::Recordset* rs = recordset();
    if (!rs || rs->isComplete() || rs->fetchError())
        m_fillPace.showNow();
    else
        m_fillPace.rowsArrived();
    scheduleFetch();
}

void DataGrid::showFetchedRows()
{
    // A row being added stands last until it is written: rows read meanwhile wait.
    if (const db::Recordset* rs = recordset(); rs && !(isWritable() && rs->hasPendingChanges()))
        m_query->takeArrived();
    m_model->showFetchedRows();
    emit rowsArrived();
}

void DataGrid::onFailed(const db::Error& error)
{
    if (m_query && m_query->recordset()) {
        // Rows read before a Stop or a failure in the open show as those of a later fetch do.
        bindRows();
        m_fillPace.showNow();
        if (error.isCancelled())
            emit fetchStopped(Module1::rowsCutText(m_query->recordset()->rowCount()));
        else
            emit fetchFailed(error.description());
        return;
    }
    emit loadFailed(error.description());
}

void DataGrid::scheduleFetch()
{
    const db::Recordset* rs = recordset();
    if (!m_stopped && rs && !rs->isComplete() && !rs->fetchError())
        m_fetchTimer.start();
}

void DataGrid::fetchStep()
{
    // A row being added stands last: rows arriving now would land after it, so wait for its write.
    db::Recordset* rs = recordset();
    if (!m_query || m_query->isBusy() || !rs || (isWritable() && rs->hasPendingChanges()))
        return;
    m_query->fetchMore(fetchBlock, fetchBlock);
}

void DataGrid::layoutColumns()
{
    const db::Recordset* rs = recordset();
    if (!rs)
        return;
    QHeaderView& header = *m_view->horizontalHeader();
    header.setSectionResizeMode(QHeaderView::Interactive);
    const int fields = rs->fieldCount();
    for (int field = 0; field < fields; ++field)
        m_view->setColumnHidden(field, false);
    if (isWritable() && fields > 0 && rs->field(fields - 1).name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
        m_view->setColumnHidden(fields - 1, true);
    if (m_load.layout == ColumnLayout::None || fields == 0)
        return;
    if (datesByDay(m_load.layout)) {
        const QFontMetrics metrics = m_view->fontMetrics();
        const int minimum = widgets::twipsToPixels(minimumColumnTwips);
        for (int field = 0; field < fields; ++field) {
            const QString text = db::isDateTimeType(rs->field(field).type) ? QStringLiteral("DD-MMM-YYYY")
                                                                            : rs->field(field).name;
            m_view->setColumnWidth(field, std::max(metrics.horizontalAdvance(QLatin1Char(' ') + text + QLatin1Char(' ')),
                                                   minimum));
        }
    }
    if (m_load.layout != ColumnLayout::Captions)
        m_view->setColumnWidth(0, widgets::twipsToPixels(m_load.rowNumberTwips));
}

bool DataGrid::noteFirstWrite()
{
    if (m_wrote)
        return true;
    // Work the server cannot rule out counts as someone else's: leaving the grid then asks before
    // its commit.
    const Module1::PendingWork before = Module1::checkPendingWork(m_conn);
    m_otherWork = before != Module1::PendingWork::Nothing;
    return before != Module1::PendingWork::Stopped;
}

bool DataGrid::writePending()
{
    db::Recordset* rs = m_model->editableRecordset();
    if (!rs || !rs->hasPendingChanges() || m_writing)
        return true;
    const int row = m_model->pendingRow();
    m_writing = true;
    // The calls for the write wait behind this grid's own fill, if any, and say so.
    const db::detail::ForRowsOf forRows(rs->reader());
    if (!noteFirstWrite()) {
        // Stop ends the write before it starts; the row keeps its edits.
        m_writing = false;
        Module1::reportStopped(m_view);
        return false;
    }
    try {
        rs->update();
    } catch (const std::exception& error) {
        m_writing = false;
        if (Module1::isStopped(error))
            platform::ui::msgBox(m_view, QStringLiteral("Stopped: the row was not written; it keeps its edits."),
                                 platform::ui::Buttons::Ok, platform::ui::Icon::Information);
        else
            reportWriteFailure(Module1::errorText(error), row);
        return false;
    }
    m_writing = false;
    m_wrote = true;
    m_model->setFailedRow(-1);
    m_model->resync();
    scheduleFetch();
    return true;
}

bool DataGrid::hasTypedRow()
{
    const db::Recordset* rs = m_model->editableRecordset();
    if (!rs)
        return false;
    commitEditor();
    return rs->hasPendingChanges();
}

bool DataGrid::settleTypedRow(QWidget* parent, const QString& question)
{
    if (m_askingTypedRow)
        return false;
    if (!hasTypedRow())
        return true;
    const QScopedValueRollback asking(m_askingTypedRow, true);
    if (!m_conn || !m_conn->isOpen()) {
        // Closing the connection ended the session the row was to be written in.
        platform::ui::msgBox(parent,
                             QStringLiteral("The row typed into %1 was not written: its connection was closed.")
                                 .arg(writtenTable()),
                             platform::ui::Buttons::Ok, platform::ui::Icon::Warning);
        return true;
    }
    switch (platform::ui::msgBox(parent, question, platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question)) {
    case platform::ui::Answer::Yes: return writePending();
    case platform::ui::Answer::No: return true;
    default: return false;
    }
}

void DataGrid::dropTypedRow()
{
    db::Recordset* rs = m_model->editableRecordset();
    if (!hasTypedRow())
        return;
    rs->cancelUpdate();
    m_model->setFailedRow(-1);
    m_model->resync();
}

void DataGrid::reportWriteFailure(const QString& description, int row)
{
    m_model->setFailedRow(row);
    m_model->resync();
    platform::ui::msgBox(m_view, description, platform::ui::Buttons::Ok, platform::ui::Icon::Critical);
}

void DataGrid::currentRowChanged(int current, int previous)
{
    Q_UNUSED(current);
    db::Recordset* rs = m_model->editableRecordset();
    if (m_stayingPut || !rs || !rs->hasPendingChanges() || previous < 0)
        return;
    if (writePending())
        return;
    // Back to the row whose edits could not be written, so the user sees and mends them.
    const int column = std::max(m_view->currentIndex().column(), 0);
    QTimer::singleShot(0, this, [this, previous, column] {
        m_stayingPut = true;
        m_view->setCurrentIndex(m_model->index(previous, column));
        m_stayingPut = false;
    });
}

void DataGrid::focusChanged(QWidget* old, QWidget* now)
{
    const QWidget* view = m_viewWidget.data();
    if (!view || !old || !now)
        return;
    const auto inGrid = [view](const QWidget* widget) { return widget == view || view->isAncestorOf(widget); };
    // A message box or dialog is another window: showing one is not leaving the grid.
    if (inGrid(old) && !inGrid(now) && now->window() == view->window())
        emit left();
}

void DataGrid::commitEditor()
{
    QWidget* editor = QApplication::focusWidget();
    // An open editor is a child of the viewport that has the focus.
    if (!editor || editor == m_view->viewport() || !m_view->viewport()->isAncestorOf(editor))
        return;
    while (editor->parentWidget() != m_view->viewport())
        editor = editor->parentWidget();
    QMetaObject::invokeMethod(m_view, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(m_view, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void DataGrid::addRow()
{
    db::Recordset* rs = m_model->editableRecordset();
    if (!rs)
        return;
    commitEditor();
    if (!writePending())
        return;
    rs->addNew();
    m_model->beginAddedRow();
    m_stayingPut = true;
    m_view->setCurrentIndex(m_model->index(m_model->rowCount() - 1, std::min(1, m_model->columnCount() - 1)));
    m_stayingPut = false;
}

void DataGrid::deleteCurrentRow()
{
    db::Recordset* rs = m_model->editableRecordset();
    const int row = m_view->currentIndex().row();
    if (!rs || row < 0)
        return;
    commitEditor();
    if (row >= rs->rowCount()) {
        // The added row, not yet written: there is nothing on the server to delete.
        rs->cancelUpdate();
        m_model->resync();
        return;
    }
    if (row != rs->position() || !rs->hasPendingChanges()) {
        if (!writePending())
            return;
    } else {
        rs->cancelUpdate();
    }
    const db::detail::ForRowsOf forRows(rs->reader());
    if (!noteFirstWrite()) {
        // Stop ends the delete before it is sent; the row stays.
        Module1::reportStopped(m_view);
        return;
    }
    rs->move(row);
    rs->deleteRow();
    m_wrote = true;
    m_model->setFailedRow(-1);
    m_model->resync();
}

void DataGrid::refreshRows()
{
    m_model->resync();
}

void DataGrid::refreshRow(qsizetype row)
{
    m_model->resyncRow(int(row));
}

void DataGrid::followRecordset()
{
    const db::Recordset* rs = recordset();
    if (!rs)
        return;
    m_model->resync();
    const qsizetype position = std::min<qsizetype>(rs->position(), m_model->rowCount() - 1);
    if (position < 0)
        return;
    m_stayingPut = true;
    m_view->setCurrentIndex(m_model->index(int(position), currentField()));
    m_stayingPut = false;
}

void DataGrid::commitAfterWrites(QWidget* parent, const QString& actionText)
{
    // A session closed meanwhile (the connection closed with its windows) took the writes along
    // as the user answered then: there is nothing left to commit.
    if (!m_conn || !m_conn->isOpen() || !writePending() || !wroteSinceCommit())
        return;
    // This commit comes with leaving the grid, not from the user's Commit: work that was
    // pending before the grid's first write belongs to someone else and is asked about.
    if (m_otherWork && !Module1::confirmPendingWork(m_conn, actionText, parent, notCommittedText()))
        return;
    try {
        commitTransaction(m_conn, parent);
    } catch (const std::exception& error) {
        Module1::showError(parent, error);
    }
}

QString DataGrid::notCommittedText() const
{
    return m_wrote ? QStringLiteral("Stopped: the changed rows were sent to the server but not committed.") : QString();
}

bool DataGrid::commitTransaction(const db::ConnectionPtr& conn, QWidget* parent)
{
    // Said of a Stop after this grid's writes: they reached the server, the commit did not.
    const QString notCommitted = notCommittedText();
    try {
        conn->commitTrans();
    } catch (const std::exception& error) {
        // A failed commit still leaves a transaction open for the next statements.
        if (conn->isOpen() && !conn->inTransaction())
            conn->beginTrans();
        if (!Module1::isStopped(error))
            throw;
        if (notCommitted.isEmpty())
            Module1::reportStopped(parent);
        else
            platform::ui::msgBox(parent, notCommitted, platform::ui::Buttons::Ok, platform::ui::Icon::Information);
        return false;
    }
    conn->beginTrans();
    committed();
    return true;
}

void showEarlyEnd(DataGrid& grid, QObject& context, std::function<void(const QString&)> show,
                  std::function<QString()> shown)
{
    auto said = std::make_shared<QString>();
    for (const auto ended : {&DataGrid::fetchFailed, &DataGrid::fetchStopped}) {
        QObject::connect(&grid, ended, &context, [show, said](const QString& text) {
            *said = text;
            show(text);
        });
    }
    QObject::connect(&grid, &DataGrid::closing, &context, [show, shown, said] {
        if (!said->isEmpty() && shown() == *said)
            show(QString());
        said->clear();
    });
}

} // namespace datatools
