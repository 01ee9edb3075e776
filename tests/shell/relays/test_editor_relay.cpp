// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayFakes.h"

#include "core/StartupSettings.h"
#include "core/ToolDialog.h"
#include "shell/DebuggerCommandRelay.h"
#include "shell/EditorCommandRelay.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>

namespace {

using relaytest::FakeBrowser;
using relaytest::FakeDebugger;
using relaytest::FakeEditor;

// Checks that menu commands reach the right editor, pane or debugger and leave everything else
// alone. Each test makes a fake window active in ctx, triggers menu items by name, and reads what
// the fake recorded or what its text became. The relays are built on ctx and answer its menus;
// clipboard and find commands also depend on the control passed to setFocus. Dialogs, file choices
// and messages go through ui, where answers must be queued before the command that needs them.
class EditorRelayTest : public ::testing::Test {
protected:
    // The clipboard outlives a single test, so each one starts from a known text; finding "before"
    // later proves that no command wrote to it.
    EditorRelayTest() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

    // The frame owns every editor opened here, so an earlier one stays alive and can still be
    // inspected after another becomes active.
    FakeEditor* openEditor(const QString& name) { return ctx.activate(new FakeEditor(name)); }

    static void select(platform::CodeEditor* editor, const QString& text, int from, int to)
    {
        // The text goes in first because replacing it would lose the selection. Equal from and to
        // leave just a caret with nothing selected.
        editor->setText(text);
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), static_cast<long>(to));
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    test::UiHarness ui;
    relaytest::FakeContext ctx;
    // Both relays hold on to ctx, so they are declared after it and destroyed before it.
    shell::EditorCommandRelay relay{ctx};
    shell::DebuggerCommandRelay debugRelay{ctx};
};

TEST_F(EditorRelayTest, NothingHappensWithoutAnActiveWindowOrWithTheLoginDialog)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    // The editor is open, selected and focused although it is not active, so a command that
    // reached it anyway would change something checked below.
    select(editor->codeEditor(), QStringLiteral("select 1"), 0, 8);
    ctx.setFocus(editor->codeEditor());

    QWidget login;
    login.setObjectName(QStringLiteral("frmLogin"));
    for (QWidget* active : {static_cast<QWidget*>(nullptr), &login}) {
        ctx.setActive(active);
        for (const char* item : {"mnuRunSQLPLSQL", "mnuCurrentSQL", "murunscript", "swop(2)", "mnuuppercase",
                                 "mnuDeleteLine", "mnuUndo", "editop(1)", "editop(2)", "editop(5)", "editop(6)",
                                 "mnuFindColumns", "mnuaddproctab", "mnuSetBreakpoint"})
            ctx.trigger(QLatin1String(item));
    }
    EXPECT_TRUE(editor->pressed.isEmpty());
    EXPECT_TRUE(editor->describedWords.isEmpty());
    EXPECT_EQ(editor->codeEditor()->text(), QStringLiteral("select 1"));
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(EditorRelayTest, RunCommandsPressTheEditorsToolbarButtons)
{
    struct Case {
        const char* window;
        // One list for all three commands together: an item that does nothing in a window leaves
        // no entry, so {1} means that just one of the three pressed a button.
        QList<int> pressed; // by Run, Run Current SQL, Add New Tab
    };
    const Case cases[] = {
        {"frmSql", {1, 2}},
        {"frmProcedureBC", {1}},
        {"frmProcedureBC2", {1, 2}},
        {"frmProcedure", {1}},
    };
    for (const Case& c : cases) {
        FakeEditor* editor = openEditor(QLatin1String(c.window));
        ctx.trigger(QStringLiteral("mnuRunSQLPLSQL"));
        ctx.trigger(QStringLiteral("mnuCurrentSQL"));
        ctx.trigger(QStringLiteral("mnuaddproctab"));
        EXPECT_EQ(editor->pressed, c.pressed) << c.window;
        // No override cursor may be left behind once the commands have returned.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // A browser is a tool window but not an editor window, so Run has to pass it by.
    auto* browser = ctx.activate(new FakeBrowser);
    ctx.trigger(QStringLiteral("mnuRunSQLPLSQL"));
    EXPECT_TRUE(browser->pressed.isEmpty());
}

TEST_F(EditorRelayTest, CommentActsOnTheSelectionOfTheShownTabOnly)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmProcedureBC2"));
    // The hidden tab gets a selection of its own; a command sent to the wrong tab would then alter
    // it.
    select(editor->tab(0), QStringLiteral("a\nb\n"), 0, 4);
    // Position 13 is the start of "z": the first line takes 11 characters with its break, the
    // second 2.
    select(editor->tab(1), QStringLiteral("x := '--';\ny\nz"), 0, 13);
    editor->setCurrentTab(1);

    ctx.trigger(QStringLiteral("swop(2)"));
    // The selection ends with its line break: the line after it stays as it was.
    EXPECT_EQ(editor->tab(1)->text(), QStringLiteral("--x := '--';\n--y\nz"));
    EXPECT_EQ(editor->tab(0)->text(), QStringLiteral("a\nb\n"));

    editor->tab(1)->selectAll();
    // Only the leading marker is removed. The dashes inside the quoted text stay, and "z", which
    // has no marker, is unchanged.
    ctx.trigger(QStringLiteral("swop(3)"));
    EXPECT_EQ(editor->tab(1)->text(), QStringLiteral("x := '--';\ny\nz"));

    // No selection in a code editor: nothing.
    editor->tab(1)->setCaretPosition(0);
    ctx.trigger(QStringLiteral("swop(2)"));
    EXPECT_EQ(editor->tab(1)->text(), QStringLiteral("x := '--';\ny\nz"));
}

