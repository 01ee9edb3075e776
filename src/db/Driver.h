// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConnectionString.h"
#include "RowBlock.h"
#include "Types.h"

#include <memory>
#include <vector>

class QIODevice;

namespace db {

// One parameter marker's binding, in marker order. The statement text handed to a
// session already uses ODBC '?' markers.
struct BoundValue {
    DataType type = DataType::VarChar;
    Direction direction = Direction::Input;
    qint64 size = 0;          // buffer size for text and binary output; 0 lets the driver choose
    QVariant value;           // invalid = NULL
    // A binary input read from this device in pieces while the statement runs, in place of
    // value; size is the number of bytes it gives.
    QIODevice* source = nullptr;
};

// Long values travel in pieces of this size both ways, so memory stays at one piece
// whatever the value's size.
constexpr qint64 streamPieceBytes = 64 * 1024;

// What a streamed read found: no row, a NULL, or a value written to the target.
enum class StreamedValue { NoRow, Null, Written };

// What a fetch tells its reader around each driver call that waits for the server's next row,
// so the rows read before that call need not wait for it. From waiting() to answered() the
// fetch leaves its block alone, and the reader may move the rows out of it (they count as
// appended all the same). waiting() may throw to end the fetch (the reader was stopped).
class FetchWatch {
public:
    virtual ~FetchWatch() = default;
    virtual void waiting() = 0;
    virtual void answered() noexcept = 0;
};

// One driver call that waits for the server, as a fetch's watch hears of it.
class FetchWait {
public:
    explicit FetchWait(FetchWatch* watch)
        : m_watch(watch)
    {
        if (m_watch)
            m_watch->waiting();
    }
    ~FetchWait()
    {
        if (m_watch)
            m_watch->answered();
    }
    FetchWait(const FetchWait&) = delete;
    FetchWait& operator=(const FetchWait&) = delete;

private:
    FetchWatch* m_watch;
};

// The result stream of one execution: zero or more result sets, then output values.
class Cursor {
public:
    virtual ~Cursor() = default;

    // Columns of the current result set; empty when it returned no columns.
    virtual const QList<FieldInfo>& fields() const = 0;
    // Appends up to maxRows rows to out (a block as wide as fields()) and returns how many
    // it appended; 0 means the current result set is at its end. As a driver's call, it
    // returns when it has maxRows rows or the result ended; `watch` (may be null) hears of
    // each wait for the server in between. A cursor that holds rows read earlier may hand a
    // whole block of them over by moving it into an empty out. A failure may leave an
    // unfinished row behind in out.
    virtual qsizetype fetch(qsizetype maxRows, RowBlock& out, FetchWatch* watch) = 0;
    // Moves to the next result set (REF CURSORs come back this way); false when none.
    virtual bool nextResult() = 0;
    // Rows changed by a DML statement, -1 when unknown.
    virtual qint64 rowsAffected() const = 0;
    // Values of the output markers in marker order, valid once every result set was read.
    virtual QList<QVariant> outputValues() = 0;
};

// One server session. Used from one thread at a time; cancel() may come from another.
class Session {
public:
    virtual ~Session() = default;

    virtual void setAutoCommit(bool on) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundValue>& binds) = 0;
    virtual QString dbmsVersion() const = 0;   // SQLGetInfo(SQL_DBMS_VER)
    virtual QString dbmsName() const = 0;      // SQLGetInfo(SQL_DBMS_NAME)
    virtual void cancel() = 0;
    // The driver's own word that the session is gone (SQL_ATTR_CONNECTION_DEAD).
    virtual bool isDead() const { return false; }
    // Runs a query and writes the first column of its first row to target in pieces of
    // streamPieceBytes; the rest of the result is dropped. This base form reads the value
    // whole, for sessions without piecewise reads.
    virtual StreamedValue streamFirstValue(const QString& sql, const std::vector<BoundValue>& binds,
                                           QIODevice& target);
};

// Reads the next piece (at most streamPieceBytes) of a streamed input into buffer, `done`
// bytes having been read before; throws an Error when the device fails or ends early.
qint64 readSourcePiece(const BoundValue& bind, char* buffer, qint64 done);
// Reads a streamed input whole, for sessions that do not send it in pieces.
QByteArray readWholeSource(const BoundValue& bind);
// Writes bytes to target in pieces; throws an Error when the device refuses them.
void writePieces(QIODevice& target, const char* data, qint64 length);

// Seconds; 0 waits without limit. A statement's time stays the user's choice: Stop ends it.
struct Timeouts {
    int login = 15;
    int connection = 30;
    int query = 0;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<Session> connect(const ConnectionString& target) = 0;
    // Drivers without timeouts of their own ignore them.
    virtual std::unique_ptr<Session> connect(const ConnectionString& target, const Timeouts& timeouts)
    {
        static_cast<void>(timeouts);
        return connect(target);
    }
};

// The driver every Connection opens with. ODBC unless a test installed another.
std::shared_ptr<Driver> defaultDriver();
// Installs a driver and returns the previous one (tests restore it when done). The
// previous one is nullptr while the ODBC driver was never made; installing nullptr
// brings the ODBC driver back.
std::shared_ptr<Driver> setDefaultDriver(std::shared_ptr<Driver> driver);

} // namespace db
