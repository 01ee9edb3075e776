// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"

#include "platform/CodeEditor.h"
#include "sqleditor/frmFind.h"
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window holding a rich-text box, and the find dialog over it.
class FindDialog : public ::testing::Test {
protected:
    // Runs before each test, so a test starts with a fresh window and an empty box. The window is
    // shown here because some tests depend on the scroll position, on keyboard focus or on real
    // mouse clicks.
    void SetUp() override
    {
        owner.resize(600, 400);
        box = new QTextEdit(&owner);
        box->setObjectName(QStringLiteral("rtbText"));
        (new QVBoxLayout(&owner))->addWidget(box);
        owner.show();
    }

    // Fills the box, puts the caret at `caret` and opens a new dialog over it. The caret has to be
    // placed before setTxt, which takes the word at the caret as the first search text. A test may
    // call this more than once: the earlier dialog is destroyed on assignment and the box starts
    // over with the new text.
    void open(const QString& text, int caret)
    {
        box->setPlainText(text);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(caret);
        box->setTextCursor(cursor);
        dialog = std::make_unique<frmFind>();
        dialog->setTxt(box, &owner);
        dialog->show();
    }

    // The find dialog over `target`, the search and the replacement typed into it.
    std::unique_ptr<frmFind> typedOver(QWidget* target, const QString& find, const QString& with)
    {
        // setTxt may have filled the search field with the word at the caret, so the field is
        // selected first and the typed text replaces it. The replacement field starts empty and
        // needs no such step. The caller owns the dialog, while `target` stays with its parent.
        auto typed = std::make_unique<frmFind>();
        typed->setTxt(target, &owner);
        typed->show();
        auto* txtFind = typed->findChild<QLineEdit*>(QStringLiteral("txtFind"));
        txtFind->selectAll();
        QTest::keyClicks(txtFind, find);
        QTest::keyClicks(typed->findChild<QLineEdit*>(QStringLiteral("txtReplace")), with);
        return typed;
    }

