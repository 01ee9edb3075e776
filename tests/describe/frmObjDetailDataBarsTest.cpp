// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescribeFixture.h"

#include "datatools/DataGrid.h"
#include "datatools/frmDisplayColumns.h"
#include "datatools/frmFilter.h"
#include "datatools/frmSaveText.h"
#include "datatools/frmSingleRecordView.h"
#include "widgets/ListView.h"
#include "support/Input.h"
#include "support/PacedRows.h"
#include "support/ScreenFiles.h"
#include "support/ServerWaitProbe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace test {
namespace {

using describe::frmObjDetail;

// The column list the toolbars ask for (names as listed, bound).
const QString selectListSql = "SELECT column_name, data_type from SYS.ALL_TAB_COLUMNS where table_name = ? and owner "
                              "= ? order by column_id asc";
// The filter dialog's column lists.
const QString filterColumnsSql =
    "select column_name from sys.all_tab_columns where owner = ? and table_name = ? order by column_name asc";
// The Data tab's own column lookup.
const QString dataColumnsSql =
    "SELECT column_name, data_type FROM sys.all_tab_columns WHERE table_name = ? AND owner = ? ORDER BY column_id";
const QString pendingSql = "SELECT dbms_transaction.local_transaction_id FROM dual";

class DescribeDataBars : public DescribeFixture {
protected:
    void SetUp() override
    {
        DescribeFixture::SetUp();
        const describe::SqlCatalogue scott = catalogueFor("SCOTT");
        serveList(scott.tableListSql, {"EMP", "orders"}, "PARTITIONED", {"NO", "NO"});
        serveList(scott.viewListSql, {"EMP_V"}, "STATUS", {"VALID"});
        for (const QString& sql : {selectListSql, dataColumnsSql})
            server.on(sql)
                .columns({"COLUMN_NAME", "DATA_TYPE"})
                .rows({{"EMPNO", "NUMBER"}, {"ENAME", "VARCHAR2"}, {"PHOTO", "BLOB"}});
        server.on(filterColumnsSql).columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"ENAME"}, {"PHOTO"}});
    }

    // Answers `sql` with two employees, ROWID last when the grid writes.
    void serveEmp(const QString& sql, bool rowId)
    {
        QList<db::FieldInfo> fields = {{"EMPNO", db::DataType::Numeric}, {"ENAME", db::DataType::VarChar}};
        QList<QVariantList> rows = {{7369, "SMITH"}, {7499, "ALLEN"}};
        if (rowId) {
            fields.append({"ROWID", db::DataType::VarChar});
            rows[0].append("AAAR1");
            rows[1].append("AAAR2");
        }
        server.on(sql).typedColumns(fields).rows(rows);
    }

    // `count` numbered rows of EMPNO, ENAME and ROWID for sql; the caller sets their pace.
    test::FakeRule& serveNumberedEmp(const QString& sql, int count)
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= count; ++n)
            rows.append({n, QStringLiteral("E%1").arg(n), QStringLiteral("AAAR%1").arg(n)});
        return server.on(sql)
            .typedColumns({{"EMPNO", db::DataType::Numeric}, {"ENAME", db::DataType::VarChar},
                           {"ROWID", db::DataType::VarChar}})
            .rows(rows);
    }

    // SCOTT.EMP across the window with its Data tab showing its two rows.
    frmObjDetail* openTableData()
    {
        serveEmp("SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP", true);
        frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
        if (!window)
            return nullptr;
        window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
        if (!waitFor([&] { return tableView(*window).model() && tableView(*window).model()->rowCount() == 2; }))
            return nullptr;
        return window;
    }

    static QTableView& tableView(const frmObjDetail& window)
    {
        return *window.findChild<QTableView*>("TableDataGrid");
    }

    bool sentSince(qsizetype from, const QString& sql) const { return statementsSince(from).contains(sql); }

    // The Data tab on screen with ALLAN's name typed over and confirmed, not yet written.
    frmObjDetail* typedRow()
    {
        frmObjDetail* window = openTableData();
        if (!window)
            return nullptr;
        window->show();
        test::drainEvents();
        server.onRegex("^UPDATE").rowsAffected(1);
        typeIntoCell(tableView(*window), 1, 1, "ALLEN2");
        server.clearEvents();
        ui.clear();
        return window;
    }
};

