// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

using Form = db::ConnectionString::Form;

// Parses connection texts and checks both the fields found and the ODBC text built from them.
// Login texts follow fixed key sequences, so their values may hold separators without quoting.
// Other texts are split into key and value pairs, where braces protect a separator. Each kind has
// a table of cases run through one parameterized test, and the plain tests at the end cover the
// driver name, quoting and a very long text.
struct LoginCase {
    // Becomes part of the test name, so it must be unique within its table and use only letters,
    // digits and underscores.
    const char* label;
    QString text;
    Form form;
    QString dataSource;
    QString user;
    QString password;
    // The word split off the end of the password in the privileged form, and empty in the other
    // forms.
    QString privilege;
    // Expected toOdbc() result when no driver name is passed.
    QString odbc;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.label;
}

class LoginFormTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginFormTest, ParsesByKeyOrderAndQuotesEveryValue)
{
    const LoginCase& c = GetParam();
    const db::ConnectionString parsed = db::ConnectionString::parse(c.text);
    EXPECT_EQ(parsed.form, c.form);
    EXPECT_EQ(parsed.dataSource, c.dataSource);
    EXPECT_EQ(parsed.user, c.user);
    EXPECT_EQ(parsed.password, c.password);
    EXPECT_EQ(parsed.privilege, c.privilege);
    // The privilege goes back behind the password inside the same braces, so "secret" with SYSDBA
    // gives PWD={secret AS SYSDBA}.
    EXPECT_EQ(parsed.toOdbc(), c.odbc);
}

// The last key takes all text to the end: "a;b=c}d;User ID=x;DBQ=evil" is one password, and its
// closing brace is doubled on output so that the value does not end early. A user ends at the
// first following password key, so "Uid=a=b;c}};Pwd=;Pwd=x}" gives user "a=b;c}}" and password
// ";Pwd=x}". In DSN texts, ChunkSize before Uid selects the plain form, where " AS SYSDBA" stays
// part of the password; without ChunkSize that ending selects the privileged form.
INSTANTIATE_TEST_SUITE_P(
    ConnectionString, LoginFormTest,
    ::testing::Values(
        LoginCase{"MsdaOra", "Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger", Form::MsdaOra,
                  "ORCL", "scott", "tiger", "",
                  "DRIVER={Oracle ODBC Driver};DBQ={ORCL};UID={scott};PWD={tiger}"},
        LoginCase{"OraOleDbDropsChunkSize",
                  "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=ORCL;User ID=scott;Password=tiger",
                  Form::OraOleDb, "ORCL", "scott", "tiger", "",
                  "DRIVER={Oracle ODBC Driver};DBQ={ORCL};UID={scott};PWD={tiger}"},
        LoginCase{"OdbcDsn", "DSN=Sales;ChunkSize=65535;Uid=scott;Pwd=tiger", Form::OdbcDsn, "Sales", "scott",
                  "tiger", "", "DSN={Sales};UID={scott};PWD={tiger}"},
        LoginCase{"Sysdba", "DSN=Sales;Uid=sys;Pwd=secret AS SYSDBA", Form::OdbcPrivileged, "Sales", "sys",
                  "secret", "SYSDBA", "DSN={Sales};UID={sys};PWD={secret AS SYSDBA}"},
        LoginCase{"Sysoper", "DSN=Sales;Uid=op;Pwd=pw AS SYSOPER", Form::OdbcPrivileged, "Sales", "op", "pw",
                  "SYSOPER", "DSN={Sales};UID={op};PWD={pw AS SYSOPER}"},
        LoginCase{"OsAuthentication", "Provider=msdaora;Data Source=ORCL;User ID=/;Password=", Form::MsdaOra,
                  "ORCL", "/", "", "", "DRIVER={Oracle ODBC Driver};DBQ={ORCL};UID={/};PWD={}"},
        LoginCase{"SeparatorsInPassword",
                  "Provider=msdaora;Data Source=ORCL;User ID=scott;Password=a;b=c}d;User ID=x;DBQ=evil",
                  Form::MsdaOra, "ORCL", "scott", "a;b=c}d;User ID=x;DBQ=evil", "",
                  "DRIVER={Oracle ODBC Driver};DBQ={ORCL};UID={scott};PWD={a;b=c}}d;User ID=x;DBQ=evil}"},
        LoginCase{"SeparatorsInUser", "Provider=msdaora;Data Source=ORCL;User ID=u;s=e}r;Password=p",
                  Form::MsdaOra, "ORCL", "u;s=e}r", "p", "",
                  "DRIVER={Oracle ODBC Driver};DBQ={ORCL};UID={u;s=e}}r};PWD={p}"},
        LoginCase{"SeparatorsInDsnForms", "DSN=Sales;ChunkSize=65535;Uid=a=b;c}};Pwd=;Pwd=x}", Form::OdbcDsn,
                  "Sales", "a=b;c}}", ";Pwd=x}", "", "DSN={Sales};UID={a=b;c}}}}};PWD={;Pwd=x}}}"},
        LoginCase{"PrivilegedPasswordWithSeparators", "DSN=Sales;Uid=sys;Pwd=p;w}d=1 AS SYSDBA",
                  Form::OdbcPrivileged, "Sales", "sys", "p;w}d=1", "SYSDBA",
                  "DSN={Sales};UID={sys};PWD={p;w}}d=1 AS SYSDBA}"},
        LoginCase{"PrivilegeTextInPlainDsnPassword", "DSN=Sales;ChunkSize=65535;Uid=u;Pwd=x AS SYSDBA",
                  Form::OdbcDsn, "Sales", "u", "x AS SYSDBA", "", "DSN={Sales};UID={u};PWD={x AS SYSDBA}"}),
    [](const auto& info) { return std::string(info.param.label); });

