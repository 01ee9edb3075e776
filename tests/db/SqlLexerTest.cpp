// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/SqlLexer.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using Kind = db::SqlSpan::Kind;

// One lexer span in the form the tests compare: the text itself replaces start and length, so
// expected lists read as plain strings. Only a region that the input leaves unterminated has to
// spell out closed as false.
struct Piece {
    Kind kind;
    QString text;
    bool closed = true;

    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Piece. Without it a mismatch would print as raw bytes.
void PrintTo(const Piece& p, std::ostream* os)
{
    *os << int(p.kind) << ':' << p.text.toStdString() << (p.closed ? "" : " (open)");
}

struct LexCase {
    const char* label;
    QString sql;
    std::vector<Piece> pieces;
};

void PrintTo(const LexCase& c, std::ostream* os)
{
    *os << c.label;
}

class SqlLexerTest : public ::testing::TestWithParam<LexCase> {};

TEST_P(SqlLexerTest, SplitsTextIntoSpans)
{
    const LexCase& c = GetParam();
    std::vector<Piece> pieces;
    // In each case the expected pieces join up to the whole input, so a gap, an overlap or a lost
    // character between spans fails the comparison.
    for (const db::SqlSpan& span : db::SqlLexer::spans(c.sql))
        pieces.push_back({span.kind, c.sql.sliced(span.start, span.length), span.closed});
    EXPECT_EQ(pieces, c.pieces);
}

// The label becomes the test name's suffix, so it must be unique and hold only letters, digits and
// underscores. In nq'(b')' the quote after b ends nothing, because only )' closes that literal. In
// 'a'' the last two quotes form an escaped pair, which leaves the literal open.
INSTANTIATE_TEST_SUITE_P(
    SqlLexer, SqlLexerTest,
    ::testing::Values(
        LexCase{"Empty", "", {}},
        LexCase{"QuoteInBlockComment", "/*'*/'--'", {{Kind::BlockComment, "/*'*/"}, {Kind::Literal, "'--'"}}},
        LexCase{"DoubledQuotes", "x='it''s' \"a\"\"b\"",
                {{Kind::Code, "x="}, {Kind::Literal, "'it''s'"}, {Kind::Code, " "}, {Kind::QuotedName, "\"a\"\"b\""}}},
        LexCase{"LineCommentStopsBeforeLineBreak", "a -- c\r\nb--\n",
                {{Kind::Code, "a "}, {Kind::LineComment, "-- c"}, {Kind::Code, "\r\nb"}, {Kind::LineComment, "--"},
                 {Kind::Code, "\n"}}},
        LexCase{"LiteralOverLines", "'a\n-- b\n'c", {{Kind::Literal, "'a\n-- b\n'"}, {Kind::Code, "c"}}},
        LexCase{"QQuotes", "q'[it's]' Q'{a}' nq'(b')',NQ'<c>' q'!d'!'",
                {{Kind::Literal, "q'[it's]'"}, {Kind::Code, " "}, {Kind::Literal, "Q'{a}'"}, {Kind::Code, " "},
                 {Kind::Literal, "nq'(b')'"}, {Kind::Code, ","}, {Kind::Literal, "NQ'<c>'"}, {Kind::Code, " "},
                 {Kind::Literal, "q'!d'!'"}}},
        LexCase{"QAfterIdentifierIsNoQQuote", "seq'[x' y",
                {{Kind::Code, "seq"}, {Kind::Literal, "'[x'"}, {Kind::Code, " y"}}},
        LexCase{"QBeforeBlankIsNoQQuote", "q' x'", {{Kind::Code, "q"}, {Kind::Literal, "' x'"}}},
        LexCase{"OpenRegionsRunToTheEnd", "a /* b", {{Kind::Code, "a "}, {Kind::BlockComment, "/* b", false}}},
        LexCase{"OpenLiteral", "'a''", {{Kind::Literal, "'a''", false}}},
        LexCase{"OpenQQuote", "q'[a]", {{Kind::Literal, "q'[a]", false}}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

namespace {

// An empty expected kind means that no created object was recognised: createtrigger is a single
// word, and an open comment swallows all that follows it.
TEST(SqlWords, CreatedKindReadsWholeWordsOverCommentsAndOptions)
{
    const struct {
        const char* sql;
        const char* kind;
    } cases[] = {
        {"create or replace package body p as", "PACKAGE"},
        {"CREATE /* v2 */ OR -- next\n REPLACE\n\n\t NONEDITIONABLE PROCEDURE p is", "PROCEDURE"},
        {"create or replace and compile java source named \"Hello\" as", "JAVA"},
        {"CREATE AND RESOLVE NOFORCE JAVA CLASS USING BFILE (d, 'x.class')", "JAVA"},
        {"create or replace force view v as select 1 x from dual", "VIEW"},
        {"-- created 2024\ncreate table t (x number)", "TABLE"},
        {"createtrigger x", ""},
        {"select 1 from dual", ""},
        {"/* open comment create trigger", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::createdKind(QString::fromUtf8(c.sql)), QString::fromLatin1(c.kind)) << c.sql;
}

TEST(SqlWords, LeadingWordsStopAtAnythingButWords)
{
    // The lone carriage return ends the line comment; otherwise the three words after it would be
    // lost.
    EXPECT_EQ(db::leadingWordTexts(u"  -- c\r/* d */with function f", 5), (QStringList{"WITH", "FUNCTION", "F"}));
    // The emoji takes two UTF-16 units and is no word, so reading stops there and END is not
    // returned.
    EXPECT_EQ(db::leadingWordTexts(u"begin \U0001F600 end", 3), QStringList{"BEGIN"});
    EXPECT_EQ(db::leadingWordTexts(u"select 'a' from dual", 3), QStringList{"SELECT"});
    EXPECT_EQ(db::leadingWordTexts(u"<<lbl>> begin", 3), QStringList{});
}

} // namespace
