// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTextEdit;

namespace platform {
class CodeEditor;
} // namespace platform

// Typed faces of the child windows that the main window's menus and toolbar drive.
// The main window finds them on its active child with dynamic_cast; a window that
// does not implement one is left alone.

// The schema browser, as the object menus and View > Refresh Browser List see it.
class SchemaBrowserWindow {
public:
    virtual ~SchemaBrowserWindow() = default;

    // The schema the shown lists were filled for (the schema combo's text when they were).
    virtual QString schemaText() const = 0;
    // The selected table: the tree's selected node in tree mode, the table list's
    // selected item otherwise; empty when nothing is selected.
    virtual QString selectedTableName() const = 0;
    // Refills the list of the shown object type.
    virtual void RefreshObjects() = 0;
    // Refills the tree of tree mode.
    virtual void poptvMain() = 0;
    // Presses button `buttonIndex` (1-based) of an object-type toolbar ("tbrFunc", "tbrIdx", ...),
    // exactly as a click on it would.
    virtual void pressTypeToolbarButton(const QString& toolbarName, int buttonIndex) = 0;
    // The connection the table menu acts on; nullptr: the window's own (a tool window's).
    virtual db::ConnectionPtr schemaConnection() const { return nullptr; }
    // Sets panel `panel` (1-based) of the status bar StatusBar1 (panel 6 shows the row limit).
    virtual void setStatusPanelText(int panel, const QString& text)
    {
        Q_UNUSED(panel);
        Q_UNUSED(text);
    }
};

// The SQL window and the PL/SQL editors (frmSql, frmProcedureBC, frmProcedureBC2,
// frmProcedure), as the Edit and SQL and PL/SQL menus see them.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // The code editor the commands act on: txtSql, in the tabbed editor the shown tab's,
    // read anew at each call; nullptr in the rich-text editor.
    virtual platform::CodeEditor* codeEditor() const = 0;
    // The rich-text editor txtSql of frmProcedure; nullptr in the code-editor windows.
    virtual QTextEdit* richTextEditor() const { return nullptr; }
    // Presses button `buttonIndex` (1-based) of the window's toolbar (tbrSqlW, tbrProcW),
    // exactly as a click on it would.
    virtual void pressToolbarButton(int buttonIndex) = 0;
    // Runs the editor's text as a script; the reports of failed statements are appended to
    // errorText. Only the SQL window runs scripts.
    virtual void execScript(QString& errorText) { Q_UNUSED(errorText); }
    // The word at the caret; empty when there is none.
    virtual QString GetCurrentWord2() = 0;
    // Describes the object that `word` names.
    virtual void getObjType(QString& word) = 0;
    // The rich-text editor's own undo list.
    virtual void Undo() {}
    virtual void Redo() {}
};

// The PL/SQL debugger window frmPLSQLDebugger, as the Debug menu sees it.
class DebuggerWindow {
public:
    virtual ~DebuggerWindow() = default;

    // Presses button `buttonIndex` (1-based) of the toolbar tbrProfiler, exactly as a click would.
    virtual void tbrProfiler_ButtonClick(int buttonIndex) = 0;
};

// What the connection combo needs of a re-targeted window beyond the child-window protocol:
// its schema combo and, for windows without refreshScreen, the reload it runs after the
// switch (displaySessions, displaySGA "All SQL", RefreshUser, popObjectSpace; the schema
// browser's RefreshObjects).
class ConnectionSwitchWindow {
public:
    virtual ~ConnectionSwitchWindow() = default;

    // Puts `schema` into the schema combo; throws std::runtime_error when its list has no such entry.
    virtual void setSchemaComboText(const QString& schema) = 0;
    // Reloads the window on its new connection and user.
    virtual void refreshAfterSwitch() = 0;
};

// How the session a typed row was to be written in ends.
enum class SessionEnd { ConnectionClose, ProgramExit };

// A window whose data grid may hold a row the user typed and has not yet written (the schema
// browser's and the describe window's table data). Before the main window commits or rolls back
// a session and closes it, it asks each such window on that session about its row.
class TypedRowWindow {
public:
    virtual ~TypedRowWindow() = default;

    // The session the row would be written in.
    virtual db::ConnectionPtr typedRowConnection() const = 0;
    // Asks about a typed row before the session ends: Yes writes it, No leaves it for
    // letGoOfTypedRow. True at once without one; false on Cancel, a failed write (told) or when
    // the window went while it asked: the session is then not ended, and the row stays typed.
    virtual bool settleTypedRowBefore(SessionEnd end) = 0;
    // The session ends without the row the user chose not to write: what was typed is dropped,
    // the grid shows what the server holds, and the window's own close has nothing to ask.
    virtual void letGoOfTypedRow() = 0;
};

