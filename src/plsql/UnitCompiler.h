// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "plsql/UnitSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

struct ConnEntry;

namespace plsql {

// What goes to the server for one unit, prepared from the editor's text.
struct CompileRequest {
    UnitId unit;       // as found in the statement
    QString name;      // dictionary forms of the unit's name and owner
    QString owner;
    QString statement; // LF line ends, no trailing run "/", qualified with the owner when needed
    int createLine = 0; // lines above the first CREATE of the statement

    bool recognised() const { return unit.kind != UnitKind::None; }
};

// `source`: the selection or the whole text. `owner`: the schema the unit belongs to unless its
// name says otherwise. `sessionUser`: the schema the compile session logs in to; a unit of
// another schema is created under its owner's name, so the unit that was opened is the one
// that changes.
CompileRequest prepareCompile(const QString& source, const QString& owner, const QString& sessionUser);

// One row of SYS.ALL_ERRORS.
struct CompileError {
    QString text;
    int line = 0;     // from the unit's first line, as the server counts
    int position = 0;
};

struct CompileOutcome {
    CompileRequest request;
    QString executeError;  // empty when the statement ran
    bool stopped = false;  // the user stopped the login or the statement: nothing more was read
    QString lookupError;   // a dictionary lookup that failed
    bool lookedUp = false; // the unit was recognised, the CREATE ran, and its errors and status were read
    std::vector<CompileError> errors;
    std::optional<QString> status; // ALL_OBJECTS.STATUS, when the object exists
    QDateTime finishedAt;

    // The server ran the CREATE: it took the unit, with or without compile errors. A refused
    // login or statement ran nothing, so the dictionary holds no errors of this compile.
    bool ran() const;
    // The statement was refused, or the unit has errors or is not valid.
    bool failed() const;
    // Status-bar panel 3: "Procedure Compiled at <time>", or "... Compilation Failed at <time>"
    // (also for a refused CREATE); empty when there is nothing to report.
    QString timeText() const;
};

// "Line 5  Column  3 Error:  <text>\n": one error as the error pane shows it, at its line in
// the editor.
QString errorPaneText(const CompileError& error, int editorLine);

// The error rows of the last compile with a cursor that stands before the first row, on a row
// or after the last, stepped like the error arrows step it: each step shows the row under the
// cursor, then moves on.
class ErrorNavigator {
public:
    ErrorNavigator() = default;
    ErrorNavigator(std::vector<CompileError> rows, int firstLine);

    bool isEmpty() const { return m_rows.empty(); }
    // Rows shown by next and previous; nullopt when the arrow does nothing.
    std::optional<CompileError> next();
    std::optional<CompileError> previous();
    // The 1-based editor line of a row: the lines above the compiled unit plus its line.
    int editorLine(const CompileError& error) const { return m_firstLine + error.line; }

private:
    std::vector<CompileError> m_rows;
    int m_cursor = 0; // -1 before the first row, size() after the last
    int m_firstLine = 0;
};

// Compiles one unit: the statement through a compile session on the login of a connection
// record, then the unit's errors and status from the window's connection.
class UnitCompiler : public QObject {
    Q_OBJECT
public:
    explicit UnitCompiler(QObject* parent = nullptr);
    ~UnitCompiler() override;

    // The connection string the compile session logs in with: the slot record's own (never
    // read back from the connection); throws std::runtime_error when the window has none.
    static QString loginOf(const ConnEntry* entry);

    // Starts; finished() follows from the event loop. Throws std::logic_error while busy.
    void start(const db::ConnectionPtr& conn, const QString& loginConnectionString, CompileRequest request);
    bool isRunning() const;
    void cancel();

signals:
    void finished(const plsql::CompileOutcome& outcome);

private:
    void sessionFinished(const QString& error, bool stopped);

    class CompileSession* m_session;
    db::ConnectionPtr m_conn;
    CompileRequest m_request;
};

// The unit's error rows (for a package spec only those of the spec) and its status; errors
// reach the caller.
std::vector<CompileError> readCompileErrors(const db::ConnectionPtr& conn, const CompileRequest& request);
std::optional<QString> readObjectStatus(const db::ConnectionPtr& conn, const CompileRequest& request);

} // namespace plsql
