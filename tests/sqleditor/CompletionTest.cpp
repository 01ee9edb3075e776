// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"
#include "SqlEditorFixture.h"

#include "sqleditor/frmAutoFill.h"
#include "sqleditor/frmColumnPopup.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QTextEdit>

namespace {

// The three patterns pick out the queries that count objects of a name by type. They serve both to
// answer these queries and to find them again in the server's record. Parentheses and question
// marks are escaped because the patterns are regular expressions.
const QString countTables = QStringLiteral("object_type in \\('VIEW','TABLE'\\)");
const QString countPackages = QStringLiteral("object_type = 'PACKAGE'");
const QString countSynonyms = QStringLiteral("owner = \\? and object_type = 'SYNONYM'");

class Completion : public sqltest::SqlWindowTest {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
        // Forgets what opening the connection and the window sent, so that a test can count its
        // own statements.
        server.clearEvents();
    }

    // Answers a matching count query with one row. 0 stands for "no such object" and sends the
    // lookup on to the next kind of object.
    void count(const QString& pattern, int value)
    {
        server.onRegex(pattern).columns({QStringLiteral("CNT")}).row({value});
    }

    // Puts `text` in the editor with the caret at its end, then types `keys` there.
    void typeAfter(const QString& text, const QString& keys)
    {
        // Replaces what an earlier call left, so each call starts from a known text. Only the keys
        // are typed; with empty `keys` this just sets the text, the caret and the focus.
        editor()->setText(text);
        editor()->setCaretPosition(int(text.size()));
        editor()->setFocus();
        QTest::keyClicks(editor(), keys);
    }

    // Answers the next popup: checks it with `look`, then presses `key` in its list.
    template <typename Popup>
    void answerPopup(const char* listName, Qt::Key key, std::function<void(Popup&, widgets::ListView&)> look)
    {
        // Must be registered before the key that opens the popup is sent: the popup is modal, so
        // sending that key returns only after it has closed.
        ui.answerNextModal([listName, key, look](QDialog& dialog) {
            auto* popup = qobject_cast<Popup*>(&dialog);
            // EXPECT instead of ASSERT, because ASSERT returns without a value and this function
            // must return the dialog's result. The null check below then avoids using a missing
            // popup or list.
            EXPECT_NE(popup, nullptr);
            auto* list = dialog.findChild<widgets::ListView*>(QLatin1String(listName));
            EXPECT_NE(list, nullptr);
            if (!popup || !list)
                return int(QDialog::Rejected);
            // Runs before the key is pressed, so `look` can also choose the row that the key will
            // take.
            look(*popup, *list);
            QTest::keyClick(list, key);
            // The key has already closed the dialog by itself; its own result is passed on, not
            // one made up here.
            return dialog.result();
        });
    }

    QStringList rowTexts(const widgets::ListView& list, int column = 0) const
    {
        QStringList texts;
        for (int i = 0; i < list.itemCount(); ++i)
            texts.append(list.item(i)->text(column));
        return texts;
    }

    test::FakeServer server;
    db::ConnectionPtr conn;
};

