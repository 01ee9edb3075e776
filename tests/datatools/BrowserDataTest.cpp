// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserDataFixture.h"

#include "datatools/BrowserDataViewer.h"
#include "datatools/DataGrid.h"
#include "datatools/frmDisplayColumns.h"
#include "datatools/frmFilter.h"
#include "datatools/frmSRV.h"
#include "datatools/frmSaveText.h"

#include "browser/DetailPanes.h"
#include "core/DialogRegistry.h"
#include "core/UserFiles.h"
#include "sqleditor/frmExport.h"
#include "widgets/FlexGrid.h"
#include "db/Recordset.h"
#include "support/GridValues.h"
#include "support/PendingCheck.h"
#include "support/Toolbars.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using browser::ObjectType;
using datatools::BrowserDataViewer;
using test::FakeEvent;

namespace {

using test::BrowserData;
using test::columnsSql;
using test::empSelect;

// The statement that goes to the server is empSelect, which ends in ROWID, while the one lmsfgdata
// hands back through its argument stops at HIRED. PHOTO, the BLOB in the served column list, is in
// neither of them.
TEST_F(BrowserData, TableGridSelectsByBoundNamesAndHandsBackTheSelect)
{
    openData();
    serveEmp();
    loadTable();
    EXPECT_EQ(shownSql, QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED FROM SCOTT.EMP"));
    // The binds follow the order of the placeholders in columnsSql, table name first and owner
    // second. The names travel as values and are not pasted into the statement.
    const FakeEvent* columns = server.lastMatching(QStringLiteral("ALL_TAB_COLUMNS"));
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->binds, (QVariantList{"EMP", "SCOTT"}));
    EXPECT_EQ(tableView().columnWidth(0), widgets::twipsToPixels(600));
    EXPECT_GE(tableView().columnWidth(1), widgets::twipsToPixels(1500));
    // Column 4 is ROWID, the last of the five in empColumns. It stays in the model although it is
    // hidden, because the grid's UPDATE and DELETE find their row by it.
    EXPECT_TRUE(tableView().isColumnHidden(4));
    EXPECT_EQ(tableView().model()->data(cell(1, 3)).toString(), QStringLiteral("20-FEB-1981"));
}

// The grid's left signal is emitted by hand, so the test needs neither focus nor a visible window.
// The commit count is not cleared between steps: it goes 0, 1, 1 as the grid is left with nothing
// written, with one edit, and again with nothing new.
TEST_F(BrowserData, LeavingTheGridCommitsOnlyWhatItWrote)
{
    openData();
    serveEmp();
    loadTable();
    emit grid().left();
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);

    editCell(0, 2, QStringLiteral("SMYTHE"));
    emit grid().left(); // the row's edit is written first, then committed
    EXPECT_EQ(sent(QStringLiteral("^UPDATE")).size(), 1);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    // The edit was committed by the leave before this one, so a further leave finds no write of
    // the grid's own and the count stays at 1.
    emit grid().left();
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
}

TEST_F(BrowserData, CommitAsksWhenOtherWindowsLeftWorkPending)
{
    openData();
    serveEmp();
    loadTable();
    // A row with a transaction id tells the grid that the session already has a transaction open.
    // A commit would then take in work that is not the grid's, which is why the user is asked.
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({QStringLiteral("7.1.9")});
    editCell(0, 2, QStringLiteral("SMYTHE"));
    ui.answerNext(platform::ui::Answer::No);
    emit grid().left();
    // The answer No holds back the COMMIT, not the write: the UPDATE has been sent and stays in
    // the open transaction.
    EXPECT_EQ(sent(QStringLiteral("^UPDATE")).size(), 1);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("leaving the data grid")));
}

// A reload replaces the rows, so an edit that cannot be written would be lost with them. lmsfgdata
// therefore writes first and gives up the reload when the write fails, leaving its argument empty,
// sending no SELECT and keeping SMYTHE in the grid.
TEST_F(BrowserData, AReloadFirstWritesPendingEditsAndStaysWhenThatFails)
{
    openData();
    serveEmp();
    loadTable();
    // The error is limited to one use, so the first UPDATE fails and the same UPDATE sent by the
    // second lmsfgdata call succeeds.
    server.onRegex(QStringLiteral("^UPDATE")).error(QStringLiteral("ORA-00054: resource busy")).times(1);
    editCell(0, 2, QStringLiteral("SMYTHE"));
    // This drops the SELECT of the first load from the record. Without it, the check that no
    // SELECT was sent, and the ordered list at the end, would also see that one.
    server.clearEvents();
    QString sql;
    viewer->lmsfgdata(sql);
    EXPECT_TRUE(sql.isEmpty());
    EXPECT_TRUE(sent(QStringLiteral("^SELECT rownum")).isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("ORA-00054: resource busy"));
    EXPECT_EQ(tableView().model()->data(cell(0, 2)).toString(), QStringLiteral("SMYTHE"));

    viewer->lmsfgdata(sql); // the second write goes through, then the reload
    // The WHERE clause asks for the old ENAME as well as the ROWID. A row whose name was changed
    // elsewhere in the meantime then matches nothing and is not overwritten.
    const QString update = QStringLiteral("UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    EXPECT_TRUE(test::waitFor([this] { return sent(QStringLiteral("^SELECT rownum")).size() == 1; }));
    // One pattern with both alternatives keeps the two kinds of statement in the order they were
    // sent: the UPDATE that failed, the same UPDATE again, then the reload.
    EXPECT_EQ(sent(QStringLiteral("^UPDATE|^SELECT rownum")), (QStringList{update, update, empSelect}));
}

// An UPDATE that runs without error but changes 0 rows counts as a failed write. Button 3 must
// then stop before the COMMIT and report that the row cannot be located.
TEST_F(BrowserData, CommitButtonStopsWhenTheRowCannotBeWritten)
{
    openData();
    serveEmp();
    loadTable();
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(0);
    editCell(1, 2, QStringLiteral("ALLAN"));
    viewer->tbrTableData_ButtonClick(3);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("Row cannot be located")));
}

