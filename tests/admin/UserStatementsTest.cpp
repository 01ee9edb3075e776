// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/UserStatements.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace admin;

namespace {

// SCOTT as read: a password user on USERS and TEMP, open.
UserChanges scott()
{
    UserChanges changes;
    changes.name = QStringLiteral("SCOTT");
    changes.loaded.defaultTablespace = QStringLiteral("USERS");
    changes.loaded.temporaryTablespace = QStringLiteral("TEMP");
    // The wanted state starts as a copy of the loaded one, so a test's own edit is the only
    // difference the statement builder can find.
    changes.wanted = changes.loaded;
    // A single blank is what quotaClauses returns when no cell changed, so this baseline must add
    // no clause.
    changes.quotaClauses = QStringLiteral(" ");
    return changes;
}

// Each case edits a fresh SCOTT and compares the whole statement, spacing included. An empty
// result means there is nothing to send, which also holds when a flag is set in both the loaded
// and the wanted state.
TEST(UserStatements, AlterUserStatementHasAClauseForEachChangeOnly)
{
    struct Case {
        const char* name;
        std::function<void(UserChanges&)> edit;
        QString expected;
    };
    // The typed password loses its outer blanks and is put in double quotes, so "  s3cret "
    // arrives as "s3cret". The two blanks after BY are part of the expected text.
    const Case cases[] = {
        {"Unchanged", [](UserChanges&) {}, QString()},
        {"PasswordTyped", [](UserChanges& c) { c.password = QStringLiteral("  s3cret "); },
         QStringLiteral("ALTER USER SCOTT IDENTIFIED BY  \"s3cret\"")},
        {"LockedAndExpired",
         [](UserChanges& c) {
             c.wanted.accountLocked = true;
             c.wanted.passwordExpired = true;
         },
         QStringLiteral("ALTER USER SCOTT ACCOUNT LOCK PASSWORD EXPIRE")},
        {"AlreadyLockedAndExpired",
         [](UserChanges& c) {
             c.loaded.accountLocked = c.wanted.accountLocked = true;
             c.loaded.passwordExpired = c.wanted.passwordExpired = true;
         },
         QString()},
        {"Unlocked",
         [](UserChanges& c) {
             // Only the loaded state is locked. The wanted state keeps its default of open, and
             // going from locked to open is what asks for ACCOUNT UNLOCK.
             c.loaded.accountLocked = true;
         },
         QStringLiteral("ALTER USER SCOTT ACCOUNT UNLOCK")},
        {"ExternalStaysExternal",
         [](UserChanges& c) { c.loaded.identification = c.wanted.identification = Identification::External; },
         QString()},
        {"ToExternal", [](UserChanges& c) { c.wanted.identification = Identification::External; },
         QStringLiteral("ALTER USER SCOTT IDENTIFIED EXTERNALLY")},
        {"ToGlobal",
         [](UserChanges& c) {
             // For global identification the password field carries the external name. It becomes
             // a single-quoted literal: the inner quote is doubled and the trailing blank is kept,
             // unlike a real password, which is trimmed.
             c.wanted.identification = Identification::Global;
             c.password = QStringLiteral("CN=o'neil ");
         },
         QStringLiteral("ALTER USER SCOTT IDENTIFIED GLOBALLY AS 'CN=o''neil '")},
        {"TablespacesAndQuota",
         [](UserChanges& c) {
             // DATA can stand bare, but "temp x" has lower-case letters and a blank and must be
             // quoted. The quota text is joined with one blank before it and none after it.
             c.wanted.defaultTablespace = QStringLiteral("DATA");
             c.wanted.temporaryTablespace = QStringLiteral("temp x");
             c.quotaClauses = QStringLiteral("  QUOTA 0 ON USERS ");
         },
         QStringLiteral("ALTER USER SCOTT DEFAULT TABLESPACE DATA TEMPORARY TABLESPACE \"temp x\" QUOTA 0 ON USERS")},
        {"BlankTablespaceIsNoChange", [](UserChanges& c) { c.wanted.defaultTablespace = QStringLiteral(" "); },
         QString()},
    };
    for (const Case& c : cases) {
        UserChanges changes = scott();
        c.edit(changes);
        EXPECT_EQ(alterUserStatement(changes), c.expected) << c.name;
    }
    // A double quote inside a name is doubled within the quoted form, so it cannot end the
    // identifier early.
    UserChanges quoted = scott();
    quoted.name = QStringLiteral("mixed\"Case");
    quoted.wanted.accountLocked = true;
    EXPECT_EQ(alterUserStatement(quoted), QStringLiteral("ALTER USER \"mixed\"\"Case\" ACCOUNT LOCK"));
}

TEST(UserStatements, AccountStatusAndIdentificationAreRead)
{
    struct Case {
        const char* status;
        bool locked;
        bool expired;
    };
    // The grace period does not count as expired, while a timed lock counts as locked.
    // "EXPIRED(GRACE) & LOCKED" therefore gives locked without expired, so a plain search for the
    // word EXPIRED would not be enough.
    for (const Case& c : {Case{"OPEN", false, false}, Case{"EXPIRED", false, true}, Case{"EXPIRED(GRACE)", false, false},
                          Case{"LOCKED", true, false}, Case{"LOCKED(TIMED)", true, false},
                          Case{"EXPIRED & LOCKED", true, true}, Case{"EXPIRED & LOCKED(TIMED)", true, true},
                          Case{"EXPIRED(GRACE) & LOCKED", true, false}}) {
        UserState state;
        readAccountStatus(QLatin1String(c.status), state);
        EXPECT_EQ(state.accountLocked, c.locked) << c.status;
        EXPECT_EQ(state.passwordExpired, c.expired) << c.status;
    }
    EXPECT_EQ(identificationOf(QStringLiteral("EXTERNAL"), {}), Identification::External);
    EXPECT_EQ(identificationOf(QStringLiteral("GLOBAL"), {}), Identification::Global);
    EXPECT_EQ(identificationOf(QStringLiteral("PASSWORD"), {}), Identification::Password);
    // With an empty first argument the second one decides: the text EXTERNAL means external, and
    // the other value here means a password user.
    EXPECT_EQ(identificationOf({}, QStringLiteral("EXTERNAL")), Identification::External);
    EXPECT_EQ(identificationOf({}, QStringLiteral("F80092FBCFFD6A10")), Identification::Password);
}

TEST(UserStatements, AlterUserStatementPasswordWithDoubleQuoteIsRefused)
{
    UserChanges changes = scott();
    // Inside the quoted password this double quote would end the literal after the "a", and the
    // rest would be read as another clause. The builder throws instead of escaping it, for roles
    // as well as for users.
    changes.password = QStringLiteral("a\" ACCOUNT UNLOCK");
    EXPECT_THROW(alterUserStatement(changes), std::invalid_argument);
    EXPECT_THROW(alterRoleStatement(QStringLiteral("R"), Identification::Password, QStringLiteral("x\"y")),
                 std::invalid_argument);
}

TEST(UserStatements, AlterRoleStatementOneClauseOrNothing)
{
    // A blank password for a password role means nothing was typed, so no statement results.
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Password, QStringLiteral("  ")), QString());
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Password, QStringLiteral(" pw ")),
              QStringLiteral("ALTER ROLE APP_ROLE  IDENTIFIED BY  \"pw\"  "));
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::External, {}),
              QStringLiteral("ALTER ROLE APP_ROLE IDENTIFIED EXTERNALLY "));
    // The password argument plays no part for a global role: "x" does not appear in the statement.
    EXPECT_EQ(alterRoleStatement(QStringLiteral("APP_ROLE"), Identification::Global, QStringLiteral("x")),
              QStringLiteral("ALTER ROLE APP_ROLE IDENTIFIED GLOBALLY "));
}