const QString allenUpdate = "UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?";

// Types `condition` into the filter dialog, puts ENAME ascending into its order when asked, and
// presses OK; a null condition presses Cancel instead.
std::function<int(QDialog&)> filterAnswer(const char* condition, bool orderByName)
{
    return [condition, orderByName](QDialog& dialog) {
        auto& filter = static_cast<frmFilter&>(dialog);
        EXPECT_EQ(filter.txtSchema->text(), "SCOTT");
        if (!condition) {
            filter.reject();
            return int(QDialog::Rejected);
        }
        filter.txtFilterResult->setPlainText(QString::fromLatin1(condition));
        if (orderByName) {
            filter.tbFilter->setCurrentIndex(1);
            filter.lstSource->setCurrentItem(filter.lstSource->findItems("ENAME", Qt::MatchExactly).value(0));
            filter.cmdRight->click();
            filter.lstTarget->item(0)->setCheckState(Qt::Checked);
        }
        filter.cmdOKAll->click();
        return dialog.result();
    };
}

TEST_F(DescribeDataBars, FilterReopensTheDataWithTheConditionAndOrder)
{
    struct Case {
        const char* what;
        bool view;
        const char* startCondition;
        const char* startOrder;
        const char* typed;    // nullptr: Cancel
        bool orderByName;
        const char* sql;      // the statement the grid opens
        const char* condition;
        const char* order;
    };
    const Case cases[] = {
        {"table, condition and order", false, "", "", "DEPTNO = 10 ", true,
         "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP  WHERE DEPTNO = 10   ORDER BY ENAME  ASC", "DEPTNO = 10",
         " ORDER BY ENAME  ASC"},
        {"view, condition and order", true, "", "", "DEPTNO = 10", true,
         "SELECT EMPNO,ENAME FROM SCOTT.EMP_V WHERE DEPTNO = 10   ORDER BY ENAME  ASC", "DEPTNO = 10",
         " ORDER BY ENAME  ASC"},
        {"table, order alone", false, "SAL > 1", " ORDER BY ENAME  ASC", "   ", false,
         "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP   ORDER BY ENAME  ASC", "", " ORDER BY ENAME  ASC"},
        {"view, order alone", true, "", " ORDER BY ENAME  ASC", "", false,
         "SELECT EMPNO,ENAME FROM SCOTT.EMP_V   ORDER BY ENAME  ASC", "", " ORDER BY ENAME  ASC"},
        {"table, cancel keeps both", false, "SAL > 1000", " ORDER BY EMPNO  DESC", nullptr, false,
         "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP  WHERE SAL > 1000   ORDER BY EMPNO  DESC", "SAL > 1000",
         " ORDER BY EMPNO  DESC"},
        {"view, cancel keeps both", true, "SAL > 1000", " ORDER BY EMPNO  DESC", nullptr, false,
         "SELECT EMPNO,ENAME FROM SCOTT.EMP_V WHERE SAL > 1000   ORDER BY EMPNO  DESC", "SAL > 1000",
         " ORDER BY EMPNO  DESC"},
    };
    frmObjDetail* table = open("SCOTT", "EMP", "TABLE");
    frmObjDetail* view = open("SCOTT", "EMP_V", "VIEW");
    ASSERT_TRUE(table && view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmObjDetail& window = c.view ? *view : *table;
        QString& condition = c.view ? window.viewDataFilter : window.tableDataFilter;
        QString& order = c.view ? window.viewDataOrder : window.tableDataOrder;
        condition = QString::fromLatin1(c.startCondition);
        order = QString::fromLatin1(c.startOrder);
        serveEmp(QString::fromLatin1(c.sql), !c.view);
        const qsizetype from = server.events().size();
        ui.answerNextModal(filterAnswer(c.typed, c.orderByName));
        if (c.view)
            window.tbrViewData_ButtonClick(1);
        else
            window.tbrTableData_ButtonClick(1);
        EXPECT_EQ(condition, QString::fromLatin1(c.condition));
        EXPECT_EQ(order, QString::fromLatin1(c.order));
        auto* grid = window.findChild<QTableView*>(c.view ? "ViewDataGrid" : "TableDataGrid");
        EXPECT_TRUE(waitFor([&] { return sentSince(from, QString::fromLatin1(c.sql)); }))
            << statementsSince(from).join('\n').toStdString();
        // The rows are the filtered ones, counted from field 0 (no row number).
        EXPECT_TRUE(waitFor([&] { return grid->model() && grid->model()->rowCount() == 2; }));
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString().toUpper(), "EMPNO");
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    }
}

