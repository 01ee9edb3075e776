// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlEditorFixture.h"
#include "support/ServerWaitProbe.h"

#include "core/DialogRegistry.h"
#include "core/SqlHistory.h"
#include "core/TextFile.h"
#include "core/WindowRegistry.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "support/FakeServer.h"
#include "support/GridValues.h"
#include "support/ServerWaitProbe.h"
#include "support/PendingCheck.h"
#include "support/TypedSecrets.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using platform::ui::Answer;

namespace {

// A fragment, not a whole statement: sent() drops whatever contains it, so the check for open work
// stays out of the comparisons however the rest of that query is worded.
const QString pendingWorkQuery = QStringLiteral("dbms_transaction");
// Expected character for character after a CREATE of a stored unit, so even a change of spacing in
// the window's query fails the tests. The first placeholder may be null: NVL then looks in the
// session's current schema, which is where a unit written without an owner goes.
const char* const compileErrorsQuery =
    "SELECT line, position, text FROM all_errors WHERE owner = NVL(?, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) "
    "AND name = ? AND type = ? ORDER BY sequence";

// Gives each test its own scripted server, one open connection and one window on it. Answers
// registered in a test's loop add up over its passes, since SetUp runs once per test and not once
// per case; the loops therefore clear events and messages themselves.
class SqlWindow : public sqltest::SqlWindowTest {
protected:
    // The answers are registered before the connection and the window open, and the event log is
    // emptied last, so that what the opening sends never counts as sent by a test.
    void SetUp() override
    {
        // Two rows, fewer than a block of three: the query is complete at once, and tests read
        // "Records Retrieved: 2" and two grid rows without fetching more.
        server.on(QStringLiteral("select * from emp"))
            .columns({QStringLiteral("EMPNO"), QStringLiteral("ENAME")})
            .rows({{7369, QStringLiteral("SMITH")}, {7499, QStringLiteral("ALLEN")}});
        // Seven rows against blocks of three give the counts 3, 6 and 7: a first block, a full
        // middle one and a last one with a single row.
        server.on(QStringLiteral("select * from big"))
            .columns({QStringLiteral("N")})
            .rows({{1}, {2}, {3}, {4}, {5}, {6}, {7}});
        server.on(QStringLiteral("delete from emp where deptno = 10")).rowsAffected(3);
        server.on(QStringLiteral("insert into t values ('O''Brien')")).rowsAffected(1);
        server.on(QStringLiteral("select * from nosuch")).error(QStringLiteral("ORA-00942: table or view does not exist"));
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        openWindow(conn);
        server.clearEvents();
    }

    // What the window sent, without the pending-work question asked before DDL.
    QStringList sent() const
    {
        // The list is a copy, so filtering it leaves the server's own log whole for tests that
        // must see the pending-work check too.
        QStringList statements = server.statements();
        statements.removeIf([](const QString& sql) { return sql.contains(pendingWorkQuery); });
        return statements;
    }

    // Declared before conn and so destroyed after it: the server still exists when this fixture
    // lets go of its connection.
    test::FakeServer server;
    // Shared with the window. Tests also call it directly to stand in for another window on the
    // same session, for instance to commit or to execute while a script is running.
    db::ConnectionPtr conn;
};

// Uses a form of its own instead of the fixture's window, because the state to check is the one
// the load leaves behind on a form nobody has shown or sized.
TEST_F(SqlWindow, AsksToOpenMaximisedAfterItsLoad)
{
    // As an opener does: no size of its own, then the Tag loads it.
    frmSql opened;
    // Login and connection go in before the tag: setting the tag starts the load, which would
    // otherwise run without them.
    opened.setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    opened.setDbc(conn);
    opened.setTag(QStringLiteral("1"));
    EXPECT_TRUE(opened.windowState().testFlag(Qt::WindowMaximized));
}

// Drags the handle well outside the splitter in both directions and checks where it comes to rest.
// The limits are shares of the panes' height, so they hold at whatever size the window really
// gets.
TEST_F(SqlWindow, DraggingTheSplitterPastAnEdgeKeepsTheEditorAndTheResultsInSight)
{
    // Tall enough that the panes' own minimum heights do not hold the splitter back.
    window->resize(900, 3000);
    // The panes get their real heights from the layout once the window is on screen; sizes read
    // earlier would make the expected shares meaningless.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_NE(splitter, nullptr);
    // Qt keeps the handle at index 0 hidden, so index 1 is the one between the editor and the
    // results.
    QSplitterHandle* handle = splitter->handle(1);
    // The sum of the two panes leaves out the handle's own thickness. It stays the same while
    // dragging, so it serves as the base for both shares.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);

    struct Drag {
        const char* edge;
        int toSplitterY; // where the pointer is let go, in the splitter's coordinates
        double editorShare;
    };
    // Both targets lie 100 pixels outside the splitter, where an unlimited handle would squeeze a
    // pane to nothing. With panes of 2000 pixels in total the editor must end at 100 after the
    // upward drag and at 1600 after the downward one, which leaves 400 for the results.
    const Drag drags[] = {{"top", -100, 0.05}, {"bottom", splitter->height() + 100, 0.8}};
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.edge);
        const QPoint grip = handle->rect().center();
        // The handle has moved since the previous drag, so the target is mapped into its
        // coordinates anew in each pass. Keeping x at the grip makes the drag purely vertical.
        const QPoint target(grip.x(), handle->mapFrom(splitter, QPoint(0, drag.toSplitterY)).y());
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, target);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
        const QList<int> sizes = splitter->sizes();
        // Two pixels of slack cover the rounding of a share to whole pixels.
        EXPECT_NEAR(sizes.value(0), total * drag.editorShare, 2);
        EXPECT_GT(sizes.value(1), total / 10);
    }
}

