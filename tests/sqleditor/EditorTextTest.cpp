// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/EditorText.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace sqleditor;

namespace {

// A text with the caret written as "|"; returns the text without it and the caret offset.
std::pair<QString, int> withCaret(const char* marked)
{
    // The marker's index equals the number of characters before it, so it is still the right caret
    // offset once the marker is removed: "em|p" gives "emp" and 2.
    QString text = QString::fromUtf8(marked);
    const int caret = int(text.indexOf(u'|'));
    text.remove(caret, 1);
    return {text, caret};
}

// Shared by the word and the paragraph tests, since both scans start from a place that depends on
// the last key.
struct ScanCase {
    const char* text; // "|" marks the caret
    KeyClass lastKey;
    const char* expected;
};

int correctionFor(KeyClass key)
{
    // The enumerator's value is the index into the table, so the order of KeyClass and the order
    // of the table must change together.
    return sqlEditorKeyCorrection.at(std::size_t(key));
}

TEST(EditorText, WordAtCaretRunsThroughDotsAndFollowsTheLastKey)
{
    // A caret inside a word or right behind it yields the whole word, dots included. With no word
    // touching the caret the result is empty, as in "| select".
    const ScanCase cases[] = {
        {"|", KeyClass::Other, ""},
        {"|select * from emp", KeyClass::Other, "select"},
        {"| select", KeyClass::Other, ""},
        {"select * from em|p where", KeyClass::Other, "emp"},
        {"select * from emp| where", KeyClass::Other, "emp"},
        {"select * from scott.e|mp", KeyClass::Other, "scott.emp"},
        {"select a.b.c|", KeyClass::Other, "a.b.c"},
        // After a typed blank, Tab, "(" or ")" the word before it; after another key the next one.
        {"from emp |", KeyClass::Space, "emp"},
        {"from emp\t|", KeyClass::Tab, "emp"},
        {"count(|", KeyClass::OpenParen, "count"},
        {"from emp |dept", KeyClass::Other, "dept"},
        {"from emp |", KeyClass::Other, ""},
        {"from emp\n|", KeyClass::Enter, "emp"},
        // A comma ends a word going back only; a quote ends it both ways.
        {"select a,bc|", KeyClass::Other, "bc"},
        {"select a,|b", KeyClass::Other, "b"},
        {"x = 'ab|c'", KeyClass::Other, "abc"},
        {"(emp|)", KeyClass::Other, "emp"},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [text, caret] = withCaret(c.text);
        // The correction alone separates some cases: for "from emp |" the caret is 9 both times,
        // but after a typed blank the scan steps back over it and finds "emp", while after another
        // key it finds nothing.
        EXPECT_EQ(wordAtCaret(text, caret, correctionFor(c.lastKey)), QString::fromUtf8(c.expected));
    }
}

TEST(EditorText, WordAndCharacterEndingAtTheCaret)
{
    // These scans look back only, so "e|mp" gives "e" where wordAtCaret would give "emp". A
    // trailing dot stays part of the word; blanks, commas and parentheses stop it. Behind a blank
    // the word is empty, but the character is the blank itself; at offset 0 both are empty.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"|", "", ""},
        {"|emp", "", ""},
        {"select scott.|", "scott.", "."},
        {"select e|mp", "e", "e"},
        {"where a,bc|", "bc", "c"},
        {"where x |", "", " "},
        {"f(a|", "a", "a"},
    };
    for (const auto& [marked, word, character] : cases) {
        SCOPED_TRACE(marked);
        const auto [text, caret] = withCaret(marked);
        EXPECT_EQ(wordEndingAtCaret(text, caret), QString::fromUtf8(word));
        EXPECT_EQ(charBeforeCaret(text, caret), QString::fromUtf8(character));
    }
}

TEST(EditorText, ParagraphIsTheStatementBetweenEmptyLines)
{
    // The result carries no line breaks at its ends, however many empty lines separate the
    // statements. In the two cases with the caret on the empty line the offset is 9 each time, so
    // only the last key decides between the statement above and the one below.
    const ScanCase cases[] = {
        {"|", KeyClass::Other, ""},
        {"select 1\nfrom d|ual", KeyClass::Other, "select 1\nfrom dual"},
        {"select 1|\n\nselect 2", KeyClass::Other, "select 1"},
        {"select 1\n\nsel|ect 2\nfrom x\n\nselect 3", KeyClass::Other, "select 2\nfrom x"},
        {"select 1\n\n|select 2", KeyClass::Other, "select 2"},
        // Just after Enter on the empty line the statement above; put there by other keys, the one below.
        {"select 1\n|\nselect 2", KeyClass::Enter, "select 1"},
        {"select 1\n|\nselect 2", KeyClass::Other, "select 2"},
        // A line of blanks is no separator.
        {"select 1\n  \nselect |2", KeyClass::Other, "select 1\n  \nselect 2"},
        {"|select 1\n\nselect 2", KeyClass::Other, "select 1"},
        {"select 1\n\n\n\nselect |2", KeyClass::Other, "select 2"},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [text, caret] = withCaret(c.text);
        EXPECT_EQ(paragraphAtCaret(text, caret, correctionFor(c.lastKey)), QString::fromUtf8(c.expected));
    }
}