TEST_F(DescribeDataBars, FilterNamesALowerCaseTableAsAnIdentifierAndReportsARejectedCondition)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    test::drainEvents();
    auto* tables = window->findChild<widgets::ListView*>("lstTab");
    const QList<QTreeWidgetItem*> found = tables->findItems("orders", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    tables->setCurrentItem(found[0]);
    server.on("SELECT EMPNO,ENAME,ROWID FROM SCOTT.\"orders\"  WHERE NOPE = 1")
        .error("ORA-00904: \"NOPE\": invalid identifier");
    ui.answerNextModal(filterAnswer("NOPE = 1", false));
    window->tbrTableData_ButtonClick(1);
    // The column list is asked for with the name as listed.
    const FakeEvent* columns = server.lastMatching("order by column_id asc$");
    ASSERT_NE(columns, nullptr) << server.statements().join('\n').toStdString();
    EXPECT_EQ(columns->binds, (QVariantList{"orders", "SCOTT"}));
    EXPECT_TRUE(waitFor([&] { return !ui.messages().isEmpty(); }));
    EXPECT_TRUE(ui.messages().value(0).contains("ORA-00904")) << ui.messages().join('\n').toStdString();
}

TEST_F(DescribeDataBars, RecordCountCountsUnderTheConditionAndCopiesOnlyOnYes)
{
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    window->tableDataFilter = "DEPTNO = 10";
    window->tableDataOrder = " ORDER BY ENAME  ASC"; // no part of a count
    server.on("SELECT count(*) cnt  FROM SCOTT.EMP  WHERE DEPTNO = 10").columns({"CNT"}).row({3});
    server.on("SELECT count(*) cnt  FROM SCOTT.EMP").columns({"CNT"}).row({14});
    QGuiApplication::clipboard()->setText("before");

    ui.answerNext(platform::ui::Answer::No);
    window->tbrTableData_ButtonClick(9);
    ASSERT_TRUE(waitFor([&] { return ui.shown().size() == 1; }));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, "Record Count = 3\nDo you want to copy the result to clipboard?");
    EXPECT_EQ(ui.shown()[0].title, "Record Count");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    // The button itself, as the user presses it.
    ui.answerNext(platform::ui::Answer::Yes);
    window->findChild<QAction*>("tbrTableDataButton9")->trigger();
    ASSERT_TRUE(waitFor([&] { return ui.shown().size() == 2; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");

    // The table list's Clear Filter: the next count is of the whole table.
    window->clearTableDataFilter();
    EXPECT_TRUE(window->tableDataOrder.isEmpty());
    ui.answerNext(platform::ui::Answer::Yes);
    window->pressTypeToolbarButton("tbrTableData", 9);
    ASSERT_TRUE(waitFor([&] { return ui.shown().size() == 3; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "14");

    // A count the server refuses says why and leaves the clipboard alone.
    window->tableDataFilter = "NOPE = 1";
    server.on("SELECT count(*) cnt  FROM SCOTT.EMP  WHERE NOPE = 1").error("ORA-00904: \"NOPE\": invalid identifier");
    ui.clear();
    window->tbrTableData_ButtonClick(9);
    ASSERT_TRUE(waitFor([&] { return !ui.messages().isEmpty(); }));
    EXPECT_EQ(ui.messages(), QStringList{"ORA-00904: \"NOPE\": invalid identifier"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "14");
}

// A count of a big table runs on the connection's worker: the window stays live, and the
// progress dialog's Cancel stops it without a message.
TEST_F(DescribeDataBars, ALongRecordCountCanBeStopped)
{
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    server.on("SELECT count(*) cnt  FROM SCOTT.EMP").waitForCancel();
    window->tbrTableData_ButtonClick(9);
    auto* progress = window->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(ui.shown().empty());
    progress->findChild<QPushButton*>()->click(); // its Cancel button
    EXPECT_TRUE(waitFor([&] { return window->findChild<QProgressDialog*>() == nullptr; }));
    EXPECT_TRUE(ui.shown().empty());
}

// The buttons named Commit, Rollback, Delete and Accept changes do what they say at once,
// with nothing pending and with another window's work pending alike: no box, the COMMIT or
// ROLLBACK on the server (Rollback reloading the rows), a deleted row left in the open
// transaction, and the session inside a transaction afterwards.
TEST_F(DescribeDataBars, CommitRollbackDeleteAndAcceptChangesActWithoutAQuestion)
{
    const QString emps = "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP";
    const struct {
        int button;
        const char* tooltip;
        QStringList sent;   // besides the pending-work check the grid's first write asks
        int commits;
        int rollbacks;
        int rows;
    } cases[] = {
        {3, "Commit", {}, 1, 0, 2},
        {4, "Rollback", {emps}, 0, 1, 2},
        {6, "Delete a record", {"DELETE FROM SCOTT.EMP WHERE ROWID = ?"}, 0, 0, 1},
        {7, "Accept changes", {allenUpdate}, 1, 0, 2},
    };
    server.onRegex("^UPDATE|^DELETE").rowsAffected(1);
    for (const bool otherWork : {false, true}) {
        server.on(pendingSql).columns({"ID"}).row({otherWork ? QVariant("7.1.9") : QVariant()});
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.tooltip) + (otherWork ? ", other work pending" : ""));
            frmObjDetail* window = openTableData();
            ASSERT_NE(window, nullptr);
            window->show();
            QTableView& grid = tableView(*window);
            grid.setCurrentIndex(grid.model()->index(1, 1));
            if (c.button == 7)
                test::typeIntoCell(grid, 1, 1, "ALLEN2");
            server.clearEvents();
            ui.clear();
            auto* bar = window->findChild<QToolBar*>("tbrTableData");
            ASSERT_EQ(bar->actions().at(c.button - 1)->toolTip(), QLatin1String(c.tooltip));

            QTest::mouseClick(bar->widgetForAction(bar->actions().at(c.button - 1)), Qt::LeftButton);

            const auto sent = [this] {
                QStringList statements = server.statements();
                statements.removeAll(pendingSql);
                return statements;
            };
            EXPECT_TRUE(waitFor([&] { return grid.model()->rowCount() == c.rows && sent() == c.sent; }))
                << server.statements().join('\n').toStdString();
            EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('\n').toStdString();
            EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commits);
            EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), c.rollbacks);
            EXPECT_TRUE(conn->inTransaction());
            if (c.button == 6) {
                EXPECT_EQ(server.lastMatching("^DELETE")->binds, QVariantList{"AAAR2"});
            }
            windows.clear();
        }
    }
}