TEST_F(Completion, ADotBehindAnAliasListsTheColumnsOfItsTableAndEnterInsertsOne)
{
    // One table or view of the name is enough: the lookup goes straight to the columns, without
    // asking for packages or synonyms.
    count(countTables, 1);
    server.onRegex(QStringLiteral("from sys.all_tab_columns where owner = \\? and table_name = \\?"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"),
                  QStringLiteral("L"), QStringLiteral("S")})
        .rows({{QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), 2, 22, 0},
               {QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), 4, 22, 0},
               {QStringLiteral("ENAME"), QStringLiteral("VARCHAR2"), 0, 10, 0}});
    answerPopup<frmColumnPopup>("lstPopUp", Qt::Key_Return, [this](frmColumnPopup& popup, widgets::ListView& list) {
        EXPECT_EQ(rowTexts(list), (QStringList{"DEPTNO", "EMPNO", "ENAME"}));
        EXPECT_EQ(list.columnHeaderText(0), QStringLiteral("Column Name"));
        EXPECT_EQ(list.columnHeaderText(4), QStringLiteral("Scale"));
        EXPECT_EQ(list.item(2)->text(1), QStringLiteral("VARCHAR2"));
        EXPECT_EQ(list.item(2)->text(3), QStringLiteral("10"));
        sqltest::renderOver(*window, popup, QStringLiteral("column_popup"));
        // The popup opens on its first row, so one step down from DEPTNO makes EMPNO the row that
        // Return inserts.
        QTest::keyClick(&list, Qt::Key_Down);
    });

    const QString statement = QStringLiteral("select e from scott.emp e, dept d");
    editor()->setText(statement);
    // Position 8 is right behind "select e". The alias is explained only after the caret, so the
    // whole statement has to be searched for it.
    editor()->setCaretPosition(8);
    editor()->setFocus();
    QTest::keyClicks(editor(), QStringLiteral("."));

    // The name is inserted with a blank behind it, and the blank that stood before "from" remains,
    // hence two blanks.
    EXPECT_EQ(editor()->text(), QStringLiteral("select e.EMPNO  from scott.emp e, dept d"));
    const test::FakeEvent* counted = server.lastMatching(countTables);
    ASSERT_NE(counted, nullptr);
    // The alias e was resolved to scott.emp, split into owner and table and put in capitals, as
    // Oracle stores names written without quotes.
    EXPECT_EQ(counted->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("EMP")}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Completion, EnterAndTabWriteTheChosenColumnBehindTheDot)
{
    count(countTables, 1);
    server.onRegex(QStringLiteral("from sys.all_tab_columns where owner"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"),
                  QStringLiteral("L"), QStringLiteral("S")})
        .rows({{QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), 2, 22, 0},
               {QStringLiteral("DNAME"), QStringLiteral("VARCHAR2"), 0, 14, 0}});
    // Both keys must insert the chosen column. typeAfter resets the text, so the second round does
    // not build on the first.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(int(key));
        answerPopup<frmColumnPopup>("lstPopUp", key, [](frmColumnPopup&, widgets::ListView& list) {
            // Chooses the second row, so that the result differs from just taking the row the
            // popup opens on.
            list.setCurrentItem(list.item(1));
        });
        typeAfter(QStringLiteral("update dept x set x"), QStringLiteral("."));
        EXPECT_EQ(editor()->text(), QStringLiteral("update dept x set x.DNAME "));
        const test::FakeEvent* counted = server.lastMatching(countTables);
        ASSERT_NE(counted, nullptr);
        // The statement names no owner, so the connected user is taken; x was resolved to dept.
        EXPECT_EQ(counted->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("DEPT")}));
    }
}

TEST_F(Completion, APublicSynonymOfAPackageListsItsProceduresInOneColumn)
{
    // Neither a table nor a package of the user has this name, so the lookup goes on to synonyms.
    count(countTables, 0);
    count(countPackages, 0);
    // The user has no synonym of the name; PUBLIC has.
    server.onRegex(countSynonyms).columns({QStringLiteral("CNT")}).row({0}).times(1);
    // Takes over once the single-use answer above is spent: the first synonym query finds nothing
    // and the second, for PUBLIC, finds one.
    count(countSynonyms, 1);
    // Answers with columns but no rows: what the synonym stands for has no table columns, so the
    // procedures are asked for next.
    server.onRegex(QStringLiteral("from sys.all_tab_columns where \\(owner, table_name\\) in"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"),
                  QStringLiteral("L"), QStringLiteral("S")});
    server.onRegex(QStringLiteral("from sys.all_arguments where \\(owner, package_name\\) in"))
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                  QStringLiteral("D")})
        .rows({{QStringLiteral("ENABLE"), QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("N/A"),
                QStringLiteral("N/A")},
               {QStringLiteral("PUT_LINE"), QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("N/A"),
                QStringLiteral("N/A")}});
    answerPopup<frmColumnPopup>("lstPopUp", Qt::Key_Escape, [this](frmColumnPopup&, widgets::ListView& list) {
        EXPECT_EQ(rowTexts(list), (QStringList{"ENABLE", "PUT_LINE"}));
        // The answer has five columns, but for procedures only the name is shown.
        EXPECT_EQ(list.columnHeaderCount(), 1);
        EXPECT_EQ(list.columnHeaderText(0), QStringLiteral("Procedure/Function Name"));
    });

    typeAfter(QStringLiteral("begin dbms_output"), QStringLiteral("."));

    // "P" marks a list of procedures, where a list of columns has "T".
    EXPECT_EQ(window->completion().popupObjType(), QStringLiteral("P"));
    // The popup was closed with Esc, so only the typed dot was added.
    EXPECT_EQ(editor()->text(), QStringLiteral("begin dbms_output."));
    const test::FakeEvent* members = server.lastMatching(QStringLiteral("all_arguments"));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->binds, (QVariantList{QStringLiteral("PUBLIC"), QStringLiteral("DBMS_OUTPUT")}));
}