// One table pins both what reaches the server and what the panels say, because the two depend on
// the same choice: the tab in front and the kind of the statement. A new kind of statement needs a
// row here.
TEST_F(SqlWindow, TheShownTabAndTheStatementKindChooseTheWay)
{
    // The sent list is compared whole and in order, so an extra helper statement fails a case just
    // as a missing one does.
    struct Case {
        int tab;
        const char* sql;
        QStringList sent;
        const char* panel2;
        const char* panel4;
    };
    // The final ";" shows the rule: "select * from emp;" and "create table t (x number);" go out
    // without it, while a block such as "begin null; end;" needs it as part of its syntax. The
    // output tab wraps the statement: disable, enable with the buffer size, run, read the lines,
    // disable again.
    const Case cases[] = {
        {frmSql::DataTab, "select * from emp;", {"select * from emp"}, "Query Complete.", "Records Retrieved: 2"},
        {frmSql::DataTab, "delete from emp where deptno = 10", {"delete from emp where deptno = 10"},
         "Query Complete.", "Records deleted: 3"},
        {frmSql::DataTab, "create table t (x number);", {"create table t (x number)"}, "Query Complete.",
         "Records Retrieved: 0"},
        {frmSql::DataTab, "insert into t values ('O''Brien')", {"insert into t values ('O''Brien')"},
         "Query Complete.", "Records inserted: 1"},
        {frmSql::DataTab, "begin null; end;", {"begin null; end;"}, "Query Complete.", "Records Retrieved: 0"},
        // A labelled block behind a comment and a library keep the ";" that ends them.
        {frmSql::DataTab, "/* c */ <<l>> begin null; end l;", {"/* c */ <<l>> begin null; end l;"}, "Query Complete.",
         "Records Retrieved: 0"},
        {frmSql::DataTab, "create or replace library mylib as '/lib/x.so';",
         {"create or replace library mylib as '/lib/x.so';"}, "Query Complete.", "Records Retrieved: 0"},
        // :new is the trigger's row, no bind: no dialog, and the text goes out as written.
        {frmSql::DataTab, "create or replace trigger emp_bi before insert on emp for each row\nbegin\n  :new.empno := 1;\nend;",
         {"create or replace trigger emp_bi before insert on emp for each row\nbegin\n  :new.empno := 1;\nend;",
          compileErrorsQuery},
         "Query Complete.", "Records Retrieved: 0"},
        {frmSql::TextTab, "select * from emp", {"select * from emp"}, "Query Complete.", "Records Retrieved: 2"},
        {frmSql::OutputTab, "begin null; end;",
         {"BEGIN dbms_output.disable; END;", "BEGIN dbms_output.enable(20000); END;", "begin null; end;",
          "BEGIN dbms_output.get_line(?, ?); END;", "BEGIN dbms_output.disable; END;"},
         "Query Complete.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The output tab's case expects an empty count. Without this, the "Records Retrieved: 2"
        // of the case before it would still stand there and hide whether the run wrote anything.
        child<QLabel>("Panel4")->clear();
        server.clearEvents();
        run(QString::fromLatin1(c.sql), c.tab);
        // sent() leaves out the pending-work check, which the DDL cases would otherwise show as an
        // additional statement.
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(panel(2), QString::fromLatin1(c.panel2));
        EXPECT_EQ(panel(4), QString::fromLatin1(c.panel4));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }
}

// A server error has to show in three places at once: the status panel, one message with the
// server's own text, and a grid without rows.
TEST_F(SqlWindow, AFailingQueryIsReportedAsAFailure)
{
    run(QStringLiteral("select * from nosuch"));
    EXPECT_EQ(panel(2), QStringLiteral("Error..."));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    EXPECT_EQ(gridRows(), 0);
}

// Follows one query through its blocks. The running total in the fourth panel must match the grid
// after each fetch, and the fetch buttons must tell whether rows are left.
TEST_F(SqlWindow, GridShowsTheFirstBlockAndFetchesTheRestOnRequest)
{
    run(QStringLiteral("select * from big"));
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
    EXPECT_TRUE(toolButton("tbrData", 2)->isEnabled());

    // Rows arrive from the server cursor after the press.
    window->tbrData_ButtonClick(2);
    // The press returns before the rows are in, so reading the grid without waiting would still
    // find three.
    waitIdle();
    EXPECT_EQ(gridRows(), 6);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 6"));

    // Fetching the rest from six rows brings the single last one. With all seven in the grid
    // nothing remains on the cursor, and both fetch buttons go grey.
    window->tbrData_ButtonClick(3);
    waitIdle();
    EXPECT_EQ(gridRows(), 7);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 7"));
    EXPECT_FALSE(toolButton("tbrData", 2)->isEnabled());
    EXPECT_FALSE(toolButton("tbrData", 3)->isEnabled());
}

// A change brings no rows: after an UPDATE the fetch buttons are grey, and the keys that fetch
// (Ctrl+B and Ctrl+K in the editor, Enter in the grid) send nothing and leave its count of rows
// updated as it is. The next query offers its rows' buttons again.
TEST_F(SqlWindow, AfterAnUpdateNothingIsFetchedAndItsCountStays)
{
    server.on(QStringLiteral("update emp set sal = sal + 1 where empno = 7369")).rowsAffected(1);
    // Leaves four of the seven rows unfetched on purpose. The update that follows then has an open
    // result to put aside, and a key that still fetched from it would be noticed.
    run(QStringLiteral("select * from big"));
    ASSERT_TRUE(toolButton("tbrData", 2)->isEnabled());

    run(QStringLiteral("update emp set sal = sal + 1 where empno = 7369"));
    EXPECT_EQ(panel(4), QStringLiteral("Records updated: 1"));
    EXPECT_FALSE(toolButton("tbrData", 2)->isEnabled());
    EXPECT_FALSE(toolButton("tbrData", 3)->isEnabled());
    // Emptied after the update, so that the empty statement list expected below speaks of the key
    // presses alone.
    server.clearEvents();

    focusEditor();
    test::pressWhereTheKeyboardIs({Qt::ControlModifier | Qt::Key_B, Qt::ControlModifier | Qt::Key_K});
    // Enter fetches from the grid but would type a line break in the editor, so the focus has to
    // move first.
    grid()->setFocus();
    test::pressWhereTheKeyboardIs({Qt::Key_Return});
    waitIdle();
    EXPECT_EQ(panel(4), QStringLiteral("Records updated: 1"));
    EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('\n').toStdString();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();

    // The grey buttons belong to the update's result and not to the window: a new query with rows
    // left must enable them again.
    run(QStringLiteral("select * from big"));
    EXPECT_TRUE(toolButton("tbrData", 2)->isEnabled());
    EXPECT_TRUE(toolButton("tbrData", 3)->isEnabled());
}

// Runs the same typed row once per place in the list, to show that a value's text does not depend
// on the place in force.
TEST_F(SqlWindow, TheGridShowsEveryValueAsTheServerSentIt)
{
    server.on(QStringLiteral("select * from kinds")).typedColumns(test::gridValueFields()).row(test::gridValueRow());
    for (const test::Place& place : test::places) {
        SCOPED_TRACE(place.zone);
        // Named so that it lives until the end of the pass; an unnamed temporary would already be
        // gone when the query runs and the grid is read.
        const test::AtPlace at(place);
        editor()->setText(QStringLiteral("select * from kinds"));
        click(1);
        waitIdle();
        // Asserted and not just expected, because the check below reads row 0 and would say
        // nothing useful without one.
        ASSERT_EQ(gridRows(), 1);
        test::expectGridValues(*grid(), 0, 0, false);
    }
}

// A name already taken gets "_1", and again if that is taken as well: the second ID becomes ID_1,
// the third goes by way of ID_1 to ID_1_1. The lower-case id keeps its name, since names are
// compared with their case. The query has no rows, so titles must appear for an empty result too.
TEST_F(SqlWindow, RepeatedColumnNamesAreMadeUnique)
{
    server.on(QStringLiteral("select a.id, b.id, c.id, id from t"))
        .columns({QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("id")});
    run(QStringLiteral("select a.id, b.id, c.id, id from t"));
    QStringList titles;
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        titles.append(grid()->model()->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{"ID", "ID_1", "ID_1_1", "id"}));
}

// Text output is a growing log where the grid is a table: later pages are appended under what is
// there, and the exact text is compared because blanks and line breaks are the layout.
TEST_F(SqlWindow, TextOutputAppendsPagesWithTheirHeaders)
{
    run(QStringLiteral("select * from big"), frmSql::TextTab);
    auto* text = child<platform::CodeEditor>("txtTextOutput");
    // The column is 20 characters wide: the one-letter title plus 19 blanks, then a rule of 20
    // underscores. The row helper below pads its one-digit numbers in the same way.
    const QString header = "N" + QString(19, ' ') + "\n" + QString(20, '_') + "\n";
    auto row = [](int n) { return QString::number(n) + QString(19, ' ') + "\n"; };
    // The echo of the statement behind "SQL> " stands before the first page only; the next page
    // starts with two line breaks and repeats just the header.
    const QString firstPage = "\nSQL> select * from big\n" + header + row(1) + row(2) + row(3);
    EXPECT_EQ(text->text(), firstPage);

    window->tbrTextOut_ButtonClick(1);
    waitIdle();
    EXPECT_EQ(text->text(), firstPage + "\n\n" + header + row(4) + row(5) + row(6));
    // Button 1 brought rows 4 to 6 as one more page, button 2 brings what is left. That is row 7
    // alone, again under a header of its own.
    window->tbrTextOut_ButtonClick(2);
    waitIdle();
    EXPECT_TRUE(text->text().endsWith(header + row(7)));
    EXPECT_FALSE(toolButton("tbrTextOut", 1)->isEnabled());

    window->tbrTextOut_ButtonClick(4);
    EXPECT_TRUE(text->text().isEmpty());
}

