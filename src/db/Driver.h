// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConnectionString.h"
#include "Types.h"

#include <memory>
#include <vector>

namespace db {

// One parameter marker's binding, in marker order. The statement text handed to a
// session already uses ODBC '?' markers.
struct BoundValue {
    DataType type = DataType::VarChar;
    Direction direction = Direction::Input;
    qint64 size = 0;          // buffer size for text and binary output; 0 lets the driver choose
    QVariant value;           // invalid = NULL
};

// The result stream of one execution: zero or more result sets, then output values.
class Cursor {
public:
    virtual ~Cursor() = default;

    // Columns of the current result set; empty when it returned no columns.
    virtual const QList<FieldInfo>& fields() const = 0;
    // Appends up to maxRows rows (fields().size() values each, row-major) to out and
    // returns how many rows it appended; 0 means the current result set is at its end.
    virtual qsizetype fetch(qsizetype maxRows, std::vector<QVariant>& out) = 0;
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
};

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