// A row typed into the table data and confirmed with Enter, not yet written, is asked about when
// the window closes: Yes writes it and closes, No closes without it, Cancel keeps the window with
// the row as typed. A second close while the question is up changes nothing.
TEST_F(BrowserData, ClosingWithATypedRowAsksWhetherToWriteItFirst)
{
    using platform::ui::Answer;
    // One expected outcome for each answer: whether the UPDATE is sent and whether the window goes
    // away. Yes gives both, No gives the closing alone, Cancel gives neither.
    struct Case {
        Answer answer;
        bool written;
        bool closed;
    };
    const Case cases[] = {{Answer::Yes, true, true}, {Answer::No, false, true}, {Answer::Cancel, false, false}};
    const QString update = QStringLiteral("UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        Form1& window = openData();
        showTable(window, 2);
        server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(1);
        typeIntoCell(1, 2, QStringLiteral("ALLAN"));
        server.clearEvents();
        ui.clear();
        // Ownership leaves the fixture here, because WA_DeleteOnClose makes Qt delete the window;
        // if browser still held it, it would be deleted twice. The QPointer turns null once the
        // window is destroyed, which is how the test later tells closed from kept.
        const QPointer<Form1> closing = browser.release();
        closing->setAttribute(Qt::WA_DeleteOnClose);
        // The answer is delayed so that the second close, made while the message is shown, arrives
        // with the question still open. The list of messages must nevertheless hold a single
        // entry.
        ui.answerLate(100);
        ui.actWhileShown(test::UiHarness::Kind::Message, [closing] { closing->close(); });
        ui.answerNext(c.answer);

        test::fromEventLoop([closing] { closing->close(); });

        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral(
                                     "Write the row typed into SCOTT.EMP before the window closes?\n\n"
                                     "Yes: write it, then close\nNo: close without it\nCancel: keep the window open")});
        EXPECT_EQ(sent(QStringLiteral("^UPDATE")), c.written ? QStringList{update} : QStringList());
        // This holds for Yes too: the row is written into the transaction, and the closing itself
        // sends no COMMIT at this point.
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        // A window with WA_DeleteOnClose is deleted by a deferred delete, so pending deletes are
        // flushed on each try. For Cancel the wait has to run out in full, as it shows that
        // something does not happen; hence 300 ms there against 5000 ms where the window should
        // go.
        const bool gone = test::waitFor([&closing] {
            test::flushDeletes();
            return closing.isNull();
        }, c.closed ? 5000 : 300);
        EXPECT_EQ(gone, c.closed);
        // tableView() and grid() go through viewer, which belongs to the window, so they may be
        // used here only when the window survived. The attribute is then switched off and the
        // window given back to browser, so that it has one owner again before the next pass.
        if (closing) {
            EXPECT_EQ(tableView().model()->data(cell(1, 2)).toString(), QStringLiteral("ALLAN"));
            EXPECT_TRUE(grid().hasTypedRow());
            closing->setAttribute(Qt::WA_DeleteOnClose, false);
            browser.reset(closing.data());
        }
    }
}

// The handler is called with the 1-based button number, without a click. The steps build on each
// other: the delete is left uncommitted, button 3 commits it, and button 4 rolls back and loads
// the rows again.
TEST_F(BrowserData, ToolbarButtonsSendTheirStatements)
{
    openData();
    serveEmp();
    loadTable();
    server.clearEvents();

    // Loading the rows does not make one of them current, so Delete has no row to act on and must
    // send nothing, not fall back to the first row.
    viewer->tbrTableData_ButtonClick(6); // no current row: nothing to delete
    EXPECT_TRUE(sent(QStringLiteral("^DELETE")).isEmpty());
    tableView().setCurrentIndex(cell(1, 1));
    viewer->tbrTableData_ButtonClick(6);
    // DELETE finds its row by ROWID alone, with no old values as in the UPDATE. The current cell
    // is in grid row 1, the second one, so the bind is AAAR2.
    EXPECT_EQ(sent(QStringLiteral("^DELETE")), QStringList{"DELETE FROM SCOTT.EMP WHERE ROWID = ?"});
    EXPECT_EQ(server.lastMatching(QStringLiteral("^DELETE"))->binds, QVariantList{"AAAR2"});
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    EXPECT_TRUE(ui.shown().isEmpty());

    viewer->tbrTableData_ButtonClick(3);
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);

    server.clearEvents();
    viewer->tbrTableData_ButtonClick(4); // Rollback reloads the grid
    EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), 1);
    EXPECT_TRUE(test::waitFor([this] { return sent(QStringLiteral("^SELECT rownum")) == QStringList{empSelect}; }));
    // The wait above ends when the SELECT has been sent, which can be before its rows are in the
    // model, so the rows are waited for separately. The fake server answers with the same two
    // rows, whatever was deleted before.
    EXPECT_TRUE(test::waitFor([this] { return tableView().model()->rowCount() == 2; }));
}

// The grid is not loaded here: the count is built from the selected object and the window's
// condition. The sort order is set as well to show that it stays out of the count statement.
TEST_F(BrowserData, RecordCountUsesTheConditionAndOffersTheClipboard)
{
    Form1& window = openData();
    window.tableDataFilter = QStringLiteral("DEPTNO = 10");
    window.tableDataOrder = QStringLiteral(" ORDER BY EMPNO  ASC");
    // The expected text includes the doubled spaces before FROM and WHERE. The reply is good for
    // one use, so that the second count, further down, meets the ORA-00904 error and not another
    // 3.
    server.on(QStringLiteral("SELECT count(*) cnt  FROM SCOTT.EMP  WHERE DEPTNO = 10"))
        .columns({QStringLiteral("CNT")})
        .row({3})
        .times(1);
    ui.answerNext(platform::ui::Answer::Yes);
    viewer->tbrTableData_ButtonClick(8);
    ASSERT_TRUE(test::waitFor([this] { return !ui.shown().empty(); }));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, "Record Count = 3\nDo you want to copy the result to clipboard?");
    EXPECT_EQ(ui.shown()[0].title, "Record Count");
    // The answer Yes puts the bare number on the clipboard, not the sentence shown in the box.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3"));

    server.onRegex(QStringLiteral("^SELECT count")).error(QStringLiteral("ORA-00904: \"DEPTNO\": invalid identifier"));
    ui.clear();
    viewer->showRecordCount();
    ASSERT_TRUE(test::waitFor([this] { return !ui.messages().empty(); }));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00904: \"DEPTNO\": invalid identifier")});
}