// The names d and dd are chosen because one begins with the other: replacing &d as plain text
// would turn &dd into 10d. The quoted '&d' must be replaced as well, unlike a bind marker inside
// quotes.
TEST_F(SqlWindow, SubstitutionValuesReplaceWholeNamesAndCancelStopsTheRun)
{
    server.onRegex(QStringLiteral("^select \\* from emp where")).columns({QStringLiteral("EMPNO")});
    // The answer is lined up before the run because the dialog is modal: run() does not return
    // until it has been closed.
    ui.answerNextModal([](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"));
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("d"));
        grid->item(0, 1)->setText(QStringLiteral("10"));
        grid->item(1, 1)->setText(QStringLiteral("20"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result();
    });
    run(QStringLiteral("select * from emp where deptno = &d and mgr = &dd and ename <> '&d'"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("select * from emp where deptno = 10 and mgr = 20 and ename <> '10'")});
    // The value typed stays with the window after the run, as the first entry of its list of
    // variables.
    EXPECT_EQ(window->substVars().at(0).value, QStringLiteral("10"));

    server.clearEvents();
    // The variable d already has the value 10 from the run before, yet it is asked for again.
    // Rejecting the dialog must send nothing at all, not the statement with the old value.
    ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
    run(QStringLiteral("select * from emp where deptno = &d"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(panel(2), QStringLiteral("Cancelled."));
}

// A substitution variable is asked for wherever it stands in the statement run, in a literal
// and in a block comment as in plain text, and every occurrence of it is replaced, in a line
// comment of the statement too. A name only in a line comment is not run, so nothing asks for it.
TEST_F(SqlWindow, SubstitutionVariablesAreAskedForAndReplacedInLiteralsAndComments)
{
    // The two broad patterns answer whatever text comes out of the replacement, so a wrong
    // replacement shows up in the comparison of what was sent and not as a server error.
    server.onRegex(QStringLiteral("^select")).columns({QStringLiteral("EMPNO")});
    server.onRegex(QStringLiteral("^delete")).rowsAffected(1);
    const struct {
        const char* where;
        const char* typed;
        QStringList asked;      // the rows the dialog shows; none: no dialog
        QStringList values;     // typed into them
        const char* sent;
    } cases[] = {
        {"literal", "select * from emp where ename = '&name'", {"name"}, {"SMITH"},
         "select * from emp where ename = 'SMITH'"},
        {"literal and code", "select * from emp where ename = '&who' or mgr = &who", {"who"}, {"7839"},
         "select * from emp where ename = '7839' or mgr = 7839"},
        {"block comment", "select /* for &team */ * from emp where deptno = &team", {"team"}, {"20"},
         "select /* for 20 */ * from emp where deptno = 20"},
        {"line comment of a change", "delete from emp where deptno = &dno -- only &dno", {"dno"}, {"30"},
         "delete from emp where deptno = 30 -- only 30"},
        {"plain text", "select * from emp where sal > &low and sal < &high", {"low", "high"}, {"1000", "3000"},
         "select * from emp where sal > 1000 and sal < 3000"},
        {"line comment alone", "select * from emp -- &unused", {}, {}, "select * from emp"},
        // Names are told apart case by case: two rows, each replaced by its own value.
        {"names differing in case", "select * from emp where deptno = &Dept or mgr = &dept or sal > &Dept",
         {"Dept", "dept"}, {"10", "7839"}, "select * from emp where deptno = 10 or mgr = 7839 or sal > 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        server.clearEvents();
        // Clears the dialogs and messages of the case before, so that the count of dialogs below
        // is this case's own.
        ui.clear();
        QStringList shown;
        // An answer is lined up just where a dialog is due. For the name that stands in a line
        // comment alone, the count of zero below proves that no dialog came up.
        if (!c.asked.isEmpty()) {
            ui.answerNextModal([&shown, &c](QDialog& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace Placeholder Parameters (&)"));
                auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"));
                for (int row = 0; row < grid->rowCount(); ++row)
                    shown << grid->item(row, 0)->text();
                // The handler reads the names first and types afterwards, so the names it records
                // are those the dialog offered.
                return sqltest::typeVariables(dialog, c.values);
            });
        }
        run(QLatin1String(c.typed));
        EXPECT_EQ(shown, c.asked);
        EXPECT_EQ(ui.shown().size(), c.asked.isEmpty() ? 0 : 1);
        // The two line-comment cases differ in what is sent: the delete goes out with its comment
        // and the value filled in there, the query ends before its comment.
        EXPECT_EQ(sent(), QStringList{QLatin1String(c.sent)});
    }
}

// Values travel beside the text as binds, so a quote in O'Brien needs no doubling. The marker in
// ':n' is part of a literal and must stay as it is, which the expected text and the count of three
// binds both show.
TEST_F(SqlWindow, BindVariablesAreSentAsBinds)
{
    server.onRegex(QStringLiteral("^select ename from emp")).columns({QStringLiteral("ENAME")});
    ui.answerNextModal([](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"));
        grid->item(0, 1)->setText(QStringLiteral("O'Brien"));
        grid->item(1, 1)->setText(QStringLiteral("2020-01-31"));
        // The type chosen in the third column shapes the text: a date type wraps its placeholder
        // in to_date with the format named, while the value itself is still sent as typed.
        qobject_cast<QComboBox*>(grid->cellWidget(1, 2))->setCurrentText(QStringLiteral("Date: YYYY-MM-DD"));
        // The word null stands for the missing value: it arrives as an empty QVariant, not as a
        // string of four letters.
        grid->item(2, 1)->setText(QStringLiteral("null"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result();
    });
    run(QStringLiteral("select ename from emp where ename = :n and hiredate > :d and mgr = :m and job <> ':n'"));
    const test::FakeEvent* query = server.lastMatching(QStringLiteral("^select ename"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->sql, QStringLiteral("select ename from emp where ename = ? and hiredate > to_date(?,'YYYY-MM-DD') "
                                         "and mgr = ? and job <> ':n'"));
    EXPECT_EQ(query->binds, (QVariantList{QStringLiteral("O'Brien"), QStringLiteral("2020-01-31"), QVariant()}));

    // A variable left empty is not bound and keeps its marker as written; names differing only in case are one.
    server.clearEvents();
    // Three markers give two rows, because :N and :n count as one variable. The placeholders are
    // positional, so its single value has to be bound twice, once for each occurrence.
    ui.answerNextModal([](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("dgVar"));
        EXPECT_EQ(grid->rowCount(), 2);
        grid->item(0, 1)->setText(QStringLiteral("SMITH"));
        grid->item(1, 1)->setText(QString());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return dialog.result();
    });
    run(QStringLiteral("select ename from emp where ename = :N or ename = :n or mgr = :m"));
    // Looked up again, since the log was emptied after the first query and the event found then is
    // no longer the one to check.
    query = server.lastMatching(QStringLiteral("^select ename"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->sql, QStringLiteral("select ename from emp where ename = ? or ename = ? or mgr = :m"));
    EXPECT_EQ(query->binds, (QVariantList{QStringLiteral("SMITH"), QStringLiteral("SMITH")}));

    // Cancel in the bind dialog runs nothing.
    server.clearEvents();
    ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
    run(QStringLiteral("select ename from emp where ename = :n"));
    EXPECT_TRUE(sent().isEmpty());
}

// Oracle creates a unit that does not compile and reports no error for the CREATE itself. The
// window therefore has to ask for the errors afterwards, and the cases check that question, its
// binds and the message made from the answer.
TEST_F(SqlWindow, AUnitCreatedWithErrorsSaysSoAndShowsThem)
{
    const QString owner = QStringLiteral("NVL(?, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA'))");
    // The first unit is written in lower case with an owner and is looked up as SCOTT and PAY. The
    // second has no owner, so null is bound, and its quoted name keeps its case and goes through
    // DBMS_JAVA.SHORTNAME, which gives the name the dictionary stores for a long Java name.
    const struct {
        const char* sql;
        QString errorsQuery;
        QVariantList binds;
        QVariantList row;
        QString message;
    } cases[] = {
        {"create or replace package body scott.pay as\nprocedure p is\nbegin x := 1; end;\nend pay;",
         QString::fromLatin1(compileErrorsQuery),
         {QStringLiteral("SCOTT"), QStringLiteral("PAY"), QStringLiteral("PACKAGE BODY")},
         {3, 5, QStringLiteral("PLS-00201: identifier 'X' must be declared")},
         QStringLiteral("PACKAGE BODY SCOTT.PAY was created with compilation errors.\n\n"
                        "Line 3  Column  5 Error:  PLS-00201: identifier 'X' must be declared\n")},
        {"create or replace and compile java source named \"Hello\" as\n"
         "public class Hello { static String hi() { return 1; } }",
         QStringLiteral("SELECT line, position, text FROM all_errors WHERE owner = ") + owner
             + QStringLiteral(" AND name = DBMS_JAVA.SHORTNAME(?) AND type = ? ORDER BY sequence"),
         {QVariant(), QStringLiteral("Hello"), QStringLiteral("JAVA SOURCE")},
         {0, 0, QStringLiteral("Hello:2: incompatible types")},
         QStringLiteral("JAVA SOURCE Hello was created with compilation errors.\n\n"
                        "Line 0  Column  0 Error:  Hello:2: incompatible types\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        server.clearEvents();
        ui.clear();
        // Good for one answer, so the next case gets its own row and not this one again. The
        // column list is cut to the length of the row: three values leave LINE, POSITION and TEXT.
        server.onRegex(QStringLiteral("FROM all_errors"))
            .columns(QStringList{"LINE", "POSITION", "TEXT", "NAME"}.mid(0, c.row.size()))
            .row(c.row)
            .times(1);
        run(QString::fromLatin1(c.sql));
        const test::FakeEvent* errors = server.lastMatching(QStringLiteral("FROM all_errors"));
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->sql, c.errorsQuery);
        EXPECT_EQ(errors->binds, c.binds);
        EXPECT_EQ(panel(2), QStringLiteral("Compiled with errors."));
        EXPECT_EQ(ui.messages(), QStringList{c.message});
    }
}

// DDL commits in Oracle, pending work included, so the window asks first. The comment in front
// must not hide that the statement is DDL: both cases start with one, in either style.
TEST_F(SqlWindow, DdlAfterALeadingCommentAsksFirstWhenWorkIsPending)
{
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({QStringLiteral("4.5.6")});
    for (const char* sql : {"-- add column\nALTER TABLE emp ADD (note VARCHAR2(10))", "/* x */ drop table t"}) {
        SCOPED_TRACE(sql);
        server.clearEvents();
        ui.clear();
        // Refusing is what makes the order visible: had the statement gone out before the
        // question, the answer No could not have kept it from the list.
        ui.answerNext(platform::ui::Answer::No);
        run(QString::fromLatin1(sql));
        EXPECT_EQ(ui.messages().size(), 1);
        // sent() leaves out the check for pending work, which does reach the server here, so an
        // empty list means the DDL itself was held back.
        EXPECT_TRUE(sent().isEmpty()) << sent().join('\n').toStdString();
    }
}

// Three statements make one plan: remove old rows for the id, explain under that id, read the rows
// back. The bind in the query is left as written and nothing asks for its value, since explaining
// does not execute it.
TEST_F(SqlWindow, ExplainPlanBindsAShortIdAndFillsThePlanTree)
{
    // The second row names id 0 as its parent and the first has none. That is what must put the
    // table access beneath the select in the tree and not beside it.
    server.onRegex(QStringLiteral("CONNECT BY PRIOR"))
        .columns({"QUERY_PLAN", "LEVEL", "ID", "PARENT_ID", "OBJECT_NAME", "CARDINALITY", "BYTES", "COST"})
        .rows({{"SELECT STATEMENT   CHOOSE", 1, 0, QVariant(), " ", " ", " ", " "},
               {"TABLE ACCESS FULL", 2, 1, 0, "EMP", "14", "518", "3"}});
    run(QStringLiteral("select ':x' from emp where empno = :e;"), frmSql::PlanTab);
    const QStringList statements = sent();
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0], QStringLiteral("DELETE FROM PLAN_TABLE WHERE statement_id = ?"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^EXPLAIN PLAN SET STATEMENT_ID = 'TVK\\d{17}' FOR "
                                                  "select ':x' from emp where empno = :e$"))
                    .match(statements[1])
                    .hasMatch())
        << statements[1].toStdString();
    // The text before the id, up to and including the opening quote, is 33 characters long, and
    // the id is TVK plus 17 digits, so 20. The last statement must be bound to that same id, or it
    // would read another plan's rows.
    const QString id = statements[1].mid(33, 20);
    EXPECT_EQ(server.events().last().binds, QVariantList{id});

    auto* tree = child<QTreeWidget>("tvwColumns");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("SELECT STATEMENT   CHOOSE"));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), QStringLiteral("EMP"));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    render(QStringLiteral("explain-plan"));

    window->Toolbar1_ButtonClick(1);
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 3);
}

// The lines are read one at a time until the server reports that none is left. A buffer size that
// is not a plain number must stop the run before it starts.
TEST_F(SqlWindow, ServerOutputShowsTheLinesAndValidatesTheBufferSize)
{
    // The first two answers serve once and are used in the order given, the third as often as
    // asked: line a, line b, then status 1, which is how get_line says there are no more lines.
    // Without such an end the reading could not stop.
    server.onRegex(QStringLiteral("get_line")).outValues({QStringLiteral("a"), 0}).times(1);
    server.onRegex(QStringLiteral("get_line")).outValues({QStringLiteral("b"), 0}).times(1);
    server.onRegex(QStringLiteral("get_line")).outValues({QVariant(), 1});
    run(QStringLiteral("begin dbms_output.put_line('a'); dbms_output.put_line('b'); end;"), frmSql::OutputTab);
    EXPECT_EQ(child<QTextEdit>("rtbdbms")->toPlainText(), QStringLiteral("  a\n  b"));
    render(QStringLiteral("dbms-output"));

    server.clearEvents();
    // The size is written into the text of the enable call, as in dbms_output.enable(20000), and
    // not bound. Text after the digits would become part of the statement, so the whole entry is
    // refused and not cut down to 20000.
    child<QLineEdit>("txtBufferSize")->setText(QStringLiteral("20000); drop table emp; --"));
    run(QStringLiteral("begin null; end;"), frmSql::OutputTab);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(panel(2), QStringLiteral("Error..."));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("The buffer size must be a whole number."));
}

