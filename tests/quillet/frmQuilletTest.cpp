// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuilletFixture.h"

#include "db/AsyncQuery.h"
#include "support/ExportSteps.h"
#include "support/GridValues.h"
#include "support/Input.h"

#include "core/DialogRegistry.h"
#include "core/TextFile.h"
#include "core/WindowRegistry.h"
#include "platform/CodeEditor.h"
#include "quillet/HistoryFile.h"
#include "quillet/frmQuillet.h"
#include "sqleditor/RegisterSqlEditor.h"
#include "support/ServerWaitProbe.h"
#include "support/TypedCaptions.h"
#include "support/TypedSecrets.h"
#include "widgets/FlexGrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTextEdit>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace {

// Row n holds n and a text: "odd" for an odd n, a NULL for an even one. With 3 the rows are {1,
// "odd"}, {2, NULL}, {3, "odd"}. Because the first value is the row's index plus one, a test sees
// a skipped or repeated row from the cell itself.
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({n, n % 2 == 0 ? QVariant() : QVariant(QStringLiteral("odd"))});
    return rows;
}

// A fake server answers the statements a test expects, and a real frmQuillet runs against it. The
// tests start work through run() or a mouse click, wait with waitIdle(), then compare what the
// person sees (grid, caption, panels) with what the server received. Panel 1 shows the caret, 2
// the status, 3 the elapsed time, 4 the row count and 5 when the query ran. Server events and
// messages pile up within a test, so loops over cases clear them at each turn.
class QuilletWindow : public quillettest::QuilletTest {
protected:
    // The answers most tests share are registered here; a test adds its own before it runs them.
    // The window comes after connect() because it is given no connection: it works on the
    // process's one, the Module1::editorConn that tests also use directly.
    void SetUp() override
    {
        server.on(QStringLiteral("select * from emp"))
            .columns({QStringLiteral("EMPNO"), QStringLiteral("ENAME")})
            .rows({{7369, QStringLiteral("SMITH")}, {7499, QStringLiteral("ALLEN")}, {7521, QVariant()}});
        // Sixty rows make two full blocks of 25 and a last one of 10, so one result covers the
        // first set, a next set and the short end.
        server.on(QStringLiteral("select n, s from sixty")).columns({QStringLiteral("N"), QStringLiteral("S")}).rows(numberedRows(60));
        server.on(QStringLiteral("select * from nosuch")).error(QStringLiteral("ORA-00942: table or view does not exist"));
        // Columns without rows make a query that succeeds and finds nothing, unlike the one on
        // nosuch, which the server refuses.
        server.on(QStringLiteral("select * from none")).columns({QStringLiteral("X")});
        connect();
        window = new frmQuillet;
        window->resize(900, 700);
        window->show();
    }

    // The QPointer turns null when the window is destroyed, and deleting null does nothing, so a
    // test may end with the window already gone.
    void TearDown() override { delete window.data(); }

    // Calls the button's handler directly, so the outcome does not depend on focus or on the
    // mouse; tests about those use click(). The tab has to be chosen before the run because it
    // decides what a run does: the Data tab fetches rows, the Plan tab explains the statement and
    // the Output tab wraps it in dbms_output calls.
    void run(const QString& sql, int tab = frmQuillet::DataTab)
    {
        editor()->setText(sql);
        window->findChild<QTabWidget*>(QStringLiteral("tbSql"))->setCurrentIndex(tab);
        window->tbrSqlW_ButtonClick(1);
        waitIdle();
    }

    // Call it after whatever starts work on the connection, before reading the window. The final
    // drain handles events still queued when the busy state ends. The ASSERT returns from this
    // function only, so after a timeout the failure is recorded and the calling test goes on.
    void waitIdle() const
    {
        ASSERT_TRUE(test::waitFor([this] { return !window->isBusy(); }, 10000));
        test::drainEvents();
    }

    // The index must be that of an existing label, since the result of findChild is used
    // unchecked.
    QString panel(int index) const
    {
        return window->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index))->text();
    }
    platform::CodeEditor* editor() const { return window->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL")); }
    QAbstractItemModel* grid() const { return window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model(); }
    // Reads the text the grid displays. A NULL gives an empty string, and so does an index outside
    // the model, so an expected empty cell proves something only together with a check of the row
    // count.
    QString cell(int row, int column) const { return grid()->index(row, column).data().toString(); }
    // The statements in the order the server got them, less those that mention dbms_transaction.
    // These ask whether the session has uncommitted work; leaving them out lets a test compare the
    // list with just what the person's action should send.
    QStringList sent() const
    {
        QStringList statements = server.statements();
        statements.removeIf([](const QString& sql) { return sql.contains(QLatin1String("dbms_transaction")); });
        return statements;
    }

    // Presses a main-toolbar button with the mouse, as a person does.
    void click(int index) const
    {
        // Button numbers count from 1, while QToolBar::actions() counts from 0: button 6 is
        // actions().at(5). Here 1 runs the editor's statement, 2 runs the text as a script, 3
        // exports, 6 commits and 7 rolls back.
        test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("tbrSqlW")), index);
    }

    // Presses a button of the Data tab's toolbar with the mouse.
    void clickData(int index) const
    {
        // Button 1 brings the next block, 2 the remaining rows, and 3 stops that retrieve.
        test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("Toolbar1")), index);
    }

    // The window in front with the keyboard in its editor.
    void focusEditor() const
    {
        // The window is made active first because a widget in an inactive window does not hold the
        // application's focus. The check at the end matters to the callers: keys typed afterwards
        // must reach the editor.
        QApplication::setActiveWindow(window);
        editor()->setFocus();
        test::drainEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor());
    }

    QPointer<frmQuillet> window;
};

