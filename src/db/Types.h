// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace db {

// Field and parameter types. The values are the classic ADO type codes, because
// windows branch on them (a date-time field is 135, a numeric parameter 131, ...).
enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Date = 7,
    BSTR = 8,
    Boolean = 11,
    Decimal = 14,
    TinyInt = 16,
    BigInt = 20,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

bool isLongType(DataType type);     // LONG, CLOB, BLOB and friends: read in chunks
bool isNumericType(DataType type);
bool isTextType(DataType type);
bool isDateTimeType(DataType type);

enum class Direction : int {
    Unknown = 0,
    Input = 1,
    Output = 2,
    InputOutput = 3,
    ReturnValue = 4,
};

// A value is a QVariant; SQL NULL is the invalid QVariant, so NULL and the empty
// text stay distinct.
inline bool isNull(const QVariant& value) { return !value.isValid(); }

struct FieldInfo {
    QString name;
    DataType type = DataType::Empty;
    qint64 definedSize = 0;   // characters for text, bytes for binary, display size otherwise
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    // The server's own name of the column's type ("BLOB", "LONG RAW"): columns of one DataType
    // may take different values. Empty when the driver names none.
    QString typeName = {};
};

// One diagnostic record of the driver: SQLSTATE, native code and the full message
// (for Oracle the ORA-nnnnn text as the server gave it).
struct ErrorRecord {
    QString sqlState;
    int nativeError = 0;
    QString message;
};

class Error : public std::runtime_error {
public:
    explicit Error(QList<ErrorRecord> records);
    explicit Error(const QString& message);

    const QList<ErrorRecord>& records() const { return m_records; }
    // All messages, one a line, in the order the driver gave them.
    QString description() const;
    // A statement stopped by Connection::cancel (SQLSTATE HY008, or the server's own
    // "user requested cancel").
    bool isCancelled() const;
    // The session is gone: 08S01, 08003, 08007 or 57P01 (the server ended it).
    bool isConnectionLost() const;

private:
    QList<ErrorRecord> m_records;
};

// The description a message shows: every driver message of a database error, else what().
QString errorDescription(const std::exception& error);

// What a statement stopped by cancel ends with; the driver's own records follow ours.
Error cancelledError(const QList<ErrorRecord>& driverRecords = {});
// What every call on a connection whose session was lost throws.
Error connectionLostError();
// What the rows of a session that Reconnect replaced, or a close ended, end with: the rows read
// stay, and only a new run gives the rest.
Error sessionReplacedError();
Error sessionClosedError();

} // namespace db
