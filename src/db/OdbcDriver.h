// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Driver.h"

#include <QString>

#include <memory>

namespace db {

class OdbcEnvironment;

// The driver that reaches a database through the ODBC driver manager.
//
// Text. Statement text, connection strings, names and messages pass through the narrow
// ODBC calls as UTF-8: the driver manager converts them correctly for Unicode drivers
// (Oracle's), and hands them unchanged to narrow drivers (SQLite's), while its own
// wide-to-narrow conversion loses characters above U+07FF. Values travel as UTF-16
// (SQL_C_WCHAR) both ways, which both kinds of driver convert themselves.
//
// Values fetched, by column type:
//   TINYINT..BIGINT                    qlonglong
//   REAL, FLOAT, DOUBLE                double
//   DECIMAL/NUMERIC, scale 0 and precision 1..18     qlonglong
//   DECIMAL/NUMERIC, other precision 1..15           double
//   DECIMAL/NUMERIC, precision above 15 or unknown   QString with every digit
//   BIT                                bool
//   DATE / TIME                        QDate / QTime
//   TIMESTAMP (Oracle's DATE too)      QDateTime in Qt::UTC whose date() and time() are the
//                                      stored wall-clock values: the column has no zone, and
//                                      a local daylight-saving gap must not move them
//   character types                    QString; the empty text is a non-null empty QString
//   binary types                       QByteArray
//   anything else                      QString as the driver renders it
// NULL is the invalid QVariant. Output parameters come back by the same rules, by
// their declared DataType (a Numeric output as qlonglong, double or QString by its digits).
//
// Fetching. Columns of a fixed width are fetched in blocks of rows (a row array) when
// the driver takes one. Text and binary columns are bound with a buffer of their
// declared size; a value that does not fit, and any long column (LONG, CLOB, BLOB,
// declared size above 4000 or unknown), is read whole with SQLGetData. A block of rows
// is only used when no column can overflow, since a row of an earlier block cannot be
// read again in a forward-only result, and some drivers (SQLite's) do not keep values
// within the declared size.
//
// Connection strings. Braces stay only around values that need them (a ';', a brace or
// another reserved character, outer blanks) and around the driver name: some drivers
// (SQLite's) take a braced value literally.
//
// Closing a session rolls back work not committed; cursors still open on it are closed
// with it and fail from then on.
class OdbcDriver final : public Driver {
public:
    OdbcDriver();
    explicit OdbcDriver(QString oracleDriverName);
    ~OdbcDriver() override;

    OdbcDriver(const OdbcDriver&) = delete;
    OdbcDriver& operator=(const OdbcDriver&) = delete;

    std::unique_ptr<Session> connect(const ConnectionString& target) override;
    // The data source forms log in with SQLConnect(dsn, user, password); the others with
    // SQLDriverConnect, refusing a value with '}' or ';' for a driver that ignores braces.
    std::unique_ptr<Session> connect(const ConnectionString& target, const Timeouts& timeouts) override;

    const QString& oracleDriverName() const { return m_oracleDriverName; }

private:
    // The driver a target reaches: its DRIVER=, its DSN's driver, or the Oracle driver.
    QString driverOf(const ConnectionString& target) const;
    void refuseUnquotableValues(const ConnectionString& target) const;

    QString m_oracleDriverName;
    std::shared_ptr<OdbcEnvironment> m_environment;   // one ODBC 3 environment for every session
};

// The connection string handed to SQLDriverConnect for an ODBC string: every value
// unbraced unless it needs braces, the driver name always braced.
QString odbcDriverConnectString(const QString& odbc);

// Drivers known to read a braced value literally (SQLite's).
bool driverIgnoresBraces(const QString& driverName);

} // namespace db