// Follows one query through each place it leaves a trace. The closing semicolon is dropped from
// what the server gets, but the caption and the history keep the text as it was written.
TEST_F(QuilletWindow, AQueryShowsItsRowsCaptionAndHistory)
{
    run(QStringLiteral("select * from emp;"));
    EXPECT_EQ(sent(), QStringList{"select * from emp"});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SCOTT@ORCL - SQL Editor: select * from emp;..."));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("SMITH"));
    EXPECT_EQ(cell(2, 1), QString()) << "NULL shows as an empty cell";
    // The recordset gives the NULL as an empty string value. An invalid QVariant would not compare
    // equal here, so code that reads the recordset can count on a string.
    EXPECT_EQ(window->resultRecordset()->value(2, 1), QVariant(QString()));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
    EXPECT_TRUE(panel(5).startsWith(QStringLiteral("Query executed at ")));
    // This run uses the real clock, so either unit may appear; the exact texts are tested with set
    // clocks in ElapsedTimeIsADuration.
    EXPECT_TRUE(panel(3).endsWith(QStringLiteral(" msec")) || panel(3).endsWith(QStringLiteral(" sec")));

    const QStringList history = core::textfile::readLines(Module1::quilletHistoryPath());
    // One statement of one line takes four lines in the file: its text, the marker SQLTIME, one
    // line that is not compared here, and the marker SQLEND.
    ASSERT_EQ(history.size(), 4);
    EXPECT_EQ(history[0], QStringLiteral("select * from emp;"));
    EXPECT_EQ(history[1], QStringLiteral("SQLTIME"));
    EXPECT_EQ(history[3], QStringLiteral("SQLEND"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// Scripts written for SQL*Plus begin with a CONNECT line; its password never reaches the file.
TEST_F(QuilletWindow, AConnectLineReachesTheHistoryWithItsPasswordMasked)
{
    focusEditor();
    QTest::keyClicks(editor(), QStringLiteral("connect scott/tiger@orcl"));
    click(1);
    waitIdle();
    const QStringList history = core::textfile::readLines(Module1::quilletHistoryPath());
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history[0], QStringLiteral("connect scott/********@orcl"));
}

// Dynamic SQL, commented-out lines and passwords holding quotes carry secrets too: typed and
// run, they reach the history file masked.
TEST_F(QuilletWindow, TypedPasswordsReachTheHistoryMaskedWhereverTheyStand)
{
    for (const test::TypedSecret& secret : test::typedSecrets()) {
        SCOPED_TRACE(secret.name);
        // The comparison below starts at the file's first line, so each secret needs a file that
        // holds nothing of the case before.
        QFile::remove(Module1::quilletHistoryPath());
        focusEditor();
        test::typeOverTheEditor(secret.typed);
        ASSERT_EQ(editor()->text(), secret.typed.join(u'\n'));
        test::fromEventLoop([this] { click(1); });
        waitIdle();
        const QStringList history = core::textfile::readLines(Module1::quilletHistoryPath());
        EXPECT_EQ(history.mid(0, secret.written.size() + 1).join(u'\n').toStdString(),
                  (secret.written + QStringList{QStringLiteral("SQLTIME")}).join(u'\n').toStdString());
    }
}

// Typed and run, a statement shows its first characters in the caption with its passwords masked.
TEST_F(QuilletWindow, TheCaptionAfterARunShowsTheStatementsStartWithoutItsPasswords)
{
    for (const test::TypedCaption& typed : test::typedCaptions()) {
        SCOPED_TRACE(typed.name);
        focusEditor();
        test::typeOverTheEditor(typed.typed);
        // Makes sure the typing replaced the whole text of the previous case; otherwise the
        // caption could show the start of an older statement.
        ASSERT_EQ(editor()->text(), typed.typed.join(u'\n'));
        test::fromEventLoop([this] { click(1); });
        waitIdle();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("SCOTT@ORCL - SQL Editor: ") + typed.excerpt);
    }
}

// Fixes what is trimmed from the editor's text before it is sent. A plain statement loses its
// closing semicolon and whatever comment follows it, a PL/SQL block keeps its semicolon, and a
// line with only a slash is dropped. Semicolons inside quotes stay, as do comments in front.
// Creating a procedure is followed by a query for its compilation errors, and blank text sends
// nothing at all.
TEST_F(QuilletWindow, StatementsRunAsWritten)
{
    const struct {
        const char* text;
        QStringList sent;
        const char* panel4;
    } cases[] = {
        {"insert into t values ('a;b');", {"insert into t values ('a;b')"}, "Records Retrieved: 0"},
        {"-- keep\ninsert into t values ('O''Brien')", {"-- keep\ninsert into t values ('O''Brien')"},
         "Records Retrieved: 0"},
        {"begin\n  delete from t;\nend;", {"begin\n  delete from t;\nend;"}, "Records Retrieved: 0"},
        {"/* c */ <<l>> begin null; end l;", {"/* c */ <<l>> begin null; end l;"}, "Records Retrieved: 0"},
        {"drop table t", {"drop table t"}, "Records Retrieved: 0"},
        {"create or replace procedure p is\nbegin\n  null;\nend;\n/\n",
         {"create or replace procedure p is\nbegin\n  null;\nend;",
          "SELECT line, position, text FROM all_errors WHERE owner = NVL(?, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) "
          "AND name = ? AND type = ? ORDER BY sequence"},
         "Records Retrieved: 0"},
        {"insert into t values (1); -- one row", {"insert into t values (1)"}, "Records Retrieved: 0"},
        {"select * from none", {"select * from none"}, "Records Retrieved: 0"},
        {"   ", {}, "Records Retrieved: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both records are emptied so that sent() and the messages belong to this case alone.
        server.clearEvents();
        ui.clear();
        run(QString::fromLatin1(c.text));
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(panel(4), QString::fromLatin1(c.panel4));
        EXPECT_EQ(grid()->rowCount(), 0);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }
}

// After a CREATE of a unit the window reads all_errors and shows what it finds in a single
// message. The test covers how the unit is identified for that query: its schema, name and type
// are taken from the statement's text, past a leading comment.
TEST_F(QuilletWindow, AUnitCreatedWithErrorsSaysSoAndShowsThem)
{
    // The pattern matches the error query of both units below, so the two get the same error row
    // and differ only in statement, binds and heading.
    server.onRegex(QStringLiteral("FROM all_errors"))
        .columns({QStringLiteral("LINE"), QStringLiteral("POSITION"), QStringLiteral("TEXT")})
        .rows({{2, 1, QStringLiteral("PLS-00103: Encountered the symbol \"END\"")}});
    run(QStringLiteral("-- created by hand\ncreate function f return number is\nbegin\nend;\n/"));
    const test::FakeEvent* errors = server.lastMatching(QStringLiteral("FROM all_errors"));
    ASSERT_NE(errors, nullptr);
    // No schema was written, so the owner is bound as NULL and the query's NVL falls back to the
    // current schema. The unquoted name f is bound as F, the way Oracle stores it.
    EXPECT_EQ(errors->binds, (QVariantList{QVariant(), QStringLiteral("F"), QStringLiteral("FUNCTION")}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("FUNCTION F was created with compilation errors.\n\n"
                                                        "Line 2  Column  1 Error:  PLS-00103: Encountered the symbol "
                                                        "\"END\"\n")});

    // A Java source is read under its type, by the short name the dictionary keeps for it.
    ui.clear();
    run(QStringLiteral("create or replace and compile java source named scott.\"Greeter\" as\n"
                       "public class Greeter { public static String hi() { return 1; } }\n/"));
    errors = server.lastMatching(QStringLiteral("FROM all_errors"));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->sql, QStringLiteral("SELECT line, position, text FROM all_errors WHERE owner = NVL(?, "
                                          "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) AND name = DBMS_JAVA.SHORTNAME(?) "
                                          "AND type = ? ORDER BY sequence"));
    // The unquoted schema becomes SCOTT, while the quoted name keeps its case. Folding both to
    // upper case would look for a class GREETER that the dictionary does not have.
    EXPECT_EQ(errors->binds, (QVariantList{QStringLiteral("SCOTT"), QStringLiteral("Greeter"), QStringLiteral("JAVA SOURCE")}));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("JAVA SOURCE SCOTT.Greeter was created with compilation "
                                                        "errors.\n\nLine 2  Column  1 Error:  PLS-00103: Encountered "
                                                        "the symbol \"END\"\n")});
}

