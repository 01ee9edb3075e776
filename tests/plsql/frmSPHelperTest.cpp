// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlsqlFixture.h"

#include "core/StartupSettings.h"
#include "db/Command.h"
#include "db/OdbcDriver.h"
#include "plsql/frmSPHelper.h"
#include "support/EventLoop.h"
#include "support/GridValues.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <iostream>

namespace {

// Drives the stored-procedure runner window against a scripted fake server and checks what is sent
// and what the user then sees. A test registers answers, picks a node in the tree, which reads the
// routine's arguments into the parameter grid, fills in values and starts the call. It then waits
// for the worker to finish and compares binds, output cells, cursor grids, status panels and
// message boxes. Answers must be registered before the step that asks for them: argument rows
// before the pick, the call's result before Execute. The last two tests need no window; one checks
// the type and direction mapping, the other binds through a real SQLite ODBC driver.
const QStringList argumentColumns{"POSITION", "ARGUMENT_NAME", "IN_OUT", "DATA_TYPE"};

// Gives each test a window that is already connected and has its tree filled. The fake server, the
// connection and the record of message boxes come from the base fixture.
class SPHelperTest : public plsqltest::PlsqlTest {
protected:
    // The answers for the schema list and the tree are registered before the window gets its
    // connection, because the tree is filled from them before a test body starts. A rule added in
    // a test body is too late for that first fill.
    void SetUp() override
    {
        PlsqlTest::SetUp();
        server.onRegex(QStringLiteral("from all_users|from sys.all_users"))
            .columns({"USERNAME"})
            .rows({{"HR"}, {"SCOTT"}});
        server.onRegex(QStringLiteral("object_type = 'PACKAGE'")).columns({"OBJECT_NAME"}).rows({{"BILLING"}, {"ORDERS"}});
        // ADD_ORDER occurs once in BILLING without an overload number and twice in ORDERS with 1
        // and 2, so neither the name alone nor package plus name identifies a row. GONE is not
        // among the packages listed above, so the fill also meets a member whose package has no
        // entry.
        server.onRegex(QStringLiteral("SELECT DISTINCT package_name"))
            .columns({"PACKAGE_NAME", "OBJECT_NAME", "OVERLOAD"})
            .rows({{"BILLING", "ADD_ORDER", QVariant()},
                   {"ORDERS", "ADD_ORDER", "1"},
                   {"ORDERS", "ADD_ORDER", "2"},
                   {"ORDERS", "NEXT_ID", QVariant()},
                   {"GONE", "X", QVariant()}});
        server.onRegex(QStringLiteral("object_type = 'PROCEDURE'")).columns({"OBJECT_NAME"}).rows({{"RECALC"}});
        server.onRegex(QStringLiteral("object_type = 'FUNCTION'")).columns({"OBJECT_NAME"}).rows({{"GET_EMPS"}});
        window = std::make_unique<frmSPHelper>();
        // The user is given in lower case while the schema list holds SCOTT. Tests that leave the
        // schema box alone therefore work with scott, which the window puts in quotes when it
        // builds a routine's name.
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
    }

    QTreeWidget* tree() const { return child<QTreeWidget>(*window, "tvProc"); }
    QAbstractItemModel* params() const { return child<QTableView>(*window, "dgParam")->model(); }
    QString param(int row, int column) const { return params()->index(row, column).data().toString(); }
    // Writes to the Value In column through the model. The row counts from 0 in the order the
    // argument rows came, so it is not the argument's position: P_DEPT of RECALC at position 1 is
    // row 0, but P_KIND of NEXT_ID at position 1 is row 1, after the return value.
    void type(int row, const QString& value) const
    {
        params()->setData(params()->index(row, frmSPHelper::ColValueIn), value);
    }
    // Cursor grids count from 1, as their object names do: cursor(2) is the model of dgCur2. The
    // grid must exist, since the lookup result is used at once.
    QAbstractItemModel* cursor(int k) const
    {
        return window->findChild<QTableView*>(QStringLiteral("dgCur%1").arg(k))->model();
    }
    // Panels count from 1 while the list of labels counts from 0, hence the subtraction. The index
    // must be that of an existing label, because a position outside the list yields a null
    // pointer.
    QString panel(int index) const
    {
        return child<QStatusBar>(*window, "sbr")->findChildren<QLabel*>().value(index - 1)->text();
    }