// An editor opened on a text longer than a line editor's default cap and left as it was: the
// row left, Accept Changes and the window's close write nothing.
TEST_F(DescribeDataBars, AnEditorLeftAsItOpenedOnALongTextWritesNothing)
{
    const QString longName = QString(40000, u'x') + QStringLiteral("end");
    // The first rule for a statement answers it: this row, not the ones openTableData serves.
    server.on("SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP")
        .typedColumns({{"EMPNO", db::DataType::Numeric},
                       {"ENAME", db::DataType::VarChar},
                       {"ROWID", db::DataType::VarChar}})
        .rows({{7369, longName, "AAAR1"}, {7499, "ALLEN", "AAAR2"}});
    frmObjDetail* window = openTableData();
    ASSERT_NE(window, nullptr);
    window->resize(1000, 600);
    window->show();
    QApplication::setActiveWindow(window);
    QTableView& grid = tableView(*window);
    const auto clickCell = [&grid](int row, int col) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, col)).center());
    };
    const auto openEditor = [&grid, &clickCell] {
        clickCell(0, 1);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && grid.viewport()->isAncestorOf(editor) ? editor : nullptr;
    };
    const qsizetype from = server.events().size();

    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), longName);
    QTest::keyClick(editor, Qt::Key_Return);
    test::drainEvents();
    clickCell(1, 1);
    ASSERT_NE(openEditor(), nullptr);
    clickToolButton(*window->findChild<QToolBar*>("tbrTableData"), 7); // Accept changes
    ASSERT_NE(openEditor(), nullptr);
    window->close();
    test::drainEvents();

    EXPECT_EQ(statementsSince(from).filter(QRegularExpression("^(UPDATE|INSERT|DELETE)")), QStringList());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(DescribeDataBars, AcceptChangesWritesTheOpenEditAndCommitsNothingWhenTheWriteFails)
{
    frmObjDetail* window = openTableData();
    ASSERT_NE(window, nullptr);
    QTableView& grid = tableView(*window);
    server.onRegex("^UPDATE").error("ORA-01401: inserted value too large for column").times(1);
    server.onRegex("^UPDATE").rowsAffected(1);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 1), "ALLAN-WITH-A-VERY-LONG-NAME"));
    window->tbrTableData_ButtonClick(7);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    ASSERT_NE(server.lastMatching("^UPDATE"), nullptr);
    EXPECT_TRUE(ui.messages().value(0).contains("ORA-01401")) << ui.messages().join('\n').toStdString();

    // Mended in the cell's editor, still open: the button takes the typed value, writes and commits.
    grid.edit(grid.model()->index(1, 1));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("ALLAN");
    window->tbrTableData_ButtonClick(7);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    EXPECT_EQ(server.lastMatching("^UPDATE")->binds.value(0), "ALLAN");
}