// The good query comes first so that there are three rows and a count to get rid of. A refused
// statement must leave an empty grid and a count of 0, yet it still shows how long it took.
TEST_F(QuilletWindow, ARefusedQueryShowsTheServerMessageAndCountsNothing)
{
    run(QStringLiteral("select * from emp"));
    run(QStringLiteral("select * from nosuch"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-00942")));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_FALSE(panel(3).isEmpty());
    EXPECT_EQ(grid()->rowCount(), 0);
}

// The duration is the difference of two tick readings in milliseconds. Below 1000 it shows as
// msec, from 1000 up as sec with the fraction only where there is one: 86'400'150 less 86'399'900
// gives "250 msec", and 2375 less 0 gives "2.375 sec".
TEST_F(QuilletWindow, ElapsedTimeIsADuration)
{
    const struct {
        qint64 start;
        qint64 end;
        const char* panel3;
    } cases[] = {
        {86'399'900, 86'400'150, "250 msec"},
        {0, 999, "999 msec"},
        {5, 5, "0 msec"},
        {1000, 2000, "1 sec"},
        {0, 2375, "2.375 sec"},
    };
    for (const auto& c : cases) {
        // The run starts just before midnight and ends after it.
        auto ticks = std::make_shared<std::deque<qint64>>(std::deque<qint64>{c.start, c.end});
        // The first function gives the ticks, the second the date and time. The second stays at
        // one moment, so a duration taken from it would be 0 in each case and fail the rows that
        // expect more.
        window->setClocks(
            [ticks] {
                const qint64 t = ticks->front();
                // The last tick stays in the queue, so further readings repeat the end time.
                // Emptying the deque would make the next front() undefined.
                if (ticks->size() > 1)
                    ticks->pop_front();
                return t;
            },
            [] { return QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59, 900)); });
        run(QStringLiteral("select * from emp"));
        EXPECT_EQ(panel(3), QString::fromLatin1(c.panel3));
    }
}

// A statement that would commit the session's pending work, refused at the question, is never
// sent: the result and the panels stay as the last run left them (its time, count and start),
// with nothing of a run that did not happen; the same statement let go then runs.
TEST_F(QuilletWindow, AStatementRefusedAtTheCommitQuestionShowsNothingOfARun)
{
    auto tick = std::make_shared<qint64>(0);
    auto now = std::make_shared<QDateTime>(QDate(2026, 12, 16), QTime(9, 30, 0));
    // exchange returns the old tick and moves it on by 250, so two successive readings, one at the
    // start and one at the end, give "250 msec". The date comes through a shared pointer so that
    // the test can move it between runs.
    window->setClocks([tick] { return std::exchange(*tick, *tick + 250); }, [now] { return *now; });
    run(QStringLiteral("select * from emp"));
    // Indexes 0 to 3 hold panels 2 to 5, so before[1] is the elapsed time and before[3] the line
    // with the start time.
    const QString before[] = {panel(2), panel(3), panel(4), panel(5)};
    ASSERT_EQ(before[1], QStringLiteral("250 msec"));
    ASSERT_EQ(before[2], QStringLiteral("Records Retrieved: 3"));
    // From here on the server reports an open transaction. That makes the window ask before a
    // statement such as DROP or CREATE, which in Oracle commits the pending work implicitly.
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("LOCAL_TRANSACTION_ID")})
        .row({QStringLiteral("3.12.1044")});
    // DROP goes the way of a query, CREATE the way of a change.
    for (const char* statement : {"drop table t", "create table t (n number)"}) {
        SCOPED_TRACE(statement);
        *now = now->addSecs(60);
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        ui.answerNext(platform::ui::Answer::No);
        editor()->setText(QString::fromLatin1(statement));
        test::fromEventLoop([this] { click(1); });
        waitIdle();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Changes not yet committed on this connection will be "
                                                            "committed by this statement. Continue?")});
        EXPECT_EQ(sent(), QStringList());
        EXPECT_EQ(grid()->rowCount(), 3);
        EXPECT_EQ(panel(2), before[0]);
        EXPECT_EQ(panel(3), before[1]);
        EXPECT_EQ(panel(4), before[2]);
        // The clock went forward a minute before the click, so this panel would differ if the
        // refused statement had written its own start time.
        EXPECT_EQ(panel(5), before[3]);
    }
    // Let go, it runs and its panels are its own.
    ui.clear();
    // The editor still holds the CREATE from the loop's last turn, so this click runs that
    // statement with only the answer changed.
    ui.answerNext(platform::ui::Answer::Yes);
    server.clearEvents();
    test::fromEventLoop([this] { click(1); });
    waitIdle();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("create table t (n number)")});
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_NE(panel(5), before[3]);
}

// Two empty situations are told apart. With no query run yet, Retrieve next set explains itself in
// a message; after a query that found nothing, both retrieve buttons do their work silently and
// the count stays 0.
TEST_F(QuilletWindow, ANextSetAfterAQueryWithoutRowsCopiesNothingAndSaysNothingIsAmiss)
{
    // Before any query there is nothing to copy from, and the button says so.
    clickData(1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("There are no rows to retrieve: run a query first.")});
    ui.clear();

    // This result is left with 35 of its 60 rows unread. If the next query did not replace its
    // cursor, the clicks below would bring those rows into the grid.
    run(QStringLiteral("select n, s from sixty"));
    run(QStringLiteral("select * from none"));
    clickData(1);
    waitIdle();
    clickData(2);
    waitIdle();
    EXPECT_EQ(ui.messages(), QStringList());
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_EQ(grid()->rowCount(), 0);
}