    // Walks down from the invisible root, one text per level, and gives nullptr as soon as a level
    // has no match, or for an empty path. The scan of a level does not stop at a hit, so among
    // siblings with the same text the last one is taken.
    QTreeWidgetItem* node(const QStringList& path) const
    {
        QTreeWidgetItem* at = nullptr;
        for (const QString& text : path) {
            QTreeWidgetItem* parent = at ? at : tree()->invisibleRootItem();
            at = nullptr;
            for (int i = 0; i < parent->childCount(); ++i) {
                if (parent->child(i)->text(0) == text)
                    at = parent->child(i);
            }
            if (!at)
                return nullptr;
        }
        return at;
    }

    // Execute, then the call's end from the connection's worker.
    void execute() const
    {
        // Button numbers count from 1, whereas the toolbar's action list counts from 0: button 1
        // is the action at 0, and Stop is button 4 and the action at 3.
        window->Toolbar1_ButtonClick(1);
        // A failed ASSERT inside a helper marks the test as failed but leaves just the helper; the
        // test that called it goes on to its own checks.
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
    }

    // Stands in for the user's click on a tree node. A routine's argument query runs as a result,
    // so its rule has to be in place before this is called.
    void choose(const QStringList& path) const
    {
        QTreeWidgetItem* item = node(path);
        ASSERT_NE(item, nullptr) << path.join('/').toStdString();
        tree()->setCurrentItem(item);
        // Making an item current does not emit itemClicked, so the signal is sent by hand. The
        // item is made current first, as it would be with a real click.
        emit tree()->itemClicked(item, 0);
    }

    // Belongs to the fixture object, so it is destroyed after TearDown but before the members of
    // the base fixture.
    std::unique_ptr<frmSPHelper> window;
};

// An overload number is added to the node text where the server gave one, and left out where it
// was NULL. ORDERS thus shows ADD_ORDER (1) and ADD_ORDER (2), while the member of the same name
// in BILLING stays plain.
TEST_F(SPHelperTest, TreeKeepsOverloadsAndSameNamedMembersOfTwoPackagesApart)
{
    EXPECT_EQ(child<QComboBox>(*window, "cmbSchema")->currentText(), QStringLiteral("scott"));
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(2)->text(0), QStringLiteral("Function"));
    EXPECT_NE(node({"Package", "BILLING", "ADD_ORDER"}), nullptr);
    EXPECT_NE(node({"Package", "ORDERS", "ADD_ORDER (1)"}), nullptr);
    EXPECT_NE(node({"Package", "ORDERS", "ADD_ORDER (2)"}), nullptr);
    EXPECT_NE(node({"Procedure", "RECALC"}), nullptr);
    EXPECT_NE(node({"Function", "GET_EMPS"}), nullptr);
    const test::FakeEvent* functions = server.lastMatching(QStringLiteral("object_type = 'FUNCTION'"));
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->binds, (QVariantList{"scott", "scott"})) << "the schema as typed, bound";
}

