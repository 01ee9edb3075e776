// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlEditorFixture.h"

#include "core/DescribeOpener.h"
#include "plsql/frmProcedureBC.h"
#include "plsql/frmProcedureBC2.h"
#include "support/Input.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

// Drives PL/SQL editor windows with simulated keys against a fake database server and checks what
// the typing sets off: the caret display, word scans, the column list and status bar messages. The
// fixture opens a tabbed window and works in its second tab. Server replies are scripted by
// matching SQL text before any key is sent, because lookups run while the keys arrive. The harness
// answers the modal list and records message boxes, so a test can show that a failed lookup opened
// none.
class EditorEventsTest : public plsqltest::PlsqlWindowTest {
protected:
    void SetUp() override
    {
        // Goes first, as it opens the connection that bind hands to the window.
        PlsqlWindowTest::SetUp();
        window = bind(new frmProcedureBC2, conn);
        window->show();
        // The events go to the second tab's editor, so the window must follow its current tab.
        window->tbrProcW_ButtonClick(2);
        // Tabs count from 0, so 1 is the second tab.
        editor = window->editor(1);
    }
    void TearDown() override
    {
        // The QPointer turns null if the window is already gone, and deleting null does nothing.
        // The window goes before the base class clears its login slot.
        delete window.data();
        test::settle();
        PlsqlWindowTest::TearDown();
    }

    void typeAt(const QString& text, int caret, const QString& keys)
    {
        editor->setText(text);
        // Has to follow setText, as the offset counts characters in the new text from 0, line
        // breaks included.
        editor->setCaretPosition(caret);
        editor->setFocus();
        QTest::keyClicks(editor, keys);
    }

    QPointer<frmProcedureBC2> window;
    platform::CodeEditor* editor = nullptr;
};

TEST_F(EditorEventsTest, KeysAreClassifiedForTheCaretScans)
{
    using sqleditor::KeyClass;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Used only to label a failure; the key event itself is built from key and modifiers.
        const char* typed;
        KeyClass expected;
    };
    // The same parenthesis key is listed with and without Ctrl: with Ctrl held it has to count as
    // Other and not as an opening parenthesis.
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, " ", KeyClass::Space},
        {Qt::Key_Tab, Qt::NoModifier, "\t", KeyClass::Tab},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", KeyClass::OpenParen},
        {Qt::Key_ParenLeft, Qt::ShiftModifier | Qt::ControlModifier, "(", KeyClass::Other},
        {Qt::Key_ParenRight, Qt::ShiftModifier, ")", KeyClass::CloseParen},
        {Qt::Key_Return, Qt::NoModifier, "\r", KeyClass::Enter},
        {Qt::Key_Backspace, Qt::NoModifier, "", KeyClass::Backspace},
        {Qt::Key_Delete, Qt::NoModifier, "", KeyClass::Delete},
        {Qt::Key_A, Qt::NoModifier, "a", KeyClass::Other},
    };
    editor->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(window->lastKeyClass(), c.expected);
    }
}

TEST_F(EditorEventsTest, CaretMovesShowInTheFirstPanelAndScansStartBehindATypedBlank)
{
    editor->setText(QStringLiteral("select ename\nfrom emp\n"));
    editor->setCursorPosition(1, 4);
    test::drainEvents();
    EXPECT_EQ(panel(*window, 1), QStringLiteral("Line: 2  Col: 5"));

    // The text is 18 characters long, so the blank goes in at its end and moves the caret to 19.
    // The scan has to step back over that blank to find the whole dotted name.
    typeAt(QStringLiteral("x := emp_pkg.total"), 18, QStringLiteral(" "));
    EXPECT_EQ(window->GetCurrentWord2(), QStringLiteral("emp_pkg.total"));
    EXPECT_EQ(window->caretOffset(), 19);
}

TEST_F(EditorEventsTest, ADotBehindAnAliasOffersTheColumnsOfItsTable)
{
    // Answers the query that counts tables and views of the given name; the 1 says that the name
    // is one of them, and the column query below supplies the list.
    server.onRegex(QStringLiteral("object_type in \\('VIEW','TABLE'\\)")).columns({QStringLiteral("CNT")}).row({1});
    server.onRegex(QStringLiteral("from sys.all_tab_columns"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"), QStringLiteral("L"),
                  QStringLiteral("S")})
        .rows({{QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), 4, 22, 0},
               {QStringLiteral("ENAME"), QStringLiteral("VARCHAR2"), 0, 10, 0}});
    QStringList listed;
    // The list is a modal dialog, so its rows are collected by a callback that runs while it is
    // open. Rejected then closes it without choosing a column.
    ui.answerNextModal([&listed](QDialog& dialog) {
        if (auto* list = dialog.findChild<widgets::ListView*>(QStringLiteral("lstPopUp")))
            for (int i = 0; i < list->itemCount(); ++i)
                listed << list->item(i)->text(0);
        return int(QDialog::Rejected);
    });

    // BEGIN with its line break takes 6 characters and the part up to the alias 10 more, so offset
    // 16 lies right behind e and the typed dot completes "e.".
    typeAt(QStringLiteral("BEGIN\n  SELECT e INTO v FROM hr.emp e WHERE ROWNUM = 1;\nEND;"), 16, QStringLiteral("."));

    EXPECT_EQ(listed, (QStringList{"EMPNO", "ENAME"}));
    const test::FakeEvent* counted = server.lastMatching(QStringLiteral("object_type in"));
    ASSERT_NE(counted, nullptr);
    // The alias e was followed through the FROM clause to hr.emp, and both names are bound in
    // upper case.
    EXPECT_EQ(counted->binds, (QVariantList{QStringLiteral("HR"), QStringLiteral("EMP")}));
}