// Reads the file back as raw lines and through the parser, so that the layout written and the
// layout understood cannot drift apart. The alter statement also shows that blanks around a
// statement are trimmed.
TEST_F(SqlWindow, EveryRunIsRecordedInTheHistoryFileWithPasswordsMasked)
{
    run(QStringLiteral("  alter user hr identified by \"s3cret\"  "));
    run(QStringLiteral("select * from emp"));
    const QStringList lines = core::textfile::readLines(Module1::sqlHistoryFile());
    // Two records of four lines each: the statement, the SQLTIME marker, the time and the SQLEND
    // marker. The second record therefore starts at line index 4.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("alter user hr identified by ********"));
    EXPECT_EQ(lines[1], QStringLiteral("SQLTIME"));
    EXPECT_EQ(lines[3], QStringLiteral("SQLEND"));
    EXPECT_EQ(lines[4], QStringLiteral("select * from emp"));
    const auto entries = Module1::parseSqlHistory(lines);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[1].time.isValid());
    // Searches the whole file, not just the statement's line, so a password left over in another
    // line of a record fails too.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("s3cret")));
}

// Scripts written for SQL*Plus begin with a CONNECT line; its password never reaches the file.
TEST_F(SqlWindow, AConnectLineReachesTheHistoryWithItsPasswordMasked)
{
    // Typed key by key and not set as text, so that the statement goes through whatever the editor
    // does while someone types.
    editor()->setFocus();
    QTest::keyClicks(editor(), QStringLiteral("conn system/manager"));
    click(1);
    waitIdle();
    const QStringList lines = core::textfile::readLines(Module1::sqlHistoryFile());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("conn system/********"));
}