TEST_F(BrowserData, FilterClosedWithoutOkKeepsAndRemembersTheConditionAsItWas)
{
    Form1& window = openData();
    window.tableDataFilter = QStringLiteral("SAL > 1000");
    // The reload after the Filter button spells the alias row#, while the load in lmsfgdata spells
    // it Row#. The reply has to be set up with this spelling, so empSelect with a condition added
    // would not do.
    const QString reload = QStringLiteral("SELECT rownum row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.EMP  WHERE SAL > 1000");
    serveEmp(reload);
    // The condition is changed in the dialog and the dialog then closed without OK, so X = 1 must
    // be thrown away. The grid is still reloaded, with the old condition.
    ui.answerNextModal([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtFilterResult"))->setPlainText(QStringLiteral("X = 1"));
        dialog.close(); // the close box
        return int(QDialog::Rejected);
    });
    viewer->tbrTableData_ButtonClick(1);
    EXPECT_EQ(window.tableDataFilter, QStringLiteral("SAL > 1000"));
    EXPECT_TRUE(test::waitFor([&] { return sent(QStringLiteral("^SELECT rownum")) == QStringList{reload}; }));
    EXPECT_EQ(viewer->lblFilter->text(), QStringLiteral("Filter: SAL > 1000"));
    // Emptying the window's condition first means that SAL > 1000 can come back only from what was
    // remembered for this table, which shows that closing the dialog without OK stored the old
    // condition.
    window.tableDataFilter.clear();
    viewer->restoreTableFilter();
    EXPECT_EQ(window.tableDataFilter, QStringLiteral("SAL > 1000"));
}

TEST_F(BrowserData, FilterOkAppliesTheNewConditionAndOrder)
{
    Form1& window = openData();
    // The condition keeps two spaces on each side of the operator. The order text brings its own
    // leading space, which together with the two before it makes three in front of ORDER BY.
    const QString reload = QStringLiteral(
        "SELECT rownum row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.EMP  WHERE ENAME  =  'KING'   ORDER BY ENAME  ASC");
    serveEmp(reload);
    // This is the dialog's own column query, not columnsSql: it sorts by name and has the owner
    // before the table name.
    server.on(QStringLiteral("select column_name from sys.all_tab_columns where owner = ? and table_name = ? "
                             "order by column_name asc"))
        .columns({QStringLiteral("COLUMN_NAME")})
        .rows({{"EMPNO"}, {"ENAME"}, {"HIRED"}});
    // The dialog is worked through its own widgets: the first part adds a condition from column,
    // operator and value, the second moves ENAME to the sort list on tab 1. The value is typed
    // with its quotes, and they reach the statement as typed. A checked sort column gives ASC.
    ui.answerNextModal([](QDialog& dialog) {
        auto& filter = static_cast<frmFilter&>(dialog);
        filter.cmbCol->setCurrentText(QStringLiteral("ENAME"));
        filter.cmbOper->setCurrentText(QStringLiteral("="));
        filter.txtFilterVal->setText(QStringLiteral("'KING'"));
        filter.cmdAdd->click();
        filter.tbFilter->setCurrentIndex(1);
        filter.lstSource->setCurrentRow(filter.lstSource->row(filter.lstSource->findItems("ENAME", Qt::MatchExactly)[0]));
        filter.cmdRight->click();
        filter.lstTarget->item(0)->setCheckState(Qt::Checked);
        filter.cmdOKAll->click();
        return dialog.result();
    });
    viewer->tbrTableData_ButtonClick(1);
    EXPECT_EQ(window.tableDataFilter, QStringLiteral("ENAME  =  'KING'"));
    EXPECT_EQ(window.tableDataOrder, QStringLiteral(" ORDER BY ENAME  ASC"));
    EXPECT_TRUE(test::waitFor([&] { return sent(QStringLiteral("^SELECT rownum")) == QStringList{reload}; }));
    EXPECT_EQ(viewer->lblSort->text(), QStringLiteral("Sort:  ORDER BY ENAME  ASC"));
    // Condition and order are kept together under the one table, so setting both makes a single
    // entry.
    EXPECT_EQ(viewer->tableFilterMemory().count(), 1);
}

