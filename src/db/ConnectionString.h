// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace db {

// A connection string in one of the forms the login builds, or a plain ODBC string.
// The login's forms put the password last and are concatenated without quoting, so
// they are read by their fixed key order: a ';', '=' or '}' in a user name or a
// password stays part of that value.
struct ConnectionString {
    enum class Form {
        MsdaOra,        // "Provider=msdaora;Data Source=..;User ID=..;Password=.."
        OraOleDb,       // "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=..;User ID=..;Password=.."
        OdbcDsn,        // "DSN=..;ChunkSize=65535;Uid=..;Pwd=.."
        OdbcPrivileged, // "DSN=..;Uid=..;Pwd=.. AS SYSDBA" (or SYSOPER)
        Odbc,           // any other "key=value;..." string, {} quoting allowed
    };

    Form form = Form::Odbc;
    QString dataSource;   // TNS alias or data source name
    QString user;
    QString password;
    QString privilege;    // "SYSDBA", "SYSOPER" or empty
    std::vector<std::pair<QString, QString>> attributes; // Form::Odbc: every attribute, in order

    static ConnectionString parse(const QString& text);

    // The ODBC string to connect with. A TNS alias goes to the Oracle ODBC driver as
    // DBQ=, a data source name to DSN=; every value is {}-quoted; ChunkSize is dropped.
    QString toOdbc(const QString& oracleDriverName = defaultOracleDriverName()) const;

    static QString defaultOracleDriverName() { return QStringLiteral("Oracle ODBC Driver"); }
    // The environment variable that names the Oracle ODBC driver as the driver manager knows it.
    static constexpr const char* oracleDriverSetting = "TAVIK_ORACLE_ODBC_DRIVER";
    // That setting's value, else defaultOracleDriverName().
    static QString oracleDriverName();
};

// Quotes an ODBC attribute value with braces, doubling any '}' inside.
QString odbcQuote(const QString& value);

} // namespace db
