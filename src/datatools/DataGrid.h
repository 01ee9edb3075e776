// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Driver.h"
#include "GridSql.h"
#include "core/WindowInterfaces.h"

#include <QHash>
#include "widgets/GridFill.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QTableView>

#include <functional>
#include <vector>

namespace db {
class AsyncQuery;
class Error;
class Recordset;
}

namespace datatools {

class GridModel;

// How a grid lays out its columns once the first row is there.
enum class ColumnLayout {
    None,            // as the view sizes them
    RowNumber,       // column 0 (the row number) narrow and read-only
    Sized,           // and every column from its caption, at least 1500 twips; dates show "DD-MMM-YYYY"
    Captions,        // every column from its caption as Sized, dates too, without a row-number column
};

struct GridLoad {
    QString sql;
    qsizetype maxRecords = 0;      // row limit; 0: every row
    ColumnLayout layout = ColumnLayout::None;
    int rowNumberTwips = 600;
    // Writable grids: the table the rows are written to (as it stands in SQL). The SELECT
    // must end its list with ROWID, which no column shows. Empty: read-only.
    QString updateTable;
    QSet<int> readOnlyFields;      // fields that never take edits (row number, to_char columns)
    QHash<int, TextShownColumn> textColumns; // of those, the to_char ones, with their column
    std::vector<db::BoundValue> binds;   // for the '?' markers of sql, in order
};

// A QTableView bound to a grid recordset: the SELECT runs off the window thread, the first
// row shows as soon as it is there, and the rest is fetched 100 rows per turn of the event
// loop up to the row limit, so a large table never freezes the window. A new load stops the
// old one. In a writable grid a row's edits are written when the user leaves the row.
class DataGrid : public QObject {
    Q_OBJECT
public:
    explicit DataGrid(QTableView& view);
    ~DataGrid() override;

    QTableView& view() const { return *m_view; }
    // The rows of the last load; nullptr before the first row arrived.
    db::Recordset* recordset() const;
    bool isWritable() const { return !m_load.updateTable.isEmpty(); }
    const GridLoad& lastLoad() const { return m_load; }
    // The field under the cursor (grid column n is field n).
    int currentField() const;
    // The fields whose columns the grid shows, in order (the row identity is never shown).
    QList<int> shownFields() const;
    // Of those, the ones an INSERT writes, with the columns they go into: no row number, and
    // a to_char field into its own column.
    QList<InsertColumn> insertColumns() const;
    bool isFetching() const;

    void load(const db::ConnectionPtr& conn, const GridLoad& load);
    // Drops the rows (stopping their fetch): the grid shows nothing.
    void clear();
    // Stops the running open or fetch; the rows fetched stay. Escape in the grid does it too.
    void stop();

    // Writes the current row's edits; true when there were none or they were written. A
    // failure is told to the user (the server's message); the edits stay in the row, marked.
    bool writePending();
    // A row the user typed into (an open editor's text included) and has not yet written.
    bool hasTypedRow();
    // Before the grid goes or its session commits: asks `question` (Yes, No, Cancel) about a
    // typed row not yet written; nothing without one. Yes writes it; No leaves it unwritten.
    // False on Cancel or a failed write (told): the caller's action ends.
    bool settleTypedRow(QWidget* parent, const QString& question);
    // Drops what was typed into a row not yet written: the row shows what the server holds.
    void dropTypedRow();
    // The table the rows are written to, as the questions about them name it.
    const QString& writtenTable() const { return m_load.updateTable; }
    // Edits written since the last commit (or load) of this grid.
    bool wroteSinceCommit() const { return m_wrote; }
    void committed() { m_wrote = false; }
    // Server work was pending on the connection before this grid's first write since its
    // last commit: a commit would take other windows' work along.
    bool otherWorkPending() const { return m_otherWork; }
    // After this grid wrote rows: commits them (asking first, as `actionText`, when other work
    // of the session was pending) and begins the next transaction. Nothing without writes, or
    // once the session has closed. Shows its errors.
    void commitAfterWrites(QWidget* parent, const QString& actionText);
    // The user's Commit: commits the session's transaction, whichever window did its work,
    // without a question, and begins the next. A Stop is told once, saying whether the grid's
    // rows were sent; other failures throw. False when nothing was committed.
    bool commitTransaction(const db::ConnectionPtr& conn, QWidget* parent);

    // The row editing of the table toolbar.
    void addRow();
    void deleteCurrentRow();
    // Hands a cell still being edited to the recordset.
    void commitEditor();
    // Puts the view's current row where the recordset now stands (after a record view moved it).
    void followRecordset();
    // Repaints the rows after their values changed elsewhere (a record dialog wrote them).
    void refreshRows();
    // Repaints one row the text dialog wrote; a cell open in another row keeps what was typed.
    void refreshRow(qsizetype row);

signals:
    // The first rows are bound and the columns laid out.
    void opened();
    void rowsArrived();
    // The open failed (its statement), or the background fetch ended early.
    void loadFailed(const QString& description);
    void fetchFailed(const QString& description);
    // A Stop ended the rows before their end: `text` says so, and how many came.
    void fetchStopped(const QString& text);
    // The focus went to another control of the same window.
    void left();
    // The rows are about to go (a new load, or the grid ends): drop every reference to them.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onOpened();
    // Binds the view to the rows of the load and lays out its columns.
    void bindRows();
    void onFetched();
    void onFailed(const db::Error& error);
    void showFetchedRows();
    void scheduleFetch();
    void fetchStep();
    // Stops the rows' coming, without showing the ones read; true when a statement of the rows
    // had to be cancelled, which ends them once it has stopped.
    bool cancelFetch();
    void layoutColumns();
    void currentRowChanged(int current, int previous);
    void focusChanged(QWidget* old, QWidget* now);
    void reportWriteFailure(const QString& description, int row);
    // Notes before the first write whether other work was pending; false when the check was stopped.
    bool noteFirstWrite();
    // What a Stop of the commit says once this grid has written rows; empty before.
    QString notCommittedText() const;

    QPointer<QTableView> m_view;
    // The same view as a plain widget, for focus and key events: the view's destructor sends
    // them once it is no longer a table view, when m_view must not be read.
    QPointer<QWidget> m_viewWidget;
    GridModel* m_model;
    db::AsyncQuery* m_query = nullptr;
    db::ConnectionPtr m_conn;
    GridLoad m_load;
    QTimer m_fetchTimer;
    widgets::FillPace m_fillPace{[this] { showFetchedRows(); }};
    bool m_wrote = false;
    bool m_otherWork = false;
    bool m_writing = false;
    bool m_askingTypedRow = false; // a second close while the question is up waits for its answer
    bool m_stayingPut = false;
    bool m_stopped = false; // Stop: no further blocks until the next load
    bool m_rowsBound = false; // the view shows the rows of this load
};

// Puts into a status panel, through `show`, what the grid tells of rows that ended before their
// end (a failure, a Stop); when those rows go (a new load) the panel is blanked again, unless
// `shown` tells that another text has taken its place meanwhile.
void showEarlyEnd(DataGrid& grid, QObject& context, std::function<void(const QString&)> show,
                  std::function<QString()> shown);

} // namespace datatools