TEST_F(Completion, ANameThatDenotesNothingOpensNothing)
{
    for (const QString& pattern : {countTables, countPackages, countSynonyms})
        count(pattern, 0);
    typeAfter(QStringLiteral("select * from emq where emq"), QStringLiteral("."));
    EXPECT_TRUE(ui.shown().isEmpty());
    // One query each for tables, packages, the user's synonyms and those of PUBLIC. The last one,
    // checked below, is asked for PUBLIC.
    EXPECT_EQ(server.statements().size(), 4);
    EXPECT_EQ(server.events().last().binds, (QVariantList{QStringLiteral("PUBLIC"), QStringLiteral("EMQ")}));
    // Finding nothing leaves the type at "T".
    EXPECT_EQ(window->completion().popupObjType(), QStringLiteral("T"));
}

TEST_F(Completion, AQuoteInTheNameTravelsAsABindValue)
{
    for (const QString& pattern : {countTables, countPackages, countSynonyms})
        count(pattern, 0);
    // Called directly, without typing. The name is split at the dot and put in capitals; the
    // quotes stay single, since a bind value needs no doubling.
    window->completion().loadMemberList(QStringLiteral("o'hara.t'x"));
    const test::FakeEvent* counted = server.lastMatching(countTables);
    ASSERT_NE(counted, nullptr);
    // No part of the name may appear in the statement text itself.
    EXPECT_FALSE(counted->sql.contains(QStringLiteral("HARA")));
    EXPECT_EQ(counted->binds, (QVariantList{QStringLiteral("O'HARA"), QStringLiteral("T'X")}));
}