// A run shows the first 25 rows. Next sets then give 50 and 60, since only 10 are left for the
// third block, and a request past the end adds nothing and shows no message. Retrieve all after a
// fresh run reaches the same 60 from the first 25.
TEST_F(QuilletWindow, RowsComeInBlocksOf25AndAllOnRequest)
{
    run(QStringLiteral("select n, s from sixty"));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 25"));
    EXPECT_EQ(grid()->rowCount(), 25);
    // Row index 1 is n = 2, whose text is NULL; index 2 is n = 3, which has "odd".
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(cell(2, 1), QStringLiteral("odd"));
    window->Toolbar1_ButtonClick(1);
    waitIdle();
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 50"));
    window->Toolbar1_ButtonClick(1);
    waitIdle();
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 60"));
    window->Toolbar1_ButtonClick(1);
    waitIdle();
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 60"));
    EXPECT_EQ(grid()->rowCount(), 60);
    EXPECT_EQ(cell(59, 0), QStringLiteral("60"));

    run(QStringLiteral("select n, s from sixty"));
    window->Toolbar1_ButtonClick(2);
    waitIdle();
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 60"));
    EXPECT_EQ(grid()->rowCount(), 60);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// A Stop that cancels nothing on the server (the fetch still waits behind another statement)
// keeps the cursor: a later Retrieve all goes on from the row after the last one shown, and the
// status no longer says "Stopped." while it runs.
TEST_F(QuilletWindow, StopEndsRetrieveAllAndRetrieveAllGoesOn)
{
    // This statement does not end until it is cancelled, which lets the test hold the connection
    // for as long as it needs.
    server.on(QStringLiteral("select x from held")).columns({QStringLiteral("X")}).waitForCancel();
    run(QStringLiteral("select n, s from sixty"));
    // The second query runs on the window's own connection, so the fetch started by Retrieve all
    // has to wait behind it. The Stop therefore comes before that fetch has reached the server,
    // and the window's cursor survives.
    db::AsyncQuery other(Module1::editorConn);
    other.open(QStringLiteral("select x from held"));
    window->Toolbar1_ButtonClick(2);
    EXPECT_TRUE(window->isRetrievingAll());
    window->Toolbar1_ButtonClick(3);
    // Ending the other statement frees the connection; until then the window's waiting fetch
    // cannot finish and waitIdle() would time out.
    other.cancel();
    ASSERT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
    waitIdle();
    EXPECT_FALSE(window->isRetrievingAll());
    EXPECT_EQ(window->rowsRetrieved(), 25) << "the block asked for is not copied after Stop";
    EXPECT_EQ(panel(2), QStringLiteral("Stopped."));
    window->Toolbar1_ButtonClick(2);
    // Read straight after the call, without a wait: the old status must go when the retrieve
    // starts, not when it ends.
    EXPECT_NE(panel(2), QStringLiteral("Stopped."));
    waitIdle();
    EXPECT_EQ(window->rowsRetrieved(), 60);
    // Index 25 is the first row after the block shown before the Stop. Finding 26 there proves
    // that no row was lost or fetched twice.
    EXPECT_EQ(cell(25, 0), QStringLiteral("26"));

    // A run during a retrieve-all stops it first.
    run(QStringLiteral("select n, s from sixty"));
    window->Toolbar1_ButtonClick(2);
    run(QStringLiteral("select * from emp"));
    EXPECT_FALSE(window->isRetrievingAll());
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
    EXPECT_EQ(grid()->rowCount(), 3);
}

// The same Stop before the fetch begins, followed by next sets in place of Retrieve all and driven
// with the mouse. The position after the Stop must be the one the grid shows, 25, not that of a
// block that was asked for and thrown away.
TEST_F(QuilletWindow, BlocksAfterAStoppedRetrieveAllGoOnFromTheFirstRowNotShown)
{
    server.on(QStringLiteral("select x from held")).columns({QStringLiteral("X")}).waitForCancel();
    run(QStringLiteral("select n, s from sixty"));
    db::AsyncQuery other(Module1::editorConn);
    other.open(QStringLiteral("select x from held"));
    clickData(2);
    clickData(3);
    other.cancel();
    ASSERT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
    waitIdle();
    ASSERT_EQ(window->rowsRetrieved(), 25);
    // From 25 rows a full block leads to 50 and the last ten to 60. Each turn compares the whole
    // grid from row 0, so a wrong row in an earlier block shows up too.
    for (const int shown : {50, 60}) {
        clickData(1);
        waitIdle();
        EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: %1").arg(shown));
        ASSERT_EQ(grid()->rowCount(), shown);
        for (int row = 0; row < shown; ++row)
            ASSERT_EQ(cell(row, 0), QString::number(row + 1)) << "row " << row;
    }
    EXPECT_EQ(window->resultRecordset()->rowCount(), 60);
}

// A Stop that cancels the fetch on the server shows every row read (those the worker read
// ahead too), offers no further retrieve and says that a new run gives the rest.
TEST_F(QuilletWindow, AStopThatCancelsTheFetchShowsEveryRowReadAndOffersNoMore)
{
    // The fetch is held after 14,999 rows, which is not a multiple of 25 (599 blocks and 24 rows).
    // Rows read past the last whole block must therefore appear in the grid and in the count.
    QList<QVariantList> rows = numberedRows(20000);
    server.on(QStringLiteral("select n, s from held_rows"))
        .columns({QStringLiteral("N"), QStringLiteral("S")})
        .holdFetchAt(14999)
        .rows(rows);
    run(QStringLiteral("select n, s from held_rows"));
    clickData(2);
    // The Stop may be pressed only once the worker stands in the held fetch; earlier it might have
    // nothing on the server to cancel.
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
    clickData(3);
    waitIdle();
    EXPECT_EQ(window->rowsRetrieved(), 14999);
    EXPECT_EQ(grid()->rowCount(), 14999);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 14999"));
    EXPECT_EQ(panel(2), QStringLiteral("Stopped: run the query again for the rest of the rows."));
    const QToolBar& data = *window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    // Actions 0 and 1 are the buttons for the next set and for all rows. The cancelled statement
    // can give no more rows, so both stay disabled until another query runs.
    EXPECT_FALSE(data.actions().at(0)->isEnabled());
    EXPECT_FALSE(data.actions().at(1)->isEnabled());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();

    // A new run opens a new cursor with rows still to come, which makes both buttons usable again.
    run(QStringLiteral("select n, s from sixty"));
    EXPECT_TRUE(data.actions().at(0)->isEnabled());
    EXPECT_TRUE(data.actions().at(1)->isEnabled());
}

// Runs the same endless statement once for each way of stopping it. The Stop button must be
// enabled exactly while the statement runs: off before the click, on once the server has it, off
// again when the window is idle.
TEST_F(QuilletWindow, EscInTheEditorOrStopEndsAStatementOnTheServer)
{
    server.on(QStringLiteral("select * from slow")).columns({QStringLiteral("X")}).waitForCancel();
    QAction* stopButton =
        window->findChild<QToolBar*>(QStringLiteral("tbrSqlW"))->actions().at(frmQuillet::stopButtonIndex - 1);
    for (const test::StopWay& c : test::stopWays([this] { click(frmQuillet::stopButtonIndex); })) {
        SCOPED_TRACE(c.how);
        editor()->setText(QStringLiteral("select * from slow"));
        focusEditor();
        EXPECT_FALSE(stopButton->isEnabled());
        click(1);
        // Waits for the statement to arrive at the server, so that the stop ends a running
        // statement and not one still queued in the window.
        ASSERT_TRUE(test::waitFor([this] { return server.statements().contains(QStringLiteral("select * from slow")); }));
        EXPECT_TRUE(stopButton->isEnabled());
        c.stop();
        waitIdle();   // the statement held until its session was cancelled
        EXPECT_FALSE(stopButton->isEnabled());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        // Without this the wait above would find the statement of the previous turn and go on
        // before the new one had arrived.
        server.clearEvents();
    }
    // The connection is free again for the next statement.
    run(QStringLiteral("select * from emp"));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
}

// After a Stop the grid and the counts belong to the stopped statement, beside its own time:
// none of the previous statement's rows stay.
TEST_F(QuilletWindow, AStoppedQueryLeavesNoRowsOrCountOfThePreviousOne)
{
    server.on(QStringLiteral("select * from slow")).columns({QStringLiteral("X")}).waitForCancel();
    run(QStringLiteral("select * from emp"));
    ASSERT_EQ(grid()->rowCount(), 3);
    // The first reading is the start and the second the end, so the stopped statement's own time
    // is 250 msec, a value that cannot come from the query before it.
    auto ticks = std::make_shared<std::deque<qint64>>(std::deque<qint64>{1000, 1250});
    window->setClocks(
        [ticks] {
            const qint64 t = ticks->front();
            if (ticks->size() > 1)
                ticks->pop_front();
            return t;
        },
        [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
    editor()->setText(QStringLiteral("select * from slow"));
    click(1);
    ASSERT_TRUE(test::waitFor([this] { return server.lastMatching(QStringLiteral("from slow")) != nullptr; }));
    click(frmQuillet::stopButtonIndex);
    waitIdle();

    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 0"));
    EXPECT_EQ(panel(3), QStringLiteral("250 msec"));
    // The statement was stopped before it gave any row, so the status is the short text and not
    // the one that tells the person to run the query again for the rest.
    EXPECT_EQ(panel(2), QStringLiteral("Stopped."));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

// A script whose running statement is cancelled ends there, whichever Stop cancelled it: the
// window's own, or the one in the wait box of Commit, which waits behind the statement and
// then commits as asked. Nothing after it is sent; the status bar alone says where it stopped.
TEST_F(QuilletWindow, OneStopEndsAScriptAndSaysWhereOnce)
{
    const struct {
        const char* how;
        int button;
        int commits;
    } cases[] = {
        {"Stop", frmQuillet::stopButtonIndex, 0},
        {"Commit's wait box", 6, 1},
    };
    // The script's second statement hangs until it is cancelled, which places the stop between the
    // INSERT, already done, and the DELETE, which must never be sent.
    server.on(QStringLiteral("update emp set sal = sal * 2")).waitForCancel();
    ui.answerInNestedLoop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        server.clearEvents();
        ui.clear();
        editor()->setText(QStringLiteral("insert into t values (1);\nupdate emp set sal = sal * 2;\n"
                                         "delete from emp where deptno = 10;\n"));
        test::ServerWaitProbe probe;
        // The poll is set before the script starts, because it has to press the button while the
        // UPDATE is running. It waits for that statement to appear at the server and then clicks
        // either Stop or Commit.
        const test::Poll poll = test::actWhen(
            [&] { return server.lastMatching(QStringLiteral("^update emp")) != nullptr; },
            [&] { click(c.button); });
        click(2);
        waitIdle();

        EXPECT_EQ(sent(), (QStringList{"insert into t values (1)", "update emp set sal = sal * 2"}));
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), c.commits);
        EXPECT_EQ(panel(2), QStringLiteral("Stopped at statement 2: nothing after it was sent."));
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('|').toStdString();
        // The wait box appears only when Commit has to wait for the running statement, so its Stop
        // is pressed in that case and not in the other.
        EXPECT_EQ(probe.stopPressed(), c.commits == 1);
        // The largest pause between turns of the event loop stays under the limit, which shows
        // that the window kept responding during the wait.
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    }
}

// Each case edits a selection with the keyboard and runs the result. What counts is the text after
// the edit: the server must get what was typed, not the selection or text as it stood before.
TEST_F(QuilletWindow, TypingOverASelectionRunsWhatWasTyped)
{
    for (const test::SelectionEdit& c : test::selectionEdits()) {
        SCOPED_TRACE(c.how);
        server.clearEvents();
        editor()->setText(QString::fromLatin1(c.text));
        focusEditor();
        c.edit(*editor());
        click(1);
        waitIdle();
        EXPECT_EQ(sent(), QStringList{QString::fromLatin1(c.runs)});
        EXPECT_EQ(grid()->rowCount(), 3);
        EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
        // The keyboard stayed in the editor through the click.
        EXPECT_EQ(QApplication::focusWidget(), editor());
    }
    // The keys go to whichever widget has the focus, not to editor() by name, so their arrival at
    // the end of the text proves that the click on Run left the keyboard there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" where 1 = 1"));
    EXPECT_TRUE(editor()->text().endsWith(QStringLiteral(" where 1 = 1")));
}

// With no result open, Retrieve all returns silently while Retrieve next set shows one message;
// neither counts a row.
TEST_F(QuilletWindow, RetrievingBeforeAnyQuery)
{
    window->Toolbar1_ButtonClick(2);
    EXPECT_TRUE(ui.messages().isEmpty());
    window->Toolbar1_ButtonClick(1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(window->rowsRetrieved(), 0);
}

TEST_F(QuilletWindow, TheGridShowsEveryValueAsTheServerSentIt)
{
    server.on(QStringLiteral("select * from kinds")).typedColumns(test::gridValueFields()).row(test::gridValueRow());
    auto* view = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
    // The query runs again for each place, so the values are fetched and displayed anew under that
    // time zone. The AtPlace object needs a name: as a temporary it would be destroyed before the
    // click.
    for (const test::Place& place : test::places) {
        SCOPED_TRACE(place.zone);
        const test::AtPlace at(place);
        editor()->setText(QStringLiteral("select * from kinds"));
        click(1);
        waitIdle();
        ASSERT_EQ(grid()->rowCount(), 1);
        test::expectGridValues(*view, 0, 0, false);
    }
}

// A name already taken gets "_1" until it is free. The second ID becomes ID_1; the third finds ID
// and ID_1 both used and ends as ID_1_1. The grid's headers and the recordset's fields must agree
// on the result.
TEST_F(QuilletWindow, RepeatedColumnNamesAreMadeUnique)
{
    server.on(QStringLiteral("select e.id, d.id, x.id from e, d, x"))
        .columns({QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("ID")})
        .row({1, 2, 3});
    run(QStringLiteral("select e.id, d.id, x.id from e, d, x"));
    QStringList titles;
    for (int column = 0; column < grid()->columnCount(); ++column)
        titles << grid()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"ID", "ID_1", "ID_1_1"}));
    EXPECT_EQ(window->resultRecordset()->field(2).name, QStringLiteral("ID_1_1"));
}