// A window that fetches rows on a session at the user's asking (the SQL window, quillet's
// editor). While the user is asked whether the session's work is committed or rolled back and
// the session ends or is replaced (a close, a reconnect, a change of login), each such window on
// it holds what it was asked for and has not yet asked the server for: the clicks held until the
// rows they act on are in, and the sets asked for behind the one on its way. None of it is sent
// meanwhile; what runs now goes on (the commit waits behind it, with its Stop). When the session
// goes, so does what was held; when the user stays, it is carried out as it would have been.
class RowFetchWindow {
public:
    virtual ~RowFetchWindow() = default;

    // The session the rows are fetched on, and whose rows they are as its session calls name
    // them (db::Recordset::reader; nullptr without rows): a call that waits behind them is told
    // it waits behind this window's rows.
    virtual db::ConnectionPtr fetchConnection() const = 0;
    virtual const void* rowsReader() const = 0;
    // The user is asked: nothing held is asked for until the matching letGoOfFetches or
    // resumeFetches (holds nest).
    virtual void holdFetches() = 0;
    // The session ends or is replaced: what was held goes, and this hold ends.
    virtual void letGoOfFetches() = 0;
    // The user stayed: this hold ends, and what was held is asked for once no hold is left.
    virtual void resumeFetches() = 0;
};

// The tabbed PL/SQL editor frmProcedureBC2 as the schema browser's openers fill it: ten editor
// tabs, of which tab 0 shows until more are made visible, and the unit list lvProc.
class PlsqlEditorWindow {
public:
    virtual ~PlsqlEditorWindow() = default;

    // Tab `tab` (0..9): its caption and the whole text of its editor txtSql(tab).
    virtual void setTabCaption(int tab, const QString& caption) = 0;
    virtual void setTabText(int tab, const QString& text) = 0;
    // The number of the highest tab in use.
    virtual void visTabCounter(int count) = 0;
    // Shows tab `tab` and makes it the shown one.
    virtual void makeTabVisible(int tab) = 0;
    // Fills lvProc with the members of the stored unit (empty type: empties it).
    virtual void listUnitMembers(const QString& name, const QString& owner, const QString& sourceType) = 0;
};

// The execute dialog frmExecProc: the unit it generates a call block for.
class ExecuteProcedureDialog {
public:
    virtual ~ExecuteProcedureDialog() = default;

    // "PACKAGE" lists the package's members; anything else the one procedure.
    virtual void setProcType(const QString& kind) = 0;
    virtual void setVar(const QString& objectName, const QString& owner) = 0;
};

namespace db {
class Recordset;
}

// A dialog that shows the rows of a recordset its opener keeps open (frmTbSpaceObjects).
class RecordsetViewer {
public:
    virtual ~RecordsetViewer() = default;
    virtual void setRs(db::Recordset& rs) = 0;
};

namespace db {
class Connection;
}

// A field that the INSERT statements of an export write, and the table column it goes into.
struct InsertColumn {
    int field = 0;
    QString column; // as the statement names it (quoted where it must be)
    // For a column the rows hold as to_char text (a TIMESTAMP): the format literal, quotes
    // included, that to_timestamp reads the text back with; empty for the session's default.
    std::optional<QString> textFormat;
};

// The export dialog frmExport, as the SQL window and the data grids hand it their rows.
class ExportDialog {
public:
    virtual ~ExportDialog() = default;
    // The rows of a query, run again as written on the connection when the user presses OK,
    // with these values for its '?' markers.
    virtual void setQuery(const std::shared_ptr<db::Connection>& conn, const QString& sql,
                          const std::vector<db::BoundValue>& binds) = 0;
    // The rows of a recordset the opener keeps alive while the dialog shows.
    virtual void setRs(db::Recordset& rs) = 0;
    // The table the INSERT statements name; without one the dialog asks the user.
    virtual void setTable(const QString& tableName) = 0;
    // After setRs: the fields written, in order (a grid's shown columns), and the table's
    // columns among them, which alone go into INSERT statements (without any, the dialog
    // refuses that export). Not called: every field, named as the rows name it.
    virtual void setFields(const QList<int>& fields, const QList<InsertColumn>& tableColumns) = 0;
};
