// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the ODBC driver: diagnostics, the mapping between ODBC and db types, and
// parameter buffers.

#include "Driver.h"
#include "RowBlock.h"
#include "Types.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <utility>

namespace db::odbc {

inline const QString closedMessage = QStringLiteral("Operation is not allowed when the object is closed.");

constexpr SQLULEN longColumnSize = 4000;   // text and binary columns above this are read in pieces

inline bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

inline SQLPOINTER integerAttribute(SQLULEN value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

// Every diagnostic record of a handle, each message as the driver gave it.
QList<ErrorRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
// Throws the handle's diagnostics, or "<operation> failed." when it has none.
[[noreturn]] void throwDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const char* operation);
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* operation);

// Owns one ODBC handle and frees it.
template <SQLSMALLINT HandleType>
class Handle {
public:
    Handle() = default;
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    // A new handle under parent (SQL_NULL_HANDLE for an environment).
    static Handle allocate(SQLSMALLINT parentType, SQLHANDLE parent)
    {
        Handle handle;
        check(SQLAllocHandle(HandleType, parent, &handle.m_handle), parentType, parent, "SQLAllocHandle");
        return handle;
    }

    SQLHANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }
    void reset()
    {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(HandleType, std::exchange(m_handle, nullptr));
    }

private:
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// Whether an ODBC attribute value must be written in braces.
bool needsBraces(const QString& value);

// How a value travels: the C type of its buffer.
enum class Kind { Integer, Real, Boolean, Date, Time, Timestamp, Text, Binary };

inline bool isFixedWidth(Kind kind)
{
    return kind != Kind::Text && kind != Kind::Binary;
}

SQLSMALLINT cTypeOf(Kind kind);
SQLLEN fixedWidthOf(Kind kind);
DataType dataTypeOf(SQLSMALLINT sqlType);
Kind columnKind(DataType type, SQLULEN precision, SQLSMALLINT scale);

// A value from a fixed-width C buffer of the kind.
QVariant fixedValue(Kind kind, const char* data);
// The same value appended to a row block, without a QVariant between.
void appendFixed(Kind kind, const char* data, RowBlock& out);
// UTF-16 text from a buffer, kept exactly (a leading byte-order mark included).
inline QString textFrom(const void* data, qsizetype units)
{
    return QString(static_cast<const QChar*>(data), units);
}
inline QStringView textView(const void* data, qsizetype units)
{
    return QStringView(static_cast<const QChar*>(data), units);
}

bool isOutput(Direction direction);
SQLSMALLINT ioTypeOf(Direction direction);

// One bound marker: its ODBC description and the buffer the driver reads and writes.
struct Parameter {
    Kind kind = Kind::Text;
    bool decimal = false;           // Numeric/Decimal, sent and returned as digits
    Direction direction = Direction::Input;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    QByteArray storage;
    SQLLEN indicator = SQL_NULL_DATA;

    // Fills the description and buffer; throws an Error when the value does not fit the type.
    void prepare(const BoundValue& bind);
    // The value the driver left in an output buffer.
    QVariant output() const;

private:
    void prepareText(const BoundValue& bind, bool null);
    void prepareBinary(const BoundValue& bind, bool null);
    template <typename T>
    void store(const T& value)
    {
        storage.resize(sizeof value);
        std::memcpy(storage.data(), &value, sizeof value);
    }
};

} // namespace db::odbc