// On the Plan tab the statement is explained instead of run: old plan rows with the same id are
// deleted, the plan is written, then read back. The colons inside 'HH24:MI:SS' and the marker :n
// must both reach the server unchanged, with no bind value asked for or sent in their place.
TEST_F(QuilletWindow, ExplainShowsThePlanOfTheStatementWithItsMarkers)
{
    // The first row has id 0 and no parent, the second id 1 with parent 0, so the tree must show
    // one root with one child.
    server.onRegex(QStringLiteral("START WITH id = 0"))
        .columns({"query_plan", "level", "id", "parent_id", "object_name", "cardinality", "bytes", "cost"})
        .rows({{QStringLiteral("SELECT STATEMENT CHOOSE"), 1, 0, QVariant(), QStringLiteral(" "), QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("2")},
               {QStringLiteral("TABLE ACCESS FULL"), 2, 1, 0, QStringLiteral("EMP"), QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("2")}});
    run(QStringLiteral("select to_char(hiredate, 'HH24:MI:SS') from emp where empno = :n;"), frmQuillet::PlanTab);

    const QStringList statements = sent();
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0], QStringLiteral("DELETE FROM PLAN_TABLE WHERE statement_id = ?"));
    // The id differs from run to run, so it is taken from the bind of the DELETE and then expected
    // as a literal in the EXPLAIN PLAN text. The two must be the same for the plan to be found
    // again.
    const QString id = server.events().at(0).binds.value(0).toString();
    EXPECT_TRUE(id.startsWith(QStringLiteral("scott"))) << id.toStdString();
    EXPECT_EQ(statements[1], QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' FOR select to_char(hiredate, "
                                            "'HH24:MI:SS') from emp where empno = :n")
                                 .arg(id));
    EXPECT_TRUE(statements[2].contains(QStringLiteral("CONNECT BY PRIOR id = parent_id")));

    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("tvwColumns"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(1), QStringLiteral("EMP"));
    EXPECT_TRUE(panel(5).startsWith(QStringLiteral("Query executed at ")));
}