TEST_F(BrowserData, ChosenColumnsReloadTheGridAndCancelKeepsIt)
{
    Form1& window = openData();
    serveEmp();
    loadTable();
    // With chosen columns the statement has a plain rownum without an alias, so the first heading
    // turns from ROW# into ROWNUM. ROWID is added although it was not chosen, since the rows still
    // have to be found for writing.
    const QString chosen = QStringLiteral("SELECT rownum,EMPNO,ENAME,ROWID FROM SCOTT.EMP");
    server.on(chosen).columns({"ROWNUM", "EMPNO", "ENAME", "ROWID"}).row({1, 7369, "SMITH", "AAAR1"});
    ui.answerNextModal([](QDialog& dialog) {
        auto& columns = static_cast<frmDisplayColumns&>(dialog);
        // Three of the four served columns are offered; PHOTO, the BLOB, is left out here as it is
        // in the SELECT.
        EXPECT_EQ(columns.lstColumns->count(), 3);
        columns.lstColumns->item(0)->setCheckState(Qt::Checked);
        columns.lstColumns->item(1)->setCheckState(Qt::Checked);
        columns.cmdOK->click();
        return dialog.result();
    });
    viewer->tbrTableData_ButtonClick(9);
    EXPECT_EQ(window.tableDataColumns, QStringLiteral("EMPNO,ENAME"));
    // The old grid has five columns and the new one four: ROWNUM, the two chosen and ROWID.
    // Waiting for the column count thus tells the new result from the old.
    ASSERT_TRUE(test::waitFor([this] { return tableView().model()->columnCount() == 4; }));
    EXPECT_EQ(tableView().model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ROWNUM"));

    server.clearEvents();
    viewer->tbrTableData_ButtonClick(9); // unscripted: cancelled
    // Cancel empties the choice held by the window but sends no SELECT, so what the grid shows
    // does not change.
    EXPECT_TRUE(window.tableDataColumns.isEmpty());
    EXPECT_TRUE(sent(QStringLiteral("^SELECT rownum")).isEmpty());
}

// The view's statement has no ROWID, so there is nothing to find a row by when writing, and its
// cells must not be editable. The synonym grid is given a complete statement and runs it as it is;
// a failure there ends in one message with the server's text.
TEST_F(BrowserData, OtherGridsAreReadOnlyAndReportFailures)
{
    Form1& window = openData();
    select(ObjectType::View, QStringLiteral("V1"));
    const QString viewSql = QStringLiteral("SELECT rownum row#, EMPNO,ENAME,HIRED FROM SCOTT.V1");
    server.on(viewSql).columns({"ROW#", "EMPNO", "ENAME", "HIRED"}).row({1, 7369, "SMITH", QVariant()});
    QString sql;
    viewer->lviewdata(sql);
    EXPECT_EQ(sql, viewSql);
    QTableView& view = viewer->ViewDataGrid().view();
    ASSERT_TRUE(test::waitFor([&view] { return view.model()->rowCount() == 1; }));
    EXPECT_FALSE(view.model()->flags(view.model()->index(0, 2)) & Qt::ItemIsEditable);

    server.onRegex(QStringLiteral("^Select \\* from")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    viewer->lsyndata(QStringLiteral("Select * from S1"));
    ASSERT_TRUE(test::waitFor([this] { return !ui.messages().isEmpty(); }));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00942: table or view does not exist")});
    Q_UNUSED(window);
}

// The table grid shows a date-time field by its day; the view grid shows it whole.
TEST_F(BrowserData, TheTableAndViewGridsShowEveryValueAsTheServerSentIt)
{
    // The window is set up here and not by openData, which would select EMP and serve EMP's
    // columns. The viewer is handed to the window as openData does it, with viewer kept as a plain
    // pointer into it.
    Form1& window = openDetails();
    auto owned = std::make_unique<BrowserDataViewer>(window);
    viewer = owned.get();
    window.setTableDataViewer(std::move(owned));
    select(ObjectType::Table, QStringLiteral("KINDS"));
    select(ObjectType::View, QStringLiteral("KINDS_V"));
    // The reply is kept by reference so that the loop can add one row for each test field.
    // Date-time fields are declared as DATE and the others as NUMBER.
    auto& columns = server.on(columnsSql).columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")});
    for (const db::FieldInfo& field : test::gridValueFields())
        columns.row({field.name, field.type == db::DataType::DBTimeStamp ? "DATE" : "NUMBER"});
    const db::FieldInfo rowNumber{QStringLiteral("ROW#"), db::DataType::Numeric};
    // The end anchor matters: without it this pattern could be taken for one that also covers
    // KINDS_V. The table's statement carries ROWID at its end, the view's below does not.
    server.onRegex(QStringLiteral("^SELECT rownum Row#,C1,.*,ROWID FROM SCOTT\\.KINDS$"))
        .typedColumns(QList{rowNumber} + test::gridValueFields() + QList{db::FieldInfo{"ROWID", db::DataType::VarChar}})
        .row(QVariantList{1} + test::gridValueRow() + QVariantList{"AAAR1"});
    server.onRegex(QStringLiteral("^SELECT rownum row#, C1,.* FROM SCOTT\\.KINDS_V$"))
        .typedColumns(QList{rowNumber} + test::gridValueFields())
        .row(QVariantList{1} + test::gridValueRow());
    window.resize(1200, 700);
    window.show();
    // What differs between the two grids: the index of their Data tab, 3 for a table and 2 for a
    // view, and whether a date-time is cut to its day.
    struct Grid {
        ObjectType type;
        int dataTab;
        datatools::DataGrid& grid;
        bool datesByDay;
    };
    const Grid grids[] = {{ObjectType::Table, 3, viewer->TableDataGrid(), true},
                          {ObjectType::View, 2, viewer->ViewDataGrid(), false}};
    for (const test::Place& place : test::places) {
        const test::AtPlace at(place);
        for (const Grid& shown : grids) {
            SCOPED_TRACE(std::string(place.zone) + (shown.datesByDay ? ", table" : ", view"));
            window.detailPanes()->showStripFor(shown.type);
            window.detailPanes()->stripFor(shown.type)->setCurrentIndex(shown.dataTab);
            // Both grids are loaded again for each place, so the statements of the former pass
            // must go, or lastMatching would find one of those at once.
            server.clearEvents();
            window.loadDetail(shown.type);
            QTableView& view = shown.grid.view();
            // The row count alone proves nothing from the second pass on, because the old row may
            // still be in the model. The wait therefore also asks for a statement sent in this
            // pass and for the fetch to be over.
            ASSERT_TRUE(test::waitFor([&] {
                return server.lastMatching(QStringLiteral("FROM SCOTT\\.KINDS")) && view.model()->rowCount() == 1
                    && !shown.grid.isFetching();
            }));
            test::expectGridValues(view, 0, 1, shown.datesByDay);
        }
    }
}

TEST_F(BrowserData, TheTableDataTabRendersItsToolbarLabelsAndAnEditedRow)
{
    Form1& window = openData();
    serveEmp(QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.EMP  WHERE EMPNO > 0"));
    // The condition is saved for the table and then wiped from the window. If the label and the
    // statement show EMPNO > 0 afterwards, loadDetail must have fetched it from memory.
    viewer->restoreTableFilter();
    window.tableDataFilter = QStringLiteral("EMPNO > 0");
    viewer->saveTableFilter();
    window.tableDataFilter.clear();
    window.detailPanes()->stripFor(ObjectType::Table)->setCurrentIndex(3);
    window.loadDetail(ObjectType::Table); // restores the filter, then loads
    ASSERT_TRUE(test::waitFor([this] { return tableView().model()->rowCount() == 2; }));
    EXPECT_EQ(viewer->lblFilter->text(), QStringLiteral("Filter: EMPNO > 0"));
    EXPECT_EQ(viewer->lblSort->text(), QStringLiteral("Sort: "));
    EXPECT_EQ(viewer->tbrTableData->actions().size(), 11);
    editCell(1, 2, QStringLiteral("ALLAN"));

    window.resize(1200, 600);
    window.detailPanes()->showStripFor(ObjectType::Table);
    QWidget* page = window.detailPanes()->stripFor(ObjectType::Table)->widget(3);
    test::drainEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("browser_table_data.png"));
    const QImage image = page->grab().toImage();
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    // The edited row is tinted as not yet written.
    const QRect edited = tableView().visualRect(cell(1, 1));
    // The point sampled lies about five sixths across the cell: in a cell 90 pixels wide, 45 for
    // the centre plus 30. It is in EMPNO although ENAME was edited, so the tint has to cover the
    // row and not just the changed cell.
    const QPoint inPage = tableView().viewport()->mapTo(page, edited.center() + QPoint(edited.width() / 3, 0));
    // Widget positions are in logical pixels and the image in device pixels. At a ratio of 2 the
    // point (100, 50) is pixel (200, 100) of the image, so without the factor the wrong spot would
    // be read on such a screen.
    EXPECT_EQ(image.pixelColor(inPage * image.devicePixelRatio()), QColor(255, 250, 205));
}

TEST_F(BrowserData, DataToolbarsShowEveryButtonAsAPictureAtTheDefaultSize)
{
    Form1& window = openData();
    // A second window is built just to read the size a new one has, so the test follows the
    // default when that changes and needs no number of its own.
    window.resize(Form1(nullptr, &registry).size());
    window.show();
    for (QToolBar* bar : {viewer->tbrTableData, viewer->tbrViewData}) {
        // The table's and the view's toolbars are on different panes, so each has to be brought
        // forward before its buttons can be judged as in sight or not.
        test::bringForward(*bar);
        EXPECT_EQ(test::buttonsOutOfSight(*bar).join(", ").toStdString(), "") << bar->objectName().toStdString();
        for (const QAction* action : bar->actions()) {
            EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty());
        }
    }
}

// --- the record the Text editor loaded

struct AroundTheRecord {
    // One way the rows can change between opening the Text editor on WARD and saving. The default
    // values describe a save that succeeds; a case that must be refused sets saved to false.
    const char* name;
    QList<int> deletedRows;   // grid rows deleted, in turn, while the editor is open
    bool goneOnServer = false; // the row no longer there when the UPDATE runs
    bool saved = true;
};

class EditTextRecord : public BrowserData, public ::testing::WithParamInterface<AroundTheRecord> {};

// The editor is opened on grid row 2, and rows are then deleted around it. The save must follow
// the record, not the row number: after two deletions above it WARD is in row 0, and the UPDATE
// still has to carry AAAR3.
TEST_P(EditTextRecord, SaveWritesTheRecordItLoadedOrRefuses)
{
    const AroundTheRecord& around = GetParam();
    Form1& window = openData();
    frmSaveText& editor = openTextOnWard(window);
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.rtbSaveText->toPlainText(), QStringLiteral("WARD"));

    for (const int row : around.deletedRows)
        deleteRowAt(row);
    // This is set up after the deletions and affects the UPDATE alone: it runs but changes
    // nothing, as when another session has removed the row.
    if (around.goneOnServer)
        server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(0);
    // The deletions sent statements of their own, so events and messages are cleared to leave just
    // those of the save.
    server.clearEvents();
    ui.clear();
    editor.activateWindow();
    saveTextAs(editor, QStringLiteral("WARDEN"));

    if (around.saved) {
        EXPECT_EQ(sent(QStringLiteral("^UPDATE")),
                  QStringList{"UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?"});
        EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds, (QVariantList{"WARDEN", "AAAR3", "WARD"}));
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
        EXPECT_TRUE(ui.messages().isEmpty());
    } else {
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
        ASSERT_EQ(ui.messages().size(), 1);
        // A record deleted in the grid is known to be gone before anything is sent, so no UPDATE
        // goes out and the message is fixed. One deleted on the server is found out through the
        // UPDATE itself, so here only the single message and the missing COMMIT are checked.
        if (!around.goneOnServer) {
            EXPECT_TRUE(sent(QStringLiteral("^UPDATE")).isEmpty());
            EXPECT_EQ(ui.messages()[0], QStringLiteral("The record has been deleted since it was loaded; nothing was saved."));
        }
    }
    editor.close();
}