// Both overloads share schema, package and name, so the overload number has to go into the query
// as a fourth bind. Without it the grid would mix the arguments of the two.
TEST_F(SPHelperTest, ChoosingAnOverloadReadsOnlyItsArguments)
{
    server.onRegex(QStringLiteral("AND package_name = \\?"))
        .columns(argumentColumns)
        .rows({{1, "P_ID", "IN", "NUMBER"}, {2, "P_NOTE", "IN/OUT", "VARCHAR2"}});
    choose({"Package", "ORDERS", "ADD_ORDER (2)"});

    const test::FakeEvent* sent = server.lastMatching(QStringLiteral("AND package_name = \\?"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->binds, (QVariantList{"scott", "ADD_ORDER", "ORDERS", "2"}));
    // The name to call leaves out the overload number, which is no part of PL/SQL call syntax. The
    // schema is quoted because it is in lower case, and Oracle would read an unquoted scott as
    // SCOTT.
    EXPECT_EQ(window->chosenProcName(), QStringLiteral("\"scott\".ORDERS.ADD_ORDER"));
    ASSERT_EQ(params()->rowCount(), 2);
    EXPECT_EQ(params()->headerData(frmSPHelper::ColValueIn, Qt::Horizontal).toString(), QStringLiteral("Value In"));
    EXPECT_EQ(param(1, frmSPHelper::ColArgumentName), QStringLiteral("P_NOTE"));

    // The window is shown before the header is measured, so that the section widths are those of a
    // laid-out grid. Each section must be wider than its caption's text, or the caption would be
    // cut off.
    window->show();
    const QHeaderView& header = *child<QTableView>(*window, "dgParam")->horizontalHeader();
    for (int column = 0; column < params()->columnCount(); ++column) {
        const QString text = params()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GT(header.sectionSize(column), header.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

TEST_F(SPHelperTest, ExecuteBindsInAndOutValuesAndShowsEachCursorInItsGrid)
{
    // An upper-case schema needs no quotes, so the call text the rules below match is plain
    // SCOTT.RECALC.
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_DEPT", "IN", "NUMBER"},
               {2, "P_EMPS", "OUT", "REF CURSOR"},
               {3, "P_COUNT", "OUT", "NUMBER"},
               {4, "P_NOTE", "IN", "VARCHAR2"},
               {5, "P_DEPTS", "OUT", "REF CURSOR"}});
    // Five arguments give three markers, because the two REF CURSOR arguments get none: the
    // markers stand for P_DEPT, P_COUNT and P_NOTE. The cursors come back as result sets in
    // argument order, P_EMPS first and P_DEPTS second, and the single OUT value 2 belongs to
    // P_COUNT.
    server.on(QStringLiteral("{call SCOTT.RECALC(?,?,?)}"))
        .columns({"ENAME", "SAL"})
        .rows({{"KING", 5000}, {"FORD", 3000}})
        .nextResult()
        .columns({"DNAME"})
        .row({"SALES"})
        .outValues({2});
    // The choice comes before the typing because it creates the parameter rows that the typing
    // writes to.
    choose({"Procedure", "RECALC"});
    type(0, QStringLiteral("10"));
    server.clearEvents();

    execute();

    ASSERT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    const test::FakeEvent* call = server.lastMatching(QStringLiteral("call"));
    ASSERT_NE(call, nullptr);
    // Three markers but two recorded binds: the OUT argument P_COUNT carries no value in. P_DEPT
    // arrives as the text typed.
    EXPECT_EQ(call->binds, (QVariantList{"10", QVariant()})) << "untouched Value In binds NULL";
    // After a successful call an IN argument repeats its value in the Value Out column, and one
    // left untouched reads NULL there. A cursor argument's cell stays blank, since its rows go to
    // a grid of their own.
    EXPECT_EQ(param(0, frmSPHelper::ColValueOut), QStringLiteral("10"));
    EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QString());
    EXPECT_EQ(param(2, frmSPHelper::ColValueOut), QStringLiteral("2"));
    EXPECT_EQ(param(3, frmSPHelper::ColValueOut), QStringLiteral("NULL"));
    EXPECT_EQ(cursor(1)->rowCount(), 2);
    EXPECT_EQ(cursor(1)->index(0, 0).data().toString(), QStringLiteral("KING"));
    EXPECT_EQ(cursor(2)->index(0, 0).data().toString(), QStringLiteral("SALES"));
    // The third grid exists although the call has two cursors, and it must stay empty.
    EXPECT_EQ(cursor(3)->rowCount(), 0);
    EXPECT_TRUE(panel(1).startsWith(QStringLiteral("Executed: SCOTT.RECALC at  ")));
    // Whole seconds, as long as the call took: a loaded machine may need one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Execution Time: \\d+ sec$")).match(panel(2)).hasMatch()) << panel(2).toStdString();

    window->resize(1100, 700);
    window->show();
    // The rendered window is written to the temp directory for viewing. The test asserts that the
    // image was saved and does not compare what it shows.
    const QString path = QDir::temp().filePath(QStringLiteral("frmSPHelper-out-and-cursor.png"));
    ASSERT_TRUE(window->grab().save(path));
    std::cout << "rendered " << path.toStdString() << std::endl;
}

// The row limit is the data grids': at the limit a fresh installation has, each cursor's grid
// gets its whole result, and the OUT value read after the cursors comes back.
TEST_F(SPHelperTest, EachCursorsGridGetsItsWholeResultWhateverTheRowLimit)
{
    // The limit belongs to the whole program and not to this window, so the present value is kept
    // for the last line to put back.
    const qint32 savedLimit = Module1::rowLimit;
    Module1::rowLimit = Module1::defaultStartupSettings().maxnorecords;
    // Pins the limit below both result sizes used here, 500 and 150 rows. With a limit above them
    // the test would pass even if the cursor grids obeyed it.
    ASSERT_EQ(Module1::rowLimit, 100);
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_EMPS", "OUT", "REF CURSOR"}, {2, "P_COUNT", "OUT", "NUMBER"}, {3, "P_DEPTS", "OUT", "REF CURSOR"}});
    QList<QVariantList> emps;
    for (int n = 1; n <= 500; ++n)
        emps.append(QVariantList{n});
    QList<QVariantList> depts;
    for (int n = 1; n <= 150; ++n)
        depts.append(QVariantList{QStringLiteral("D%1").arg(n)});
    // P_COUNT is the one argument with a marker. Its value follows both result sets, so it can be
    // read only after the rows of both cursors are through.
    server.on(QStringLiteral("{call SCOTT.RECALC(?)}"))
        .columns({"EMPNO"})
        .rows(emps)
        .nextResult()
        .columns({"DNAME"})
        .rows(depts)
        .outValues({500});
    choose({"Procedure", "RECALC"});
    window->show();
    auto* toolbar = child<QToolBar>(*window, "Toolbar1");
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
    test::drainEvents();

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    ASSERT_EQ(cursor(1)->rowCount(), 500);
    // ASSERT ends the test at the first wrong row, where EXPECT could report up to 500 of them.
    // Row 0 holds 1, hence the row + 1.
    for (int row = 0; row < 500; ++row)
        ASSERT_EQ(cursor(1)->index(row, 0).data().toString(), QString::number(row + 1)) << row;
    ASSERT_EQ(cursor(2)->rowCount(), 150);
    EXPECT_EQ(cursor(2)->index(149, 0).data().toString(), QStringLiteral("D150"));
    EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QStringLiteral("500"));
    // 500 employees and 150 departments make 650: each row left the server once, with none held
    // back and none read a second time.
    EXPECT_EQ(server.rowsSent(QStringLiteral("{call SCOTT.RECALC(?)}")), 650);
    Module1::rowLimit = savedLimit;
}