TEST_F(QuilletWindow, ServerOutputShowsEachLineButEmptyOnes)
{
    // The three answers are used in the order they are registered, the first two once each. The
    // values are the line and dbms_output's status, where 0 means a line was read and 1 that none
    // is left. So the reader gets an empty line, then "abc", then the end.
    server.onRegex(QStringLiteral("get_line")).outValues({QVariant(), 0}).times(1);
    server.onRegex(QStringLiteral("get_line")).outValues({QStringLiteral("abc"), 0}).times(1);
    server.onRegex(QStringLiteral("get_line")).outValues({QVariant(), 1});
    run(QStringLiteral("begin dbms_output.put_line('abc'); end;"), frmQuillet::OutputTab);
    // Output is turned off and on again before the statement, and lines are read until the status
    // is 1. That takes three get_line calls for two lines, and afterwards output is turned off.
    EXPECT_EQ(sent(), (QStringList{"BEGIN dbms_output.disable; END;", "BEGIN dbms_output.enable(?); END;",
                                   "begin dbms_output.put_line('abc'); end;", "BEGIN dbms_output.get_line(?, ?); END;",
                                   "BEGIN dbms_output.get_line(?, ?); END;", "BEGIN dbms_output.get_line(?, ?); END;",
                                   "BEGIN dbms_output.disable; END;"}));
    EXPECT_EQ(server.events().at(1).binds, QVariantList{20000});
    // The empty line leaves no trace, and the other is shown indented by two spaces.
    EXPECT_EQ(window->findChild<QTextEdit*>(QStringLiteral("rtbdbms"))->toPlainText(), QStringLiteral("  abc\n"));

    server.clearEvents();
    // The text begins with digits but is no whole number. It is refused as a whole before anything
    // is sent, so neither the dbms_output calls nor the statement run.
    window->findChild<QLineEdit*>(QStringLiteral("txtBufferSize"))->setText(QStringLiteral("20000); drop table x; --"));
    run(QStringLiteral("begin null; end;"), frmQuillet::OutputTab);
    EXPECT_TRUE(sent().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("The buffer size must be a whole number."));
}

// Calls execScript directly to read the error text it fills in. A refused statement does not end
// the script, unlike a cancelled one: the failure is added to the text and the next statement is
// sent.
TEST_F(QuilletWindow, AScriptRunsEveryStatementAndCollectsTheFailures)
{
    server.on(QStringLiteral("insert into nosuch values (2)")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    editor()->setText(QStringLiteral("insert into t values (1);\n-- only a comment\n;\ninsert into nosuch values (2);\n"
                                     "insert into t values ('a;b')"));
    QString errors;
    window->execScript(errors);
    // The piece that holds only a comment is not sent; the text after the last ";" is.
    EXPECT_EQ(sent(), (QStringList{"insert into t values (1)", "insert into nosuch values (2)",
                                   "insert into t values ('a;b')"}));
    // An entry starts with a space and ends with a line break, so a single line break in the text
    // means that one statement failed.
    EXPECT_TRUE(errors.startsWith(QStringLiteral(" ")));
    EXPECT_TRUE(errors.contains(QStringLiteral("ORA-00942")));
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1);

    server.clearEvents();
    editor()->setText(QStringLiteral("   "));
    errors.clear();
    window->execScript(errors);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // A unit the script creates with errors is named with them.
    server.onRegex(QStringLiteral("FROM all_errors"))
        .columns({QStringLiteral("LINE"), QStringLiteral("POSITION"), QStringLiteral("TEXT")})
        .row({2, 1, QStringLiteral("PLS-00103: Encountered the symbol \"END\"")});
    // The semicolons inside the function do not split it; the line with the slash ends it, and the
    // INSERT after it is a statement of its own.
    editor()->setText(QStringLiteral("create function f return number is\nbegin\nend;\n/\ninsert into t values (1);"));
    window->execScript(errors);
    EXPECT_EQ(errors, QStringLiteral(" FUNCTION F was created with compilation errors.\n\n"
                                     "Line 2  Column  1 Error:  PLS-00103: Encountered the symbol \"END\"\n\n"));
    // Index 0 is the CREATE and index 1 the query for its errors, so the INSERT is the third
    // statement: the errors in the unit did not stop the script.
    EXPECT_EQ(sent().value(2), QStringLiteral("insert into t values (1)"));
}

