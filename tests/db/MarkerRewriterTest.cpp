// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/Command.h"

namespace {

// Checks how db::rewriteNamedMarkers turns named markers such as :a into the ? marks of ODBC and
// lists their names. Each case pairs a statement with the expected text and names, and one
// parameterized test runs them all. Most of the table is about colons that are no markers: in
// literals, comments, quoted identifiers, assignments, trigger bodies and Java source. A separate
// test covers the optional predicate that keeps chosen names as written.
struct MarkerCase {
    // Also becomes the test's name, so it has to be unique and made of letters and digits, as
    // GoogleTest requires.
    const char* label;
    QString sql;
    QString rewritten;
    // Without the colon, in order of appearance and in the case written, one entry per ? put in:
    // ":a + :A * :a" gives a, A, a.
    QStringList names;
};

// Without this overload GoogleTest would print the case as raw bytes.
void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << c.label;
}

class MarkerRewriterTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerRewriterTest, RewritesOnlyRealMarkers)
{
    const MarkerCase& c = GetParam();
    QStringList names;
    EXPECT_EQ(db::rewriteNamedMarkers(c.sql, &names), c.rewritten);
    EXPECT_EQ(names, c.names);
}

// The near misses matter most when the scanner changes. In q'[it's :x]' the inner quote does not
// end the literal; only ]' does. In seq':x' the q ends an identifier, so a plain literal starts
// there; read as a q-quote, it would take the colon as its delimiter, find no end and swallow the
// :y after it. A :new is rewritten in an ordinary block but stays in a CREATE TRIGGER, even one
// behind comments.
INSTANTIATE_TEST_SUITE_P(
    MarkerRewriter, MarkerRewriterTest,
    ::testing::Values(
        MarkerCase{"Plain", "select * from t where a = :a and b=:b_2$#x", "select * from t where a = ? and b=?",
                   {"a", "b_2$#x"}},
        MarkerCase{"LiteralWithColonAndDoubledQuote", "select 'it''s :x', ':y' || :z from dual",
                   "select 'it''s :x', ':y' || ? from dual", {"z"}},
        MarkerCase{"LineComment", "select 1 -- :x\nfrom t where a = :y", "select 1 -- :x\nfrom t where a = ?",
                   {"y"}},
        MarkerCase{"BlockComment", "select /* :x\n :y */ :z from t", "select /* :x\n :y */ ? from t", {"z"}},
        MarkerCase{"QuotedIdentifier", "select \"quoted:ident\" from t where \"a\"\":b\" = :v",
                   "select \"quoted:ident\" from t where \"a\"\":b\" = ?", {"v"}},
        MarkerCase{"Assignment", "begin :x := 1; v:=:y; w :=2; end;", "begin ? := 1; v:=?; w :=2; end;",
                   {"x", "y"}},
        MarkerCase{"RepeatedNameOncePerOccurrence", ":a + :A * :a", "? + ? * ?", {"a", "A", "a"}},
        MarkerCase{"AtStartAndEnd", ":first,:last", "?,?", {"first", "last"}},
        MarkerCase{"DoubleColon", "select x::y, a ::b, :c from t", "select x::y, a ::b, ? from t", {"c"}},
        MarkerCase{"TriggerCorrelationName", "begin :new.id := 1; end;", "begin ?.id := 1; end;", {"new"}},
        MarkerCase{"NumberedMarker", "select :1, :22 from t", "select ?, ? from t", {"1", "22"}},
        MarkerCase{"NameMustStartWithALetter", "select :_p, :$q from t", "select :_p, :$q from t", {}},
        MarkerCase{"TriggerCorrelationNamesStay",
                   "create or replace trigger emp_bi before insert on t for each row\n"
                   "begin :new.id := :old.id; :parent.x := 1; end;",
                   "create or replace trigger emp_bi before insert on t for each row\n"
                   "begin :new.id := :old.id; :parent.x := 1; end;",
                   {}},
        MarkerCase{"TriggerAfterCommentAndEditionable",
                   "-- audit\n/* v2 */ CREATE EDITIONABLE TRIGGER emp_bi after update on t for each row "
                   "begin :new.c := 1; end;",
                   "-- audit\n/* v2 */ CREATE EDITIONABLE TRIGGER emp_bi after update on t for each row "
                   "begin :new.c := 1; end;",
                   {}},
        MarkerCase{"JavaSourceIsNoSql",
                   "create or replace and compile java source named \"Pick\" as\n"
                   "public class Pick { static int p(int a, int b) { return a > b ? a:b; } }",
                   "create or replace and compile java source named \"Pick\" as\n"
                   "public class Pick { static int p(int a, int b) { return a > b ? a:b; } }",
                   {}},
        MarkerCase{"QQuoteLiteral", "select q'[it's :x]' from dual where a = :a",
                   "select q'[it's :x]' from dual where a = ?", {"a"}},
        MarkerCase{"QQuoteDelimiters", "select nq'{:a}', Q'(:b)', q'<:c>', q'!:d'!', q'#x]':e#' from t where :f = 1",
                   "select nq'{:a}', Q'(:b)', q'<:c>', q'!:d'!', q'#x]':e#' from t where ? = 1", {"f"}},
        MarkerCase{"QuoteInsideBlockComment", "select /*'*/ :a, '--' || :b from t", "select /*'*/ ?, '--' || ? from t",
                   {"a", "b"}},
        MarkerCase{"LiteralOverLines", "select 'a\n:b\n' || :c from t", "select 'a\n:b\n' || ? from t", {"c"}},
        MarkerCase{"IdentifierEndingInQ", "select seq':x' from t where b = :y", "select seq':x' from t where b = ?", {"y"}},
        MarkerCase{"UnterminatedRegionsRunToTheEnd", "select :a, ':b", "select ?, ':b", {"a"}},
        MarkerCase{"LoneColonAtEnd", "select a:", "select a:", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MarkerRewriter, KeptNamesStayAsWritten)
{
    QStringList names;
    // The predicate gets the name without its colon. It ignores case, so it has to match the :B in
    // the statement.
    const auto keepB = [](QStringView name) { return name.compare(u"b", Qt::CaseInsensitive) == 0; };
    EXPECT_EQ(db::rewriteNamedMarkers("select :a, :B, :a from t", &names, keepB), "select ?, :B, ? from t");
    // A kept name is left out of the list too, so the names still match the ? marks one for one.
    EXPECT_EQ(names, (QStringList{"a", "a"}));
}

} // namespace