TEST_F(DescribeDataBars, ColumnChoiceReopensTheDataAndTheDialogWithTheChosenColumns)
{
    frmObjDetail* window = openTableData();
    ASSERT_NE(window, nullptr);
    window->tableDataFilter = "DEPTNO = 10"; // not applied to the chosen columns
    server.on("SELECT ENAME,ROWID FROM SCOTT.EMP")
        .typedColumns({{"ENAME", db::DataType::VarChar}, {"ROWID", db::DataType::VarChar}})
        .row({"SMITH", "AAAR1"});
    ui.answerNextModal([](QDialog& dialog) {
        auto& columns = static_cast<frmDisplayColumns&>(dialog);
        EXPECT_EQ(columns.lstColumns->count(), 2);
        columns.lstColumns->item(1)->setCheckState(Qt::Checked);
        columns.cmdOK->click();
        return dialog.result();
    });
    window->tbrTableData_ButtonClick(10);
    EXPECT_EQ(window->tableDataColumns, "ENAME");
    QTableView& grid = tableView(*window);
    ASSERT_TRUE(waitFor([&] { return grid.model()->rowCount() == 1; }));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString().toUpper(), "ENAME");

    // Reopened, the dialog shows the choice checked.
    ui.answerNextModal([](QDialog& dialog) {
        auto& columns = static_cast<frmDisplayColumns&>(dialog);
        EXPECT_EQ(columns.lstColumns->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(columns.lstColumns->item(1)->checkState(), Qt::Checked);
        columns.cmdOK->click();
        return dialog.result();
    });
    window->tbrTableData_ButtonClick(10);

    // Refresh reloads the Data tab: the choice and the condition go, all columns come back.
    window->tbrTableData_ButtonClick(8);
    EXPECT_TRUE(window->tableDataColumns.isEmpty());
    EXPECT_TRUE(window->tableDataFilter.isEmpty());
    EXPECT_TRUE(waitFor([&] { return grid.model()->rowCount() == 2; }));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(DescribeDataBars, TheRecordEditorAndTheTextEditorOpenOnTheGridsCurrentRecord)
{
    frmObjDetail* window = openTableData();
    ASSERT_NE(window, nullptr);
    QTableView& grid = tableView(*window);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QString caption;
    QString shownName;
    ui.answerNextModal([&](QDialog& dialog) {
        auto* editor = qobject_cast<frmSingleRecordView*>(&dialog);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show(); // it lays out its fields as it shows
        caption = editor->windowTitle();
        shownName = editor->rowCount() >= 2 ? editor->txt(2)->text() : QString();
        editor->close();
        return int(QDialog::Rejected);
    });
    window->tbrTableData_ButtonClick(11);
    EXPECT_EQ(caption, "Table: SCOTT.EMP");
    EXPECT_EQ(shownName, "ALLEN");

    window->tbrTableData_ButtonClick(12);
    frmSaveText& text = frmSaveText::shared();
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.rtbSaveText->toPlainText(), "ALLEN");
    text.close();
}

