// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodeEditor.h"
#include "shell/EditorTextTransforms.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Checks the editor's text functions and commands, mostly from tables of text before and text
// after. The first tests call the comment, uncomment and proper case functions directly on
// strings. The later ones run commands on a real CodeEditor, with caret and selection written into
// the text as marks: parseCaret reads the mark to set the editor up, and showState writes the
// result back in the same notation for comparison. Commands that ask the user something get their
// answer from a UI harness, queued before the command runs.
struct TransformCase {
    const char* input;
    const char* expected;
};

// Takes a plain function pointer, so one loop serves all three transforms. Literals are decoded as
// UTF-8, which the accented cases need, and the input is printed on failure to identify the row.
void expectTransform(QString (*transform)(const QString&), std::initializer_list<TransformCase> cases)
{
    for (const TransformCase& c : cases)
        EXPECT_EQ(transform(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << "input: " << c.input;
}

// An empty text counts as one line and gets a marker, and so does an empty line between others.
// Line breaks are kept as they are, whether \n or \r\n.
TEST(EditorTextTransforms, CommentPutsMarkersBeforeEveryLineOfTheSelection)
{
    expectTransform(&shell::commentLines, {
        {"", "--"},
        {"select 1 from dual", "--select 1 from dual"},
        {"a\nb", "--a\n--b"},
        {"a\r\nb\r\nc", "--a\r\n--b\r\n--c"},
        // The line after a selection that ends with its line break stays uncommented.
        {"a\nb\n", "--a\n--b\n"},
        {"a\r\n", "--a\r\n"},
        {"a\n\nb", "--a\n--\n--b"},
        {"x := '--';", "--x := '--';"},
    });
}

// At most one marker is removed per line, and only if nothing but white space comes before it.
// That white space is kept: two spaces, the marker and " indented" leave three spaces before the
// word.
TEST(EditorTextTransforms, UncommentRemovesOnlyTheMarkerThatStartsALine)
{
    expectTransform(&shell::uncommentLines, {
        {"--a\n--b", "a\nb"},
        {"  -- indented", "   indented"},
        {"\t--x\r\n  --y", "\tx\r\n  y"},
        {"---", "-"},
        {"----x", "--x"},
        {"-", "-"},
        // A marker after code on its line is a comment the user wrote.
        {"select 1 -- trailing", "select 1 -- trailing"},
        {"--select 1 -- trailing", "select 1 -- trailing"},
        // Markers inside literals, quoted names and block comments are text.
        {"--select '--' from dual", "select '--' from dual"},
        {"select 'a\n--b' from dual", "select 'a\n--b' from dual"},
        {"select q'[it's\n--x]' from dual", "select q'[it's\n--x]' from dual"},
        {"/*'*/'--'\n--y", "/*'*/'--'\ny"},
        {"/* a\n-- b */\n--c", "/* a\n-- b */\nc"},
        {"select \"A\n--B\" from t", "select \"A\n--B\" from t"},
        // An apostrophe in comment text opens no literal.
        {"-- don't\n--select 1", " don't\nselect 1"},
        {"--a\r\n--b\r\n", "a\r\nb\r\n"},
    });
}

TEST(EditorTextTransforms, CommentThenUncommentGivesTheTextBack)
{
    // The case x := 'a, line break, --b'; shows why this works: commented, its second line starts
    // with four dashes, and the apostrophe on the first is now comment text. Uncommenting takes
    // two dashes from each line and the literal's own marker remains.
    for (const char* text : {"select '--' x\nfrom dual\n", "a\r\nb", "begin\n  null; -- x\nend;",
                             "update t set a=1; -- delete from emp;", "x := 'a\n--b';", "-- note\nselect 1"}) {
        const QString original = QString::fromUtf8(text);
        EXPECT_EQ(shell::uncommentLines(shell::commentLines(original)), original) << text;
    }
}

// Only white space separates words, so emp.ename,dept_no is one word with one capital. The other
// letters become lower case, and the spaces, tabs and line breaks stay unchanged.
TEST(EditorTextTransforms, ProperCaseCapitalisesEveryWhiteSpaceSeparatedWord)
{
    expectTransform(&shell::properCase, {
        {"", ""},
        {"hello WORLD", "Hello World"},
        {"  two  spaces\tand\ttabs\nnew LINE", "  Two  Spaces\tAnd\tTabs\nNew Line"},
        {"emp.ename,dept_no", "Emp.ename,dept_no"},
        {"élan ÉCOLE", "Élan École"},
    });
}

TEST(EditorCommandCodes, EveryMenuCodeNamesACommandAndOthersNone)
{
    // A command's numeric value is its menu code. Comparing an optional with a plain value is
    // false when the optional is empty, so an unknown code fails here too.
    for (int code : {100, 101, 103, 106, 107, 108, 110, 111, 112, 113, 114, 117, 200, 203, 230, 300})
        EXPECT_EQ(platform::editorCommandFromCode(code), static_cast<platform::EditorCommand>(code)) << code;
    // Includes gaps between valid codes, such as 102 and 109, so a mere range check on the code
    // wouldn't be enough.
    for (int code : {0, 99, 102, 109, 201, 999})
        EXPECT_FALSE(platform::editorCommandFromCode(code).has_value()) << code;
}

// Text and caret before, the command, the text and selection after ('|' marks the caret;
// a selection is shown between '[' and ']').
struct CommandCase {
    const char* before;
    platform::EditorCommand command;
    const char* after;
};

// The text with '|' removed, and the caret's index.
std::pair<QString, int> parseCaret(const char* marked)
{
    QString text = QString::fromUtf8(marked);
    // Removing the mark doesn't shift this index, as the text before it is unchanged: in
    // "one\ntw|o\nthree" the caret is at 6. The text must contain a mark, otherwise indexOf
    // returns -1.
    const int caret = static_cast<int>(text.indexOf(u'|'));
    text.remove(caret, 1);
    return {text, caret};
}

// With a selection the brackets are shown and the caret is left out; without one the caret is
// shown. An expected text therefore has either brackets or a caret mark, never both.
QString showState(const platform::CodeEditor& editor)
{
    QString text = editor.text();
    if (editor.hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // The editor reports a selection as line and index pairs, while inserting into the string
        // needs one offset from the start of the text.
        const auto offset = [&](int line, int index) {
            return static_cast<int>(editor.positionFromLineIndex(line, index));
        };
        const int from = offset(lineFrom, indexFrom);
        const int to = offset(lineTo, indexTo);
        // The closing bracket goes in first, because inserting at the start would move the end by
        // one. For the marked line two the offsets are 4 and 8.
        text.insert(to, u']');
        text.insert(from, u'[');
        return text;
    }
    text.insert(editor.caretPosition(), u'|');
    return text;
}

TEST(CodeEditorCommands, EachCommandDoesWhatItsCaptionNames)
{
    using C = platform::EditorCommand;
    // Word commands act on the whole word around the caret, and $ counts as part of a word.
    // SwapLines exchanges the caret's line with the one above. MarkLine includes the line break,
    // except on the last line, which has none.
    const CommandCase cases[] = {
        {"select em|pno from emp", C::DeleteToLineEnd, "select em|"},
        {"one\ntw|o\nthree", C::DeleteLine, "one\n|three"},
        {"selectfrom|dual", C::SplitLine, "selectfrom\n|dual"},
        {"one\ntw|o\nthree", C::SwapLines, "two\n|one\nthree"},
        {"select EmP|no from emp", C::SwapWordCase, "select eMp|NO from emp"},
        {"select emp|no from emp", C::DeleteWord, "select | from emp"},
        {"select emp|no from emp", C::DeleteToWordEnd, "select emp| from emp"},
        {"select emp|no from emp", C::DeleteToWordStart, "select |no from emp"},
        {"select v$ses|sion from dual", C::MarkWord, "select [v$session] from dual"},
        {"one\ntw|o\nthree", C::MarkLine, "one\n[two\n]three"},
        {"one\ntwo\nthr|ee", C::MarkLine, "one\ntwo\n[three]"},
        {"one\ntw|o\nthree", C::CutLine, "one\n|three"},
    };
    for (const CommandCase& c : cases) {
        // A new editor for each row keeps selection, caret and undo history from carrying over.
        platform::CodeEditor editor;
        const auto [text, caret] = parseCaret(c.before);
        editor.setText(text);
        // Comes after setText because the position refers to the text just loaded.
        editor.setCaretPosition(caret);
        editor.executeCommand(c.command);
        EXPECT_EQ(showState(editor), QString::fromUtf8(c.after)) << "before: " << c.before;
    }
}

TEST(CodeEditorCommands, UpperCaseUndoRedoAndLineClipboard)
{
    platform::CodeEditor editor;
    editor.setText(QStringLiteral("select x\nfrom dual"));
    // Selects index 0 up to 6 on the first line, the word "select", so the upper-casing leaves the
    // x after it alone.
    editor.setSelection(0, 0, 0, 6);
    editor.executeCommand(platform::EditorCommand::UpperCase);
    EXPECT_EQ(editor.text(), QStringLiteral("SELECT x\nfrom dual"));
    editor.executeCommand(platform::EditorCommand::Undo);
    EXPECT_EQ(editor.text(), QStringLiteral("select x\nfrom dual"));
    editor.executeCommand(platform::EditorCommand::Redo);
    EXPECT_EQ(editor.text(), QStringLiteral("SELECT x\nfrom dual"));

    // The first line with its break takes 9 characters, so position 12 lies inside "from" on the
    // second line. CopyLine takes the whole line without needing a selection.
    editor.setCaretPosition(12);
    editor.executeCommand(platform::EditorCommand::CopyLine);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("from dual"));
    EXPECT_EQ(editor.text(), QStringLiteral("SELECT x\nfrom dual"));
}

TEST(CodeEditorCommands, ReadOnlyEditorKeepsItsText)
{
    using C = platform::EditorCommand;
    // These commands would change the text of an editable editor. CutLine belongs here because it
    // removes the line as well as copying it.
    for (C command : {C::DeleteToLineEnd, C::DeleteLine, C::SplitLine, C::SwapWordCase, C::DeleteWord,
                      C::DeleteToWordEnd, C::DeleteToWordStart, C::SwapLines, C::CutLine}) {
        platform::CodeEditor editor;
        editor.setText(QStringLiteral("one\ntwo"));
        editor.setCaretPosition(1);
        editor.setReadOnly(true);
        editor.executeCommand(command);
        EXPECT_EQ(editor.text(), QStringLiteral("one\ntwo")) << static_cast<int>(command);
    }
}

TEST(CodeEditorCommands, GotoLineAsksForTheLineAndMovesThere)
{
    test::UiHarness ui;
    platform::CodeEditor editor;
    editor.setText(QStringLiteral("a\nb\nc\nd"));
    ui.answerNextInput(QStringLiteral("3"));
    editor.executeCommand(platform::EditorCommand::GotoLine);
    // The user counts lines from 1 and currentLine counts from 0, so entering 3 gives 2.
    EXPECT_EQ(editor.currentLine(), 2);
    ui.answerNextInput(QStringLiteral("99")); // past the end: the last line
    editor.executeCommand(platform::EditorCommand::GotoLine);
    EXPECT_EQ(editor.currentLine(), 3);
    ui.answerNextInput(QStringLiteral("x")); // not a number: stays
    editor.executeCommand(platform::EditorCommand::GotoLine);
    // An answer without a value is a prompt closed without input; like the invalid entry, it
    // leaves the caret on line index 3.
    ui.answerNextInput(std::nullopt);
    editor.executeCommand(platform::EditorCommand::GotoLine);
    EXPECT_EQ(editor.currentLine(), 3);
    // Every run asked its question, including the two that didn't move the caret.
    ASSERT_EQ(ui.shown().size(), 4);
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("GoTo Line"));
}

} // namespace