TEST_F(SPHelperTest, ACursorsGridShowsEveryValueAsTheServerSentIt)
{
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_DEPT", "IN", "NUMBER"}, {2, "P_ROWS", "OUT", "REF CURSOR"}});
    // This rule has no limit on its uses, so it answers the call again in each round of the loop
    // below.
    server.on(QStringLiteral("{call SCOTT.RECALC(?)}")).typedColumns(test::gridValueFields()).row(test::gridValueRow());
    choose({"Procedure", "RECALC"});
    auto* view = child<QTableView>(*window, "dgCur1");
    window->show();
    for (const test::Place& place : test::places) {
        SCOPED_TRACE(place.zone);
        // Stays in force until the end of the round, so the call and the check of its grid both
        // happen under the same place. The call is repeated each time so that the values are read
        // afresh there.
        const test::AtPlace at(place);
        test::clickToolButton(*child<QToolBar>(*window, "Toolbar1"), 1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
        ASSERT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        ASSERT_EQ(view->model()->rowCount(), 1);
        test::expectGridValues(*view, 0, 0, false);
    }
}

// A function's return value arrives as an argument at position 0 without a name. It becomes the
// marker in front of the call and takes the first OUT value, so 1001 ends up in row 0, while the
// text typed in row 1 is the one value bound.
TEST_F(SPHelperTest, FunctionReturnValueIsBoundAndShown)
{
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name = \\?"))
        .columns(argumentColumns)
        .rows({{0, QVariant(), "OUT", "NUMBER"}, {1, "P_KIND", "IN", "VARCHAR2"}});
    server.on(QStringLiteral("{? = call SCOTT.ORDERS.NEXT_ID(?)}")).outValues({1001});
    choose({"Package", "ORDERS", "NEXT_ID"});
    type(1, QStringLiteral("A"));

    execute();

    ASSERT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(server.lastMatching(QStringLiteral("call"))->binds, (QVariantList{"A"}));
    EXPECT_EQ(param(0, frmSPHelper::ColValueOut), QStringLiteral("1001"));
}

// The server's text is shown as it came, without additions. Nothing may suggest success: the
// status panel stays empty, and the IN argument is not repeated in Value Out as it would be after
// a call that ran.
TEST_F(SPHelperTest, FailedCallShowsTheErrorAndNotExecuted)
{
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_DEPT", "IN", "NUMBER"}});
    // Matches any procedure call, because the schema box still holds the lower-case name and the
    // call text would carry it in quotes.
    server.onRegex(QStringLiteral("^\\{call")).error(QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
    choose({"Procedure", "RECALC"});

    execute();

    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-06502: PL/SQL: numeric or value error")});
    EXPECT_EQ(panel(1), QString());
    EXPECT_EQ(param(0, frmSPHelper::ColValueOut), QString());
}

// A REF CURSOR is no obstacle, but P_ADDR has a type for which the grid can hold no value. The
// check comes before anything is sent, and the message gives both name and type so that the user
// can tell which argument is meant.
TEST_F(SPHelperTest, ArgumentWithoutAPlainValueIsNamedAndNothingIsCalled)
{
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_DEPT", "IN", "NUMBER"}, {2, "P_EMPS", "OUT", "REF CURSOR"}, {3, "P_ADDR", "IN", "OBJECT"}});
    choose({"Procedure", "RECALC"});
    server.clearEvents();

    execute();

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("P_ADDR (OBJECT)")))
        << ui.messages().first().toStdString();
    // The record was cleared after the choice, so the argument query does not count and an empty
    // list means that Execute sent nothing at all.
    EXPECT_TRUE(server.statements().isEmpty()) << server.statements().join('\n').toStdString();
    EXPECT_FALSE(window->isRunning());
    EXPECT_EQ(panel(1), QString());
}