// Dynamic SQL, commented-out lines and passwords holding quotes carry secrets too: typed and
// run with either button, they reach the history file masked.
TEST_F(SqlWindow, TypedPasswordsReachTheHistoryMaskedWhereverTheyStand)
{
    for (const int button : {1, 2}) {
        for (const test::TypedSecret& secret : test::typedSecrets()) {
            SCOPED_TRACE(testing::Message() << secret.name << " run by button " << button);
            QFile::remove(Module1::sqlHistoryFile());
            focusEditor();
            test::typeOverTheEditor(secret.typed);
            // Makes sure the editor holds exactly what was typed. If it had changed the text, the
            // comparison with the masked lines would blame the masking.
            ASSERT_EQ(editor()->text(), secret.typed.join(u'\n'));
            test::fromEventLoop([this, button] { click(button); });
            waitIdle();
            const QStringList lines = core::textfile::readLines(Module1::sqlHistoryFile());
            // Takes one line more than the statement should have and expects the marker there. A
            // statement written with a line too many or too few thus fails as well.
            EXPECT_EQ(lines.mid(0, secret.written.size() + 1).join(u'\n').toStdString(),
                  (secret.written + QStringList{QStringLiteral("SQLTIME")}).join(u'\n').toStdString());
        }
    }
}

// The user's own history: its window lists it and offers to clear it.
TEST_F(SqlWindow, TheHistoryButtonShowsTheUsersHistoryWithItsClearCommand)
{
    // Puts one statement into the history, so that the dialog has something to list.
    run(QStringLiteral("select * from emp"));
    WindowRegistry windows;
    // Done before the press because the button opens its dialog through the registry, which has to
    // know the editor's dialogs by then.
    registerSqlEditor(windows, Module1::dialogRegistry());
    focusEditor();
    QString shownStatement;
    QStringList commands;
    // The captured variables are filled while click() is still running, since the dialog is modal.
    // If the grid or the toolbar is not found they stay empty, and the expectations fail in place
    // of a crash on a null pointer.
    ui.answerNextModal([&](QDialog& dialog) {
        auto* grid = dialog.findChild<widgets::FlexGrid*>(QStringLiteral("msfgSQL"));
        // Row 0 holds the headings, so a list with one entry has two rows and the statement stands
        // in row 1.
        if (grid && grid->rows() > 1)
            shownStatement = grid->textMatrix(1, 1);
        if (auto* toolbar = dialog.findChild<QToolBar*>(QStringLiteral("Toolbar1")))
            for (const QAction* action : toolbar->actions())
                commands << action->toolTip();
        return int(QDialog::Rejected);
    });
    click(19);
    EXPECT_TRUE(shownStatement.startsWith(QStringLiteral("select * from emp"))) << shownStatement.toStdString();
    EXPECT_EQ(commands, QStringList{QStringLiteral("Delete all history records")});
}

// The caret chooses the statement: the run takes the text between the nearest empty lines above
// and below it, and the rest of the editor is not sent.
TEST_F(SqlWindow, TheSecondButtonRunsTheParagraphAtTheCaret)
{
    const QString text = QStringLiteral("select 1 from dual\n\nselect * from emp\n\nselect 3 from dual\n  \nselect 4 from dual");
    editor()->setText(text);
    editor()->setCaretPosition(int(text.indexOf(QStringLiteral("emp"))));
    window->tbrSqlW_ButtonClick(2);
    waitIdle();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("select * from emp")});
    EXPECT_EQ(gridRows(), 2);
    // The title is taken from the start of the whole text and not from the statement run. It is
    // cut after 30 characters, and the two line breaks appear as two blanks.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SCOTT@ORCL - SQL Editor: select 1 from dual  select * f..."));

    // Only an empty line separates statements; a line of blanks is part of the statement.
    server.clearEvents();
    // Puts the caret on the line of blanks itself, the place where taking it for a separator would
    // show at once.
    editor()->setCaretPosition(int(text.indexOf(QStringLiteral("  \n"))));
    window->tbrSqlW_ButtonClick(2);
    waitIdle();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("select 3 from dual\n  \nselect 4 from dual")});
}

// Steps to both ends of a history of three and presses once more at each end, which must neither
// wrap round nor leave the list.
TEST_F(SqlWindow, PreviousAndNextStepThroughTheWindowsHistory)
{
    for (const char* sql : {"select 1 from dual", "select 2 from dual", "select 3 from dual"})
        run(QString::fromLatin1(sql));
    // The window stands at the statement just run, the third, so the first step back shows the
    // second.
    window->tbrSqlW_ButtonClick(20);
    EXPECT_EQ(editor()->text(), QStringLiteral("select 2 from dual"));
    window->tbrSqlW_ButtonClick(20);
    // The press before this one already reached the first statement, so this one must change
    // nothing. The handler is called directly, past the grey button, and has to hold at the end by
    // itself.
    window->tbrSqlW_ButtonClick(20);
    EXPECT_EQ(editor()->text(), QStringLiteral("select 1 from dual"));
    EXPECT_FALSE(toolButton("tbrSqlW", 20)->isEnabled());
    window->tbrSqlW_ButtonClick(21);
    window->tbrSqlW_ButtonClick(21);
    // From the first statement two presses reach the third, and this one must stay there.
    window->tbrSqlW_ButtonClick(21);
    EXPECT_EQ(editor()->text(), QStringLiteral("select 3 from dual"));
    EXPECT_FALSE(toolButton("tbrSqlW", 21)->isEnabled());
    EXPECT_TRUE(toolButton("tbrSqlW", 20)->isEnabled());
}