TEST_F(Completion, ARefusedLookupIsSaidInTheStatusBarAndOpensNoPopup)
{
    // Fails the first query of the lookup. The error must end the lookup without a popup and
    // without taking back the typed dot.
    server.onRegex(countTables).error(QStringLiteral("ORA-00942: table or view does not exist"));
    typeAfter(QStringLiteral("select emp"), QStringLiteral("."));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(panel(2), QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
    EXPECT_EQ(editor()->text(), QStringLiteral("select emp."));
}

TEST_F(Completion, EscBehindLettersOffersObjectNamesThatReplaceThem)
{
    // A query with an owner also fits the shorter pattern registered next, so this more specific
    // one comes first.
    server.onRegex(QStringLiteral("from all_objects where upper\\(object_name\\) like \\?.* and owner = \\?"))
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("OWNER")})
        .rows({{QStringLiteral("EMP"), QStringLiteral("TABLE"), QStringLiteral("SCOTT")},
               {QStringLiteral("EMP_IX"), QStringLiteral("INDEX"), QStringLiteral("SCOTT")}});
    server.onRegex(QStringLiteral("from all_objects where upper\\(object_name\\) like \\?"))
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("OWNER")})
        .rows({{QStringLiteral("DUAL"), QStringLiteral("SYNONYM"), QStringLiteral("PUBLIC")},
               {QStringLiteral("DUAL"), QStringLiteral("TABLE"), QStringLiteral("SYS")}});

    answerPopup<frmAutoFill>("lv", Qt::Key_Return, [this](frmAutoFill& popup, widgets::ListView& list) {
        // The letters before the caret count as the prefix, owner included, and are compared in
        // capitals.
        EXPECT_EQ(popup.prefix(), QStringLiteral("SCOTT.EM"));
        EXPECT_EQ(rowTexts(list), (QStringList{"EMP", "EMP_IX"}));
        EXPECT_EQ(list.columnHeaderText(2), QStringLiteral("Object Schema"));
    });
    typeAfter(QStringLiteral("select * from scott.em"), QString());
    // In the editor Esc asks for the name list; in the popup it closes it.
    QTest::keyClick(editor(), Qt::Key_Escape);
    // " SCOTT.EMP " replaces "scott.em" with a blank on either side, so two blanks follow "from".
    EXPECT_EQ(editor()->text(), QStringLiteral("select * from  SCOTT.EMP "));
    const test::FakeEvent* listed = server.lastMatching(QStringLiteral("like"));
    ASSERT_NE(listed, nullptr);
    // The owner is bound separately and only the object name gets the wildcard: "scott.em" becomes
    // "EM%" and "SCOTT".
    EXPECT_EQ(listed->binds, (QVariantList{QStringLiteral("EM%"), QStringLiteral("SCOTT")}));

    // A public synonym goes in without its owner; Esc in the popup leaves the letters.
    answerPopup<frmAutoFill>("lv", Qt::Key_Return, [](frmAutoFill&, widgets::ListView&) {});
    typeAfter(QStringLiteral("select * from du"), QString());
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor()->text(), QStringLiteral("select * from  DUAL "));
    // Without a dot before the caret no owner is bound, and objects of all owners are offered.
    EXPECT_EQ(server.lastMatching(QStringLiteral("like"))->binds, QVariantList{QStringLiteral("DU%")});

    answerPopup<frmAutoFill>("lv", Qt::Key_Escape, [](frmAutoFill&, widgets::ListView&) {});
    typeAfter(QStringLiteral("select * from du"), QString());
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor()->text(), QStringLiteral("select * from du"));

    // Behind a blank there is nothing to complete.
    ui.clear();
    typeAfter(QStringLiteral("select "), QString());
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_TRUE(ui.shown().isEmpty());
}

// While the name list is open, typing goes on into the editor, whether the list already has the
// keyboard or the keys were typed ahead into the editor; the list leaves no selection behind, so
// Execute runs the whole statement.
TEST_F(Completion, KeysTypedWhileTheNameListIsOpenAreKeptAndExecuteRunsTheWholeStatement)
{
    server.onRegex(QStringLiteral("from all_objects where upper\\(object_name\\) like \\?"))
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("OWNER")})
        .rows({{QStringLiteral("BIG_EVENTS"), QStringLiteral("TABLE"), QStringLiteral("SCOTT")},
               {QStringLiteral("BIG_EVENTS_IX"), QStringLiteral("INDEX"), QStringLiteral("SCOTT")}});
    // The pattern fits only the start, so it answers each variant of the statement that the cases
    // below leave in the editor.
    server.onRegex(QStringLiteral("^select \\* from big_ev")).columns({QStringLiteral("ID")}).row({1});
    struct Case {
        const char* how;
        // When true, the list is given the focus before typing; when false, the focus stays where
        // it was and the keys go to the editor under the open popup.
        bool listHasTheKeyboard;
        std::function<void()> type;
        QString text; // the editor's text after the list has closed
    };
    const Case cases[] = {
        {"typed into the list", true, [] { test::typeWhereTheKeyboardIs(QStringLiteral(" where id < 100")); },
         QStringLiteral("select * from big_ev where id < 100")},
        {"typed ahead into the editor", false, [] { test::typeWhereTheKeyboardIs(QStringLiteral(" where id < 100")); },
         QStringLiteral("select * from big_ev where id < 100")},
        {"an arrow, then a letter", true, [] { test::pressWhereTheKeyboardIs({Qt::Key_Down, Qt::Key_E}); },
         QStringLiteral("select * from big_eve")},
        {"Esc", true, [] { test::pressWhereTheKeyboardIs({Qt::Key_Escape}); }, QStringLiteral("select * from big_ev")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        server.clearEvents();
        // `c` is captured by reference, which holds because the popup opens and closes within the
        // same round of the loop.
        ui.answerNextModal([&c](QDialog& dialog) {
            if (c.listHasTheKeyboard) {
                dialog.show();
                // Qt gives the keyboard focus only to a widget in the active window, so setFocus
                // alone would not be enough.
                QApplication::setActiveWindow(&dialog);
                dialog.findChild<widgets::ListView*>(QStringLiteral("lv"))->setFocus();
            }
            // Types at whichever widget has the focus. In the arrow case Down only moves within
            // the list, while the letter goes into the editor: "big_ev" becomes "big_eve".
            c.type();
            return dialog.result();
        });
        typeAfter(QStringLiteral("select * from big_ev"), QString());
        QTest::keyClick(editor(), Qt::Key_Escape);

        EXPECT_EQ(editor()->text(), c.text);
        // A selection left on the letters would be overwritten by the next key, and Execute would
        // not get the whole text.
        EXPECT_FALSE(editor()->hasSelectedText());
        EXPECT_EQ(editor()->caretPosition(), c.text.size());
        EXPECT_EQ(QApplication::focusWidget(), editor());
        click(1);
        waitIdle();
        // The server must have received the full editor text, the keys typed during the popup
        // included.
        EXPECT_EQ(server.statements().last(), c.text);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    }
}

