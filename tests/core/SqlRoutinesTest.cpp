// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/SqlRoutines.h"

#include "widgets/ListView.h"

#include <QPixmap>

using namespace Module1;

namespace {

// One pair of UTF-8 literals feeds each of the three text suites below. The tests decode both
// sides with fromUtf8, so a case such as ÄBC is compared as characters and not as bytes.
struct TextCase {
    const char* input;
    const char* expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it a failing case would be printed as raw bytes, here two pointers. The input
// is enough to tell the cases apart.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

// An empty fixture for each suite ties a case table to its own TEST_P through the class name; the
// three suites share the parameter type but not their cases.
class QuoteIdentifier : public ::testing::TestWithParam<TextCase> {};

// A name stays bare only if Oracle would read it back unchanged. Unquoted names are folded to
// upper case, so a bare emp would mean EMP and has to be quoted.
TEST_P(QuoteIdentifier, QuotesEveryNameThatIsNotPlainUpperCase)
{
    EXPECT_EQ(quoteIdentifier(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The cases fix the limits of a plain name: it starts with an ASCII capital and goes on with
// capitals, digits, _, $ or #. So EMP_2$# stays bare, while _x, 2EMP and ÄBC are quoted. Reserved
// words are matched whole: DATE is quoted, DATES is not. A quote inside a name is doubled, so A"B
// becomes "A""B", and an empty name gives just the pair of quotes.
INSTANTIATE_TEST_SUITE_P(Names, QuoteIdentifier,
                         ::testing::Values(TextCase{"EMP", "EMP"}, TextCase{"EMP_2$#", "EMP_2$#"},
                                           TextCase{"emp", "\"emp\""}, TextCase{"_x", "\"_x\""},
                                           TextCase{"Emp", "\"Emp\""}, TextCase{"2EMP", "\"2EMP\""},
                                           TextCase{"MY TABLE", "\"MY TABLE\""},
                                           TextCase{"A\"B", "\"A\"\"B\""}, TextCase{"ÄBC", "\"ÄBC\""},
                                           TextCase{"", "\"\""}, TextCase{"DATE", "\"DATE\""},
                                           TextCase{"LEVEL", "\"LEVEL\""}, TextCase{"SIZE", "\"SIZE\""},
                                           TextCase{"DATES", "DATES"}, TextCase{"date", "\"date\""}));

class StripTrailingSemicolon : public ::testing::TestWithParam<TextCase> {};

// The final semicolon goes from plain SQL, where the server would reject it, but stays on PL/SQL
// blocks and on the CREATE statements for stored code, whose syntax needs it.
TEST_P(StripTrailingSemicolon, CutsTheFinalSemicolonOfAStatement)
{
    EXPECT_EQ(stripTrailingSemicolon(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The kind of statement decides, not its last word: an update ending in "case ... end;" loses its
// semicolon, a block ending in "end;" keeps it. Comments and <<labels>> before the first keyword
// are passed over, but '<<l>>' inside a literal is no label. Blanks around the semicolon go in
// both kinds, so "end ;" becomes "end;". A comment after the semicolon is dropped, yet without a
// semicolon the text stays as it is. A slash ends the statement only when alone on the last line;
// in "select 10\n/ 2" it divides.
INSTANTIATE_TEST_SUITE_P(
    Statements, StripTrailingSemicolon,
    ::testing::Values(TextCase{"select * from dual", "select * from dual"},
                      TextCase{"select * from dual  \n", "select * from dual  \n"},
                      TextCase{"select * from dual ;\r\n", "select * from dual"},
                      TextCase{"select * from emp where x = (1);", "select * from emp where x = (1)"},
                      TextCase{"select * from \"my table\";", "select * from \"my table\""},
                      TextCase{"select * from tä;", "select * from tä"}, TextCase{" ; ", ""},
                      TextCase{"begin\n  null;\nend;\n", "begin\n  null;\nend;"},
                      TextCase{"declare x number; begin x := 1; end ;", "declare x number; begin x := 1; end;"},
                      TextCase{"-- run it\nBEGIN pkg.run; END;", "-- run it\nBEGIN pkg.run; END;"},
                      TextCase{"create or replace package body p as\nend p;", "create or replace package body p as\nend p;"},
                      TextCase{"update t set a = case when b = 1 then 2 end;", "update t set a = case when b = 1 then 2 end"},
                      TextCase{"select weekend from t;", "select weekend from t"},
                      TextCase{"select 1 from dual; -- note", "select 1 from dual"},
                      TextCase{"insert into t values (1); /* done */\r\n", "insert into t values (1)"},
                      TextCase{"select 1 from dual -- note", "select 1 from dual -- note"},
                      TextCase{"create or replace procedure p is\nbegin\n  null;\nend;\n/\n",
                               "create or replace procedure p is\nbegin\n  null;\nend;"},
                      TextCase{"create /* v2 */ or replace\n\n procedure p is begin null; end p;\r\n  /  \r\n",
                               "create /* v2 */ or replace\n\n procedure p is begin null; end p;"},
                      TextCase{"select * from t\n/", "select * from t"},
                      TextCase{"select 10\n/ 2 from dual", "select 10\n/ 2 from dual"},
                      TextCase{"select 10 /", "select 10 /"},
                      TextCase{"CREATE FUNCTION jf RETURN NUMBER AS LANGUAGE JAVA NAME 'Hello.f() return int';",
                               "CREATE FUNCTION jf RETURN NUMBER AS LANGUAGE JAVA NAME 'Hello.f() return int';"},
                      TextCase{"create procedure cp (x binary_integer) as language c name \"c_p\" library mylib;\n/\n",
                               "create procedure cp (x binary_integer) as language c name \"c_p\" library mylib;"},
                      TextCase{"create function agg (x number) return number aggregate using agg_t ;",
                               "create function agg (x number) return number aggregate using agg_t;"},
                      TextCase{"CREATE FUNCTION pf RETURN num_tab PIPELINED USING pf_t; -- rows",
                               "CREATE FUNCTION pf RETURN num_tab PIPELINED USING pf_t;"},
                      TextCase{"create type tt as table of number;", "create type tt as table of number;"},
                      TextCase{"<<l>> begin null; end l;", "<<l>> begin null; end l;"},
                      TextCase{"/* c */ <<l>> begin null; end l;", "/* c */ <<l>> begin null; end l;"},
                      TextCase{"-- run\n  <<outer>>\ndeclare x number; begin null; end outer;\n/\n",
                               "-- run\n  <<outer>>\ndeclare x number; begin null; end outer;"},
                      TextCase{"select '<<l>>' from dual;", "select '<<l>>' from dual"},
                      TextCase{"create library mylib as '/lib/x.so';", "create library mylib as '/lib/x.so';"},
                      TextCase{"/* ext */ CREATE OR REPLACE LIBRARY app.mylib IS 'x.so' IN lib_dir AGENT 'agt' ;",
                               "/* ext */ CREATE OR REPLACE LIBRARY app.mylib IS 'x.so' IN lib_dir AGENT 'agt';"}));

class StripLineComments : public ::testing::TestWithParam<TextCase> {};

// A comment is cut from its two dashes up to the line end, and the blank before it stays: "select
// 1 -- one\nfrom dual" gives "select 1 \nfrom dual". Finding the real ones means following
// literals, quoted names and block comments from the start of the text.
TEST_P(StripLineComments, RemovesOnlyRealLineComments)
{
    EXPECT_EQ(stripLineComments(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StripLineComments,
    ::testing::Values(TextCase{"select 1 from dual", "select 1 from dual"},
                      TextCase{"select 1 -- one\nfrom dual", "select 1 \nfrom dual"},
                      TextCase{"select 1 -- one\r\nfrom dual -- two\r\n", "select 1 \nfrom dual \n"},
                      TextCase{"select a--x\nfrom t", "select a\nfrom t"},
                      TextCase{"select 1 -- last", "select 1 "},
                      TextCase{"select '--not' from t -- yes\n", "select '--not' from t \n"},
                      TextCase{"select 'it''s -- in' x from t", "select 'it''s -- in' x from t"},
                      TextCase{"select 'two\n-- lines' from t", "select 'two\n-- lines' from t"},
                      TextCase{"select \"a--b\" from t", "select \"a--b\" from t"},
                      TextCase{"select q'[-- kept]' from t --gone", "select q'[-- kept]' from t "},
                      TextCase{"/* -- kept */ select 1", "/* -- kept */ select 1"},
                      // An open literal or comment runs to the end: the text goes to the server as written.
                      TextCase{"/* unclosed -- kept\nx", "/* unclosed -- kept\nx"},
                      TextCase{"select 'unclosed -- kept\nx", "select 'unclosed -- kept\nx"},
                      TextCase{"/*'*/'--' -- gone\nx", "/*'*/'--' \nx"},
                      TextCase{"select nq'{it's -- kept}' from t", "select nq'{it's -- kept}' from t"},
                      TextCase{"a -- b\rc", "a \rc"}));

// The length passes 32,767, the top of a signed 16-bit position, so a scanner that counted in such
// a type would fail here.
TEST(StripLineCommentsLong, HandlesTextsBeyondThirtyTwoThousandCharacters)
{
    QString text;
    QString expected;
    // Each input line has 40 characters including CR LF, which makes 120,000 in all. The '--0000'
    // literal in each line has to survive while the comment behind it goes, so losing track of the
    // quotes once would show in the result.
    for (int i = 0; i < 3000; ++i) {
        // arg() replaces both %1 markers in one call and pads the number with zeros to four
        // digits, which keeps the lines equally long.
        text += QStringLiteral("select '--%1' from dual -- note %1\r\n").arg(i, 4, 10, QLatin1Char('0'));
        expected += QStringLiteral("select '--%1' from dual \n").arg(i, 4, 10, QLatin1Char('0'));
    }
    // Guards the purpose of the test: if the loop were shortened, the comparison below could pass
    // without reaching the long range.
    ASSERT_GT(text.size(), 40'000);
    EXPECT_EQ(stripLineComments(text), expected);
}

// The fake server, the recorded user interface and the connection used below come from the base
// fixture. A test first sets up the server's replies and the user's answers, then calls the
// routine, then looks at what was sent and shown.
class SqlRoutinesTest : public test::RoutinesTest {};

} // namespace

// One metadata query supplies the columns, and the list is built from names and types in the order
// of the rows.
TEST_F(SqlRoutinesTest, SelectListSendsOwnerAndTableAsBinds)
{
    // The rows mix plain and quoted names, two binary types that cannot be shown as text, and
    // timestamps with and without a time zone.
    server.onRegex("ALL_TAB_COLUMNS")
        .columns({"COLUMN_NAME", "DATA_TYPE"})
        .rows({{"ID", "NUMBER"},
               {"name", "VARCHAR2"},
               {"PHOTO", "BLOB"},
               {"CREATED", "TIMESTAMP(6)"},
               {"ts", "TIMESTAMP(6) WITH TIME ZONE"},
               {"odd col", "TIMESTAMP(3)"},
               {"RAWISH", "LONG RAW"}});

    const QString list = getSelectList("O'NEIL", "EMP\"X", conn);

    // BLOB and LONG RAW columns are left out and leave no stray comma behind. A timestamp is
    // wrapped in to_char and gets an alias ending in _TS, since the expression would otherwise
    // lose the column's name; the time zone type also gets TZR in its format. The alias is quoted
    // where the name has a blank: "odd col" gives "odd col_TS", while "ts" gives ts_TS.
    EXPECT_EQ(list, "ID,\"name\", to_char( CREATED,'DD-MON-YYYY hh24:mi:ssxff') CREATED_TS , "
                    "to_char( \"ts\",'DD-MON-YYYY hh24:mi:ssxff TZR') ts_TS , "
                    "to_char( \"odd col\",'DD-MON-YYYY hh24:mi:ssxff') \"odd col_TS\" ");
    const test::FakeEvent* sent = server.lastMatching("ALL_TAB_COLUMNS");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(sent, nullptr);
    EXPECT_FALSE(sent->sql.contains("O'NEIL"));
    // Table first, then owner: the binds follow the placeholders in the statement, not the
    // parameters of getSelectList, which takes the owner first. The names hold a quote of each
    // kind and arrive unchanged, neither doubled nor folded.
    EXPECT_EQ(sent->binds, QVariantList({"EMP\"X", "O'NEIL"}));
}

TEST_F(SqlRoutinesTest, SelectListReadsTheDbaViewAndIsEmptyWithoutShownColumns)
{
    // The routines read this global switch when they are called, so it has to be set first. It
    // moves the lookup from the ALL_ views to the DBA_ views.
    Module1::settings.dba = 1;
    server.onRegex("DBA_TAB_COLUMNS").columns({"COLUMN_NAME", "DATA_TYPE"}).rows({{"B", "BLOB"}, {"R", "RAW"}});

    // With nothing but BLOB and RAW columns the list is an empty string, so a caller has to handle
    // that before putting it between SELECT and FROM.
    EXPECT_EQ(getSelectList("SCOTT", "PICS", conn), "");
    EXPECT_NE(server.lastMatching("SYS\\.DBA_TAB_COLUMNS"), nullptr);
}

// Follows the whole path after a Yes: question, check for an open transaction, ALTER, then the
// stored errors.
TEST_F(SqlRoutinesTest, RecompileOnYesCompilesThenListsTheErrors)
{
    server.onRegex("ALL_ERRORS").columns({"TEXT", "LINE", "POSITION"}).rows({{"PLS-00103: oops", 3, 7}, {"PLS-00201: x", 9, 1}});
    // Answers are queued ahead, since recompileObject asks its question and goes on within the
    // same call.
    ui.answerNext(platform::ui::Answer::Yes);

    recompileObject("PACKAGE", "my pkg", "SCOTT", conn);

    ASSERT_EQ(ui.shown().size(), 2);
    // The question shows the name as given, without quotes; quoting is applied only to the SQL
    // below.
    EXPECT_EQ(ui.shown()[0].text, "Recompile PACKAGE  SCOTT.my pkg?");
    EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(ui.shown()[0].icon, platform::ui::Icon::Question);
    EXPECT_EQ(ui.shown()[1].text, "Line 3  Column  7 Error:  PLS-00103: oops\nLine 9  Column  1 Error:  PLS-00201: x\n");
    const QStringList sent = server.statements();
    ASSERT_EQ(sent.size(), 3);
    // The transaction check has to come before the ALTER, because DDL in Oracle commits pending
    // work. The fake has no reply set up for it here, and the routine goes on without a second
    // question.
    EXPECT_EQ(sent[0], "SELECT dbms_transaction.local_transaction_id FROM dual");
    EXPECT_EQ(sent[1], "ALTER PACKAGE  SCOTT.\"my pkg\"  COMPILE");
    const test::FakeEvent* errors = server.lastMatching("ALL_ERRORS");
    // A package is looked up under two types, since Oracle stores the errors of its specification
    // and its body separately. Other types bind just their own, as the PROCEDURE case further down
    // shows. The name is bound without quotes, as the dictionary holds it.
    EXPECT_EQ(errors->binds, QVariantList({"my pkg", "SCOTT", "PACKAGE", "PACKAGE BODY"}));
}

TEST_F(SqlRoutinesTest, RecompileAsksBeforeCommittingPendingWork)
{
    // A transaction id in the reply means there is uncommitted work, which the ALTER would commit
    // along with itself.
    server.on("SELECT dbms_transaction.local_transaction_id FROM dual").columns({"ID"}).row({"2.3.4"});
    ui.answerNext(platform::ui::Answer::Yes);
    // Answers are used in the order queued: Yes to the recompile, then No to committing.
    ui.answerNext(platform::ui::Answer::No);

    recompileObject("PACKAGE", "PKG", "SCOTT", conn);

    EXPECT_EQ(server.statements().filter("ALTER").size(), 0);
    // Exactly the two questions: after the No neither the ALTER is sent nor an error list shown.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].contains("compiling SCOTT.PKG"));
}

// Declining skips the ALTER only; the errors of the last compile are still read and shown.
TEST_F(SqlRoutinesTest, RecompileOnNoStillShowsTheCurrentErrors)
{
    Module1::settings.dba = 1;
    server.onRegex("DBA_ERRORS").columns({"TEXT", "LINE", "POSITION"}).row({"PLS-00103: oops", 1, 2});
    ui.answerNext(platform::ui::Answer::No);

    // The name arrives with its owner in front. That prefix has to be cut before the lookup, as
    // the dictionary keeps owner and name in separate columns; the bind below is P'Q alone.
    recompileObject("PROCEDURE", "SCOTT.P'Q", "SCOTT", conn);

    EXPECT_EQ(server.statements().filter("ALTER").size(), 0);
    const test::FakeEvent* errors = server.lastMatching("DBA_ERRORS");
    ASSERT_NE(errors, nullptr);
    EXPECT_FALSE(errors->sql.contains("P'Q"));
    EXPECT_EQ(errors->binds, QVariantList({"P'Q", "SCOTT", "PROCEDURE"}));
    EXPECT_EQ(ui.messages().last(), "Line 1  Column  2 Error:  PLS-00103: oops\n");
}

TEST_F(SqlRoutinesTest, RecompileEndsSilentlyWithoutErrorsAndShowsAFailedCompile)
{
    // The rule is used up after one match, so the ALTER of the second run succeeds.
    server.onRegex("^ALTER").error("ORA-04043: object P does not exist").times(1);
    ui.answerNext(platform::ui::Answer::Yes);
    recompileObject("PROCEDURE", "P", "SCOTT", conn);
    EXPECT_EQ(ui.messages().last(), "ORA-04043: object P does not exist");
    // A failed ALTER ends the call with the server's message; the error view is not queried after
    // it.
    EXPECT_EQ(server.lastMatching("ALL_ERRORS"), nullptr);

    // Drops the messages of the first run so that the count below covers the second run alone.
    ui.clear();
    ui.answerNext(platform::ui::Answer::Yes);
    recompileObject("PROCEDURE", "P", "SCOTT", conn);
    EXPECT_EQ(ui.shown().size(), 1);   // the question only
    // Shows that the silence comes from a query that found no rows, not from a query left out.
    EXPECT_NE(server.lastMatching("ALL_ERRORS"), nullptr);
}

// A single query finds the members, and each row becomes one item made of the name and its source
// line.
TEST_F(SqlRoutinesTest, PackageOutlineListsMembersWithTheirLinesAndIcons)
{
    // TEXT holds what follows the keyword in the source, so the name still has to be cut out:
    // "get_total return number;" gives GET_TOTAL and "run;\t" gives RUN. An unquoted Oracle name
    // cannot start with an underscore, so _hidden gives no item and four rows make three.
    server.onRegex("all_source")
        .columns({"TEXT", "LINE", "TYP"})
        .rows({{"load_data", 4, "PROCEDURE"},
               {"get_total return number;", 12, "FUNCTION"},
               {"run;\t", 15, "PROCEDURE"},
               {"_hidden", 20, "PROCEDURE"}});
    widgets::ListView view;
    // Left from an earlier fill; the count of three below holds only if the view is emptied first.
    view.addItem("stale");

    // The last two arguments are the icons for procedures and functions, in that order; the checks
    // on the first two items would catch a swap.
    popPackageOutline("PKG'X", "SCOTT", conn, view, "PACKAGE BODY", 5, 6);

    ASSERT_EQ(view.columnHeaderCount(), 1);
    EXPECT_EQ(view.columnHeaderText(0), "Procs/Funcs");
    ASSERT_EQ(view.itemCount(), 3);
    // Names are shown in upper case with the line in brackets, which is how a reader gets from the
    // outline to the source.
    EXPECT_EQ(view.item(0)->text(0), "LOAD_DATA(4)");
    EXPECT_EQ(view.item(1)->text(0), "GET_TOTAL(12)");
    EXPECT_EQ(view.item(2)->text(0), "RUN(15)");
    EXPECT_EQ(widgets::ListView::itemSmallIcon(view.item(0)), 5);
    EXPECT_EQ(widgets::ListView::itemSmallIcon(view.item(1)), 6);

    const QStringList sent = server.statements();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].contains("PKG'X"));
    const test::FakeEvent* outline = server.lastMatching("all_source");
    // Owner, name and type are bound in each of the four members of the union.
    ASSERT_EQ(outline->binds.size(), 12);
    // Three binds for each of four union members make 12. Positions 0 to 2 belong to the first
    // member and 9 to 11 to the last, so a changed order in either would show.
    EXPECT_EQ(outline->binds.mid(0, 3), QVariantList({"SCOTT", "PKG'X", "PACKAGE BODY"}));
    EXPECT_EQ(outline->binds.mid(9, 3), QVariantList({"SCOTT", "PKG'X", "PACKAGE BODY"}));
}

TEST_F(SqlRoutinesTest, PackageOutlineShowsItsHeaderOverNoMembersAndReportsFailures)
{
    // Both rules match the same query. The first serves one call and then gives way to the second,
    // so they have to be added in this order.
    server.onRegex("all_source").columns({"TEXT", "LINE", "TYP"}).times(1);
    server.onRegex("all_source").error("ORA-00942: table or view does not exist");
    widgets::ListView view;

    popPackageOutline("EMPTY", "SCOTT", conn, view, "PACKAGE", 30, 29);
    // The header is set even when no member is found, so an empty outline still shows what it
    // would list.
    EXPECT_EQ(view.columnHeaderText(0), "Procs/Funcs");
    EXPECT_EQ(view.itemCount(), 0);

    popPackageOutline("EMPTY", "SCOTT", conn, view, "PACKAGE", 30, 29);
    // A failed query ends in one message with the server's text; no exception leaves the call. The
    // empty first call added no message.
    EXPECT_EQ(ui.messages(), QStringList{"ORA-00942: table or view does not exist"});
}