TEST_F(SqlWindow, ARunningStatementRefusesNewRunsDefersCloseAndStops)
{
    // The statement stays running until it is cancelled, which gives the test a run that is
    // certain to be under way during its checks.
    server.on(QStringLiteral("select * from slow")).waitForCancel();
    editor()->setText(QStringLiteral("select * from slow"));
    window->tbrSqlW_ButtonClick(1);
    // The press returns while the run is still starting. Without waiting for the statement to
    // arrive, the checks below could look at a window that is not yet busy with it.
    ASSERT_TRUE(test::waitFor([this] { return server.statements().contains(QStringLiteral("select * from slow")); }));
    EXPECT_TRUE(window->isBusy());
    EXPECT_TRUE(toolButton("tbrSqlW", frmSql::stopButton)->isEnabled());

    window->tbrSqlW_ButtonClick(1);
    // Both ways of running are tried, the plain run and the script, since either could put a
    // second statement on the busy session.
    window->tbrSqlW_ButtonClick(3);
    EXPECT_EQ(server.statements().count(QStringLiteral("select * from slow")), 1);

    // Closing waits for the run: Stop cancels it on the server, then the window goes.
    window->close();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // Nothing here presses Stop. The statement ends on a cancel alone, so the window can disappear
    // only if closing it led to one.
    ASSERT_TRUE(test::waitFor(
        [this] {
            // A window that deletes itself later goes when its deferred delete is handled, so
            // those are carried out before each look at the pointer.
            test::flushDeletes();
            return window.isNull();
        },
        10000));
    // The run was stopped on the server; a stop is no error to show.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

// A close that comes while a script waits for the server, straight away or as the program's
// exit sends it after committing (that commit waits behind the script's statement until Stop):
// the window stays until the script has returned, shows no report of it and then goes.
TEST_F(SqlWindow, ClosedDuringAScriptTheWindowGoesOnceTheScriptHasReturned)
{
    struct Case {
        const char* name;
        bool commitFirst;
    };
    const Case cases[] = {{"close", false}, {"exit: commit, Stop, close", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended with its window deleted, which leaves the pointer null; the
        // connection is the same for both cases.
        if (!window)
            openWindow(conn);
        server.onRegex(QStringLiteral("^update emp")).waitForCancel();
        editor()->setText(QStringLiteral("update emp set sal = sal * 2;"));
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        // Prepared before the click, because a script keeps the click from returning until it
        // ends. The action then fires from inside that wait, once the update has reached the
        // server.
        const test::Poll poll = test::actWhen(
            [&] { return server.lastMatching(QStringLiteral("^update emp")) != nullptr; },
            [&] {
                if (c.commitFirst)
                    conn->commitTrans();
                window->close();
            });
        // Created before the click so that it watches the whole script, the close included.
        test::ServerWaitProbe probe;
        click(3);
        ASSERT_TRUE(test::waitFor(
            [this] {
                test::flushDeletes();
                return window.isNull();
            },
            10000));
        // The commit has to wait for the script's statement and so brings up a wait box whose Stop
        // ends it. A plain close has no call of its own waiting on the server, so no such press
        // may be seen.
        EXPECT_EQ(probe.stopPressed(), c.commitFirst);
        // The event loop must keep turning during the wait; a longer gap would mean that the
        // window stood frozen.
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), c.commitFirst ? 1 : 0);
        for (const test::UiHarness::Shown& shown : ui.shown())
            EXPECT_NE(shown.text, QStringLiteral("frmCaptureError"));
        ui.answerInNestedLoop(false);
    }
}

// However the run is stopped, the panel must say so and no message may appear: the server's cancel
// error is the result asked for, not a failure.
TEST_F(SqlWindow, EscInTheEditorOrStopEndsARunAndTheStopIsReported)
{
    server.on(QStringLiteral("select * from slow")).waitForCancel();
    for (const test::StopWay& c : test::stopWays([this] { click(frmSql::stopButton); })) {
        SCOPED_TRACE(c.how);
        ui.clear();
        editor()->setText(QStringLiteral("select * from slow"));
        // The key goes to whatever has the focus, so the editor must have it before the run
        // starts.
        focusEditor();
        click(1);
        // Stopping waits until the server has the statement, as there would be nothing to cancel
        // before that.
        ASSERT_TRUE(test::waitFor([this] { return server.statements().contains(QStringLiteral("select * from slow")); }));
        c.stop();
        waitIdle();
        EXPECT_EQ(panel(2), QStringLiteral("Stopped."));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
        // The next pass waits for the same statement text. Left in the log, this run's entry would
        // end that wait at once and the stop would come too early.
        server.clearEvents();
    }
}

// The editor's text must be read as it stands after the edit. Each edit is made on the live editor
// and followed at once by a run, so a stale copy or a leftover selection would send something
// else.
TEST_F(SqlWindow, TypingOverASelectionRunsWhatWasTyped)
{
    for (const test::SelectionEdit& c : test::selectionEdits()) {
        SCOPED_TRACE(c.how);
        server.clearEvents();
        child<QLabel>("Panel4")->clear();
        editor()->setText(QString::fromLatin1(c.text));
        focusEditor();
        c.edit(*editor());
        click(1);
        waitIdle();
        EXPECT_EQ(sent(), QStringList{QString::fromLatin1(c.runs)});
        EXPECT_EQ(gridRows(), 2);
        EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 2"));
        // A run must leave the focus in the editor, so that typing can go on without a click.
        EXPECT_EQ(QApplication::focusWidget(), editor());
    }
}

