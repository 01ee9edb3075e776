// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridSql.h"

#include "core/WindowInterfaces.h"
#include "db/Connection.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace db {
class AsyncQuery;
class Recordset;
}

namespace datatools {

class DataGrid;

// Which of a window's two data grids a toolbar acts on.
enum class DataObject { Table, View };

// The window's strings the data toolbars keep between presses; they live as long as the window.
struct DataToolbarFields {
    QString& tableFilter;  // the table's condition, without WHERE
    QString& tableOrder;   // " ORDER BY ..."
    QString& viewFilter;
    QString& viewOrder;
    QString& tableColumns; // the chosen columns of the table grid; blank: all
};

// Where the windows' data toolbars differ.
struct DataToolbarStyle {
    // The filtered grids lead with a read-only row number ("rownum row#").
    bool rowNumber = true;
    // The table filter selects the chosen columns instead of all, when there is a choice.
    bool filterKeepsColumnChoice = true;
};

// What a window offers its data toolbars.
class DataToolbarHost {
public:
    virtual ~DataToolbarHost() = default;
    virtual db::ConnectionPtr dataConnection() const = 0;
    // The owner text of the window.
    virtual QString dataSchema() const = 0;
    // The shown table's or view's name as listed; empty when none is selected.
    virtual QString dataObject(DataObject object) const = 0;
    virtual DataGrid& dataGrid(DataObject object) = 0;
    // Reopens the table grid with the chosen columns; a blank choice leaves it as it is.
    virtual void showChosenColumns(const QString& columns) = 0;
    // A filter dialog has closed and the fields hold its condition and order.
    virtual void filterChosen(DataObject object) { Q_UNUSED(object); }
};

// The handlers behind the buttons of a window's table and view data toolbars. The window
// dispatches its buttons to them and catches what they throw.
class DataToolbar final {
public:
    DataToolbar(QWidget& window, DataToolbarHost& host, DataToolbarFields fields, DataToolbarStyle style);
    ~DataToolbar();

    // The grid's edit written to its row; false (after telling) when the write failed.
    bool writePendingEdits();
    void filter(DataObject object);
    void exportRows(DataObject object);
    // Writes the table grid's pending row, then commits (after asking) and begins anew.
    void acceptChanges();
    // Commits (after asking when work other than the table grid's own is pending) and begins
    // anew; a row typed into the table grid and not yet written is asked about first.
    void commit();
    // Before the window closes: asks about a row typed into the table grid and not yet written.
    // False keeps the window open.
    bool mayClose();
    // Before the main window ends the grid's session: asks about a typed row the same way; one
    // the user does not write stays typed until letGoOfTypedRow. False: the session is not to end.
    bool mayEndSession(SessionEnd end);
    // The session ended without the typed row: the table grid drops what was typed.
    void letGoOfTypedRow();
    // Rolls back (after asking when work is pending), begins anew and reloads the table grid.
    void rollback();
    void addRecord();
    void deleteRecord();
    // "SELECT count(*)" of the table under its condition, offered for the clipboard. The count
    // runs off the window thread behind a progress dialog whose Cancel stops it.
    void showRecordCount();
    bool isCounting() const;
    void chooseColumns();
    // The grid's current record in the read-only record view.
    void showRecordView(DataObject object, const QString& caption);
    // The table grid's current record in the record editor, which writes and commits.
    void editRecord(const QString& caption);
    void editText();

    // The statement of a table's or view's filtered rows.
    GridQuery query(DataObject object) const;
    // The fields a grid over `columnList` never edits: the row number and the to_char columns.
    static QSet<int> readOnlyFieldsOf(const QString& columnList, bool rowNumber);
    // The fields of that list that show a column through to_char, by field.
    static QHash<int, TextShownColumn> textColumnsOf(const QString& columnList, bool rowNumber);

private:
    // What a row typed into the table grid and not yet written is asked about before.
    enum class TypedRowMoment { Commit, WindowClose, ConnectionClose, ProgramExit };

    // The one question about a typed row (write it, go on without it, or cancel); false on
    // Cancel or a failed write.
    bool settleTypedRow(TypedRowMoment moment);
    QString& conditionOf(DataObject object) const;
    QString& orderOf(DataObject object) const;
    void loadFiltered(DataObject object, const QString& columnList);
    // The grid's recordset on the grid's current row; nullptr when there is none or the
    // table grid's pending row could not be written.
    db::Recordset* currentRecord(DataObject object);
    void offerCount(const QString& count);

    // The record count's query, on the connection of the last count.
    std::unique_ptr<db::AsyncQuery> m_count;
    QPointer<QProgressDialog> m_countProgress;

    QWidget& m_window;
    DataToolbarHost& m_host;
    DataToolbarFields m_fields;
    DataToolbarStyle m_style;
};

} // namespace datatools
