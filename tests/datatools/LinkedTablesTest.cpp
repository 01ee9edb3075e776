// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/DataGrid.h"
#include "datatools/frmChildTable.h"
#include "datatools/frmFilter.h"
#include "datatools/frmLinkedTables.h"

#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "support/ScreenFiles.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Kind = test::FakeEvent::Kind;
using db::DataType;

// The patterns are regular expressions, hence the escaped dot. The alias f is part of the match
// and tells this look-up from other reads of the dictionary.
const QString lookupPattern = QStringLiteral("FROM SYS\\.ALL_CONSTRAINTS f");
// The order of the values in each look-up row: the referenced table and column, then the key
// column, the child table and the constraint. {"DEPT", "DEPTNO", "WORK_DEPT", "EMP",
// "EMP_WORK_FK"} says that EMP.WORK_DEPT points to DEPT.DEPTNO.
const QStringList lookupColumns{"PTABLE", "PCOLUMN_NAME", "FCOLUMN_NAME", "FTABLE", "FCONSTRAINT"};

// Drives the window through its slots against a scripted server. Level 0 shows the chosen parent
// table and a click in level n opens a child in level n + 1. Such a click sends three statements
// in turn: the key look-up, the child's dictionary columns and the child's SELECT, so a test
// queues the answers it needs before it clicks.
class LinkedTables : public ::testing::Test {
protected:
    // The schema answer has to be in place before the window gets its connection: the schema combo
    // is already filled when SetUp ends.
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        server.on(QStringLiteral("Select username from all_users order by 1"))
            .columns({"USERNAME"})
            .rows({{"HR"}, {"SCOTT"}});
        server.onRegex(QStringLiteral("from all_tables t")).columns({"TABLE_NAME"}).rows({{"EMP"}, {"DEPT"}});
        window = new frmLinkedTables;
        window->resize(1200, 800);
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("ORCL"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("0"));
    }
    // A test that gives the window away leaves a null pointer here, and deleting null does
    // nothing.
    void TearDown() override { delete window; }

    // The dictionary's columns of the next table the window asks about.
    void nextColumns(const QList<QVariantList>& nameAndType)
    {
        // Serves one statement, so several calls queue up answers for successive tables. A step
        // that reads the dictionary twice needs two calls.
        server.onRegex(QStringLiteral("ALL_TAB_COLUMNS")).times(1).columns({"COLUMN_NAME", "DATA_TYPE"}).rows(nameAndType);
    }
    void nextLookup(const QList<QVariantList>& rows)
    {
        // Also good for one click; a second click in the same test needs its own look-up answer.
        server.onRegex(lookupPattern).times(1).columns(lookupColumns).rows(rows);
    }
    // Brings DEPT up in level 0 with its rows fetched. The SELECT is matched by its full text, so
    // its list has to agree with the dictionary columns queued just before it. The second row's
    // name holds a single quote for the test that carries it into a child query.
    void showDept()
    {
        nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}});
        server.on(QStringLiteral("SELECT DEPTNO,DNAME FROM SCOTT.DEPT"))
            .typedColumns({{"DEPTNO", DataType::Numeric}, {"DNAME", DataType::VarChar}})
            .rows({{10, "ACCOUNTING"}, {20, QStringLiteral("R'D")}});
        choose(*window->cmbSchema, "SCOTT");
        // Setting a combo's index from code does not emit activated, so the slot is called by
        // hand, as a user's choice would have done.
        window->on_cmbSchema_activated();
        choose(*window->cmbTable, "DEPT");
        window->on_cmbTable_activated();
        ASSERT_TRUE(opened(0));
        // The first rows may show while the fetch still runs; a test that clicks row 1 needs them
        // both.
        ASSERT_TRUE(test::waitFor([this] { return !window->grid(0).isFetching(); }));
    }
    static void choose(QComboBox& combo, const char* text)
    {
        // A text that is not in the combo gives index -1, which clears the choice.
        combo.setCurrentIndex(combo.findText(QString::fromLatin1(text)));
    }
    // Waits for a first row or for any message, because an empty or a failing query brings no row.
    // A message left over from an earlier step ends the wait at once, so tests with several steps
    // clear the messages in between.
    bool opened(int level) const
    {
        return test::waitFor([this, level] {
            const db::Recordset* rs = window->grid(level).recordset();
            return (rs && rs->rowCount() > 0) || !ui.messages().isEmpty();
        });
    }
    void click(int level, int row)
    {
        // The slot is told only the level, so the row has to be made current before the call.
        QTableView& view = *window->dg[std::size_t(level)];
        view.setCurrentIndex(view.model()->index(row, 0));
        window->on_dg_clicked(level);
    }
    int rowsAt(int level) const { return window->dg[std::size_t(level)]->model()->rowCount(); }
    // Asks about the grid's parent widget, and relative to the window, so the answer also holds in
    // tests that do not show the window.
    bool gridVisible(int level) const { return window->dg[std::size_t(level)]->parentWidget()->isVisibleTo(window); }
    // Gives the last child query on the table, or null if none was sent. The pattern asks for
    // WHERE, so an unfiltered parent SELECT on the same table does not count. The name goes into a
    // regular expression and may be a group such as (BONUS|EMP).
    const test::FakeEvent* childStatement(const QString& table) const
    {
        return server.lastMatching(QStringLiteral("^SELECT .* FROM SCOTT\\.") + table + QStringLiteral(" WHERE"));
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    frmLinkedTables* window = nullptr;
};