TEST(UserStatements, PasswordsMatchOuterBlanksDoNotCount)
{
    EXPECT_TRUE(passwordsMatch(QStringLiteral(" abc "), QStringLiteral("abc")));
    EXPECT_FALSE(passwordsMatch(QStringLiteral("abc"), QStringLiteral("abd")));
    // Only outer blanks are ignored; a blank inside the password makes it a different one.
    EXPECT_FALSE(passwordsMatch(QStringLiteral("a bc"), QStringLiteral("abc")));
}

TEST(UserStatements, QuotaClausesOnlyChangedCells)
{
    // The quotas as read, by tablespace. A cell counts as changed when its text differs from the
    // entry here.
    const QHash<QString, QString> dictionary{{QStringLiteral("USERS"), QStringLiteral("1024")},
                                             {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                                             {QStringLiteral("TOOLS"), QStringLiteral("NULL")},
                                             {QStringLiteral("IDX"), QStringLiteral("50")}};
    // Equal cells give no clause, even where the text is "NULL" or "UNLIMITED". IDX is in the
    // dictionary but not among the cells, and that does not count as a change.
    EXPECT_EQ(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("1024")},
                            {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("TOOLS"), QStringLiteral("NULL")}},
                           dictionary),
              QStringLiteral(" "));
    // USERS goes from 1024 to 2048 and gets a K suffix, TOOLS becomes unlimited without one, and
    // IDX goes from 50 to NULL, which is written as QUOTA 0. DATA is unchanged and left out. The
    // clauses follow the order of the cells passed in.
    EXPECT_EQ(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("2048")},
                            {QStringLiteral("DATA"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("TOOLS"), QStringLiteral("UNLIMITED")},
                            {QStringLiteral("IDX"), QStringLiteral("NULL")}},
                           dictionary),
              QStringLiteral("  QUOTA 2048 K  ON USERS  QUOTA UNLIMITED ON TOOLS  QUOTA 0 ON IDX "));
    // Text that is no number is refused, so it never becomes part of a statement.
    EXPECT_THROW(quotaClauses({{QStringLiteral("USERS"), QStringLiteral("1; DROP")}}, dictionary), std::invalid_argument);
}

