// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnTable.h"

#include "db/ConnectionString.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

#include <algorithm>

#include <exception>

namespace {

// Opens database sessions for the login and turns failures into messages for the user.
// openConnection creates the connection object, applies the timeouts from the settings, builds the
// string for the chosen provider and privilege, opens it and begins a transaction. Only when all
// of this succeeds does it return true; otherwise the session is closed and one message is shown.
// Filling a slot of the connection table is left to the caller.
const QString loginStoppedText = QStringLiteral("The login was stopped: no connection was opened.");

// A session whose transaction could not begin is of no use to anyone.
void closeQuietly(db::Connection& connection)
{
    // Closing may throw too, and an exception leaving here would replace the error that is about
    // to be shown.
    try {
        if (connection.isOpen())
            connection.close();
    } catch (const std::exception&) {
        // The failure that brought us here is the one to report.
    }
}

// The driver manager found no driver under the name a TNS-alias login asked for.
bool oracleDriverMissing(const db::Error& error)
{
    // One matching record is enough. The message texts are tested besides the state IM002, so a
    // driver library that cannot be loaded is recognised as well.
    return std::any_of(error.records().cbegin(), error.records().cend(), [](const db::ErrorRecord& record) {
        return record.sqlState == QLatin1String("IM002")
            || record.message.contains(QLatin1String("Driver Manager]Data source name not found"))
            || record.message.contains(QLatin1String("Driver Manager]Can't open lib"));
    });
}

QString oracleDriverMissingText(const db::Error& error)
{
    // All values go into one arg call, so a "%1" inside the driver's own message is not taken for
    // a placeholder.
    return QStringLiteral("The Oracle ODBC driver \"%1\" is not registered with the ODBC driver manager.\n"
                          "The driver name is a setting: set the environment variable %2 to the name your "
                          "driver is registered under (\"odbcinst -q -d\" lists them).\n"
                          "See \"Reaching an Oracle database\" in the README.\n\n%3")
        .arg(db::ConnectionString::oracleDriverName(), QLatin1String(db::ConnectionString::oracleDriverSetting),
             error.description());
}

} // namespace

namespace Module1 {

db::Timeouts connectionTimeouts()
{
    const db::Timeouts defaults;
    const auto seconds = [](const char* key, int fallback) {
        bool ok = false;
        const int value = platform::getSetting(QStringLiteral("Tavik Oracle"), QStringLiteral("Settings"),
                                               QLatin1String(key))
                              .toInt(&ok);
        // A missing or unreadable value, or a negative one such as -5, falls back to the default.
        // 0 is accepted, since it is a valid setting.
        return ok && value >= 0 ? value : fallback;
    };
    return db::Timeouts{seconds("LoginTimeout", defaults.login), seconds("ConnectionTimeout", defaults.connection),
                        seconds("QueryTimeout", defaults.query)};
}

QString buildConnectionString(const QString& user, const QString& password, const QString& database,
                              int providerCode, int privilegeMode)
{
    // The privileged forms name an ODBC data source, whatever provider was chosen.
    if (privilegeMode == 1 || privilegeMode == 2) {
        // Any mode other than 1 or 2 skips this branch and is built as a normal login.
        const QLatin1StringView privilege = privilegeMode == 1 ? QLatin1StringView(" AS SYSDBA")
                                                               : QLatin1StringView(" AS SYSOPER");
        return QLatin1String("DSN=") + database + QLatin1String(";Uid=") + user + QLatin1String(";Pwd=")
            + password + privilege;
    }
    switch (providerCode) {
    case 0:
        return QLatin1String("Provider=msdaora;Data Source=") + database + QLatin1String(";User ID=") + user
            + QLatin1String(";Password=") + password;
    case 1:
        return QLatin1String("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=") + database
            + QLatin1String(";User ID=") + user + QLatin1String(";Password=") + password;
    case 2:
        return QLatin1String("DSN=") + database + QLatin1String(";ChunkSize=65535;Uid=") + user
            + QLatin1String(";Pwd=") + password;
    default:
        // An unknown provider code is not reported here; openConnection passes the empty string on
        // to open.
        return {};
    }
}

bool openConnection(const QString& user, const QString& password, const QString& database,
                    db::ConnectionPtr& connection, int providerCode, int privilegeMode,
                    QString& connectionString)
{
    // Assigned before the try, so the caller holds the new object even when the login fails, and
    // the handlers can close it.
    connection = db::Connection::create();
    // Set before open, because the login timeout has to be in place while the login runs.
    connection->setTimeouts(connectionTimeouts());
    const QString built = buildConnectionString(user, password, database, providerCode, privilegeMode);
    try {
        // The data-access layer turns the built form into a {}-quoted ODBC string.
        connection->open(built);
        // Handed out only once open has succeeded, so a failed login leaves the caller's string
        // unchanged.
        connectionString = built;
        // Inside the try on purpose: if the transaction cannot begin, the session just opened is
        // closed again and the login counts as failed.
        connection->beginTrans();
        return true;
    } catch (const db::Error& error) {
        // Closed before the message box, so no session stays open on the server while the dialog
        // waits for an answer.
        closeQuietly(*connection);
        if (error.isCancelled()) {
            // The user's Stop: no failure of the server, and said once.
            platform::ui::msgBox(nullptr, loginStoppedText, platform::ui::Buttons::Ok, platform::ui::Icon::Information);
            return false;
        }
        // Only the TNS-alias forms go through the Oracle driver by name.
        const bool byDriverName = privilegeMode == 0 && (providerCode == 0 || providerCode == 1);
        // Other logins show the driver's own description, because for a data source name the
        // advice about the driver setting would mislead.
        platform::ui::msgBox(nullptr, byDriverName && oracleDriverMissing(error) ? oracleDriverMissingText(error)
                                                                                  : error.description());
    } catch (const std::exception& error) {
        closeQuietly(*connection);
        platform::ui::msgBox(nullptr, QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace Module1