TEST(EditorText, WordBoundsIgnoreQuotesAndCommas)
{
    const auto [text, caret] = withCaret("x := 'a,b|c' + 1");
    // A correction of 0 starts the scan at the caret itself, here offset 9 between "b" and "c".
    const WordBounds bounds = wordBoundsAtCaret(text, caret, 0);
    EXPECT_EQ(bounds.word, QStringLiteral("'a,bc'"));
    // The opening quote is at offset 5 and the closing one at 10, which makes 6 characters with
    // both quotes counted.
    EXPECT_EQ(bounds.start, 5);
    EXPECT_EQ(bounds.length, 6);
    // Caret 2 lies between the two blanks and touches no word, so the length is 0.
    EXPECT_EQ(wordBoundsAtCaret(QStringLiteral("a  b"), 2, 0).length, 0);
}

TEST(EditorText, LineOffsetsEndEachLineBehindItsLineEnd)
{
    // Line i runs from entry i up to entry i + 1, so there is one entry more than there are lines.
    // Here the lines start at 0, 3 and 7, and 8 is the end of the text.
    EXPECT_EQ(lineOffsets(QStringLiteral("ab\ncde\nf")), (std::vector<int>{0, 3, 7, 8}));
    // A final line break opens an empty last line, which starts and ends at 3. Empty text likewise
    // counts as one empty line.
    EXPECT_EQ(lineOffsets(QStringLiteral("ab\n")), (std::vector<int>{0, 3, 3}));
    EXPECT_EQ(lineOffsets(QString()), (std::vector<int>{0, 0}));
}

TEST(EditorText, KeyClassesFollowTheTypedCharacter)
{
    // Parentheses count with Shift held, but adding Ctrl turns them, like the blank, into Other,
    // since such a combination types no character. Return and the keypad's Enter share one class.
    const std::tuple<int, Qt::KeyboardModifiers, KeyClass> cases[] = {
        {Qt::Key_Space, Qt::NoModifier, KeyClass::Space},
        {Qt::Key_Tab, Qt::NoModifier, KeyClass::Tab},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, KeyClass::OpenParen},
        {Qt::Key_ParenRight, Qt::ShiftModifier, KeyClass::CloseParen},
        {Qt::Key_Return, Qt::NoModifier, KeyClass::Enter},
        {Qt::Key_Enter, Qt::KeypadModifier, KeyClass::Enter},
        {Qt::Key_Backspace, Qt::NoModifier, KeyClass::Backspace},
        {Qt::Key_Delete, Qt::NoModifier, KeyClass::Delete},
        {Qt::Key_9, Qt::NoModifier, KeyClass::Other},
        {Qt::Key_ParenLeft, Qt::ControlModifier | Qt::ShiftModifier, KeyClass::Other},
        {Qt::Key_Space, Qt::ControlModifier, KeyClass::Other},
        {Qt::Key_A, Qt::NoModifier, KeyClass::Other},
    };
    for (const auto& [key, modifiers, expected] : cases) {
        SCOPED_TRACE(key);
        // The event is built without text, so the class has to come from the key code and the
        // modifiers.
        EXPECT_EQ(keyClassOf(QKeyEvent(QEvent::KeyPress, key, modifiers)), expected);
    }
}

TEST(EditorText, TableForNameFindsTheTableInFrontOfAnAlias)
{
    // Aliases match in either case and the table comes back in upper case: "x" in "from emp x"
    // gives "EMP". A comma starts the next table, so "D" finds DEPT and not SCOTT.EMP. DELETE
    // works with or without FROM.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"SELECT E. FROM SCOTT.EMP E, DEPT D", "e", "SCOTT.EMP"},
        {"SELECT E. FROM SCOTT.EMP E, DEPT D", "D", "DEPT"},
        {"select x. from emp x where x.a = 1", "x", "EMP"},
        {"UPDATE EMP X SET X.", "X", "EMP"},
        {"DELETE FROM EMP D WHERE D.", "d", "EMP"},
        {"DELETE emp e WHERE e.", "e", "EMP"},
        // The first name behind the clause word is no alias.
        {"SELECT EMP. FROM EMP", "EMP", ""},
        {"SELECT E. FROM EMP", "E", ""},
        // Clauses split over lines and indented with Tabs.
        {"select d.\nfrom\n\temp e,\n\tdept\td\nwhere 1 = 1", "d", "DEPT"},
        {"select e.\nfrom\n\tscott.emp\n\te\n", "e", "SCOTT.EMP"},
        // Names holding the clause words are left whole.
        {"SELECT X. FROM DATE_FROM X", "X", "DATE_FROM"},
        {"SELECT X. FROM UPDATES_LOG X, FROMAGE F", "F", "FROMAGE"},
        {"select 1 from dual", "", ""},
    };
    for (const auto& [statement, name, table] : cases) {
        SCOPED_TRACE(statement);
        // Many of the statements are half typed, with nothing behind "E.", so the search must not
        // depend on a complete statement. An unknown or empty name gives an empty string.
        EXPECT_EQ(tableForName(QString::fromUtf8(statement), QString::fromUtf8(name)), QString::fromUtf8(table));
    }
}

} // namespace