    // Sends a real mouse click through test::fromEventLoop, where press() calls click() on the
    // button directly.
    static void clickInLoop(frmFind& find, const char* button)
    {
        test::fromEventLoop([&find, button] {
            QTest::mouseClick(find.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
    }

    QLineEdit* field(const char* name) const { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    // Buttons are looked up by object name, and a name that doesn't exist gives a null pointer
    // that is used at once. QPushButton::click() does nothing on a disabled button.
    void press(const char* name) const { dialog->findChild<QPushButton*>(QLatin1String(name))->click(); }
    // Gives the start and the length, not the start and the end: the second "emp" in "x dept, emp"
    // is {8, 3}. A bare caret has length 0, and the direction in which the text was selected makes
    // no difference.
    std::pair<int, int> selection() const
    {
        const QTextCursor cursor = box->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

    test::UiHarness ui;
    QWidget owner;
    // Owned by `owner` as its child. The dialog is declared last and so is destroyed first, while
    // the window and the box still exist.
    QTextEdit* box = nullptr;
    std::unique_ptr<frmFind> dialog;
};

TEST_F(FindDialog, OpensWithTheWordAtTheCaret)
{
    // Position 20 lies inside "scott", which starts at 18, yet the whole "scott.emp" is taken: a
    // dot doesn't end the word. Below, position 2 of "a  b" has a space on both sides, so there is
    // no word and the search field stays empty.
    open(QStringLiteral("select ename from scott.emp"), 20);
    EXPECT_EQ(field("txtFind")->text(), QStringLiteral("scott.emp"));
    EXPECT_EQ(field("txtReplace")->text(), QString());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Search or Replace Text"));
    open(QStringLiteral("a  b"), 2);
    EXPECT_EQ(field("txtFind")->text(), QString());
}

TEST_F(FindDialog, FindStartsAtTheTopAndFindNextWalksOnThroughOverlappingMatches)
{
    open(QStringLiteral("aaaa"), 0);
    field("txtFind")->setText(QStringLiteral("aa"));
    press("cmdFindFirst");
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    // The search resumes one character after the start of the last match, not after its end, so
    // "aa" is found in "aaaa" at 0, 1 and 2.
    press("cmdFindNext");
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    press("cmdFindNext");
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    EXPECT_TRUE(ui.messages().isEmpty());
    press("cmdFindNext");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("No more occurrences found")});
    // A failed Find next drops the selection and leaves the caret at the end of the text, here
    // position 4.
    EXPECT_EQ(selection(), std::make_pair(4, 0));
    // Enter in the search box is Find again, from the top.
    QTest::keyClick(field("txtFind"), Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
}

TEST_F(FindDialog, MatchCaseDecidesWhetherSpellingsDiffer)
{
    open(QStringLiteral("select * from Emp, EMP"), 0);
    field("txtFind")->setText(QStringLiteral("emp"));
    press("cmdFindFirst");
    // "Emp" starts at 14, after "select * from ". With case ignored it matches "emp".
    EXPECT_EQ(selection(), std::make_pair(14, 3));
    dialog->findChild<QCheckBox*>(QStringLiteral("chkCase"))->setChecked(true);
    press("cmdFindFirst");
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Search string not found")});
    EXPECT_EQ(ui.shown().first().title, QStringLiteral("Find"));
    EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Information);
    // A failed Find from the top leaves the earlier selection in place, unlike a failed Find next,
    // which moves the caret to the end. The two also report with different messages.
    EXPECT_EQ(selection(), std::make_pair(14, 3));
}

TEST_F(FindDialog, ReplaceWritesAtTheSelectionOrCaretAndMovesOn)
{
    open(QStringLiteral("x emp, emp"), 0);
    field("txtFind")->setText(QStringLiteral("emp"));
    field("txtReplace")->setText(QStringLiteral("dept"));
    press("cmdFindFirst");
    press("cmdReplace");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("x dept, emp"));
    // After replacing, the dialog selects the next match. "dept" is one letter longer than "emp",
    // so the second "emp" has moved from 7 to 8.
    EXPECT_EQ(selection(), std::make_pair(8, 3));

    open(QStringLiteral("x emp"), 1);
    field("txtFind")->setText(QStringLiteral("emp"));
    field("txtReplace")->setText(QStringLiteral("dept"));
    // Nothing is selected here, so the replacement is inserted at caret 1 without removing
    // anything: "x emp" becomes "xdept emp". The search then goes on from there and selects "emp"
    // at 6.
    press("cmdReplace");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("xdept emp"));
    EXPECT_EQ(selection(), std::make_pair(6, 3));
}

TEST_F(FindDialog, ReplaceAllReplacesEverySpellingUnlessNothingWouldChange)
{
    const struct {
        const char* find;
        const char* with;
        bool matchCase;
        const char* expected;
    } cases[] = {
        {"emp", "dept", false, "select dept.a, dept.b from dept"},
        {"emp", "dept", true, "select dept.a, EMP.b from Emp"},
        {"", "dept", false, "select emp.a, EMP.b from Emp"},
        {"emp", "emp", false, "select emp.a, EMP.b from Emp"},
    };
    // An empty search changes nothing. Neither does a replacement equal to the search, even with
    // case ignored, where EMP and Emp could have become emp. None of the cases shows a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        open(QStringLiteral("select emp.a, EMP.b from Emp"), 0);
        field("txtFind")->setText(QLatin1String(c.find));
        field("txtReplace")->setText(QLatin1String(c.with));
        dialog->findChild<QCheckBox*>(QStringLiteral("chkCase"))->setChecked(c.matchCase);
        press("cmdReplaceAll");
        EXPECT_EQ(box->toPlainText(), QLatin1String(c.expected));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Replace All over thousands of matches, in a code editor and in a rich-text box, is one change
// of the text: the box's listeners hear of it once or twice, not at every match (each notice
// costs as much as the text is long), one Ctrl+Z brings the old text back, and the selection
// and the lines shown stay on the text they were on.
TEST_F(FindDialog, ReplaceAllOfThousandsOfMatchesIsOneChange)
{
    constexpr int lines = 3000;
    constexpr int selectedLine = 1500;
    QString text;
    // Both non-ASCII characters count differently in UTF-16 and UTF-8: the accented letter is one
    // unit but two bytes, the emoji two units but four bytes. Mixing up the two counts would shift
    // the replacements further with each line. Even lines hold EMP and odd lines emp, so both
    // spellings must match.
    for (int line = 0; line < lines; ++line)
        text += QStringLiteral("select ename from %1 where \u00e9tat = '\U0001F600%2';\n")
                    .arg(line % 2 ? QStringLiteral("emp") : QStringLiteral("EMP"))
                    .arg(line);
    // The replacement itself contains "emp". QString::replace doesn't search what it has just
    // inserted, so each match grows once, and the dialog must do the same.
    const QString expected = QString(text).replace(QStringLiteral("emp"), QStringLiteral("employees"), Qt::CaseInsensitive);
    const qsizetype matchColumn = QStringLiteral("select ename from ").size();

    struct Target {
        const char* name;
        QWidget* widget;
        std::function<QString()> text;
        std::function<QString()> selected;
        std::function<int()> shownFrom; // where the view stands in the text
        std::function<bool()> undoAvailable;
    };
    auto* code = new platform::CodeEditor(&owner);
    owner.layout()->addWidget(code);
    code->show();
    code->setText(text);
    // Clears the setText step from the history, so that the single undo at the end of the loop is
    // the last one available. QTextEdit::setPlainText clears its own history.
    code->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The last column names the final letter of the match: 18 to 20 selects three letters, as the
    // check on selected() confirms.
    code->selectInLine(selectedLine, int(matchColumn), int(matchColumn) + 2);
    code->setFirstVisibleLine(selectedLine - 10);
    box->setPlainText(text);
    QTextCursor cursor(box->document()->findBlockByNumber(selectedLine));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, int(matchColumn));
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3);
    box->setTextCursor(cursor);
    // The selection is half way through the text but the view is set to a third of the scroll
    // range, so scrolling to the selection would be noticed.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 3);
    const Target targets[] = {
        {"code editor", code, [code] { return code->text(); }, [code] { return code->selectedText(); },
         [code] { return code->firstVisibleLine(); }, [code] { return code->isUndoAvailable(); }},
        {"rich-text box", box, [this] { return box->toPlainText(); },
         [this] { return box->textCursor().selectedText(); }, [this] { return box->verticalScrollBar()->value(); },
         [this] { return box->document()->isUndoAvailable(); }},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        ASSERT_EQ(target.selected(), selectedLine % 2 ? QStringLiteral("emp") : QStringLiteral("EMP"));
        const int shownFrom = target.shownFrom();
        // A view at the very top would hide a jump back to the start.
        ASSERT_GT(shownFrom, 0);
        const std::unique_ptr<frmFind> find = typedOver(target.widget, QStringLiteral("emp"), QStringLiteral("employees"));
        // The string form of the signal is looked up at run time, so one line serves both widget
        // classes through a QWidget pointer. The spy is created just before the click to count
        // that change alone.
        QSignalSpy changes(target.widget, SIGNAL(textChanged()));
        clickInLoop(*find, "cmdReplaceAll");
        EXPECT_EQ(target.text(), expected);
        EXPECT_GE(changes.count(), 1);
        EXPECT_LE(changes.count(), 2);
        // The match that was selected is selected as its replacement; the view has not moved.
        EXPECT_EQ(target.selected(), QStringLiteral("employees"));
        EXPECT_EQ(target.shownFrom(), shownFrom);
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_TRUE(find->isVisible());

        target.widget->setFocus();
        QTest::keyClick(target.widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(target.text(), text);
        // No further undo step may remain, which shows that the replacements were recorded as one.
        EXPECT_FALSE(target.undoAvailable());
    }
}

// Replace All with nothing to replace leaves the box as it was: no edit to undo, and the caret
// where it stood.
TEST_F(FindDialog, ReplaceAllWithoutAMatchLeavesTheBoxAlone)
{
    open(QStringLiteral("select ename from emp"), 8);
    field("txtFind")->setText(QStringLiteral("dept"));
    field("txtReplace")->setText(QStringLiteral("emp"));
    press("cmdReplaceAll");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("select ename from emp"));
    EXPECT_FALSE(box->document()->isUndoAvailable());
    EXPECT_FALSE(box->document()->isModified());
    EXPECT_EQ(selection(), std::make_pair(8, 0));
}