TEST_F(LinkedTables, OffersTheTablesWithAPrimaryKeyOfTheChosenSchemaSorted)
{
    ASSERT_EQ(window->cmbSchema->count(), 2);
    choose(*window->cmbSchema, "SCOTT");
    window->on_cmbSchema_activated();
    // The server answered EMP before DEPT, so the order seen here is the window's own sorting.
    EXPECT_EQ(window->cmbTable->itemText(0), "DEPT");
    EXPECT_EQ(window->cmbTable->itemText(1), "EMP");
    const test::FakeEvent* tables = server.lastMatching(QStringLiteral("from all_tables t"));
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(tables->sql.contains(QStringLiteral("t.owner = ?"))) << tables->sql.toStdString();
    EXPECT_EQ(tables->binds, QVariantList{"SCOTT"});
    for (int level = 0; level < frmLinkedTables::levelCount; ++level)
        EXPECT_FALSE(gridVisible(level));
}

// The look-up returns two rows for two constraints, but both name EMP, so there is no choice to
// offer. The child query uses the key of the second row, WORK_DEPT, and not both keys joined.
TEST_F(LinkedTables, OneChildThroughTwoKeysOpensWithoutTheChooserAndBindsTheTypedValue)
{
    showDept();
    EXPECT_TRUE(gridVisible(0));
    EXPECT_EQ(window->gridCaption(0), "DEPT");
    nextLookup({{"DEPT", "DEPTNO", "DEPTNO", "EMP", "EMP_DEPT_FK"}, {"DEPT", "DEPTNO", "WORK_DEPT", "EMP", "EMP_WORK_FK"}});
    nextColumns({{"EMPNO", "NUMBER"}, {"WORK_DEPT", "NUMBER"}});
    server.on(QStringLiteral("SELECT EMPNO,WORK_DEPT FROM SCOTT.EMP WHERE WORK_DEPT = ?"))
        .typedColumns({{"EMPNO", DataType::Numeric}, {"WORK_DEPT", DataType::Numeric}})
        .rows({{7369, 10}, {7499, 10}});
    click(0, 0);
    ASSERT_TRUE(opened(1));

    const test::FakeEvent* lookup = server.lastMatching(lookupPattern);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->binds, (QVariantList{"DEPT", "SCOTT"}));
    const test::FakeEvent* child = childStatement(QStringLiteral("EMP"));
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->binds.size(), 1);
    EXPECT_EQ(child->binds[0].toInt(), 10);
    // The key travels with the type it was read with. As text, the server would have to convert it
    // before comparing it with a NUMBER column.
    EXPECT_NE(child->binds[0].typeId(), QMetaType::QString);
    EXPECT_EQ(window->gridCaption(1), "EMP");
    // The wait above ends at the first row, so the second one may still be on its way.
    EXPECT_TRUE(test::waitFor([this] { return rowsAt(1) == 2; }));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    for (const test::UiHarness::Shown& shown : ui.shown())
        EXPECT_NE(shown.kind, test::UiHarness::Kind::Modal);
}