// The SET lines are commands of SQL*Plus and must not reach the server. The view's text holds a
// semicolon at the end of a comment and a blank line, and neither may end it; the slash does. The
// "&" in the last statement goes through as it is.
TEST_F(QuilletWindow, AScriptWrittenForSqlPlusRunsWithoutItsSetLines)
{
    editor()->setText(QStringLiteral("SET SQLBLANKLINES ON\nSET SQLTERMINATOR OFF\n"
                                     "CREATE OR REPLACE VIEW  V\n(\n   A\n)\nAS \nselect a -- the key;\n\n  from t\n/\n"
                                     "SET SQLTERMINATOR ON\nSET SQLBLANKLINES OFF\n\n"
                                     "SET DEFINE OFF\nComment on TABLE  V is 'R&D';\nSET DEFINE ON\n"));
    click(2);
    EXPECT_EQ(sent(), (QStringList{"CREATE OR REPLACE VIEW  V\n(\n   A\n)\nAS \nselect a -- the key;\n\n  from t",
                                   "Comment on TABLE  V is 'R&D'"}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// These units have no body with an END, so they look like plain statements whose semicolon would
// be dropped. For a call specification or an aggregate it belongs to the unit and has to be sent.
TEST_F(QuilletWindow, ACallSpecRunAloneKeepsItsSemicolon)
{
    const char* const units[] = {
        "create or replace function jf return number as language java name 'Hello.f() return int';",
        "create function agg (x number) return number aggregate using agg_t;",
    };
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        server.clearEvents();
        focusEditor();
        editor()->clear();
        QTest::keyClicks(editor(), QString::fromLatin1(unit));
        click(1);
        waitIdle();
        // Only the CREATE is compared; the filter leaves out other statements the run sends, such
        // as the query for compilation errors.
        const QStringList creates =
            sent().filter(QRegularExpression(QStringLiteral("^create"), QRegularExpression::CaseInsensitiveOption));
        EXPECT_EQ(creates, QStringList{QString::fromLatin1(unit)});
    }
}

// Buttons 8 to 10 change the case to upper, lower and capitalised words, where a letter after a
// dot does not start a new word (Emp.ename). Button 11 puts "--" in front of the selected line and
// 12 takes it away.
TEST_F(QuilletWindow, TextButtonsReplaceTheSelection)
{
    const struct {
        int button;
        const char* expected;
    } cases[] = {
        {8, "SELECT EMP.ENAME FROM EMP\nwhere 1 = 1"},
        {9, "select emp.ename from emp\nwhere 1 = 1"},
        {10, "Select Emp.ename From Emp\nwhere 1 = 1"},
        {11, "--select EMP.ename from emp\nwhere 1 = 1"},
    };
    for (const auto& c : cases) {
        editor()->setText(QStringLiteral("select EMP.ename from emp\nwhere 1 = 1"));
        // The selection is the 25 characters of the first line, so the second line has to stay as
        // it is in each case.
        editor()->setSelection(0, 0, 0, 25);
        window->tbrSqlW_ButtonClick(c.button);
        EXPECT_EQ(editor()->text(), QString::fromLatin1(c.expected)) << c.button;
    }
    // Both lines are selected but only the first has the comment marks; the second must come
    // through unchanged.
    editor()->setText(QStringLiteral("--select 1\nfrom dual"));
    editor()->selectAll();
    window->tbrSqlW_ButtonClick(12);
    EXPECT_EQ(editor()->text(), QStringLiteral("select 1\nfrom dual"));
}

TEST_F(QuilletWindow, ToolbarClicksKeepTheKeyboardInTheEditorSoEveryPickerOpens)
{
    WindowRegistry windows;
    // The window opens its pickers through the dialog registry, so they have to be registered
    // before the clicks.
    registerSqlEditor(windows, Module1::dialogRegistry());
    focusEditor();
    auto* grid = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
    const struct {
        int button;
        const char* picker;
        QWidget* clickedBefore;   // where the keyboard was sent first
    } cases[] = {
        {16, "frmObject", nullptr},
        {18, "frmSQLHistory", nullptr},
        {17, "frmObjectColumn", grid->viewport()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        if (c.clickedBefore)
            QTest::mouseClick(c.clickedBefore, Qt::LeftButton);
        QString shown;
        // The answer is set before the click because a modal dialog runs inside it; the click
        // returns only after the dialog closes. An empty name afterwards means that no dialog
        // opened.
        ui.answerNextModal([&shown](QDialog& dialog) {
            shown = dialog.objectName();
            return int(QDialog::Rejected);
        });
        click(c.button);
        EXPECT_EQ(shown, QString::fromLatin1(c.picker));
        // In the last case the grid was clicked first, and the editor must still have the keyboard
        // once the picker has closed.
        EXPECT_EQ(QApplication::focusWidget(), editor());
    }
}

// Quillet's history is one file for every user of the installation: its window lists it and
// offers no command that clears it.
TEST_F(QuilletWindow, TheHistoryButtonShowsQuilletsOwnHistoryWithNoWayToClearIt)
{
    run(QStringLiteral("select * from emp;"));
    const QStringList before = core::textfile::readLines(Module1::quilletHistoryPath());
    ASSERT_FALSE(before.isEmpty());
    WindowRegistry windows;
    registerSqlEditor(windows, Module1::dialogRegistry());
    focusEditor();
    QString shownStatement;
    // The start value -1 marks a dialog that never opened, so the check for 0 toolbars cannot pass
    // by default.
    qsizetype toolbars = -1;
    QStringList commands;
    ui.answerNextModal([&](QDialog& dialog) {
        auto* grid = dialog.findChild<widgets::FlexGrid*>(QStringLiteral("msfgSQL"));
        // Row 0 of the list is its heading, so the first statement stands in row 1 and the list
        // needs more than one row to have any.
        if (grid && grid->rows() > 1)
            shownStatement = grid->textMatrix(1, 1);
        toolbars = dialog.findChildren<QToolBar*>().size();
        for (const QAction* action : dialog.findChildren<QAction*>())
            commands << action->toolTip();
        return int(QDialog::Rejected);
    });
    click(18);
    EXPECT_TRUE(shownStatement.startsWith(QStringLiteral("select * from emp;"))) << shownStatement.toStdString();
    EXPECT_EQ(toolbars, 0);
    EXPECT_FALSE(commands.contains(QStringLiteral("Delete all history records")));
    EXPECT_EQ(core::textfile::readLines(Module1::quilletHistoryPath()), before);
}

// The export asks for its options and a file name in dialogs of its own. The answer comes late on
// purpose, to check that no progress window lies over the save dialog while the person is still
// choosing.
TEST_F(QuilletWindow, ExportWritesTheRowsOfTheGridAlsoForAUserSlowInTheSaveDialog)
{
    WindowRegistry windows;
    registerSqlEditor(windows, Module1::dialogRegistry());
    run(QStringLiteral("select * from emp"));
    const QString target = path(QStringLiteral("emp.txt"));
    ui.answerLate(700);
    int progressOverTheSaveDialog = 0;
    ui.actWhileShown(test::UiHarness::Kind::SaveFile,
                     [&] { progressOverTheSaveDialog = test::pressCancelOfShownProgress(*window); });
    // The answers are queued before the click, since the dialogs open while the export is under
    // way.
    ui.answerNextFile(target);
    test::answerExportDialog(ui, 2);
    test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("tbrSqlW")), 3);
    test::settle();
    EXPECT_EQ(progressOverTheSaveDialog, 0);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Columns are separated by a tab and lines end in CR LF. The NULL name of the third row leaves
    // nothing after its tab.
    EXPECT_EQ(written.readAll(), QByteArray("7369\tSMITH\r\n7499\tALLEN\r\n7521\t\r\n"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("3 records written to disk.")));
}

// A LONG RAW of more bytes than an INSERT statement writes into it stops the export with one box
// that says where it stands, and an older file of that name stays as it was.
TEST_F(QuilletWindow, InsertStatementsOfALongRawTooLongForThemAreRefusedAndLeaveNoFile)
{
    WindowRegistry windows;
    registerSqlEditor(windows, Module1::dialogRegistry());
    // The first picture has 10 bytes and can be written; the second has 2,001, one more than the
    // limit of 2,000. The export thus fails after a row has already been accepted, when a partly
    // written file is most likely to be left over.
    server.on(QStringLiteral("select id, pic from pics"))
        .typedColumns({{QStringLiteral("ID"), db::DataType::Numeric, 10},
                       {.name = QStringLiteral("PIC"),
                        .type = db::DataType::LongVarBinary,
                        .typeName = QStringLiteral("LONG RAW")}})
        .rows({{1, QByteArray(10, '\x01')}, {2, QByteArray(2001, '\x02')}});
    run(QStringLiteral("select id, pic from pics"));
    const QString target = path(QStringLiteral("pics.sql"));
    {
        // The inner block closes the file before the export starts, so the old contents are on
        // disk and no handle is held on it.
        QFile older(target);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older export\r\n");
    }
    ui.answerNextInput(QStringLiteral("PICS"));
    ui.answerNextFile(target);
    test::answerExportDialog(ui, 3);
    click(3);
    test::settle();

    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(
                                 "Row 2, column PIC: an INSERT statement writes at most 2,000 bytes into a column "
                                 "that is no BLOB; this LONG RAW value has 2,001. No file was written.")});
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("older export\r\n"));
    // The pattern also matches names that continue after "pics.sql", and hidden files are listed
    // too, so a temporary file left beside the target would be found.
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("pics.sql*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("pics.sql")});
}