TEST_F(SPHelperTest, StopEndsARunningCall)
{
    // Column names without rows describe a procedure that takes no arguments; it can still be
    // chosen and called.
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position")).columns(argumentColumns);
    server.onRegex(QStringLiteral("^\\{call")).waitForCancel();
    choose({"Procedure", "RECALC"});

    // The button is pressed directly because execute() would wait for an end that comes only with
    // the Stop below. The press returns while the call is still running, which the next line
    // relies on.
    window->Toolbar1_ButtonClick(1);
    ASSERT_TRUE(window->isRunning());
    window->Toolbar1_ButtonClick(4);

    ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("cancelled"))) << ui.messages().first().toStdString();
    EXPECT_EQ(panel(1), QString());
}

// Stop while a cursor's rows come ends the reading, not the call: the procedure ran, its rows
// read so far stay on their tab, and the box says so instead of the driver's cancel text.
TEST_F(SPHelperTest, StopWhileTheCursorRowsComeKeepsWhatWasReadAndSaysTheCallRan)
{
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_EMPS", "OUT", "REF CURSOR"}, {2, "P_COUNT", "OUT", "NUMBER"}, {3, "P_DEPTS", "OUT", "REF CURSOR"}});
    // The fetch is held once three of the five rows are out, so KING, FORD and SCOTT are read and
    // ADAMS and JONES are not. The second cursor and the OUT value lie behind the held fetch and
    // are never reached.
    server.on(QStringLiteral("{call SCOTT.RECALC(?)}"))
        .columns({"ENAME"})
        .rows({{"KING"}, {"FORD"}, {"SCOTT"}, {"ADAMS"}, {"JONES"}})
        .holdFetchAt(3)
        .nextResult()
        .columns({"DNAME"})
        .row({"SALES"})
        .outValues({5});
    choose({"Procedure", "RECALC"});
    window->show();
    auto* toolbar = child<QToolBar>(*window, "Toolbar1");
    QAction* stop = toolbar->actions().at(3);
    // Guards the position: if the toolbar were rearranged, the test would stop here instead of
    // clicking some other button.
    ASSERT_EQ(stop->toolTip(), QStringLiteral("Stop"));
    server.clearEvents();

    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    // Stop has to wait until the fetch is held. Pressed earlier, it could hit the call itself,
    // which ends with the cancel message and not with the one expected here.
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
    QTest::mouseClick(toolbar->widgetForAction(stop), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
    test::drainEvents();

    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first(),
              QStringLiteral("Stopped while the cursor rows were read: SCOTT.RECALC ran, and its work is open in the "
                             "transaction. The rows read before the Stop are shown; the OUT values were not read."));
    ASSERT_EQ(cursor(1)->rowCount(), 3);
    EXPECT_EQ(cursor(1)->index(2, 0).data().toString(), QStringLiteral("SCOTT"));
    EXPECT_EQ(cursor(2)->rowCount(), 0);
    EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QString());
    EXPECT_TRUE(panel(1).startsWith(QStringLiteral("Executed: SCOTT.RECALC at  "))) << panel(1).toStdString();
    EXPECT_FALSE(stop->isEnabled());
    // The call was sent once, and no other statement followed the Stop.
    EXPECT_EQ(server.statements(), QStringList{QStringLiteral("{call SCOTT.RECALC(?)}")});
}