TEST(UserStatements, ParseQuotaKbWholeNumbersOnly)
{
    EXPECT_EQ(parseQuotaKb(QStringLiteral("32768")), 32768);
    EXPECT_EQ(parseQuotaKb(QStringLiteral(" 0 ")), 0);
    EXPECT_EQ(parseQuotaKb(QStringLiteral("10485760")), 10485760);
    // The last value has digits only but is too large, so the check covers range as well as form.
    for (const char* bad : {"", " ", "-1", "1.5", "12a", "1e3", "9999999999999999"})
        EXPECT_FALSE(parseQuotaKb(QString::fromLatin1(bad))) << bad;
}

TEST(UserStatements, GrantStatementsGrantsMissingThenRevokesUnchecked)
{
    // The second argument is the wanted set and the third the set already held. DBA is only wanted
    // and gets a grant, "old role" is only held and gets a revoke, and the two names in both lists
    // give nothing, whatever their order.
    const QStringList statements = grantStatements(
        GrantKind::Role, {QStringLiteral("CONNECT"), QStringLiteral("DBA"), QStringLiteral("RESOURCE")},
        {QStringLiteral("RESOURCE"), QStringLiteral("old role"), QStringLiteral("CONNECT")}, QStringLiteral("SCOTT"));
    EXPECT_EQ(statements, (QStringList{QStringLiteral("GRANT DBA TO SCOTT"),
                                       QStringLiteral(" REVOKE \"old role\" FROM SCOTT")}));

    // System privileges are keywords, so they stay unquoted despite their blanks, while the
    // lower-case user name needs quotes.
    EXPECT_EQ(grantStatements(GrantKind::SystemPrivilege, {},
                              {QStringLiteral("CREATE SESSION"), QStringLiteral("CREATE ANY TABLE")},
                              QStringLiteral("scott")),
              (QStringList{QStringLiteral(" REVOKE CREATE SESSION FROM \"scott\""),
                           QStringLiteral(" REVOKE CREATE ANY TABLE FROM \"scott\"")}));
    EXPECT_TRUE(grantStatements(GrantKind::Role, {QStringLiteral("A")}, {QStringLiteral("A")}, QStringLiteral("U"))
                    .isEmpty());
    // Since a privilege name goes into the statement without quotes, one with characters such as a
    // semicolon has to be refused.
    EXPECT_THROW(grantStatements(GrantKind::SystemPrivilege, {QStringLiteral("DBA TO PUBLIC;--")}, {},
                                 QStringLiteral("U")),
                 std::invalid_argument);
}

} // namespace