// Each button sends exactly one commit or rollback, and the connection is still in transaction
// mode afterwards, so later changes wait for the next Commit as before.
TEST_F(QuilletWindow, CommitAndRollbackKeepATransactionOpen)
{
    window->tbrSqlW_ButtonClick(6);
    window->tbrSqlW_ButtonClick(7);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 1);
    EXPECT_TRUE(Module1::editorConn->inTransaction());
}

TEST_F(QuilletWindow, TheCaretShowsInPanel1AndTheSplitterStaysInBounds)
{
    editor()->setText(QStringLiteral("select 1\nfrom dual"));
    editor()->setCursorPosition(1, 3);
    test::drainEvents();
    EXPECT_EQ(panel(1), QStringLiteral(" Line: 2 Col: 4"));

    // Tall enough that the panes' own minimum heights do not hold the splitter back.
    window->resize(900, 6000);
    test::drainEvents();
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_NE(splitter, nullptr);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // QSplitter::setSizes does not emit splitterMoved, so the test emits it as a drag of the
    // handle would. Giving the whole height to the upper pane asks for a ratio of 1, which is held
    // at 0.8; the other extreme below is held at 0.05.
    splitter->setSizes({total, 0});
    emit splitter->splitterMoved(total, 1);
    EXPECT_FLOAT_EQ(window->splitRatio(), 0.8f);
    splitter->setSizes({1, total - 1});
    emit splitter->splitterMoved(1, 1);
    EXPECT_FLOAT_EQ(window->splitRatio(), 0.05f);
}

// Commit cannot run while another statement has the connection, so a wait box offers to stop that
// statement. Once it is stopped the commit goes ahead without a second click, and the connection
// serves the next query.
TEST_F(QuilletWindow, CommitWhileAStatementRunsOffersToStopItAndThenCommits)
{
    server.on(QStringLiteral("select * from slow")).columns({QStringLiteral("X")}).waitForCancel();
    editor()->setText(QStringLiteral("select * from slow"));
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrSqlW"));
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return server.lastMatching(QStringLiteral("from slow")) != nullptr; }));

    // The probe exists before the click on Commit because the wait box opens during that click; it
    // reads the box's text and presses its Stop.
    test::ServerWaitProbe probe;
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(5)), Qt::LeftButton);
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(probe.boxText().startsWith(QStringLiteral("Another window's statement is running on this connection.")))
        << probe.boxText().toStdString();
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    waitIdle();
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
    run(QStringLiteral("select * from emp"));
    EXPECT_EQ(panel(4), QStringLiteral("Records Retrieved: 3"));
}

} // namespace