// The row numbers apply one after the other, each to the grid as the former deletion left it. {0,
// 0} removes SMITH and then ALLEN, who has moved up to row 0; {0, 1} removes SMITH and then WARD,
// who by then is in row 1.
INSTANTIATE_TEST_SUITE_P(
    BrowserData, EditTextRecord,
    ::testing::Values(AroundTheRecord{"untouched", {}}, AroundTheRecord{"rowAboveDeleted", {0}},
                      AroundTheRecord{"bothRowsAboveDeleted", {0, 0}},
                      AroundTheRecord{"recordDeletedInTheGrid", {2}, false, false},
                      AroundTheRecord{"recordDeletedOnTheServer", {}, true, false},
                      AroundTheRecord{"rowAboveAndRecordDeleted", {0, 1}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A cell of another row still being typed into in the grid when Save and Commit is clicked:
// while the pending-work question waits for its answer, the grid writes that cell (its record
// becomes the current one); the text still goes into the record the dialog loaded.
TEST_F(BrowserData, EditTextSavesIntoItsOwnRecordWhileTheGridWritesAnOpenCell)
{
    Form1& window = openData();
    frmSaveText& editor = openTextOnWard(window);
    ASSERT_TRUE(editor.isVisible());

    // The grid's window is made active again before typing, so that the cell editor opens there
    // and is still open when the Text editor comes back to the front.
    QApplication::setActiveWindow(&window);
    ASSERT_NE(typeIntoOpenCell(0, 2, QStringLiteral("SMYTHE")), nullptr);
    // An open transaction on the session makes the save ask its question. The question opens the
    // gap in which the grid can write its own cell and move its current record.
    server.onRegex(QStringLiteral("dbms_transaction")).columns({QStringLiteral("ID")}).row({QStringLiteral("1.2.3")});
    server.clearEvents();
    ui.clear();
    // The answer is given from a nested event loop, so events such as the cell editor losing focus
    // are handled while the question is still up. It is switched off again after the save.
    ui.answerInNestedLoop();
    ui.answerNext(platform::ui::Answer::Yes);
    editor.activateWindow();
    saveTextAs(editor, QStringLiteral("WARDEN"));
    test::drainEvents();
    ui.answerInNestedLoop(false);

    // The grid's own UPDATE of SMITH's row may be among the statements, so the last one cannot be
    // relied on to be the editor's. All are gathered, then searched for the right one and checked
    // for WARDEN going to another ROWID.
    QList<QVariantList> updates;
    for (const FakeEvent& event : server.events())
        if (event.sql.startsWith(QStringLiteral("UPDATE")))
            updates << event.binds;
    EXPECT_TRUE(updates.contains(QVariantList{"WARDEN", "AAAR3", "WARD"})) << updates.size();
    for (const QVariantList& binds : updates)
        EXPECT_FALSE(binds.value(0) == QStringLiteral("WARDEN") && binds.value(1) != QStringLiteral("AAAR3"));
    // The grid's copy must agree with what was sent: the new text in record 2, which the dialog
    // loaded, and not in record 0, where the cell was open.
    EXPECT_EQ(grid().recordset()->value(2, 2), QStringLiteral("WARDEN"));
    EXPECT_NE(grid().recordset()->value(0, 2), QStringLiteral("WARDEN"));
    // Only the pending-work question was asked.
    EXPECT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
    editor.close();
}

// The grid still the active window with a cell of another row open and typed into when Save
// and Commit is clicked: the save repaints only its own row, so the open cell keeps the typed
// text, and Enter then writes it.
TEST_F(BrowserData, EditTextSaveKeepsWhatIsTypedIntoAnOpenCellOfTheGrid)
{
    Form1& window = openData();
    frmSaveText& editor = openTextOnWard(window);
    ASSERT_TRUE(editor.isVisible());
    // Back in the grid's window, as a click into it brings it.
    test::drainEvents();
    window.activateWindow();
    ASSERT_TRUE(test::waitFor([&window] { return QApplication::activeWindow() == &window; }));
    // The grid may destroy a cell editor when its row is repainted. The QPointer then becomes
    // null, so the later check fails cleanly instead of reading a deleted widget.
    const QPointer<QLineEdit> cellEditor = typeIntoOpenCell(0, 2, QStringLiteral("SMYTHE"));
    ASSERT_NE(cellEditor, nullptr);
    server.clearEvents();
    ui.clear();
    saveTextAs(editor, QStringLiteral("WARDEN"));
    test::drainEvents();
    // This guards the setup: had the click on Save and Commit made the editor's window active, the
    // cell would have lost its focus and a different situation would be tested.
    ASSERT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds, (QVariantList{"WARDEN", "AAAR3", "WARD"}));
    EXPECT_EQ(tableView().model()->data(cell(2, 2)), QStringLiteral("WARDEN"));
    ASSERT_TRUE(cellEditor && cellEditor->isVisible());
    EXPECT_EQ(cellEditor->text(), QStringLiteral("SMYTHE"));

    server.clearEvents();
    // Enter puts the text into the row but does not send it yet. The old value in the bind is
    // still SMITH, which shows that the save of WARD's text left this row's edit alone.
    QTest::keyClick(cellEditor, Qt::Key_Return);
    clickCell(1, 2); // leaving the row writes it
    ASSERT_TRUE(test::waitFor([this] { return !sent(QStringLiteral("^UPDATE")).isEmpty(); }));
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds, (QVariantList{"SMYTHE", "AAAR1", "SMITH"}));
    EXPECT_EQ(grid().recordset()->value(0, 2), QStringLiteral("SMYTHE"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    editor.close();
}

// --- what a table grid hands its export and record views

struct ExportCase {
    // The grid is the same for each case; the format button and the exact text of the resulting
    // file differ.
    const char* name;
    int option; // the export dialog's format button
    QString file;
};

class TableGridExport : public BrowserData, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(TableGridExport, WritesTheShownFieldsOnly)
{
    const ExportCase& expected = GetParam();
    // The dialog is registered under its name so that the Export button can open it. The user
    // directory is moved into a temporary one, to keep the test away from the user's own files.
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmExport"),
                                             [](QWidget* parent) { return std::make_unique<frmExport>(parent); });
    QTemporaryDir dir;
    Module1::userDirectory = dir.path();
    const QString path = dir.filePath(QStringLiteral("emp.txt"));
    Form1& window = openData();
    showTable(window, 2);
    EXPECT_EQ(exportTo(path, expected.option), expected.file);
}

// ROWID is in none of the files. The row number is written to csv and tab but not to the INSERT
// statements, where it is no column of the table. Dates come with their time, unlike in the grid,
// which shows the day.
INSTANTIATE_TEST_SUITE_P(
    BrowserData, TableGridExport,
    ::testing::Values(
        ExportCase{"csv", 0,
                   "\"1\",\"7369\",\"SMITH\",\"1980-12-17 00:00:00\"\r\n"
                   "\"2\",\"7499\",\"ALLEN\",\"1981-02-20 00:00:00\"\r\n"},
        ExportCase{"tab", 2, "1\t7369\tSMITH\t1980-12-17 00:00:00\r\n2\t7499\tALLEN\t1981-02-20 00:00:00\r\n"},
        ExportCase{"insert", 3,
                   "SET DEFINE OFF\r\n"
                   "Insert into EMP (EMPNO,ENAME,HIRED) VALUES "
                   "(7369 ,'SMITH' ,to_date('1980-12-17 00:00:00','YYYY-MM-DD HH24:MI:SS') );\r\n"
                   "Insert into EMP (EMPNO,ENAME,HIRED) VALUES "
                   "(7499 ,'ALLEN' ,to_date('1981-02-20 00:00:00','YYYY-MM-DD HH24:MI:SS') );\r\n"
                   "SET DEFINE ON\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserData, InsertExportWritesTimestampColumnsWithTheirValues)
{
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmExport"),
                                             [](QWidget* parent) { return std::make_unique<frmExport>(parent); });
    QTemporaryDir dir;
    Module1::userDirectory = dir.path();
    const QString path = dir.filePath(QStringLiteral("emp.sql"));
    // openData adds a reply for this same statement later. The SELECT expected below has just
    // EMPNO and HIRED, so the test depends on this earlier reply being the one used.
    server.on(columnsSql)
        .columns({QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE")})
        .rows({{"EMPNO", "NUMBER"}, {"HIRED", "TIMESTAMP(6)"}});
    Form1& window = openData();
    // The timestamp is fetched as text through to_char, under the name HIRED_TS, so its fraction
    // of a second is not lost on the way.
    server.on("SELECT rownum Row#,EMPNO, to_char( HIRED,'DD-MON-YYYY hh24:mi:ssxff') HIRED_TS ,ROWID FROM SCOTT.EMP")
        .typedColumns({{"ROW#", db::DataType::Numeric},
                       {"EMPNO", db::DataType::Numeric},
                       {"HIRED_TS", db::DataType::VarChar},
                       {"ROWID", db::DataType::VarChar}})
        .rows({{1, 7369, "17-DEC-1980 09:30:00.250000", "AAAR1"}, {2, 7499, QVariant(), "AAAR2"}});
    window.resize(1200, 700);
    window.show();
    window.detailPanes()->showStripFor(ObjectType::Table);
    window.detailPanes()->stripFor(ObjectType::Table)->setCurrentIndex(3);
    window.loadDetail(ObjectType::Table);
    ASSERT_TRUE(test::waitFor([this] { return tableView().model()->rowCount() == 2 && !grid().isFetching(); }));
    // The export turns HIRED_TS back into the real column name and wraps the text in to_timestamp
    // with the mask it was fetched by. The second row's null becomes a bare NULL, without the
    // function around it.
    EXPECT_EQ(exportTo(path, 3),
              "SET DEFINE OFF\r\n"
              "Insert into EMP (EMPNO,HIRED) VALUES "
              "(7369 ,to_timestamp('17-DEC-1980 09:30:00.250000','DD-MON-YYYY hh24:mi:ssxff') );\r\n"
              "Insert into EMP (EMPNO,HIRED) VALUES (7499 ,NULL );\r\n"
              "SET DEFINE ON\r\n");
}

// The statements name the table as listed, without its owner, so they load into whichever
// schema runs them; a name that is not a plain upper-case identifier keeps its quotes.
TEST_F(BrowserData, InsertExportQuotesATableNameThatNeedsIt)
{
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmExport"),
                                             [](QWidget* parent) { return std::make_unique<frmExport>(parent); });
    QTemporaryDir dir;
    Module1::userDirectory = dir.path();
    const QString path = dir.filePath(QStringLiteral("orders.sql"));
    Form1& window = openData();
    // This selection replaces EMP, which openData has selected. The lower-case name has to be
    // quoted in the SELECT, where the owner stands before it, as well as in the export, where it
    // does not.
    select(ObjectType::Table, QStringLiteral("orders"));
    serveEmp(QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.\"orders\""), 1);
    window.resize(1200, 700);
    window.show();
    window.detailPanes()->showStripFor(ObjectType::Table);
    window.detailPanes()->stripFor(ObjectType::Table)->setCurrentIndex(3);
    window.loadDetail(ObjectType::Table);
    ASSERT_TRUE(test::waitFor([this] { return tableView().model()->rowCount() == 1 && !grid().isFetching(); }));
    EXPECT_EQ(exportTo(path, 3),
              "SET DEFINE OFF\r\n"
              "Insert into \"orders\" (EMPNO,ENAME,HIRED) VALUES "
              "(7369 ,'SMITH' ,to_date('1980-12-17 00:00:00','YYYY-MM-DD HH24:MI:SS') );\r\n"
              "SET DEFINE ON\r\n");
}

TEST_F(BrowserData, RecordViewShowsTheGridsColumnsWithoutTheRowIdentity)
{
    Form1& window = openData();
    showTable(window, 2);
    clickCell(1, 1);
    QStringList names;
    QStringList values;
    ui.answerNextModal([&](QDialog& dialog) {
        auto& view = static_cast<frmSRV&>(dialog);
        view.show();
        // Reading starts at row 1, leaving out the first row of the grid. Below it each field has
        // a row of its own, name in column 0 and value in column 1.
        for (int row = 1; row < view.msfgSRV->rows(); ++row) {
            names << view.msfgSRV->textMatrix(row, 0);
            values << view.msfgSRV->textMatrix(row, 1);
        }
        return int(QDialog::Accepted);
    });
    clickTableButton(10);
    EXPECT_EQ(names, (QStringList{"ROW#", "EMPNO", "ENAME", "HIRED"}));
    // The middle two values, EMPNO and ENAME, are enough to show that the clicked row was opened:
    // 7499 and ALLEN stand in grid row 1.
    EXPECT_EQ(values.mid(1, 2), (QStringList{"7499", "ALLEN"}));
}

// --- Commit, Rollback and Delete: what the user pressed, at once

// With another window's work pending on the session and a name typed over ALLEN's, not yet
// written, each button does what it says without a box: Accept Changes (Commit) writes the
// row and commits everything; Rollback drops the typed row, rolls everything back and reloads
// the grid; Delete deletes ALLEN's row and leaves it in the open transaction.
TEST_F(BrowserData, CommitRollbackAndDeleteActAtOnceWithATypedRowAndOtherWorkPending)
{
    const QString allenUpdate = QStringLiteral("UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    // Each case starts from the same state, with ALLAN typed over ALLEN. For Rollback and Delete
    // no UPDATE is in the list: the typed text is dropped and not written first.
    const struct {
        int button;
        QStringList sent;    // besides the pending-work check of the grid's first write
        int commits;
        int rollbacks;
        QStringList shown;   // ENAME of the rows the grid shows afterwards
    } cases[] = {
        {3, {allenUpdate}, 1, 0, {"SMITH", "ALLAN"}},
        {4, {empSelect}, 0, 1, {"SMITH", "ALLEN"}},
        {6, {QStringLiteral("DELETE FROM SCOTT.EMP WHERE ROWID = ?")}, 0, 0, {"SMITH"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Form1& window = openData();
        server.on(test::pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("7.1.9")});
        server.onRegex(QStringLiteral("^UPDATE|^DELETE")).rowsAffected(1);
        showTable(window, 2);
        typeIntoCell(1, 2, QStringLiteral("ALLAN"));
        ASSERT_TRUE(grid().hasTypedRow());
        server.clearEvents();
        ui.clear();

        clickTableButton(c.button);

        const auto sentNow = [this] { return sent(QStringLiteral("^(UPDATE|DELETE|INSERT|SELECT rownum)")); };
        // Rollback loads the rows in the background, so the statements, the row count and the end
        // of the fetch are waited for together. A mismatch prints everything that was sent.
        EXPECT_TRUE(test::waitFor([&] {
            return sentNow() == c.sent && tableView().model()->rowCount() == c.shown.size() && !grid().isFetching();
        })) << server.statements().join('\n').toStdString();
        EXPECT_TRUE(ui.shown().isEmpty()) << ui.messages().join('\n').toStdString();
        EXPECT_EQ(server.count(FakeEvent::Kind::Commit), c.commits);
        EXPECT_EQ(server.count(FakeEvent::Kind::Rollback), c.rollbacks);
        QStringList names;
        for (int row = 0; row < tableView().model()->rowCount(); ++row)
            names << tableView().model()->data(cell(row, 2)).toString();
        EXPECT_EQ(names, c.shown);
        EXPECT_FALSE(grid().hasTypedRow());
        // The connection is in a transaction after each of the three buttons, Commit and Rollback
        // included.
        EXPECT_TRUE(conn->inTransaction());
        if (c.button == 6) {
            EXPECT_EQ(server.lastMatching(QStringLiteral("^DELETE"))->binds, QVariantList{"AAAR2"});
        }
        // The window of this pass is destroyed before the next is built. viewer points into it and
        // must not be used again until openData has set it anew.
        browser.reset();
    }
}

// The grid asks before its first write whether other work is pending; Stop there ends the
// action before anything is sent: Commit leaves the edit to be written later, Delete leaves
// the row where it was.
TEST_F(BrowserData, AStoppedCheckBeforeTheFirstWriteWritesNothing)
{
    const struct {
        int button;
        QStringList shown; // ENAME of the rows the grid shows afterwards
    } cases[] = {{3, {"SMYTHE", "ALLEN"}}, {6, {"SMITH", "ALLEN"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Form1& window = openData();
        showTable(window, 2);
        // Commit needs an edit to write, while Delete needs just a current row. That is why SMYTHE
        // is expected to stay in the first case and SMITH in the second.
        if (c.button == 3)
            editCell(0, 2, QStringLiteral("SMYTHE"));
        else
            clickCell(0, 1);
        test::expectNothingDoneWhenTheCheck(test::CheckEnd::Stopped, server, ui, [this, &c] { clickTableButton(c.button); });
        EXPECT_TRUE(sent(QStringLiteral("^(UPDATE|DELETE)")).isEmpty());
        QStringList names;
        for (int row = 0; row < tableView().model()->rowCount(); ++row)
            names << tableView().model()->data(cell(row, 2)).toString();
        EXPECT_EQ(names, c.shown);
        browser.reset();
    }
}

// Stop during Accept Changes while the server holds the row's UPDATE: nothing was written,
// nothing is committed, and the row keeps its edit.
TEST_F(BrowserData, AStoppedWriteOfAcceptChangesCommitsNothing)
{
    Form1& window = openData();
    showTable(window, 2);
    // The server holds the UPDATE until it is cancelled, so the statement is under way when Stop
    // is pressed. This differs from the test above, where the stop comes before anything is sent.
    server.onRegex(QStringLiteral("^UPDATE")).waitForCancel();
    typeIntoCell(0, 2, QStringLiteral("SMYTHE"));
    server.clearEvents();
    ui.answerInNestedLoop();
    {
        // The probe has to exist before the click, since clickTableButton does not return until
        // the held UPDATE has ended. Its block closes before the nested answers are switched off.
        test::ServerWaitProbe probe;
        clickTableButton(3);
        EXPECT_TRUE(probe.stopPressed());
    }
    ui.answerInNestedLoop(false);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Stopped: the row was not written; it keeps its edits.")});
    EXPECT_EQ(sent(QStringLiteral("^UPDATE")).size(), 1);
    // The stopped UPDATE must not count as a write of the grid, or leaving the grid later would
    // commit although nothing of its own was written.
    EXPECT_FALSE(grid().wroteSinceCommit());
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    EXPECT_EQ(tableView().model()->data(cell(0, 2)).toString(), QStringLiteral("SMYTHE"));
}

TEST(DataFilterMemory, RemembersEveryKeyCaseSensitively)
{
    datatools::DataFilterMemory memory;
    // A large number of tables, T0 to T1499, shows that old entries are not pushed out by new
    // ones.
    for (int i = 0; i < 1500; ++i)
        memory.save("SCOTT", QStringLiteral("T%1").arg(i), QStringLiteral("ID = %1").arg(i), {});
    memory.save("SCOTT", "EMP", "DEPTNO = 10", " ORDER BY EMPNO  ASC");
    memory.save("HR", "EMP", "X = 1", {});
    // T3 is already there from the loop, so this replaces its condition and adds no entry.
    memory.save("SCOTT", "T3", {}, {}); // cleared: remembered as empty

    struct Case {
        const char* schema;
        const char* object;
        const char* filter;
        const char* order;
    };
    const Case cases[] = {{"SCOTT", "EMP", "DEPTNO = 10", " ORDER BY EMPNO  ASC"},
                          {"HR", "EMP", "X = 1", ""},
                          {"SCOTT", "emp", "", ""},
                          {"SCOTT", "T1499", "ID = 1499", ""},
                          {"SCOTT", "T3", "", ""},
                          {"SCOTT", "NEVER", "", ""}};
    for (const Case& c : cases) {
        // Both variables start with a wrong text, so restore has to set them even where nothing is
        // remembered. For NEVER and the lower-case emp they must come back empty, not unchanged.
        QString filter = QStringLiteral("stale");
        QString order = QStringLiteral("stale");
        memory.restore(c.schema, c.object, filter, order);
        EXPECT_EQ(filter, QString::fromLatin1(c.filter)) << c.object;
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.object;
    }
    // 1500 from the loop and one EMP for each of SCOTT and HR make 1502. The count is taken after
    // the lookups, so asking for an unknown name must not add an entry.
    EXPECT_EQ(memory.count(), 1502);
}

} // namespace