TEST_F(EditorRelayTest, CaseCommandsInACodeEditor)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    platform::CodeEditor* code = editor->codeEditor();
    struct Case {
        const char* item;
        int from;
        int to;
        const char* after;
    };
    // The text has 23 characters, so 0 to 23 is all of it and 7 to 13 is emp_No. Initcap gives
    // "Emp_no": the underscore does not begin a new word, and the other letters are lowered.
    const Case cases[] = {
        {"mnuuppercase", 0, 6, "SELECT emp_No FROM dual"},
        {"mnulowercase", 7, 13, "select emp_no FROM dual"},
        {"mnuinitcap", 0, 23, "Select Emp_no From Dual"},
        {"mnulowercase", 3, 3, "select emp_No FROM dual"}, // nothing selected: nothing inserted
        {"mnuinitcap", 3, 3, "select emp_No FROM dual"},
    };
    for (const Case& c : cases) {
        select(code, QStringLiteral("select emp_No FROM dual"), c.from, c.to);
        ctx.trigger(QLatin1String(c.item));
        EXPECT_EQ(code->text(), QString::fromLatin1(c.after)) << c.item;
    }
}

TEST_F(EditorRelayTest, RichTextEditorWorksOnItsSelectionAndCommentsAtTheCaret)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmProcedure"));
    QTextEdit* rich = editor->richTextEditor();
    rich->setPlainText(QStringLiteral("begin null; end;"));
    QTextCursor cursor = rich->textCursor();
    // Position 6 is just before "null". With nothing selected the marker goes in at the caret and
    // not at the start of the line, unlike in the code editor, where an empty selection does
    // nothing.
    cursor.setPosition(6);
    rich->setTextCursor(cursor);
    ctx.trigger(QStringLiteral("swop(2)"));
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("begin --null; end;"));

    // Moving the anchor to 0 and the position to 5 selects "begin" alone, so the rest of the line
    // must keep its case.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);
    ctx.trigger(QStringLiteral("mnuuppercase"));
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("BEGIN --null; end;"));

    ctx.trigger(QStringLiteral("mnuDeleteLine")); // no such command in the rich-text editor
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("BEGIN --null; end;"));
    ctx.trigger(QStringLiteral("mnuUndo"));
    ctx.trigger(QStringLiteral("mnuRedo"));
    // For this window the commands go to its own Undo and Redo, which only count here; that is why
    // the text above is not compared again.
    EXPECT_EQ(editor->undoCount, 1);
    EXPECT_EQ(editor->redoCount, 1);
}

TEST_F(EditorRelayTest, WordAndLineCommandsReachTheShownTab)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmProcedureBC2"));
    editor->tab(0)->setText(QStringLiteral("one\ntwo"));
    editor->tab(2)->setText(QStringLiteral("one\ntwo"));
    editor->setCurrentTab(2);
    // The caret is still in the first line, so "one" goes together with its line break and "two"
    // is left.
    ctx.trigger(QStringLiteral("mnuDeleteLine"));
    EXPECT_EQ(editor->tab(2)->text(), QStringLiteral("two"));
    EXPECT_EQ(editor->tab(0)->text(), QStringLiteral("one\ntwo"));
}

TEST_F(EditorRelayTest, UndoActsOnTheSqlEditorAndRedoOnTheFocusedPane)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    // Each pane ends up showing "a" with one step to redo: inserting at the caret made "ba", and
    // undo took the "b" back. A redo in either pane is therefore visible as "ba".
    for (platform::CodeEditor* code : {editor->codeEditor(), editor->textOutput()}) {
        code->setText(QStringLiteral("a"));
        code->insertAtCaret(QStringLiteral("b"));
        code->undo();
    }
    ctx.setFocus(editor->textOutput());
    ctx.trigger(QStringLiteral("mnuRedo"));
    EXPECT_EQ(editor->textOutput()->text(), QStringLiteral("ba"));
    EXPECT_EQ(editor->codeEditor()->text(), QStringLiteral("a"));
    // Focus is still on the output pane. The undo must nevertheless take back this "c" in the SQL
    // editor and leave "ba" in the output.
    editor->codeEditor()->insertAtCaret(QStringLiteral("c"));
    ctx.trigger(QStringLiteral("mnuUndo"));
    EXPECT_EQ(editor->textOutput()->text(), QStringLiteral("ba"));
    EXPECT_EQ(editor->codeEditor()->text(), QStringLiteral("a"));
}