// Two different child tables bring up the chooser. The first round closes it without a choice, the
// second picks an entry.
TEST_F(LinkedTables, SeveralChildrenAskWhichOneAndAClosedChooserCancels)
{
    showDept();
    const QList<QVariantList> twoChildren{{"DEPT", "DEPTNO", "DEPTNO", "BONUS", "BONUS_DEPT_FK"},
                                          {"DEPT", "DEPTNO", "DEPTNO", "EMP", "EMP_DEPT_FK"}};
    QStringList offered;
    nextLookup(twoChildren);
    // The handler has to be in place before the click, since the dialog opens and is answered
    // inside it.
    ui.answerNextModal([&offered](QDialog& dialog) {
        auto& chooser = dynamic_cast<frmChildTable&>(dialog);
        for (int i = 0; i < chooser.lstChildTable->count(); ++i)
            offered << chooser.lstChildTable->item(i)->text();
        return int(QDialog::Rejected);
    });
    click(0, 0);
    // Gives a statement that might still follow the time to go out, so that its absence below
    // means something.
    test::settle();
    EXPECT_EQ(offered, (QStringList{"BONUS", "EMP"}));
    EXPECT_EQ(window->gridCaption(1), "");
    EXPECT_EQ(childStatement(QStringLiteral("(BONUS|EMP)")), nullptr);
    // The cancelled level stays on screen, empty and without a caption.
    EXPECT_TRUE(gridVisible(1));

    nextLookup(twoChildren);
    nextColumns({{"EMPNO", "NUMBER"}, {"DEPTNO", "NUMBER"}});
    server.on(QStringLiteral("SELECT EMPNO,DEPTNO FROM SCOTT.EMP WHERE DEPTNO = ?"))
        .typedColumns({{"EMPNO", DataType::Numeric}, {"DEPTNO", DataType::Numeric}})
        .rows({{7782, 10}});
    ui.answerNextModal([](QDialog& dialog) {
        auto& chooser = dynamic_cast<frmChildTable&>(dialog);
        // The click on an entry closes the chooser by itself; the handler passes on the result
        // which that click left in the dialog.
        emit chooser.lstChildTable->itemClicked(chooser.lstChildTable->item(1));
        return chooser.result();
    });
    click(0, 0);
    ASSERT_TRUE(opened(1));
    EXPECT_EQ(window->gridCaption(1), "EMP");
    EXPECT_EQ(rowsAt(1), 1);
}

// Two look-up rows of one constraint make one key of two columns, joined with AND; compare the
// test with two constraints, where one of the rows is used. Row 1 of DEPT is (20, R'D), so D_NO
// gets 20 and D_NAME gets R'D. As a bind, the quote needs no doubling.
TEST_F(LinkedTables, ATwoColumnKeyPairsByPositionAndAQuoteTravelsAsABind)
{
    showDept();
    // The lookup pairs each referenced column with the key column of the same position.
    nextLookup({{"DEPT", "DEPTNO", "D_NO", "PROJ", "PROJ_FK"}, {"DEPT", "DNAME", "D_NAME", "PROJ", "PROJ_FK"}});
    nextColumns({{"PNAME", "VARCHAR2"}, {"D_NO", "NUMBER"}, {"D_NAME", "VARCHAR2"}});
    server.on(QStringLiteral("SELECT PNAME,D_NO,D_NAME FROM SCOTT.PROJ WHERE D_NO = ? AND D_NAME = ?"))
        .columns({"PNAME", "D_NO", "D_NAME"})
        .rows({{"Apollo", 20, "R'D"}});
    click(0, 1);
    ASSERT_TRUE(opened(1));
    const test::FakeEvent* lookup = server.lastMatching(lookupPattern);
    ASSERT_NE(lookup, nullptr);
    EXPECT_TRUE(lookup->sql.contains(QStringLiteral("fc.position = pc.position")));
    const test::FakeEvent* child = childStatement(QStringLiteral("PROJ"));
    ASSERT_NE(child, nullptr) << server.statements().join('\n').toStdString() << ui.messages().join('|').toStdString();
    ASSERT_EQ(child->binds.size(), 2);
    EXPECT_EQ(child->binds[0].toInt(), 20);
    EXPECT_EQ(child->binds[1].toString(), "R'D");
    EXPECT_EQ(rowsAt(1), 1);
}