// A read-only box the dialog works on, with its text, and what Replace may have made of it.
struct ReadOnlyTarget {
    const char* name;
    QWidget* widget;
    std::function<QString()> text;
    std::function<bool()> undoAvailable;
};

// A template because QTextEdit and QPlainTextEdit both have toPlainText() and document() but share
// no base class that declares them. The returned functions hold the bare pointer, so the box must
// outlive them.
template <typename Box>
ReadOnlyTarget readOnlyTextBox(const char* name, Box* box, const QString& text)
{
    box->setPlainText(text);
    box->setReadOnly(true);
    return {name, box, [box] { return box->toPlainText(); }, [box] { return box->document()->isUndoAvailable(); }};
}

// A read-only box of each kind the dialog works on keeps its text, whatever Replace or Replace
// All is clicked: nothing to undo, and the box is not modified.
TEST_F(FindDialog, ReplaceLeavesAReadOnlyBoxAlone)
{
    const QString text = QStringLiteral("select ename from emp where emp.deptno = 10");
    auto* code = new platform::CodeEditor(&owner);
    code->setText(text);
    code->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    code->setReadOnly(true);
    const ReadOnlyTarget targets[] = {
        readOnlyTextBox("rich-text box", box, text),
        readOnlyTextBox("plain-text box", new QPlainTextEdit(&owner), text),
        {"code editor", code, [code] { return code->text(); }, [code] { return code->isUndoAvailable(); }},
    };
    for (const ReadOnlyTarget& target : targets) {
        SCOPED_TRACE(target.name);
        // The rich-text box is already in the layout; adding it again just moves it to the end.
        owner.layout()->addWidget(target.widget);
        target.widget->show();
        const std::unique_ptr<frmFind> find = typedOver(target.widget, QStringLiteral("emp"), QStringLiteral("dept"));
        // Find comes first so that Replace has a selected match to write over.
        for (const char* button : {"cmdFindFirst", "cmdReplace", "cmdReplaceAll"})
            clickInLoop(*find, button);
        EXPECT_EQ(target.text(), text);
        EXPECT_FALSE(target.undoAvailable());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }
}

