// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

#include <array>

// One connection slot: the connection and the login it was opened with.
struct ConnEntry {
    db::ConnectionPtr conn;
    QString userName;       // as typed; "/" for operating-system authentication
    QString password;       // as typed; held in memory only
    QString database;       // TNS alias or ODBC data source name, as typed
    QString versionBanner;  // first row of v$version, empty when unreadable
    QString connStr;        // the string that was opened
    qint32 driver = 0;      // 0 msdaora, 1 OraOLEDB, 2 ODBC
    QString loginName;      // the session's schema: userName, or the OS user for "/"
};

namespace Module1 {

constexpr int maxConnections = 9;
// Slot 0 is never handed out; slots 1..connCount are filled in login order and never reused.
inline std::array<ConnEntry, maxConnections + 1> connTable;
inline qint32 connCount = 0;

// Login, connection and query timeouts in seconds from the settings store ("Tavik Oracle",
// "Settings": LoginTimeout, ConnectionTimeout, QueryTimeout); 15, 30 and 0 (none) by default.
db::Timeouts connectionTimeouts();

// Builds the connection string for the provider code and privilege mode (0 normal,
// 1 SYSDBA, 2 SYSOPER); empty for an unknown provider code.
QString buildConnectionString(const QString& user, const QString& password, const QString& database,
                              int providerCode, int privilegeMode);

// Opens a new connection with its transaction begun. On failure shows the driver's
// message (or, when the user stopped the login, that it was stopped) and returns false;
// connection always receives the new object.
bool openConnection(const QString& user, const QString& password, const QString& database,
                    db::ConnectionPtr& connection, int providerCode, int privilegeMode,
                    QString& connectionString);

} // namespace Module1