// The Data tab filling from a server that sends a thousand rows a tenth of a second apart:
// each thousand is on screen while the server holds the next one back (it holds its last
// thousand until the fill is stopped); Esc in the grid ends the fill and frees the session;
// every row read is shown and counted, and Refresh loads the tab again.
TEST_F(DescribeDataBars, EscEndsASlowDataFillAtOnceAndRefreshLoadsAgain)
{
    const QString sql = "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP";
    test::FakeRule& slow = serveNumberedEmp(sql, 30000).trickle(1000, 100).dropIdleCancels().times(1);
    for (const qsizetype held : {1000, 2000, 3000, 4000, 29000})
        slow.holdFetchAt(held);
    serveEmp(sql, true);
    const test::HeldRows rows = test::HeldRows::of(server, sql);
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
    QTableView& grid = tableView(*window);
    ASSERT_TRUE(waitFor([&] { return grid.model() && grid.model()->rowCount() > 0; }));
    auto* dataGrid = grid.findChild<datatools::DataGrid*>();
    ASSERT_NE(dataGrid, nullptr);
    ASSERT_TRUE(test::showsEveryRowWhileTheNextIsHeld(rows, [&] { return grid.model()->rowCount(); },
                                                      [&] { return rows.handed() > 4000; }));
    ASSERT_TRUE(dataGrid->isFetching());

    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !dataGrid->isFetching(); }, test::maxStopToIdleMs)) << "still fetching after Esc";
    EXPECT_TRUE(sessionIsFree(conn));
    drainEvents();
    EXPECT_EQ(grid.model()->rowCount(), rows.handed());
    EXPECT_EQ(dataGrid->recordset()->rowCount(), rows.handed());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();

    clickToolButton(*window->findChild<QToolBar*>("tbrTableData"), 8); // Refresh
    EXPECT_TRUE(waitFor([&] { return grid.model()->rowCount() == 2 && !dataGrid->isFetching(); }));
}