// The call ran, then reading its cursor failed part way (the server's undo was gone): the rows
// read stay on their tab, the status bar names this call whatever ran before, the OUT values of
// an earlier run of it are gone, and the box says the call ran and its work is open.
TEST_F(SPHelperTest, ACursorReadFailingAfterTheCallKeepsItsRowsAndSaysTheCallRan)
{
    const QString snapshotTooOld =
        QStringLiteral("ORA-01555: snapshot too old: rollback segment number 9 with name \"_SYSSMU9$\" too small");
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name = \\?"))
        .columns(argumentColumns)
        .rows({{0, QVariant(), "OUT", "NUMBER"}, {1, "P_KIND", "IN", "VARCHAR2"}});
    server.on(QStringLiteral("{? = call SCOTT.ORDERS.NEXT_ID(?)}")).outValues({1001});
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_EMPS", "OUT", "REF CURSOR"}, {2, "P_COUNT", "OUT", "NUMBER"}, {3, "P_DEPTS", "OUT", "REF CURSOR"}});
    // Each rule answers one call, so the four registered below are used up in order: failing,
    // whole, failing, whole. That matches two runs in each of the two rounds.
    const auto recalc = [this, &snapshotTooOld](bool fails) {
        test::FakeRule& rule = server.on(QStringLiteral("{call SCOTT.RECALC(?)}"))
                             .times(1)
                             .columns({"ENAME"})
                             .rows({{"KING"}, {"FORD"}, {"SCOTT"}, {"ADAMS"}, {"JONES"}})
                             .trickle(2, 1);
        // The failure has to be added before nextResult(), while the rule still describes the
        // first cursor. Four of its five rows get through, so ADAMS is the last one shown.
        if (fails)
            rule.failFetchAfter(4).error(snapshotTooOld);
        rule.nextResult().columns({"DNAME"}).row({"SALES"}).outValues({5});
    };
    for (const bool fails : {true, false, true, false})
        recalc(fails);
    window->show();
    auto* toolbar = child<QToolBar>(*window, "Toolbar1");
    const auto clickExecute = [&] {
        test::clickToolButton(*toolbar, 1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
        test::drainEvents();
    };

    // A different routine runs first, so that the status bar already names it when RECALC fails.
    // In the first round the check of the panel then proves that the old name was replaced.
    choose({"Package", "ORDERS", "NEXT_ID"});
    type(1, QStringLiteral("A"));
    clickExecute();
    ASSERT_TRUE(panel(1).startsWith(QStringLiteral("Executed: SCOTT.ORDERS.NEXT_ID at  "))) << panel(1).toStdString();
    choose({"Procedure", "RECALC"});
    // The rounds differ in what came before. In the second one the whole run at the end of the
    // first has left 5 in P_COUNT, so the blank cell after the failure shows that the old value
    // was cleared.
    for (const char* before : {"another procedure ran", "this procedure ran"}) {
        SCOPED_TRACE(before);
        ui.clear();
        server.clearEvents();
        clickExecute();

        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages().first(),
                  QStringLiteral("Reading the cursor rows failed: SCOTT.RECALC ran, and its work is open in the "
                                 "transaction. The rows read before the error are shown; the OUT values were not "
                                 "read.\n\n")
                      + snapshotTooOld);
        ASSERT_EQ(cursor(1)->rowCount(), 4);
        EXPECT_EQ(cursor(1)->index(3, 0).data().toString(), QStringLiteral("ADAMS"));
        EXPECT_EQ(cursor(2)->rowCount(), 0);
        EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QString());
        EXPECT_TRUE(panel(1).startsWith(QStringLiteral("Executed: SCOTT.RECALC at  "))) << panel(1).toStdString();
        EXPECT_FALSE(toolbar->actions().at(3)->isEnabled());
        EXPECT_EQ(server.statements(), QStringList{QStringLiteral("{call SCOTT.RECALC(?)}")});

        // A run that reads every row leaves its OUT value for the next run to replace.
        ui.clear();
        clickExecute();
        ASSERT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
        EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QStringLiteral("5"));
    }
}