TEST_F(EditorRelayTest, ClipboardCommandsActOnTheFocusedControl)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    platform::CodeEditor* code = editor->codeEditor();

    // Copy and Cut with nothing selected leave the clipboard alone.
    code->setText(QStringLiteral("select 1"));
    ctx.setFocus(code);
    ctx.trigger(QStringLiteral("editop(2)"));
    ctx.trigger(QStringLiteral("editop(1)"));
    EXPECT_EQ(clipboard(), QStringLiteral("before"));

    // Cutting characters 0 to 6 takes "select" and leaves " 1". Position 2 is then the end of the
    // text, so the paste gives " 1select".
    select(code, QStringLiteral("select 1"), 0, 6);
    ctx.trigger(QStringLiteral("editop(1)"));
    EXPECT_EQ(clipboard(), QStringLiteral("select"));
    EXPECT_EQ(code->text(), QStringLiteral(" 1"));

    code->setCaretPosition(2);
    ctx.trigger(QStringLiteral("editop(3)"));
    EXPECT_EQ(code->text(), QStringLiteral(" 1select"));

    // The clipboard still holds "select", so a paste that ignored the read-only state would show
    // in the text.
    code->setReadOnly(true);
    ctx.trigger(QStringLiteral("editop(3)"));
    ctx.trigger(QStringLiteral("editop(4)"));
    ctx.trigger(QStringLiteral("editop(5)"));
    EXPECT_EQ(code->text(), QStringLiteral(" 1select"));

    // Copy from a text box elsewhere in the window.
    QLineEdit box(editor);
    // The box lives on the stack with the editor as its parent. It is destroyed before ctx deletes
    // the editor and leaves the parent's child list by then, so it is not deleted twice.
    box.setText(QStringLiteral("EMP"));
    box.selectAll();
    ctx.setFocus(&box);
    ctx.trigger(QStringLiteral("editop(2)"));
    EXPECT_EQ(clipboard(), QStringLiteral("EMP"));
}

TEST_F(EditorRelayTest, FindOpensTheFindDialogOnTheFocusedEditor)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    ctx.setFocus(editor->codeEditor());
    ctx.trigger(QStringLiteral("editop(6)"));
    // The dialog is a child of the frame and stays open after the command returns, so it can be
    // found by name and asked which control and window it was given.
    auto* find = ctx.dialogParent()->findChild<ToolDialog*>(QStringLiteral("frmFind"));
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->txtControl(), editor->codeEditor());
    EXPECT_EQ(find->txtWindow(), editor);
    EXPECT_TRUE(ui.shown().isEmpty()); // modeless
}

TEST_F(EditorRelayTest, RunAsScriptShowsTheErrorsInTheCapturedTextViewer)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    editor->codeEditor()->setText(QStringLiteral("select 1 from dual;"));
    ctx.trigger(QStringLiteral("murunscript"));
    EXPECT_EQ(editor->scriptTexts.size(), 1);
    EXPECT_TRUE(ui.shown().isEmpty());

    editor->scriptErrors = QStringLiteral("ORA-00942: table or view does not exist");
    QString shownError;
    // The error text is read while the dialog is still open, since it need not exist once trigger
    // returns. The reference cast throws if the dialog is not a ToolDialog.
    ui.answerNextModal([&](QDialog& dialog) {
        shownError = dynamic_cast<ToolDialog&>(dialog).boxText(QStringLiteral("txtError"));
        return int(QDialog::Accepted);
    });
    ctx.trigger(QStringLiteral("murunscript"));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("frmCaptureError"));
    EXPECT_EQ(shownError, editor->scriptErrors);

    openEditor(QStringLiteral("frmProcedureBC"));
    ctx.trigger(QStringLiteral("murunscript"));
    // Still the two runs from before: with frmProcedureBC active, the SQL window behind it must
    // not run its script again.
    EXPECT_EQ(editor->scriptTexts.size(), 2);
}