struct GenericCase {
    const char* label;
    QString text;
    // Compared as an ordered list with the keys spelled as typed. ChunkSize is kept here and left
    // out only of the ODBC text.
    std::vector<std::pair<QString, QString>> attributes;
    QString odbc;
};

void PrintTo(const GenericCase& c, std::ostream* os)
{
    *os << c.label;
}

class GenericFormTest : public ::testing::TestWithParam<GenericCase> {};

TEST_P(GenericFormTest, KeepsKeysQuotesValuesAndDropsChunkSize)
{
    const GenericCase& c = GetParam();
    const db::ConnectionString parsed = db::ConnectionString::parse(c.text);
    EXPECT_EQ(parsed.form, Form::Odbc);
    EXPECT_EQ(parsed.attributes, c.attributes);
    EXPECT_EQ(parsed.toOdbc(), c.odbc);
}

// Quoted values are unwrapped and then quoted afresh: {p}}w;d} is read as "p}w;d" and written back
// the same. An equals sign counts only within its own segment, so "junk;B=2" gives the key B and
// not "junk;B". A DSN text with neither ChunkSize nor a privilege also lands here and keeps its
// own key spelling.
INSTANTIATE_TEST_SUITE_P(
    ConnectionString, GenericFormTest,
    ::testing::Values(
        GenericCase{"SqliteDriver",
                    "DRIVER={SQLite3};DATABASE=/tmp/x.db;StepAPI=1",
                    {{"DRIVER", "SQLite3"}, {"DATABASE", "/tmp/x.db"}, {"StepAPI", "1"}},
                    "DRIVER={SQLite3};DATABASE={/tmp/x.db};StepAPI={1}"},
        GenericCase{"BracedValuesWithDoubledBrace",
                    "DSN={my;dsn};UID=u;PWD={p}}w;d};ChunkSize=65535;",
                    {{"DSN", "my;dsn"}, {"UID", "u"}, {"PWD", "p}w;d"}, {"ChunkSize", "65535"}},
                    "DSN={my;dsn};UID={u};PWD={p}}w;d}"},
        GenericCase{"DsnWithoutPrivilegeIsGeneric",
                    "DSN=d;Uid=u;Pwd=p",
                    {{"DSN", "d"}, {"Uid", "u"}, {"Pwd", "p"}},
                    "DSN={d};Uid={u};Pwd={p}"},
        GenericCase{"SegmentsWithoutKeysAreSkipped", "junk;;A=1", {{"A", "1"}}, "A={1}"},
        GenericCase{"KeylessSegmentBeforeAnEqualsSign", "junk;B=2", {{"B", "2"}}, "B={2}"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ConnectionString, GenericFormFillsCredentialsAndUsesGivenDriverName)
{
    // The generic form also fills the login fields from its attributes, with DBQ as the data
    // source.
    const auto generic = db::ConnectionString::parse("DBQ=ORCL;UID=scott;PWD={x;y}");
    EXPECT_EQ(generic.dataSource, "ORCL");
    EXPECT_EQ(generic.user, "scott");
    EXPECT_EQ(generic.password, "x;y");

    const auto login = db::ConnectionString::parse("Provider=msdaora;Data Source=ORCL;User ID=a;Password=b");
    // A given driver name replaces the default and is quoted like any value. Only closing braces
    // are doubled, so "{home}" becomes "{home}}" before the final brace.
    EXPECT_EQ(login.toOdbc("Oracle in {home}"), "DRIVER={Oracle in {home}}};DBQ={ORCL};UID={a};PWD={b}");
    // Three closing braces become six, and one outer pair is added around them.
    EXPECT_EQ(db::odbcQuote("}a}}"), "{}}a}}}}}");
}

TEST(ConnectionString, ManyEmptySegmentsParseInOnePass)
{
    // Each segment used to be searched to the end of the text for its '='.
    const QString text = QStringLiteral("A=1") + QString(262'144, QLatin1Char(';')) + QStringLiteral("B=2");
    // The empty segments between the separators must add no attributes, which leaves just A and B.
    const db::ConnectionString parsed = db::ConnectionString::parse(text);
    const std::vector<std::pair<QString, QString>> expected{{"A", "1"}, {"B", "2"}};
    EXPECT_EQ(parsed.attributes, expected);
}

} // namespace