// Over a source whose dictionary cannot be read, typing goes on as typed: a dot behind a number
// looks nothing up, and a lookup that fails leaves no box in the way of the keys that follow.
TEST_F(Completion, TypingOverADictionaryThatCannotBeReadKeepsEveryKey)
{
    // One pattern for the dictionary views the lookups read, so each lookup fails at its first
    // query.
    server.onRegex(QStringLiteral("all_objects|all_tab_columns|all_arguments|all_synonyms"))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    // In the first two texts the dots belong to numbers such as 0.5, 1.e3 and .5 and must send
    // nothing. In the other two a dot follows a name and a lookup is tried.
    const struct {
        const char* typed;
        bool looksUp;
    } cases[] = {
        {"select 0.5 + 1 from dept", false},
        {"select 1.e3 - .5 from dual", false},
        {"emp.ename z", true},
        {"select e.ename, d.dname from emp e, dept d", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        server.clearEvents();
        ui.clear();
        editor()->setText(QString());
        QApplication::setActiveWindow(window);
        editor()->setFocus();
        // The keys go to the widget with the focus, so the test would prove nothing if that were
        // not the editor.
        ASSERT_EQ(QApplication::focusWidget(), editor());
        test::fromEventLoop([&typed] { test::typeWhereTheKeyboardIs(typed); });

        EXPECT_EQ(editor()->text(), typed);
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        // Compares both ways: a statement sent for a number fails the test, and so does a name
        // that sends none.
        EXPECT_EQ(!server.statements().isEmpty(), c.looksUp) << server.statements().join('\n').toStdString();
        if (c.looksUp) {
            EXPECT_EQ(panel(2), QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
        }
    }
}

// Esc, and a dot after it, over a source whose dictionary cannot be read, typed key by key: each
// failed lookup is said in the status bar, the letters Esc marked stay as typed and unmarked, and
// every key typed after Esc goes into the editor.
TEST_F(Completion, EscOverADictionaryThatCannotBeReadKeepsEveryKeyTypedAfterIt)
{
    server.onRegex(QStringLiteral("all_objects|all_tab_columns|all_arguments|all_synonyms"))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    // The third case types two more dots behind names after Esc, so failed column lookups follow
    // the failed object list.
    const struct {
        const char* before; // typed, then Esc
        const char* after;  // typed after Esc
        QVariantList listed; // the binds of the object list Esc asked for
    } cases[] = {
        {"select dn", "ame from dept", {QStringLiteral("DN%")}},
        {"select * from scott.em", "p where 1 = 0", {QStringLiteral("EM%"), QStringLiteral("SCOTT")}},
        {"select e", ".ename, e.sal from emp e", {QStringLiteral("E%")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString before = QString::fromLatin1(c.before);
        const QString after = QString::fromLatin1(c.after);
        server.clearEvents();
        ui.clear();
        editor()->setText(QString());
        focusEditor();
        test::fromEventLoop([&] {
            test::typeWhereTheKeyboardIs(before);
            test::pressWhereTheKeyboardIs({Qt::Key_Escape});
            test::typeWhereTheKeyboardIs(after);
        });

        // If the letters were still marked, the first key after Esc would replace them: "select
        // dn" followed by "ame" would lose its "dn".
        EXPECT_EQ(editor()->text(), before + after);
        EXPECT_FALSE(editor()->hasSelectedText());
        EXPECT_EQ(editor()->caretPosition(), (before + after).size());
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        EXPECT_EQ(panel(2), QStringLiteral("Names could not be looked up: ORA-00942: table or view does not exist"));
        // Searches for "like" because only the object list uses it; the lookups caused by later
        // dots would otherwise be the last statements found.
        const test::FakeEvent* listed = server.lastMatching(QStringLiteral("like"));
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->binds, c.listed);
    }
}

// The object list behind Esc that the server holds ends with one Stop in the wait box: the stop
// is said in the status bar, no box follows, and the keys typed after it go in behind the letters.
TEST_F(Completion, AHeldLookupBehindEscEndsWithOneStopAndTheTypingGoesOn)
{
    // The server keeps the query open until it is cancelled, so the lookup can end only through
    // Stop.
    server.onRegex(QStringLiteral("like")).waitForCancel();
    focusEditor();
    test::fromEventLoop([this] {
        test::typeWhereTheKeyboardIs(QStringLiteral("select dn"));
        // Esc is pressed inside the helper, because the key press does not return before the wait
        // has been stopped.
        test::expectHeldUntilStop([] { test::pressWhereTheKeyboardIs({Qt::Key_Escape}); });
        // The window system gives the keyboard back to the window the wait box stood over.
        QApplication::setActiveWindow(window);
        test::typeWhereTheKeyboardIs(QStringLiteral("ame from dept"));
    });

    EXPECT_EQ(editor()->text(), QStringLiteral("select dname from dept"));
    EXPECT_FALSE(editor()->hasSelectedText());
    // A stopped lookup must not be tried again, nor followed by another query.
    EXPECT_EQ(server.statements().size(), 1) << server.statements().join('\n').toStdString();
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(panel(2), QStringLiteral("Name lookup stopped."));
}

TEST_F(Completion, AnEmptyListOpensWithoutHeadersAndEnterInsertsNothing)
{
    // Columns without rows: the query succeeds but finds no name, which still opens the popup.
    server.onRegex(QStringLiteral("like"))
        .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("OWNER")});
    answerPopup<frmAutoFill>("lv", Qt::Key_Return, [](frmAutoFill&, widgets::ListView& list) {
        EXPECT_EQ(list.itemCount(), 0);
        EXPECT_EQ(list.columnHeaderCount(), 0);
    });
    typeAfter(QStringLiteral("select * from zz"), QString());
    QTest::keyClick(editor(), Qt::Key_Escape);
    // With no row to take, Return closes the list and the letters stay as typed.
    EXPECT_EQ(editor()->text(), QStringLiteral("select * from zz"));
    EXPECT_EQ(ui.shown().size(), 1);
}

TEST_F(Completion, WhileAStatementRunsADotLooksNothingUpAndEscStopsTheRun)
{
    server.on(QStringLiteral("select * from slow")).waitForCancel();
    editor()->setText(QStringLiteral("select * from slow"));
    window->tbrSqlW_ButtonClick(1);
    // Waits for both: the window must be busy and the statement must have reached the server, or
    // Esc would have no run to stop.
    ASSERT_TRUE(test::waitFor([this] { return window->isBusy() && !server.statements().isEmpty(); }));
    QTest::keyClicks(editor(), QStringLiteral(" emp."));
    // While a statement runs, Esc cancels it and does not open the name list.
    QTest::keyClick(editor(), Qt::Key_Escape);
    waitIdle();
    // The statement is the only one sent, so neither the dot nor Esc caused a lookup.
    EXPECT_EQ(server.statements(), QStringList{QStringLiteral("select * from slow")});
    // The stop is said in the status bar; it is no error to show.
    EXPECT_EQ(panel(2), QStringLiteral("Stopped."));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

TEST_F(Completion, InARichTextEditorThePopupsNameIsOrangeAndTypingAfterItIsBlack)
{
    server.onRegex(QStringLiteral("all_tab_columns"))
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("P"),
                  QStringLiteral("L"), QStringLiteral("S")})
        .row({QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), 4, 22, 0});
    // A plain QTextEdit takes the place of the SQL editor, and the popup is set up by hand and
    // never run as a modal dialog.
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("x."));
    rich.moveCursor(QTextCursor::End);
    frmColumnPopup popup;
    popup.setDbc(conn);
    popup.setObjT(QStringLiteral("T"));
    popup.setQuery({QStringLiteral("select * from sys.all_tab_columns"), {}, QStringLiteral("T")});
    // The target must be set before the Tab below, since that is where the chosen name is written.
    // The list is filled last, once connection, type and query are known.
    popup.setTxt(&rich, window);
    popup.loadList();
    auto* list = popup.findChild<widgets::ListView*>(QStringLiteral("lstPopUp"));
    list->setCurrentItem(list->item(0));
    QTest::keyClick(list, Qt::Key_Tab);

    EXPECT_EQ(rich.toPlainText(), QStringLiteral("x.EMPNO "));
    // textColor gives the colour the next typed character will have, not that of the inserted
    // name.
    EXPECT_EQ(rich.textColor(), QColor(Qt::black));
    QTextCursor inserted(rich.document());
    // charFormat describes the character before the cursor. Position 3 lies behind the first
    // letter of "EMPNO", as "x." takes up positions 0 and 1.
    inserted.setPosition(3);
    EXPECT_EQ(inserted.charFormat().foreground().color(), QColor(255, 140, 0));
    EXPECT_EQ(popup.result(), int(QDialog::Accepted));
}