TEST_F(FindDialog, EscKeepsTheDialogAndAClosedBoxIsIgnored)
{
    open(QStringLiteral("select empno, ename\nfrom scott.emp\nwhere deptno = 10"), 27);
    dialog->move(owner.mapToGlobal(QPoint(150, 180)));
    sqltest::renderOver(owner, *dialog, QStringLiteral("find_dialog"));
    QTest::keyClick(field("txtFind"), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Deleting the box also removes it from its parent, so `owner` won't delete it again. The
    // `box` pointer dangles from here on, so open() and selection() must not be called. The four
    // buttons pressed next do nothing and show no message.
    delete box;
    press("cmdFindFirst");
    press("cmdFindNext");
    press("cmdReplace");
    press("cmdReplaceAll");
    EXPECT_TRUE(ui.messages().isEmpty());
    press("cmdFindCancel");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FindDialog, WorksOnACodeEditorToo)
{
    auto* code = new platform::CodeEditor(&owner);
    code->setText(QStringLiteral("select ö from emp\nwhere emp.x = 1"));
    code->setCaretPosition(15);
    frmFind find;
    find.setTxt(code, &owner);
    EXPECT_EQ(find.findChild<QLineEdit*>(QStringLiteral("txtFind"))->text(), QStringLiteral("emp"));
    find.findChild<QPushButton*>(QStringLiteral("cmdFindNext"))->click();
    EXPECT_EQ(code->selectedText(), QStringLiteral("emp"));
    // The first "emp", at 14, starts before caret 15, so the search goes on to the one at 24 and
    // leaves the caret at its end, 27. Positions count characters: in UTF-8 bytes the "ö" would
    // make it 28.
    EXPECT_EQ(code->caretPosition(), 27);
}

} // namespace
