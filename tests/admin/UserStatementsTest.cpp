// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/UserStatements.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace admin;

namespace {

UserChanges scott()
{
    UserChanges changes;
    changes.name = QStringLiteral("SCOTT");
    changes.defaultTablespace = QStringLiteral("USERS");
    changes.temporaryTablespace = QStringLiteral("TEMP");
    changes.quotaClauses = QStringLiteral(" ");
    return changes;
}

TEST(UserStatements, AlterUserStatementClausesInOrder)
{
    struct Case {
        Identification identification;
        QString password;
        bool locked;
        bool expire;
        QString expected;
    };
    const Case cases[] = {
        {Identification::Password, QStringLiteral(""), false, false,
         QStringLiteral("ALTER USER SCOTT DEFAULT TABLESPACE USERS  TEMPORARY TABLESPACE TEMP   ACCOUNT UNLOCK  ")},
        {Identification::Password, QStringLiteral("  s3cret "), true, true,
         QStringLiteral("ALTER USER SCOTT  IDENTIFIED BY  \"s3cret\"   DEFAULT TABLESPACE USERS  TEMPORARY TABLESPACE "
                        "TEMP   ACCOUNT LOCK   PASSWORD EXPIRE ")},
        {Identification::External, QStringLiteral("ignored"), false, false,
         QStringLiteral("ALTER USER SCOTT IDENTIFIED EXTERNALLY  DEFAULT TABLESPACE USERS  TEMPORARY TABLESPACE TEMP "
                        "  ACCOUNT UNLOCK  ")},
        {Identification::Global, QStringLiteral("CN=o'neil "), false, false,
         QStringLiteral("ALTER USER SCOTT IDENTIFIED GLOBALLY AS 'CN=o''neil '  DEFAULT TABLESPACE USERS  TEMPORARY "
                        "TABLESPACE TEMP   ACCOUNT UNLOCK  ")},
    };
    for (const Case& c : cases) {
        UserChanges changes = scott();
        changes.identification = c.identification;
        changes.password = c.password;
        changes.accountLocked = c.locked;
        changes.passwordExpire = c.expire;
        EXPECT_EQ(alterUserStatement(changes), c.expected);
    }
}

TEST(UserStatements, AlterUserStatementNamesAreQuotedAndBlankTablespacesLeftOut)
{
    UserChanges changes = scott();
    changes.name = QStringLiteral("mixed\"Case");
    changes.defaultTablespace = QStringLiteral(" ");
    changes.temporaryTablespace = QStringLiteral("temp x");
    EXPECT_EQ(alterUserStatement(changes),
              QStringLiteral("ALTER USER \"mixed\"\"Case\" TEMPORARY TABLESPACE \"temp x\"   ACCOUNT UNLOCK  "));
}

TEST(UserStatements, AlterUserStatementPasswordWithDoubleQuoteIsRefused)
{
    UserChanges changes = scott();
    changes.password = QStringLiteral("a\" ACCOUNT UNLOCK");
    EXPECT_THROW(alterUserStatement(changes), std::invalid_argument);
    EXPECT_THROW(alterRoleStatement(QStringLiteral("R"), Identification::Password, QStringLiteral("x\"y")),
                 std::invalid_argument);
}

TEST(UserStatements, AlterRoleStatementOneClauseOrNothing)
{
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Password, QStringLiteral("  ")), QString());
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Password, QStringLiteral(" pw ")),
              QStringLiteral("ALTER ROLE APP_ROLE  IDENTIFIED BY  \"pw\"  "));
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::External, {}),
              QStringLiteral("ALTER ROLE APP_ROLE IDENTIFIED EXTERNALLY "));
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Global, QStringLiteral("x")),
              QStringLiteral("ALTER ROLE APP_ROLE IDENTIFIED GLOBALLY "));
}

TEST(UserStatements, PasswordsMatchOuterBlanksDoNotCount)
{
    EXPECT_TRUE(passwordsMatch(QStringLiteral(" abc "), QStringLiteral("abc")));
    EXPECT_FALSE(passwordsMatch(QStringLiteral("abc"), QStringLiteral("abd")));
    EXPECT_FALSE(passwordsMatch(QStringLiteral("a bc"), QStringLiteral("abc")));
}

TEST(UserStatements, QuotaClausesOnlyChangedCells)
{
    const QHash<QString, QString> dictionary{{QStringLiteral("USERS"), QStringLiteral("1024")},
                                             {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                                             {QStringLiteral("TOOLS"), QStringLiteral("NULL")},
                                             {QStringLiteral("IDX"), QStringLiteral("50")}};
    EXPECT_EQ(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("1024")},
                            {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("TOOLS"), QStringLiteral("NULL")}},
                           dictionary),
              QStringLiteral(" "));
    EXPECT_EQ(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("2048")},
                            {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("TOOLS"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("IDX"), QStringLiteral("NULL")}},
                           dictionary),
              QStringLiteral("  QUOTA 2048 K  ON USERS  QUOTA UNLIMITED ON TOOLS  QUOTA 0 ON IDX "));
    EXPECT_THROW(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("1; DROP")}}, dictionary), std::invalid_argument);
}

TEST(UserStatements, ParseQuotaKbWholeNumbersOnly)
{
    EXPECT_EQ(parseQuotaKb(QStringLiteral("32768")), 32768);
    EXPECT_EQ(parseQuotaKb(QStringLiteral(" 0 ")), 0);
    EXPECT_EQ(parseQuotaKb(QStringLiteral("10485760")), 10485760);
    for (const char* bad : {"", " ", "-1", "1.5", "12a", "1e3", "9999999999999999"})
        EXPECT_FALSE(parseQuotaKb(QString::fromLatin1(bad))) << bad;
}

TEST(UserStatements, GrantStatementsGrantsMissingThenRevokesUnchecked)
{
    const QStringList statements = grantStatements(
        GrantKind::Role, {QStringLiteral("CONNECT"), QStringLiteral("DBA"), QStringLiteral("RESOURCE")},
        {QStringLiteral("RESOURCE"), QStringLiteral("old role"), QStringLiteral("CONNECT")}, QStringLiteral("SCOTT"));
    EXPECT_EQ(statements, (QStringList{QStringLiteral("GRANT DBA TO SCOTT"),
                                       QStringLiteral(" REVOKE \"old role\" FROM SCOTT")}));

    EXPECT_EQ(grantStatements(GrantKind::SystemPrivilege, {},
                              {QStringLiteral("CREATE SESSION"), QStringLiteral("CREATE ANY TABLE")},
                              QStringLiteral("scott")),
              (QStringList{QStringLiteral(" REVOKE CREATE SESSION FROM \"scott\""),
                           QStringLiteral(" REVOKE CREATE ANY TABLE FROM \"scott\"")}));
    EXPECT_TRUE(grantStatements(GrantKind::Role, {QStringLiteral("A")}, {QStringLiteral("A")}, QStringLiteral("U"))
                    .isEmpty());
    EXPECT_THROW(grantStatements(GrantKind::SystemPrivilege, {QStringLiteral("DBA TO PUBLIC;--")}, {},
                                 QStringLiteral("U")),
                 std::invalid_argument);
}

} // namespace