// A failure is collected and the script goes on. The failing statement holds a ";" inside a
// literal, which must not split it, and the block is ended by the line with "/", which is not
// sent.
TEST_F(SqlWindow, ScriptRunsEveryStatementAndCollectsFailuresNumberedFromOne)
{
    server.on(QStringLiteral("insert into a values ('x;y')")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    editor()->setText(QStringLiteral("create table a (x varchar2(9));\ninsert into a values ('x;y');\n"
                                     "begin\n  null;\nend;\n/\nselect 1 from dual"));
    QString errors;
    // Called directly, so the collected failures can be compared as text and need not be read from
    // a window.
    window->execScript(errors);
    EXPECT_EQ(sent(), (QStringList{"create table a (x varchar2(9))", "insert into a values ('x;y')",
                                   "begin\n  null;\nend;", "select 1 from dual"}));
    // The second of four statements failed, so it is number 2, and the two after it still had to
    // be sent.
    EXPECT_EQ(errors, QStringLiteral("Sql Statement # 2: insert into a values ('x;y')\n\n"
                                     "ORA-00942: table or view does not exist\n"));
}

TEST_F(SqlWindow, AReverseEngineeredScriptSendsEveryStatementWholeAndNoSetLine)
{
    // The script the reverse-engineering window writes for SQL*Plus, opened in the editor.
    editor()->loadFile(QStringLiteral(TAVIK_TEST_DATA_DIR "/../ddl/data/reveng_schema.sql"));

    click(3);
    waitIdle();

    QStringList statements = sent();
    // The stored units in the script make the window ask for their compilation errors. Those
    // queries are not part of the script and would break the comparison.
    statements.removeIf([](const QString& sql) { return sql.contains(QStringLiteral("FROM all_errors")); });
    // None of the traps in the file may end a statement early: blank lines inside literals and
    // queries, a doubled quote, a ";" behind a line comment. The packages and the trigger keep the
    // ";" after their end, while tables, indexes, comments and views go out without one.
    EXPECT_EQ(statements,
              (QStringList{
                  "CREATE TABLE ALL_TYPES\n(\n"
                  "   ID\tNUMBER  (10, 0) NOT NULL,\n   QTY\tNUMBER  (*, 0) ,\n   AMOUNT\tNUMBER ,\n"
                  "   RATIO\tFLOAT  (126) ,\n   CODE\tCHAR  (2 BYTE) DEFAULT 'XX' NOT NULL,\n"
                  "   NAME\tVARCHAR2  (40 CHAR) ,\n   NNAME\tNVARCHAR2  (20) ,\n   NCODE\tNCHAR  (1) ,\n"
                  "   BORN\tDATE ,\n   STAMP\tTIMESTAMP(6)  ,\n   STAMP_TZ\tTIMESTAMP(6) WITH TIME ZONE  ,\n"
                  "   STAMP_LTZ\tTIMESTAMP(6) WITH LOCAL TIME ZONE  ,\n   SPAN_YM\tINTERVAL YEAR(2) TO MONTH ,\n"
                  "   SPAN_DS\tINTERVAL DAY(2) TO SECOND(6) ,\n   BYTES\tRAW  (16) ,\n   DOC\tCLOB ,\n"
                  "   NDOC\tNCLOB ,\n   PIC\tBLOB ,\n   EXT_FILE\tBFILE ,\n   OLD_TEXT\tLONG ,\n   RID\tROWID ,\n"
                  "   URID\tUROWID  (4000) ,\n   BF\tBINARY_FLOAT ,\n   BD\tBINARY_DOUBLE ,\n   XML\tXMLTYPE ,\n"
                  "   ADDR\tHR.ADDRESS_T ,\n   \"Date\"\tDATE DEFAULT SYSDATE,\n"
                  "   CONSTRAINT ALL_TYPES_QTY_CK CHECK (qty > 0),\n"
                  "   CONSTRAINT ALL_TYPES_CODE_CK CHECK (code in ('XX',\n\n'YY'))\n)",
                  "Comment on TABLE  ALL_TYPES is 'All types.\n\nOne column of each.'",
                  "Comment on Column ALL_TYPES.ID is 'it''s the key.\n\nNever reused.'",
                  "CREATE UNIQUE INDEX ALL_TYPES_PK\n ON ALL_TYPES (\n   ID\n)",
                  "ALTER TABLE ALL_TYPES ADD CONSTRAINT ALL_TYPES_PK PRIMARY KEY (ID)",
                  "CREATE TABLE \"Order Lines\"\n(\n   ORDER_ID\tNUMBER  (10, 0) NOT NULL,\n"
                  "   \"Line No\"\tNUMBER  (4, 0) ,\n   \"Date\"\tDATE DEFAULT SYSDATE NOT NULL,\n"
                  "   PRODUCT\tVARCHAR2  (30 BYTE) \n)",
                  "Comment on TABLE  \"Order Lines\" is ''",
                  "CREATE INDEX \"Order_Lines_IX\"\n ON \"Order Lines\" (\n   UPPER(\"PRODUCT\"),\n   \"Date\" DESC\n)",
                  "ALTER TABLE \"Order Lines\" ADD CONSTRAINT \"Order_Lines_FK\" FOREIGN KEY (ORDER_ID) "
                  "REFERENCES HR.ORDERS( ORDER_ID) ON DELETE CASCADE",
                  "CREATE OR REPLACE package pkg is\n  procedure run;\nend pkg;",
                  "CREATE OR REPLACE package body pkg is\n  procedure run is\n  begin\n    null;\n  end;\nend pkg;",
                  "CREATE OR REPLACE TRIGGER \n ORDER_LINES_BI\nbefore insert on \"Order Lines\"\nfor each row\n"
                  "  begin\n  :new.\"Date\" := sysdate;\nend;",
                  "CREATE OR REPLACE VIEW  EMP_V\n(\n   EMPNO,\n   \"Full Name\"\n)\nAS \n"
                  "select empno -- the key;\n     , ename \"Full Name\"\n\n  from emp",
                  "Comment on TABLE  SCOTT.EMP_V is 'Staff & contractors'",
                  "CREATE MATERIALIZED VIEW \"SCOTT\".\"MV\" AS SELECT *\n\n  FROM \"SCOTT\".\"ALL_TYPES\"",
              }));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(SqlWindow, CallSpecsAndUsingFunctionsRunAloneKeepTheirSemicolon)
{
    // These units have no END for the ";" to follow, so they look like plain DDL, whose ";" is
    // dropped. They belong to PL/SQL all the same and are incomplete without it.
    const char* const units[] = {
        "CREATE OR REPLACE FUNCTION jf RETURN NUMBER AS LANGUAGE JAVA NAME 'Hello.f() return int';",
        "create or replace procedure cp (x binary_integer) as language c name \"c_p\" library mylib;",
        "create function agg (x number) return number aggregate using agg_t;",
        "CREATE FUNCTION pf RETURN num_tab PIPELINED USING pf_t;",
    };
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        server.clearEvents();
        focusEditor();
        editor()->clear();
        QTest::keyClicks(editor(), QString::fromLatin1(unit));
        click(1);
        waitIdle();
        // Typing the dot asks the dictionary for names to offer; the run sends the CREATE.
        const QStringList creates =
            sent().filter(QRegularExpression(QStringLiteral("^create"), QRegularExpression::CaseInsensitiveOption));
        // Compared with the text as typed, so a lost ";" fails, and so does a unit cut in two at
        // one of its keywords.
        EXPECT_EQ(creates, QStringList{QString::fromLatin1(unit)});
    }
}

// A script whose running statement is cancelled ends there, whichever Stop cancelled it: the
// window's own, or the wait box of another window's call on the shared connection. Nothing
// after it is sent, and the status bar alone says where it stopped.
TEST_F(SqlWindow, OneStopEndsAScriptAndSaysWhereOnce)
{
    // The two ways differ in who gets stopped: the window's own button ends the script directly,
    // whereas the other call is stopped in its wait box and the cancel reaches the update that
    // holds the shared connection.
    const struct {
        const char* how;
        std::function<void()> stop;
        bool inWaitBox;
    } cases[] = {
        {"Stop", [this] { click(frmSql::stopButton); }, false},
        {"another call's wait box",
         [this] {
             // The call whose box was stopped may end as stopped too; the script is what is checked.
             try {
                 // This call has to wait behind the running update, which is what brings up its
                 // wait box. It is made from inside the script's own wait.
                 conn->execute(QStringLiteral("select 1 from dual"));
             } catch (const db::Error&) {
             }
         },
         true},
    };
    server.on(QStringLiteral("update emp set sal = sal * 2")).waitForCancel();
    ui.answerInNestedLoop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        server.clearEvents();
        ui.clear();
        editor()->setText(QStringLiteral("insert into t values ('O''Brien');\nupdate emp set sal = sal * 2;\n"
                                         "delete from emp where deptno = 10;\n"));
        test::ServerWaitProbe probe;
        const test::Poll poll = test::actWhen(
            [&] { return server.lastMatching(QStringLiteral("^update emp")) != nullptr; },
            [&] { c.stop(); });
        click(3);
        waitIdle();

        // The delete is missing from the expected list although it is in the script, which is the
        // point of the test. The filter leaves out the other call's select, which may or may not
        // have gone out.
        EXPECT_EQ(sent().filter(QRegularExpression(QStringLiteral("^(insert|update|delete)"))),
                  (QStringList{"insert into t values ('O''Brien')", "update emp set sal = sal * 2"}));
        EXPECT_EQ(panel(2), QStringLiteral("Stopped at statement 2: nothing after it was sent."));
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        // Shows that each case really took its own way: a Stop in the wait box for the second,
        // none for the first.
        EXPECT_EQ(probe.stopPressed(), c.inWaitBox);
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    }
}

// Two outcomes that both concern a CREATE are told apart: one unit exists but does not compile,
// the other was refused and does not exist in that form.
TEST_F(SqlWindow, AScriptSaysWhichUnitsItCreatedWithErrors)
{
    server.on(QStringLiteral("create or replace procedure bad is begin null; end;"))
        .error(QStringLiteral("ORA-01031: insufficient privileges"));
    // Answers once, so just the first unit has errors to show; a second question for errors would
    // find none here.
    server.onRegex(QStringLiteral("FROM all_errors"))
        .columns({QStringLiteral("LINE"), QStringLiteral("POSITION"), QStringLiteral("TEXT")})
        .row({3, 3, QStringLiteral("PLS-00201: identifier 'X' must be declared")})
        .times(1);
    editor()->setText(QStringLiteral("create or replace procedure p is\nbegin\n  x := 1;\nend;\n/\n"
                                     "create or replace procedure bad is begin null; end;\n/\nselect 1 from dual"));
    QString errors;
    window->execScript(errors);
    // A CREATE the server refused has no errors of its own to read.
    EXPECT_EQ(sent(), (QStringList{"create or replace procedure p is\nbegin\n  x := 1;\nend;",
                                   QString::fromLatin1(compileErrorsQuery),
                                   "create or replace procedure bad is begin null; end;", "select 1 from dual"}));
    // Numbers count the script's statements, not what was sent: the refused procedure is number 2
    // although it was the third text to reach the server, after the question for the first one's
    // errors. A blank line separates the reports.
    EXPECT_EQ(errors, QStringLiteral("Sql Statement # 1: PROCEDURE P was created with compilation errors.\n\n"
                                     "Line 3  Column  3 Error:  PLS-00201: identifier 'X' must be declared\n\n"
                                     "Sql Statement # 2: create or replace procedure bad is begin null; end;\n\n"
                                     "ORA-01031: insufficient privileges\n"));
}