// The session was lost while the call's cursor rows came in: the box says so and that the call's
// work went with it, never that the work is open; the rows read before stay on their tab.
TEST_F(SPHelperTest, ASessionLostWhileTheCursorRowsComeSaysTheCallsWorkWasNotKept)
{
    const QString endOfFile = QStringLiteral("ORA-03113: end-of-file on communication channel");
    child<QComboBox>(*window, "cmbSchema")->setEditText(QStringLiteral("SCOTT"));
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_EMPS", "OUT", "REF CURSOR"}, {2, "P_COUNT", "OUT", "NUMBER"}});
    choose({"Procedure", "RECALC"});
    window->show();
    const struct {
        const char* how;
        const char* sqlState;
        bool driverFindsItDead; // the driver's own check of the session, whatever the state
    } cases[] = {
        {"communication link failure", "08S01", false},
        {"a general error on a dead session", "HY000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Registered anew in each round because it serves one call. Two of the four rows get
        // through before the error, which leaves FORD as the last one in the grid.
        server.on(QStringLiteral("{call SCOTT.RECALC(?)}"))
            .times(1)
            .columns({"ENAME"})
            .rows({{"KING"}, {"FORD"}, {"SCOTT"}, {"ADAMS"}})
            .trickle(1, 20)
            .failFetchAfter(2)
            .error(endOfFile)
            .sqlState(QString::fromLatin1(c.sqlState))
            .outValues({4});
        if (c.driverFindsItDead)
            server.killSessions();
        ui.clear();
        server.clearEvents();

        test::clickToolButton(*child<QToolBar>(*window, "Toolbar1"), 1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isRunning(); }));
        test::drainEvents();

        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown().first().text,
                  QStringLiteral("The connection was lost while the cursor rows were read: SCOTT.RECALC ran, but its "
                                 "session is gone and its work was not kept. The rows read before the connection was "
                                 "lost are shown; the OUT values were not read.\n\n")
                      + endOfFile);
        EXPECT_EQ(ui.shown().first().icon, platform::ui::Icon::Warning);
        ASSERT_EQ(cursor(1)->rowCount(), 2);
        EXPECT_EQ(cursor(1)->index(1, 0).data().toString(), QStringLiteral("FORD"));
        EXPECT_EQ(param(1, frmSPHelper::ColValueOut), QString());
        // The connection itself must know that it is lost in both cases, also where the error's
        // state did not say so.
        EXPECT_TRUE(conn->isBroken());
        EXPECT_EQ(server.statements(), QStringList{QStringLiteral("{call SCOTT.RECALC(?)}")});
        // As the main window's Reconnect does.
        conn->reopen();
    }
}

// A tree fill the server holds keeps the runner turning; one Stop ends the whole fill and the
// runner goes on with the tree's roots.
using SPHelperHeldTest = plsqltest::PlsqlTest;

// Uses the base fixture directly, since the answers for the package list have to be in place
// before the first fill and must differ from those in SPHelperTest.
TEST_F(SPHelperHeldTest, AHeldTreeFillEndsWithOneStop)
{
    server.onRegex(QStringLiteral("from all_users")).columns({"USERNAME"}).rows({{"HR"}, {"SCOTT"}});
    // The first fill uses up this one answer and gets BILLING. The next request for packages falls
    // to the rule below, which holds it until it is cancelled.
    server.onRegex(QStringLiteral("object_type = 'PACKAGE'")).times(1).columns({"OBJECT_NAME"}).rows({{"BILLING"}});
    server.onRegex(QStringLiteral("object_type = 'PACKAGE'")).waitForCancel();
    frmSPHelper window;
    window.setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
    window.setDbc(conn);
    window.setTag(QStringLiteral("1"));
    window.show();
    server.clearEvents();
    ui.clear();
    auto* schema = child<QComboBox>(window, "cmbSchema");
    // Picks a key that really changes the schema, since a move past either end of the list would
    // start no fill. With two entries, index 0 goes down and index 1 goes up.
    const Qt::Key move = schema->currentIndex() + 1 < schema->count() ? Qt::Key_Down : Qt::Key_Up;
    test::expectHeldUntilStop([&] { QTest::keyClick(schema, move); });
    // The package query is the single statement sent: after the Stop the fill does not go on to
    // ask for procedures and functions, each of which could be held in turn.
    EXPECT_EQ(server.statements().size(), 1) << server.statements().join('\n').toStdString();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
    QTreeWidget* tree = child<QTreeWidget>(window, "tvProc");
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // BILLING from the first fill is gone as well, so the old schema's packages are not left
    // standing under the new one.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SPHelperTest, NothingChosenOrARootClickedRunsNothing)
{
    // Makes a root current without choosing a routine, so the Execute that follows has nothing to
    // call.
    tree()->setCurrentItem(tree()->topLevelItem(0));
    window->Toolbar1_ButtonClick(1);
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position")).columns(argumentColumns);
    choose({"Procedure", "RECALC"});
    // The click on a package node comes after a valid choice, to show that it neither clears nor
    // replaces it.
    choose({"Package", "ORDERS"});
    EXPECT_EQ(window->chosenProcName(), QStringLiteral("\"scott\".RECALC")) << "a package node keeps the choice";
    // Nothing was cleared from the record in this test, so this covers the Execute pressed at its
    // start.
    EXPECT_EQ(server.lastMatching(QStringLiteral("call")), nullptr);
}

TEST_F(SPHelperTest, ConnectionSwitchForgetsTheChoice)
{
    server.onRegex(QStringLiteral("AND package_name IS NULL ORDER BY position"))
        .columns(argumentColumns)
        .rows({{1, "P_DEPT", "IN", "NUMBER"}});
    choose({"Procedure", "RECALC"});
    ASSERT_FALSE(window->chosenProcName().isEmpty());

    // The new user is set before the refresh, which then rebuilds the window for that user. A
    // choice kept from the old connection could otherwise be called on the new one.
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("test"));
    window->refreshScreen();
    // Cleared after the refresh, so that its own queries are not counted and the empty list at the
    // end speaks for Execute alone.
    server.clearEvents();
    window->Toolbar1_ButtonClick(1);

    EXPECT_TRUE(window->chosenProcName().isEmpty());
    EXPECT_EQ(params()->rowCount(), 0);
    EXPECT_EQ(child<QComboBox>(*window, "cmbSchema")->currentText(), QStringLiteral("HR"));
    EXPECT_TRUE(server.statements().isEmpty());
}

