// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegistryReader.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using modTBRegistry::Hive;

// Sets environment variables for one test and restores them afterwards.
class Environment : public ::testing::Test {
protected:
    // A null value unsets the variable, which is how a test says that it is missing; an empty
    // value that is not null sets it to an empty text.
    void set(const char* name, const QByteArray& value)
    {
        // Only the first call for a name saves the old value. The last test sets TNS_ADMIN twice,
        // and a second save would record the test's own directory as the value to restore.
        if (!saved.contains(QByteArray(name)))
            saved.insert(QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    void TearDown() override
    {
        // This runs after a failed ASSERT too. A variable that did not exist before is removed
        // again and not left behind as an empty one.
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

    QMap<QByteArray, std::optional<QByteArray>> saved;
};

TEST_F(Environment, OracleKeysAnswerFromTheEnvironment)
{
    set("ORACLE_HOME", "/opt/oracle/client");
    set("NLS_LANG", "AMERICAN_AMERICA.AL32UTF8");
    set("TNS_ADMIN", QByteArray());

    EXPECT_EQ(modTBRegistry::readRegistryString("SOFTWARE\\ORACLE\\", "ORACLE_HOME", Hive::LocalMachine),
              "/opt/oracle/client");
    // Slashes either way, any letter case and a subkey such as home0 all lead to the same
    // variable.
    EXPECT_EQ(modTBRegistry::readRegistryString("software/oracle/home0", "nls_lang", Hive::LocalMachine),
              "AMERICAN_AMERICA.AL32UTF8");
    EXPECT_EQ(modTBRegistry::readRegistryString("SOFTWARE\\ORACLE", "ORACLE_HOME"), "/opt/oracle/client");
    // A variable that is not set reads as an empty text, not as an error.
    EXPECT_EQ(modTBRegistry::readRegistryString("SOFTWARE\\ORACLE\\", "TNS_ADMIN", Hive::LocalMachine), "");
    // PATH normally exists in the environment, so the empty answer shows that only certain names
    // are passed on, even under the Oracle key.
    EXPECT_EQ(modTBRegistry::readRegistryString("SOFTWARE\\ORACLE\\", "PATH", Hive::LocalMachine), "");
    EXPECT_EQ(modTBRegistry::readRegistryString("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                                                Hive::LocalMachine),
              "");
}

TEST(TnsNames, ListsTheNetServiceNames)
{
    const QString text = QStringLiteral(
        "# local databases\n"
        "ORCL =\n"
        "  (DESCRIPTION =\n"
        "    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))  # primary\n"
        "    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n"
        "\n"
        "IFILE = /etc/oracle/more.ora\n"
        "TEST1, test2.world = (DESCRIPTION = (ADDRESS = (HOST = h)))\r\n"
        "orcl = (DESCRIPTION = (ADDRESS = (HOST = again)))\n");
    // "orcl" repeats "ORCL" in another case and is dropped, with the first spelling kept. IFILE
    // names a file to include and no service, and a comma list such as "TEST1, test2.world" gives
    // one entry for each name.
    EXPECT_EQ(modTBRegistry::parseTnsAliases(text),
              (QStringList{QStringLiteral("ORCL"), QStringLiteral("TEST1"), QStringLiteral("test2.world")}));
}

TEST_F(Environment, TnsNamesFileFollowsTnsAdminThenOracleHome)
{
    QTemporaryDir dir;
    set("TNS_ADMIN", dir.path().toUtf8());
    set("ORACLE_HOME", "/opt/oracle");
    // TNS_ADMIN wins while both variables are set.
    EXPECT_EQ(modTBRegistry::tnsNamesFile(), dir.path() + "/tnsnames.ora");
    EXPECT_TRUE(modTBRegistry::tnsAliases().isEmpty());   // no file yet

    QFile file(dir.path() + "/tnsnames.ora");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PROD = (DESCRIPTION = (ADDRESS = (HOST = p)))\n");
    // Closing writes the buffered text out; before that the reader could still find an empty file.
    file.close();
    EXPECT_EQ(modTBRegistry::tnsAliases(), QStringList{QStringLiteral("PROD")});

    set("TNS_ADMIN", QByteArray());
    // From ORACLE_HOME the path gains network/admin, while TNS_ADMIN names the directory itself.
    EXPECT_EQ(modTBRegistry::tnsNamesFile(), "/opt/oracle/network/admin/tnsnames.ora");
    set("ORACLE_HOME", QByteArray());
    EXPECT_EQ(modTBRegistry::tnsNamesFile(), "");
}

} // namespace
