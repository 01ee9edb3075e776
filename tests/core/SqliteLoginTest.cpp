// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionsFixture.h"

#include "core/StandInWindows.h"
#include "core/WindowRegistry.h"
#include "core/frmLogin.h"

#include "db/Recordset.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Registers the data source [TavikTest] for this process: unixODBC reads the user's DSNs
// from the file that ODBCINI names, so this must happen before the first connect.
QString registerTestDataSource(const QString& directory)
{
    const QString database = directory + QStringLiteral("/login.db");
    const QString ini = directory + QStringLiteral("/odbc.ini");
    QFile file(ini);
    // An empty result stands for failure, and the caller asserts on it before connecting.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("[TavikTest]\nDriver=SQLite3\nDatabase=%1\nStepAPI=1\n").arg(database).toUtf8());
    // Closing flushes the text, which the driver manager reads by path later.
    file.close();
    qputenv("ODBCINI", QFile::encodeName(ini));
    return database;
}

qint64 countRows(db::Connection& connection)
{
    const auto rs = connection.openRecordset(QStringLiteral("SELECT COUNT(*) FROM login_probe"));
    return rs->value(0, 0).toLongLong();
}

using SqliteLogin = test::ConnectionsFixture;

TEST_F(SqliteLogin, LoginOpensARealDataSourceWithItsTransactionBegun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(registerTestDataSource(dir.path()).isEmpty());

    // A second connection sees committed data only, which makes it the witness for the transaction
    // checks below.
    const db::ConnectionPtr observer = db::Connection::create();
    observer->open(QStringLiteral("DSN=TavikTest"));
    observer->execute(QStringLiteral("CREATE TABLE login_probe (id INTEGER)"));
    // The table has to be committed before the login, or the other connection could not see it.
    observer->commitTrans();

    WindowRegistry windows;
    registerStandInWindows(windows);
    // The test never deletes the dialog itself. QPointer turns null once the dialog is gone, which
    // the check after flushDeletes relies on.
    QPointer<frmLogin> dialog = new frmLogin(windows);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtDb"))->setText(QStringLiteral("TavikTest"));
    dialog->findChild<QRadioButton*>(QStringLiteral("optPrefConn(2)"))->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    test::flushDeletes();

    // SQLite has no v$version: the banner stays empty and nothing is shown.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(Module1::connCount, 1);
    // The table is filled from slot 1, so the first login is found there.
    const ConnEntry& slot = Module1::connTable[1];
    ASSERT_TRUE(slot.conn);
    EXPECT_TRUE(slot.conn->isOpen());
    EXPECT_TRUE(slot.conn->inTransaction());
    EXPECT_TRUE(slot.versionBanner.isEmpty());
    // The user and password fields are left untouched, which gives "Uid=/" and an empty password.
    EXPECT_EQ(slot.connStr, QStringLiteral("DSN=TavikTest;ChunkSize=65535;Uid=/;Pwd="));
    EXPECT_EQ(slot.driver, 2);

    slot.conn->execute(QStringLiteral("INSERT INTO login_probe VALUES (1)"));
    // The row is visible to its own connection, and after the rollback the observer counts none.
    // Had the insert been committed at once, the observer would count 1.
    EXPECT_EQ(countRows(*slot.conn), 1);
    slot.conn->rollbackTrans();
    EXPECT_EQ(countRows(*observer), 0);
    observer->close();
}

} // namespace