TEST_F(SqlWindow, CommitAndRollbackEndTheTransactionAndAFailureIsShown)
{
    window->tbrSqlW_ButtonClick(6);
    window->tbrSqlW_ButtonClick(7);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 1);
    // Ending a transaction has to leave the session inside a new one, or later changes would no
    // longer wait for a commit.
    EXPECT_TRUE(conn->inTransaction());

    // With the connection closed the commit cannot succeed, so the panel and a message must say
    // so. The wording is left open.
    conn->close();
    window->tbrSqlW_ButtonClick(6);
    EXPECT_EQ(panel(2), QStringLiteral("Error..."));
    EXPECT_FALSE(ui.messages().isEmpty());
}

// Commit and Rollback do what was pressed: with work pending on the session, from this window
// and from another on the same login, the server gets the COMMIT or ROLLBACK at once, nothing
// is asked, and the session is inside a new transaction.
TEST_F(SqlWindow, CommitAndRollbackEndEveryWindowsPendingWorkWithoutAQuestion)
{
    // The check for pending work would find some if it were made, so a window that still asked
    // before ending the transaction would be caught.
    server.on(test::pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("7.1.9")});
    const struct {
        int button;
        test::FakeEvent::Kind ends;
        const char* status;
    } cases[] = {
        {6, test::FakeEvent::Kind::Commit, "Committed."},
        {7, test::FakeEvent::Kind::Rollback, "Rolled back."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        run(QStringLiteral("delete from emp where deptno = 10"));
        // Runs on the shared connection, as another window would. Its insert belongs to the same
        // transaction and ends with it.
        conn->execute(QStringLiteral("insert into t values ('O''Brien')"));   // another window's work
        ASSERT_EQ(panel(4), QStringLiteral("Records deleted: 3"));
        server.clearEvents();
        ui.clear();
        click(c.button);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        // Reads the server's full list and not sent(), which would hide the pending-work check
        // that must not be made here.
        EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('\n').toStdString();
        EXPECT_EQ(server.count(c.ends), 1);
        // Together with the count above this proves that the other way of ending a transaction was
        // not used as well.
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit) + server.count(test::FakeEvent::Kind::Rollback), 1);
        EXPECT_TRUE(conn->inTransaction());
        EXPECT_EQ(panel(2), QLatin1String(c.status));
    }
}

TEST_F(SqlWindow, DmlGoesToABackgroundWindowWhenAsked)
{
    // With this setting the SQL window sends no DML itself. It hands the statement to a window of
    // its own and leaves the running to that.
    Module1::settings.bkgDML = 1;
    run(QStringLiteral("delete from emp where deptno = 10;"));
    EXPECT_TRUE(sent().isEmpty());
    QWidget* background = nullptr;
    // The background window is not a child of the SQL window, so it is looked for among the
    // program's top-level windows, by name and only if on screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmBkgSQL") && top->isVisible())
            background = top;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->findChild<QTextEdit*>(QStringLiteral("rtbSQL"))->toPlainText(),
              QStringLiteral("delete from emp where deptno = 10"));
    // Removed by the test itself, so that a later search by the same name does not find it.
    delete background;
}

// A DML statement with bind variables goes to the background window with the values the user
// gave: its own session runs it bound as the SQL window would have, one case per data type.
TEST_F(SqlWindow, BackgroundDmlRunsWithTheBindValuesGiven)
{
    Module1::settings.bkgDML = 1;
    server.onRegex(QStringLiteral("^update emp")).rowsAffected(1);
    // The cases differ in what the type does to the text: date types wrap the placeholder in
    // to_date, numbers and strings leave it bare, and the last type leaves :v in the text with
    // nothing bound. NULL becomes a missing value here too.
    const struct {
        const char* type;
        const char* column;
        const char* value;
        const char* received;   // by the background session
        QVariantList binds;
    } cases[] = {
        {"Date: DD-MON-YY", "hiredate", "31-JAN-20",
         "update emp set hiredate = to_date(?,'DD-MON-YY') where empno = 7369", {QStringLiteral("31-JAN-20")}},
        {"Date: DD-MON-YYYY", "hiredate", "31-JAN-2020",
         "update emp set hiredate = to_date(?,'DD-MON-YYYY') where empno = 7369", {QStringLiteral("31-JAN-2020")}},
        {"Date: DD-MON-YYYY hh24:mi:ss", "hiredate", "31-JAN-2020 13:45:07",
         "update emp set hiredate = to_date(?,'DD-MON-YYYY hh24:mi:ss') where empno = 7369",
         {QStringLiteral("31-JAN-2020 13:45:07")}},
        {"Date: MM/DD/YYYY", "hiredate", "01/31/2020",
         "update emp set hiredate = to_date(?,'MM/DD/YYYY') where empno = 7369", {QStringLiteral("01/31/2020")}},
        {"Date: YYYY-MM-DD", "hiredate", "2020-01-31",
         "update emp set hiredate = to_date(?,'YYYY-MM-DD') where empno = 7369", {QStringLiteral("2020-01-31")}},
        {"Number", "sal", "5000", "update emp set sal = ? where empno = 7369", {QStringLiteral("5000")}},
        {"Number", "comm", "NULL", "update emp set comm = ? where empno = 7369", {QVariant()}},
        {"String", "ename", "O'Brien", "update emp set ename = ? where empno = 7369", {QStringLiteral("O'Brien")}},
        {"Ignore-Not Bind Variable", "ename", "x", "update emp set ename = :v where empno = 7369", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        server.clearEvents();
        ui.clear();
        ui.answerNextModal([&c](QDialog& dialog) {
            return sqltest::typeVariables(dialog, {QLatin1String(c.value)}, {QLatin1String(c.type)});
        });
        run(QStringLiteral("update emp set %1 = :v where empno = 7369").arg(QLatin1String(c.column)));
        // The SQL window itself must send nothing, or the change would be made twice, once in each
        // session.
        EXPECT_TRUE(sent().isEmpty());
        // Becomes null when the window is destroyed, which the last check of the pass relies on.
        QPointer<QWidget> background;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmBkgSQL") && top->isVisible())
                background = top;
        ASSERT_NE(background, nullptr);
        auto* bar = background->findChild<QToolBar*>(QStringLiteral("tbrBkgSQL"));
        test::clickToolButton(*bar, 1);
        auto* outcome = background->findChild<QLabel*>(QStringLiteral("Panel2"));
        // The panel is empty until the background run has ended, so its first text is the result.
        ASSERT_TRUE(test::waitFor([outcome] { return !outcome->text().isEmpty(); }, 10000));
        EXPECT_EQ(outcome->text(), QStringLiteral("Records affected: 1"));
        const test::FakeEvent* update = server.lastMatching(QStringLiteral("^update emp"));
        ASSERT_NE(update, nullptr);
        EXPECT_NE(update->session, 1);   // the window's own session, not the SQL window's
        EXPECT_EQ(update->sql, QLatin1String(c.received));
        // Checked apart from the text: to_date(?,'YYYY-MM-DD') alone does not show whether
        // 2020-01-31 came with it.
        EXPECT_EQ(update->binds, c.binds);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        // Lined up before the close, since the window asks about its uncommitted work while it is
        // closing.
        ui.answerNext(Answer::No);   // its work is rolled back as it closes
        background->close();
        // Gives the closed window the chance to be deleted. The next pass then finds its own
        // window by name and not this one.
        test::settle();
        EXPECT_TRUE(background.isNull());
    }
}

} // namespace