// The Data tab over a server whose pace changes (rows at once, then rows it holds back, then
// at once again): every row is on screen while the server holds the next one, those before a
// pause too.
TEST_F(DescribeDataBars, EveryRowOfAServerWhosePaceChangesShowsAtOnce)
{
    const QString sql = "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP";
    constexpr int held = test::PacePhase::held;
    serveNumberedEmp(sql, 300).pace({{100, 0}, {2, held}, {100, 0}, {2, held}});
    const test::HeldRows rows = test::HeldRows::of(server, sql);
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
    QTableView& grid = tableView(*window);
    const auto shown = [&grid] { return grid.model() ? grid.model()->rowCount() : 0; };
    EXPECT_TRUE(test::showsEveryRowWhileTheNextIsHeld(rows, shown, [&] { return shown() == 300; }));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// The browser layout after "Filter data" on EMP: the table list with its toolbar, the Data tab
// with the data toolbar and the filtered rows; saved for a person to look at.
TEST_F(DescribeDataBars, RendersTheFilteredTableDataInTheBrowserLayout)
{
    serveEmp("SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP", true);
    server.on("SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP  WHERE DEPTNO = 10")
        .typedColumns({{"EMPNO", db::DataType::Numeric}, {"ENAME", db::DataType::VarChar},
                       {"ROWID", db::DataType::VarChar}})
        .rows({{7782, "CLARK", "AAAR7"}, {7839, "KING", "AAAR8"}, {7934, "MILLER", "AAAR9"}});
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    window->show();
    test::drainEvents();
    auto* tables = window->findChild<widgets::ListView*>("lstTab");
    QTreeWidgetItem* emp = tables->findItems("EMP", Qt::MatchExactly).value(0);
    ASSERT_NE(emp, nullptr);
    tables->setCurrentItem(emp);
    emit tables->itemClicked(emp, 0);
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
    ui.answerNextModal(filterAnswer("DEPTNO = 10", false));
    window->tbrTableData_ButtonClick(1);
    QTableView& grid = tableView(*window);
    ASSERT_TRUE(waitFor([&] { return grid.model()->rowCount() == 3; }));
    test::drainEvents();
    EXPECT_TRUE(window->findChild<QToolBar*>("tbrTableData")->isVisible());
    EXPECT_TRUE(grid.isVisible());
    EXPECT_TRUE(tables->isVisible());
    auto* tableBar = window->findChild<QToolBar*>("tbarTable");
    ASSERT_NE(tableBar, nullptr);
    EXPECT_TRUE(tableBar->isVisible());
    EXPECT_EQ(grid.model()->index(2, 1).data().toString(), "MILLER");
    EXPECT_TRUE(window->grab().save(test::screenFile(QStringLiteral("describe-emp-filtered-data.png"))));
}

// The filter and column dialogs reload the rows whatever their answer, but not for a window
// closed from inside them: nothing more is sent, no box or wait stands over the window that went,
// and it is deleted once the press ends.
TEST_F(DescribeDataBars, AFilterOrColumnDialogWhoseWindowWentSendsNothingMore)
{
    for (int button : {1, 10}) {
        SCOPED_TRACE(button);
        frmObjDetail* window = openTableData();
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<QToolBar*>("tbrTableData");
        QWidget* pressed = bar->widgetForAction(bar->actions().at(button - 1));
        const QPointer<frmObjDetail> closing = windows.back().release();
        windows.pop_back();
        closing->setAttribute(Qt::WA_DeleteOnClose);
        ui.clear();
        ui.answerLate(200);
        qsizetype from = 0;
        ui.actWhileShown(UiHarness::Kind::Modal, [&] {
            from = server.events().size();
            closing->close();
        });

        test::fromEventLoop([pressed] { QTest::mouseClick(pressed, Qt::LeftButton); });

        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].kind, UiHarness::Kind::Modal);
        EXPECT_TRUE(statementsSince(from).isEmpty()) << statementsSince(from).join('\n').toStdString();
        EXPECT_TRUE(waitFor([&closing] {
            flushDeletes();
            return closing.isNull();
        }));
        EXPECT_TRUE(statementsSince(from).isEmpty()) << statementsSince(from).join('\n').toStdString();
    }
}

// The toolbar's Commit with a row typed and not yet written asks about it first: Yes writes it
// and commits, No commits without it and the row keeps what was typed, Cancel does nothing.
TEST_F(DescribeDataBars, CommitAsksAboutATypedRowNotYetWritten)
{
    using platform::ui::Answer;
    struct Case {
        Answer answer;
        QStringList sent;
        int commits;
    };
    const Case cases[] = {{Answer::Yes, {allenUpdate}, 1}, {Answer::No, {}, 1}, {Answer::Cancel, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        frmObjDetail* window = typedRow();
        ASSERT_NE(window, nullptr);
        ui.answerNext(c.answer);
        auto* bar = window->findChild<QToolBar*>("tbrTableData");

        QTest::mouseClick(bar->widgetForAction(bar->actions().at(2)), Qt::LeftButton);

        EXPECT_EQ(ui.messages(), QStringList{"Write the row typed into SCOTT.EMP before the commit?\n\n"
                                             "Yes: write it, then commit\n"
                                             "No: commit without it; the row keeps what was typed, not written\n"
                                             "Cancel: commit nothing"});
        EXPECT_EQ(server.statements().filter(QRegularExpression("^UPDATE")), c.sent);
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commits);
        EXPECT_EQ(tableView(*window).model()->data(tableView(*window).model()->index(1, 1)).toString(), "ALLEN2");
        windows.clear();
    }
}