// The mapping compares exact texts. Lower-case number and the unlisted CLOB both give Empty, and a
// direction counts as both ways only when written with the slash: IN/OUT gives 3, IN OUT gives 0.
// CHAR2 and CHAR look alike but map to different types.
TEST(SPHelperMapping, TypesAndDirections)
{
    const std::pair<const char*, db::DataType> types[] = {
        {"CHAR2", db::DataType::Char},          {"VARCHAR2", db::DataType::BSTR},
        {"CHAR", db::DataType::BSTR},           {"NUMBER", db::DataType::Numeric},
        {"INTEGER", db::DataType::Numeric},     {"DECIMAL", db::DataType::Numeric},
        {"SMALLINT", db::DataType::Numeric},    {"DATE", db::DataType::DBTimeStamp},
        {"PL/SQL BOOLEAN", db::DataType::Boolean}, {"FLOAT", db::DataType::Double},
        {"number", db::DataType::Empty},        {"CLOB", db::DataType::Empty},
    };
    for (const auto& [text, type] : types)
        EXPECT_EQ(frmSPHelper::adoTypeOf(QLatin1String(text)), int(type)) << text;
    EXPECT_EQ(frmSPHelper::adoDirectionOf("IN"), 1);
    EXPECT_EQ(frmSPHelper::adoDirectionOf("OUT"), 2);
    EXPECT_EQ(frmSPHelper::adoDirectionOf("IN/OUT"), 3);
    EXPECT_EQ(frmSPHelper::adoDirectionOf("IN OUT"), 0);
}

// The typed texts reach a real driver converted to the types the runner gives them.
TEST(SPHelperSqlite, TypedTextsBindAsTheirParameterTypes)
{
    // Declared before the connection and therefore destroyed after it, so the database is closed
    // by the time the directory is removed.
    QTemporaryDir dir;
    auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
    conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1").arg(dir.filePath(QStringLiteral("t.db"))));
    db::Command command(conn);
    // One marker for each thing checked: a number that can be calculated with, a text that comes
    // back unchanged, an empty value that arrives as NULL, and a date that arrives as a value.
    command.setCommandText(QStringLiteral("SELECT ? + 1, ?, ? IS NULL, typeof(?)"));
    // Takes the same route from type name to parameter type as the mapping test above; the integer
    // is turned back into the enum that addParameter expects.
    const auto type = [](const char* dataType) { return db::DataType(frmSPHelper::adoTypeOf(QLatin1String(dataType))); };
    command.addParameter(QString(), type("NUMBER"), db::Direction::Input, 0, QStringLiteral("12.5"));
    command.addParameter(QString(), type("VARCHAR2"), db::Direction::Input, 4000, QStringLiteral("O'Neil"));
    command.addParameter(QString(), type("DATE"), db::Direction::Input, 0, QVariant());
    command.addParameter(QString(), type("DATE"), db::Direction::Input, 0, QStringLiteral("2024-01-31 10:20:30"));
    const auto rs = command.execute();
    rs->fetchAll();
    ASSERT_EQ(rs->rowCount(), 1);
    // 12.5 was handed over as text and 1 was added by the database, which gives 13.5.
    EXPECT_DOUBLE_EQ(rs->value(0, 0).toDouble(), 13.5);
    EXPECT_EQ(rs->value(0, 1).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(rs->value(0, 2).toInt(), 1);
    // Asks only that the date did not arrive as NULL. The storage class SQLite reports for it is
    // left open, as it depends on how the driver passes timestamps.
    EXPECT_NE(rs->value(0, 3).toString(), QStringLiteral("null"));

    db::Command wrong(conn);
    wrong.setCommandText(QStringLiteral("SELECT ?"));
    wrong.addParameter(QString(), type("NUMBER"), db::Direction::Input, 0, QStringLiteral("ten"));
    // A text that is no number must end in an error when it is bound as NUMBER, and not reach the
    // statement as text or NULL.
    EXPECT_THROW(wrong.execute(), db::Error);
}

} // namespace