// Another SQL window on the same connection runs a statement the server holds: this
// window's lookups and Commit wait for it with the window turning, and Stop ends it.
TEST_F(Completion, BehindAnotherWindowsHeldStatementLookupsAndCommitOfferStop)
{
    server.on(QStringLiteral("select * from slow")).waitForCancel();
    count(countTables, 1);
    server.onRegex(QStringLiteral("from sys.all_tab_columns")).columns({QStringLiteral("COLUMN_NAME")}).row({"EMPNO"});
    // Shares `conn` with the fixture's window, so a statement held here keeps the connection busy
    // for both.
    frmSql busy;
    busy.setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
    busy.setDbc(conn);
    busy.setTag(QStringLiteral("1"));
    busy.show();
    // Both actions start from real input, a typed dot and a mouse click, and each has to wait for
    // the same connection.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"completion",
         [&] {
             editor()->setText(QStringLiteral("select e from scott.emp e"));
             editor()->setCaretPosition(8);
             editor()->setFocus();
             QTest::keyClicks(editor(), QStringLiteral("."));
         }},
        {"Commit",
         [&] {
             auto* toolbar = child<QToolBar>("tbrSqlW");
             QTest::mouseClick(toolbar->widgetForAction(toolButton("tbrSqlW", 6)), Qt::LeftButton);
         }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        ui.clear();
        // Closes the column popup that opens once the lookup gets through, so the completion round
        // ends without inserting a name.
        ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
        busy.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(QStringLiteral("select * from slow"));
        busy.tbrSqlW_ButtonClick(1);
        ASSERT_TRUE(test::waitFor([&] { return server.lastMatching(QStringLiteral("from slow")) != nullptr; }));

        // Created before the action, which does not return until the wait is over; the probe has
        // to press Stop while it is going on.
        test::ServerWaitProbe probe;
        action();
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_TRUE(probe.boxText().startsWith(QStringLiteral("Another window's statement is running on this connection.")))
            << probe.boxText().toStdString();
        // The event loop must have kept turning during the wait; a longer gap would mean a frozen
        // window.
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
        // The other window must have finished with its stopped statement before the next round
        // starts a new one in it.
        EXPECT_TRUE(test::waitFor([&] { return !busy.isBusy(); }));
        test::drainEvents();
    }
    // The lookup went on once the other window's statement had ended.
    EXPECT_NE(server.lastMatching(countTables), nullptr);
    EXPECT_EQ(panel(2), QStringLiteral("Committed."));
    // The waiting Commit went through exactly once after the stop: Stop ended the other window's
    // statement, not the Commit.
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
}

} // namespace