// A lookup that fails after a dot is said in the status bar; no box stands in the way of typing.
TEST_F(EditorEventsTest, ALookupThatFailsAfterADotKeepsTheTypingGoing)
{
    server.onRegex(QStringLiteral("all_objects")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    // Offset 14 lies behind the 0: 6 characters for the first line and 8 for the start of the
    // second. The typed text has two dots, one inside the number 0.5 and one behind emp.
    typeAt(QStringLiteral("BEGIN\n  x := 0;\nEND;"), 14, QStringLiteral(".5 + emp.sal"));
    EXPECT_EQ(editor->text(), QStringLiteral("BEGIN\n  x := 0.5 + emp.sal;\nEND;"));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(panel(*window, 2), QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
}

// Esc and the dots after it over a dictionary that cannot be read, typed key by key in both code
// editor windows: each failed lookup is said in the status bar and every key after Esc goes in.
TEST_F(EditorEventsTest, EscAndDotsOverADictionaryThatCannotBeReadKeepEveryKey)
{
    // One pattern covers all four dictionary views, so a lookup fails whichever of them it reads.
    server.onRegex(QStringLiteral("all_objects|all_tab_columns|all_arguments|all_synonyms"))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    // TearDown deletes only the tabbed window, so this one is owned here and goes at the end of
    // the test.
    const std::unique_ptr<frmProcedureBC> single(bind(new frmProcedureBC, conn));
    single->show();
    test::drainEvents();
    const struct {
        const char* how;
        plsql::PlsqlCodeWindow* window;
        platform::CodeEditor* editor;
    } windows[] = {
        {"tabbed, second tab", window, editor},
        {"single unit", single.get(), single->findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.how);
        // Without this, lookups and boxes left by the first window could satisfy or spoil the
        // checks on the second.
        server.clearEvents();
        ui.clear();
        QApplication::setActiveWindow(w.window);
        w.editor->setFocus();
        test::drainEvents();
        // The keys below go to whichever widget has the focus, so a wrong focus has to stop the
        // test here.
        ASSERT_EQ(QApplication::focusWidget(), w.editor);
        test::fromEventLoop([] {
            test::typeWhereTheKeyboardIs(QStringLiteral("x := emp_"));
            test::pressWhereTheKeyboardIs({Qt::Key_Escape});
            test::typeWhereTheKeyboardIs(QStringLiteral("pkg.total(d.deptno);"));
        });

        EXPECT_EQ(w.editor->text(), QStringLiteral("x := emp_pkg.total(d.deptno);"));
        // A selection left behind would be replaced by the next key typed.
        EXPECT_FALSE(w.editor->hasSelectedText());
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        EXPECT_EQ(panel(*w.window, 2),
                  QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
        const test::FakeEvent* listed = server.lastMatching(QStringLiteral("like"));
        ASSERT_NE(listed, nullptr);
        // Esc behind emp_ looked for names with that beginning, bound as an upper-case pattern
        // with % at its end.
        EXPECT_EQ(listed->binds, QVariantList{QStringLiteral("EMP_%")});
        // Shows that a dot really did start a lookup; otherwise intact text would prove nothing
        // about failed ones.
        EXPECT_NE(server.lastMatching(QStringLiteral("object_type in")), nullptr) << "no lookup after a dot";
    }
}

TEST_F(EditorEventsTest, DisplayObjectDetailsDescribesTheOwnerQualifiedWordAtTheCaret)
{
    std::vector<DescribeRequest> requests;
    // Collects the requests instead of opening a describe window.
    Module1::setDescribeOpener([&requests](const DescribeRequest& request, QWidget*) { requests.push_back(request); });
    server.onRegex(QStringLiteral("select object_type from all_objects where object_name = \\?"))
        .columns({QStringLiteral("OBJECT_TYPE")})
        .row({QStringLiteral("PACKAGE")});
    editor->setText(QStringLiteral("BEGIN\n  hr.emp_api.hire;\nEND;"));
    // Counted from 0, this is the second line between hr and the dot, so the caret stands inside
    // the dotted name.
    editor->setCursorPosition(1, 4);

    QString word = window->GetCurrentWord2();
    window->getObjType(word);
    // Taken out before the checks, because a failed ASSERT leaves the test at once and the opener
    // refers to the local list.
    Module1::setDescribeOpener(nullptr);

    ASSERT_EQ(requests.size(), 1u);
    // The owner comes from the hr typed before the dot, in upper case; the type word comes from
    // the scripted server row.
    EXPECT_EQ(requests.front().owner, QStringLiteral("HR"));
    EXPECT_EQ(requests.front().typeWord, QStringLiteral("PACKAGE"));
}

} // namespace