// Closing the window with a row typed and not yet written asks about it: Yes writes it and the
// window goes, Cancel keeps the window with the row as typed. A second close while the
// question is up changes nothing.
TEST_F(DescribeDataBars, ClosingWithATypedRowAsksWhetherToWriteItFirst)
{
    using platform::ui::Answer;
    for (const Answer answer : {Answer::Yes, Answer::Cancel}) {
        SCOPED_TRACE(int(answer));
        frmObjDetail* window = typedRow();
        ASSERT_NE(window, nullptr);
        const QPointer<frmObjDetail> closing = windows.back().release();
        windows.pop_back();
        closing->setAttribute(Qt::WA_DeleteOnClose);
        ui.answerLate(100);
        ui.actWhileShown(UiHarness::Kind::Message, [closing] { closing->close(); });
        ui.answerNext(answer);

        test::fromEventLoop([closing] { closing->close(); });

        EXPECT_EQ(ui.messages(), QStringList{"Write the row typed into SCOTT.EMP before the window closes?\n\n"
                                             "Yes: write it, then close\nNo: close without it\n"
                                             "Cancel: keep the window open"});
        const bool write = answer == Answer::Yes;
        EXPECT_EQ(server.statements().filter(QRegularExpression("^UPDATE")),
                  write ? QStringList{allenUpdate} : QStringList());
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        EXPECT_EQ(waitFor([&closing] {
            flushDeletes();
            return closing.isNull();
        }, write ? 5000 : 300), write);
        if (closing) {
            closing->setAttribute(Qt::WA_DeleteOnClose, false);
            windows.emplace_back(closing.data());
        }
    }
}

TEST_F(DescribeDataBars, WithoutASelectedObjectNoButtonDoesAnything)
{
    frmObjDetail* window = open("SCOTT", "NOPE", "TABLE");
    ASSERT_NE(window, nullptr);
    test::drainEvents();
    window->tableDataFilter = "DEPTNO = 10";
    const qsizetype from = server.events().size();
    auto* tableBar = window->findChild<QToolBar*>("tbrTableData");
    auto* viewBar = window->findChild<QToolBar*>("tbrViewData");
    ASSERT_TRUE(tableBar && viewBar);
    EXPECT_EQ(tableBar->actions().size(), 12);
    EXPECT_EQ(viewBar->actions().size(), 2);
    for (QAction* action : tableBar->actions() + viewBar->actions())
        action->trigger();
    test::drainEvents();
    EXPECT_EQ(server.events().size(), from) << statementsSince(from).join('\n').toStdString();
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_TRUE(ui.unscripted().isEmpty());
    EXPECT_EQ(window->tableDataFilter, "DEPTNO = 10");
}

// A Stop (Esc in the grid) while the Data tab fills says so, with the rows that came, as the SQL
// window does; a Refresh whose fill reaches its end takes that back and says nothing of a Stop.
TEST_F(DescribeDataBars, AStoppedFillSaysSoWithTheRowsThatCame)
{
    const QString sql = "SELECT EMPNO,ENAME,ROWID FROM SCOTT.EMP";
    serveNumberedEmp(sql, 300).holdFetchAt(50).times(1);
    serveNumberedEmp(sql, 300);
    frmObjDetail* window = open("SCOTT", "EMP", "TABLE");
    ASSERT_NE(window, nullptr);
    window->show();
    window->findChild<QTabWidget*>("tbTable")->setCurrentIndex(3);
    QTableView& grid = tableView(*window);
    ASSERT_TRUE(waitFor([&] { return server.fetchesHeld() == 1; }));
    auto* dataGrid = grid.findChild<datatools::DataGrid*>();
    ASSERT_NE(dataGrid, nullptr);
    ASSERT_TRUE(dataGrid->isFetching());
    EXPECT_EQ(window->statusPanelText(2), QString());

    QTest::keyClick(&grid, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !dataGrid->isFetching() && !window->statusPanelText(2).isEmpty(); }));
    drainEvents();
    EXPECT_EQ(window->statusPanelText(2),
              "Stopped: run the query again for the rest of the rows. Records Retrieved: 50");
    EXPECT_EQ(grid.model()->rowCount(), 50);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();

    clickToolButton(*window->findChild<QToolBar*>("tbrTableData"), 8); // Refresh
    ASSERT_TRUE(waitFor([&] { return grid.model()->rowCount() == 300 && !dataGrid->isFetching(); }));
    QTest::keyClick(&grid, Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(window->statusPanelText(2), QString());
    EXPECT_EQ(grid.model()->rowCount(), 300);
}

} // namespace
} // namespace test
