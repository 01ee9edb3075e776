// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formatClass.h"

#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Checks how formatClass colours SQL text in a QTextEdit and how it splits text into words. The
// fixture's colour() puts a text in the box and runs txtFind on it; colourOf() then finds a word
// in the resulting text and reads its character formats back through colourAt(). The last two
// tests use no box: they read the word list left by getWord and the tables of keywords and data
// types.
const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor black(0, 0, 0);

// The colour of the character at a position.
QColor colourAt(QTextEdit& box, int position)
{
    QTextCursor cursor(box.document());
    cursor.setPosition(position + 1);   // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

// The colour of the first occurrence of a word (all its characters must agree).
QColor colourOf(QTextEdit& box, const QString& word, int from = 0)
{
    const int start = int(box.toPlainText().indexOf(word, from));
    // A missing word is recorded as a failure but does not stop the helper, so a colour is
    // returned all the same.
    EXPECT_GE(start, 0) << word.toStdString();
    const QColor first = colourAt(box, start);
    for (int i = 1; i < word.size(); ++i)
        EXPECT_EQ(colourAt(box, start + i), first) << word.toStdString();
    return first;
}

class FormatClass : public ::testing::Test {
protected:
    void colour(const QString& text)
    {
        box.setPlainText(text);
        formatter.txtFind(box, "16711680");
    }

    QTextEdit box;
    formatClass formatter;
};

} // namespace

TEST_F(FormatClass, ColoursKeywordsAndALineCommentToTheEndOfItsLine)
{
    colour("select ename, sal from emp -- the FROM list\nwhere x = 1");

    EXPECT_EQ(colourOf(box, "select"), blue);
    // The search is case-sensitive, so this finds the keyword at 18 and not FROM inside the
    // comment.
    EXPECT_EQ(colourOf(box, "from"), blue);
    EXPECT_EQ(colourOf(box, "ename"), black);
    EXPECT_EQ(colourOf(box, "-- the FROM list"), green);
    EXPECT_EQ(colourOf(box, "where"), blue);
    EXPECT_TRUE(box.toPlainText().endsWith('\n'));
}

TEST_F(FormatClass, ColoursDataTypesRedAndLeavesOtherWordsBlack)
{
    colour("declare\n  d DATE := SYSDATE;\n  n Number;\nbegin null; end;");

    EXPECT_EQ(colourOf(box, "DATE"), red);
    // SYSDATE ends in DATE, but a type must match the whole word.
    EXPECT_EQ(colourOf(box, "SYSDATE"), black);
    EXPECT_EQ(colourOf(box, "Number"), red);
    EXPECT_EQ(colourOf(box, "begin"), blue);
    EXPECT_EQ(colourOf(box, "end"), blue);
}

TEST_F(FormatClass, AQualifiedNameIsOneWord)
{
    colour("select * from scott.table t");

    EXPECT_EQ(colourOf(box, "scott.table"), black);
    EXPECT_EQ(colourOf(box, "select"), blue);
}

TEST_F(FormatClass, BlockCommentsAreGreenThroughTheirEnd)
{
    colour("begin /* first line\n select from\n end */ null; end");

    EXPECT_EQ(colourOf(box, "/* first line\n select from\n end */"), green);
    EXPECT_EQ(colourOf(box, "null"), blue);
    // The comment holds an earlier end, so the search starts at null.
    EXPECT_EQ(colourOf(box, "end", int(box.toPlainText().indexOf("null"))), blue);   // the last word too
}

TEST_F(FormatClass, AnUnclosedBlockCommentRunsToTheEnd)
{
    colour("select 1 /* open\nfrom dual");
    EXPECT_EQ(colourOf(box, "from"), green);
}

TEST_F(FormatClass, ColouringAgainDoesNotGrowTheText)
{
    colour("select 1 from dual");
    const QString once = box.toPlainText();
    formatter.txtFind(box);
    formatter.txtFind(box);

    EXPECT_EQ(box.toPlainText(), once);
    // The first run adds the line break; later runs must not add another.
    EXPECT_EQ(once, "select 1 from dual\n");
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_TRUE(box.updatesEnabled());
}

TEST(FormatClassWords, SplitsAtDelimitersAndKeepsPositions)
{
    formatClass formatter;
    formatter.getWord("a(b, owner.name):=c");

    // wordCount is the index of the last word, not a count: the words a, b, owner.name and =c give
    // 3, and an empty text gives -1.
    ASSERT_EQ(formatter.wordCount(), 3);
    const auto& words = formatter.words();
    EXPECT_EQ(words[1].text, "b");
    EXPECT_EQ(words[1].start, 2);
    EXPECT_EQ(words[2].text, "owner.name");
    EXPECT_EQ(words[2].start, 5);
    EXPECT_EQ(words[2].length, 10);
    // The colon splits, but = does not, so it stays with the c.
    EXPECT_EQ(words[3].text, "=c");

    formatter.getWord("");
    EXPECT_EQ(formatter.wordCount(), -1);
}

TEST(FormatClassTables, HoldTheKeywordsAndDataTypes)
{
    formatClass formatter;
    formatter.setKeyWords();
    EXPECT_EQ(formatter.keyWords()[0], "SELECT");
    EXPECT_EQ(formatter.keyWords()[53], "ELSE");
    EXPECT_TRUE(formatter.keyWords()[54].isEmpty());
    EXPECT_EQ(formatter.dataTypes()[10], "BINARY_INTEGER");
}