TEST_F(LinkedTables, NoRowsANullKeyAndAFailingQueryAreToldApart)
{
    // Registered ahead of the answer showDept gives for the same text, and served first. That puts
    // the NULL key into row 1.
    server.on(QStringLiteral("SELECT DEPTNO,DNAME FROM SCOTT.DEPT"))
        .typedColumns({{"DEPTNO", DataType::Numeric}, {"DNAME", DataType::VarChar}})
        .rows({{10, "ACCOUNTING"}, {QVariant(), "NOWHERE"}});
    showDept();
    const QList<QVariantList> empKey{{"DEPT", "DEPTNO", "DEPTNO", "EMP", "EMP_DEPT_FK"}};
    // A NULL key matches no child row.
    nextLookup(empKey);
    nextColumns({{"EMPNO", "NUMBER"}, {"DEPTNO", "NUMBER"}});
    // No rows are given, so the query succeeds and comes back empty. It serves once and so leaves
    // the next query on the same text to the error answer registered later.
    server.on(QStringLiteral("SELECT EMPNO,DEPTNO FROM SCOTT.EMP WHERE DEPTNO = ?"))
        .times(1)
        .typedColumns({{"EMPNO", DataType::Numeric}, {"DEPTNO", DataType::Numeric}});
    click(0, 1);
    // No row arrives here, so it is the message that ends this wait.
    ASSERT_TRUE(opened(1));
    ASSERT_NE(childStatement(QStringLiteral("EMP")), nullptr);
    EXPECT_TRUE(childStatement(QStringLiteral("EMP"))->binds.value(0).isNull());
    EXPECT_EQ(ui.messages(), QStringList{"No Records in Table EMP"});
    // The caption is set although the child has no rows, so an empty level still names its table.
    EXPECT_EQ(window->gridCaption(1), "EMP");
    EXPECT_EQ(rowsAt(1), 0);

    // A query the server rejects shows the server's own message.
    ui.clear();
    nextLookup(empKey);
    nextColumns({{"EMPNO", "NUMBER"}, {"DEPTNO", "NUMBER"}});
    server.on(QStringLiteral("SELECT EMPNO,DEPTNO FROM SCOTT.EMP WHERE DEPTNO = ?"))
        .error(QStringLiteral("ORA-00942: table or view does not exist"));
    click(0, 0);
    ASSERT_TRUE(opened(1));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-00942"))) << ui.messages()[0].toStdString();

    // A table nothing references.
    ui.clear();
    // A look-up with columns but no rows means that no key points to the table; no child query
    // follows.
    server.onRegex(lookupPattern).columns(lookupColumns);
    click(0, 0);
    EXPECT_EQ(ui.messages(), QStringList{"No child table exists"});
}

TEST_F(LinkedTables, AClickInTheParentReopensLevelOneAndClearsTheLevelsBelow)
{
    showDept();
    // Opens one level below the given one. The key has the same name in parent and child, and the
    // child's row is (1, 10). Where the key is ID the column list becomes "ID,ID", which is what
    // the window builds from the two dictionary rows queued here.
    const auto drill = [this](int level, const char* parent, const char* key, const char* child) {
        nextLookup({{parent, key, key, child, QStringLiteral("%1_FK").arg(child)}});
        nextColumns({{"ID", "NUMBER"}, {key, "NUMBER"}});
        server.on(QStringLiteral("SELECT ID,%1 FROM SCOTT.%2 WHERE %1 = ?").arg(key, child))
            .typedColumns({{"ID", DataType::Numeric}, {key, DataType::Numeric}})
            .rows({{1, 10}});
        click(level, 0);
        ASSERT_TRUE(opened(level + 1));
    };
    drill(0, "DEPT", "DEPTNO", "EMP");
    drill(1, "EMP", "ID", "BONUS");
    drill(2, "BONUS", "ID", "AWARD");
    ASSERT_EQ(window->gridCaption(3), "AWARD");

    // The same click as the first one, now with three child levels open.
    drill(0, "DEPT", "DEPTNO", "EMP");
    EXPECT_EQ(window->gridCaption(1), "EMP");
    // The levels below the reopened one lose caption and rows but stay visible, whereas level 4
    // was not opened at all and is still hidden.
    for (int level : {2, 3}) {
        EXPECT_EQ(window->gridCaption(level), "") << level;
        EXPECT_EQ(rowsAt(level), 0) << level;
        EXPECT_TRUE(gridVisible(level)) << level;
    }
    EXPECT_FALSE(gridVisible(4));
}

