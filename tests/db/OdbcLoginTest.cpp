// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcTestSupport.h"

#include <QFile>

namespace {

// A user data source of the SQLite driver, in a file of its own (ODBCINI), over own.db.
class OdbcDataSourceLogin : public OdbcSqlite {
protected:
    // The base fixture has no SetUp of its own, so none is called here. ODBCINI has to be set
    // before a login names the data source, because the driver manager finds that name through the
    // file.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(m_dir.filePath("odbc.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[TavikLoginTest]\nDriver=SQLite3\nDatabase=%1\n").arg(ownDb()).toUtf8());
        ini.close();
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. TearDown needs that difference to put the environment back.
        m_previousIni = qgetenv("ODBCINI");
        qputenv("ODBCINI", m_dir.filePath("odbc.ini").toUtf8());
        auto own = db::Connection::create(m_driver);
        own->open("DRIVER=SQLite3;DATABASE=" + ownDb());
        // The marker table exists in own.db alone, so a login that can count its rows has reached
        // the data source's own database.
        run(*own, {"CREATE TABLE own_marker (n INTEGER)"});
    }
    void TearDown() override
    {
        if (m_previousIni.isNull())
            qunsetenv("ODBCINI");
        else
            qputenv("ODBCINI", m_previousIni);
    }

    QString ownDb() const { return m_dir.filePath("own.db"); }
    QString otherDb() const { return m_dir.filePath("other.db"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousIni;
};

TEST_F(OdbcDataSourceLogin, PasswordIsNeverReadAsAttributes)
{
    // The login's own DSN form: the password runs to the end of the string.
    const QString password = "x};Database=" + otherDb() + ";PWD={y";
    // Cut at its semicolons, this password would yield a Database attribute pointing at other.db.
    auto connection = db::Connection::create(m_driver);
    try {
        connection->open("DSN=TavikLoginTest;ChunkSize=65535;Uid=scott;Pwd=" + password);
        // Logged in: to the data source's own database.
        EXPECT_EQ(query(*connection, "SELECT count(*) FROM own_marker")->value(0, 0).toInt(), 0);
    } catch (const db::Error& error) {
        // A refusal passes as well as a login. The check on other.db below holds for both
        // outcomes.
        SUCCEED() << "refused: " << error.description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(otherDb()));
}

TEST_F(OdbcDataSourceLogin, DriverStringsRefuseWhatABraceIgnoringDriverWouldSplit)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"driver named", "DRIVER=SQLite3;DATABASE=" + ownDb() + ";PWD={x}};Database=" + otherDb() + "}"},
        {"driver of the DSN", "DSN=TavikLoginTest;UID=scott;PWD={a;Database=" + otherDb() + "}"},
    };
    // In the first text the doubled brace is ODBC's escape for one closing brace, so the value
    // goes on to the last brace. The second text names no driver, so the SQLite3 in its message
    // has to come from the Driver entry of the ini file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = db::Connection::create(m_driver);
        try {
            connection->open(c.text);
            ADD_FAILURE() << "opened";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.description(),
                      "The PWD value holds a '}' or ';', which the ODBC driver SQLite3 cannot take safely.");
        }
        EXPECT_FALSE(connection->isOpen());
        EXPECT_FALSE(QFile::exists(otherDb()));
    }
    // A plain value still connects.
    auto connection = db::Connection::create(m_driver);
    connection->open("DSN=TavikLoginTest;UID=scott;PWD={plain}");
    EXPECT_TRUE(connection->isOpen());
}

} // namespace