TEST_F(EditorRelayTest, LoadAndRunScriptRunsTheChosenFileFromItsStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written with carriage returns in binary mode, so they reach the disk as given; the text the
    // editor runs below has plain line feeds.
    file.write("create table t (x number);\r\ninsert into t values (1);\r\n");
    file.close();

    FakeEditor* editor = openEditor(QStringLiteral("frmSql"));
    // Stands for a file choice that was cancelled: nothing is loaded and nothing runs.
    ui.answerNextFile(std::nullopt);
    ctx.trigger(QStringLiteral("mnuloadrunscript"));
    EXPECT_TRUE(editor->scriptTexts.isEmpty());

    ui.answerNextFile(path);
    ctx.trigger(QStringLiteral("mnuloadrunscript"));
    ASSERT_EQ(editor->scriptTexts.size(), 1);
    EXPECT_EQ(editor->scriptTexts.first(), QStringLiteral("create table t (x number);\ninsert into t values (1);\n"));
    EXPECT_EQ(editor->codeEditor()->caretPosition(), 0);
    EXPECT_TRUE(ui.messages().isEmpty());

    editor->scriptErrors = QStringLiteral("ORA-00955: name is already used by an existing object");
    ui.answerNextFile(path);
    ctx.trigger(QStringLiteral("mnuloadrunscript"));
    // Errors of a loaded script arrive as a message, not in the frmCaptureError viewer that
    // murunscript uses.
    EXPECT_EQ(ui.messages(), QStringList{editor->scriptErrors});

    // A file that cannot be read is reported, and nothing runs.
    ui.answerNextFile(dir.filePath(QStringLiteral("missing.sql")));
    ctx.trigger(QStringLiteral("mnuloadrunscript"));
    // The count stays at the two runs of the readable file; the second message is the one about
    // the missing file.
    EXPECT_EQ(editor->scriptTexts.size(), 2);
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(EditorRelayTest, DisplayObjectDetailsDescribesTheWordAtTheCaret)
{
    FakeEditor* editor = openEditor(QStringLiteral("frmProcedureBC"));
    // The relay has to fetch this word from the window and pass it back to getObjType, which
    // records it.
    editor->currentWord = QStringLiteral("SCOTT.EMP");
    ctx.trigger(QStringLiteral("mnuFindColumns"));
    EXPECT_EQ(editor->describedWords, QStringList{QStringLiteral("SCOTT.EMP")});
}

TEST_F(EditorRelayTest, SetRecordsShowsTheLimitInTheBrowsersStatusBar)
{
    // The limit is a global shared with other tests, so it is put back once the three dialogs have
    // been answered.
    const qint32 saved = Module1::rowLimit;
    auto* browser = ctx.activate(new FakeBrowser);
    for (qint32 limit : {500, 0, 20000}) {
        // Plays the user's part by changing the limit while the dialog is open, so the relay must
        // read it after the dialog closes. Both 0 and 20000 are shown as "All records", 500 as a
        // number.
        ui.answerNextModal([limit](QDialog&) {
            Module1::rowLimit = limit;
            return int(QDialog::Accepted);
        });
        ctx.trigger(QStringLiteral("mnuSetRecords"));
    }
    Module1::rowLimit = saved;
    using Panel = QPair<int, QString>;
    EXPECT_EQ(browser->panels, (QList<Panel>{{6, QStringLiteral("Records: 500")}, {6, QStringLiteral("All records")},
                                             {6, QStringLiteral("All records")}}));
    ASSERT_EQ(ui.shown().size(), 3);
    EXPECT_EQ(ui.shown().first().text, QStringLiteral("frmRecords"));

    // Without a window the dialog still opens.
    ctx.setActive(nullptr);
    ctx.trigger(QStringLiteral("mnuSetRecords"));
    EXPECT_EQ(ui.shown().size(), 4);
}

TEST_F(EditorRelayTest, DebugItemsPressTheActiveDebuggersButtons)
{
    // Each menu item is paired with the button index the debugger must receive. The presses are
    // compared as one ordered list, so a missing, doubled or swapped press fails.
    const QPair<const char*, int> items[] = {
        {"mnuSetBreakpoint", 10}, {"mnuDeleteBreakpoint", 11}, {"mnuContinue", 3},        {"mnuStepInto", 4},
        {"mnuStepOver", 5},       {"mnuStepOut", 6},           {"mnuRunTillException", 7}, {"mnuAbortExecution", 8},
        {"mnuGetValue", 13},      {"mnuSetValue", 14},
    };
    auto* debugger = ctx.activate(new FakeDebugger);
    QList<int> expected;
    for (const auto& [item, button] : items) {
        ctx.trigger(QLatin1String(item));
        expected.append(button);
    }
    EXPECT_EQ(debugger->pressed, expected);

    // A debugger open behind another window gets nothing.
    openEditor(QStringLiteral("frmSql"));
    ctx.trigger(QStringLiteral("mnuStepInto"));
    EXPECT_EQ(debugger->pressed, expected);
}

} // namespace