TEST_F(LinkedTables, TheFilterAppliesToTheParentUntilAnotherTableIsChosen)
{
    showDept();
    server.on(QStringLiteral("SELECT DEPTNO,DNAME FROM SCOTT.DEPT WHERE DEPTNO = 10"))
        .typedColumns({{"DEPTNO", DataType::Numeric}, {"DNAME", DataType::VarChar}})
        .rows({{10, "ACCOUNTING"}});
    nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}}); // the filter dialog's column combo
    nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}}); // and its column list
    // The third answer is for the reload of the parent, which reads the dictionary again before it
    // builds its SELECT.
    nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}});
    ui.answerNextModal([](QDialog& dialog) {
        auto& filter = dynamic_cast<frmFilter&>(dialog);
        // The blanks around the condition are trimmed: the statement and parentFilter both show
        // "DEPTNO = 10".
        filter.txtFilterResult->setPlainText(QStringLiteral("  DEPTNO = 10 "));
        filter.cmdOK_Click();
        return int(QDialog::Accepted);
    });
    window->on_tbrLinkedData_buttonClick(frmLinkedTables::FilterButton);
    ASSERT_TRUE(test::waitFor([this] { return rowsAt(0) == 1; }));
    EXPECT_EQ(window->parentFilter(), "DEPTNO = 10");

    nextColumns({{"EMPNO", "NUMBER"}});
    // The statement has no WHERE. A filter carried over from DEPT would send another text and find
    // no answer here.
    server.on(QStringLiteral("SELECT EMPNO FROM SCOTT.EMP")).typedColumns({{"EMPNO", DataType::Numeric}}).rows({{7369}});
    choose(*window->cmbTable, "EMP");
    window->on_cmbTable_activated();
    ASSERT_TRUE(test::waitFor([this] { return window->gridCaption(0) == "EMP" && rowsAt(0) == 1; }));
    EXPECT_TRUE(window->parentFilter().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

// The filter reloads the parent whatever its answer, but not for a window closed from inside
// it: nothing more is sent and the window is deleted once the press ends.
TEST_F(LinkedTables, AFilterWhoseWindowWentSendsNothingMore)
{
    showDept();
    nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}});
    nextColumns({{"DEPTNO", "NUMBER"}, {"DNAME", "VARCHAR2"}});
    // Takes the window from the fixture, so TearDown does not delete it a second time; the
    // QPointer turns null when the window goes.
    const QPointer<frmLinkedTables> closing = std::exchange(window, nullptr);
    closing->setAttribute(Qt::WA_DeleteOnClose);
    ui.answerLate(200);
    qsizetype sent = 0;
    ui.actWhileShown(test::UiHarness::Kind::Modal, [&] {
        // Counts the statements at the moment of closing; whatever comes after this index was sent
        // for a window already closed.
        sent = server.statements().size();
        closing->close();
    });
    QToolBar* bar = closing->tbrLinkedData;
    // Button numbers start at 1, the toolbar's actions at 0.
    QWidget* button = bar->widgetForAction(bar->actions().at(frmLinkedTables::FilterButton - 1));

    test::fromEventLoop([button] { QTest::mouseClick(button, Qt::LeftButton); });

    EXPECT_TRUE(test::waitFor([&closing] {
        // Closing only schedules the deletion, so pending deletions are carried out on each turn
        // of the wait.
        test::flushDeletes();
        return closing.isNull();
    }));
    EXPECT_EQ(server.statements().mid(sent), QStringList()) << server.statements().mid(sent).join('\n').toStdString();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

// The child-key look-up of a click the server holds keeps the window turning; Stop ends it
// with the cancel shown and no child level opened.
TEST_F(LinkedTables, AHeldChildLookupEndsWithStop)
{
    showDept();
    // The click below is a real mouse click at a row's place, which needs the view laid out on
    // screen.
    window->show();
    server.onRegex(lookupPattern).waitForCancel();
    ui.clear();
    QTableView& parent = *window->dg[0];
    const QPoint row = parent.visualRect(parent.model()->index(0, 0)).center();
    test::expectHeldUntilStop([&] { QTest::mouseClick(parent.viewport(), Qt::LeftButton, {}, row); });
    // One look-up and no more: the cancel does not lead to a second try.
    EXPECT_EQ(server.statements().filter(QRegularExpression(lookupPattern)).size(), 1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
    // The cancel leaves no child rows, and the parent keeps both of its own.
    EXPECT_EQ(rowsAt(1), 0);
    EXPECT_EQ(rowsAt(0), 2);
}

TEST_F(LinkedTables, RendersAParentWithOneChildLevel)
{
    showDept();
    nextLookup({{"DEPT", "DEPTNO", "DEPTNO", "EMP", "EMP_DEPT_FK"}});
    nextColumns({{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}, {"DEPTNO", "NUMBER"}});
    server.on(QStringLiteral("SELECT EMPNO,ENAME,DEPTNO FROM SCOTT.EMP WHERE DEPTNO = ?"))
        .typedColumns({{"EMPNO", DataType::Numeric}, {"ENAME", DataType::VarChar}, {"DEPTNO", DataType::Numeric}})
        .rows({{7782, "CLARK", 10}, {7839, "KING", 10}, {7934, "MILLER", 10}});
    window->show();
    click(0, 0);
    ASSERT_TRUE(opened(1));
    // Every row fetched reaches the views.
    ASSERT_TRUE(test::waitFor([this] {
        // The recordset may hold rows the views have not taken in yet. The row headers count what
        // the views know, so the picture is not taken too early.
        return window->dg[0]->verticalHeader()->count() == 2 && window->dg[1]->verticalHeader()->count() == 3;
    }));
    EXPECT_TRUE(window->grab().save(test::screenFile(QStringLiteral("linked_tables_parent_child.png"))));
}

} // namespace
