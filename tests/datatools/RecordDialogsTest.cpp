// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/frmDisplayColumns.h"
#include "datatools/frmFilter.h"
#include "datatools/frmSRV.h"
#include "datatools/frmSaveText.h"
#include "datatools/frmSingleRecordView.h"

#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/GridValues.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using test::FakeEvent;

namespace {

// --- frmFilter

TEST(FilterDialog, AddToFilterJoinsLinesWithAnd)
{
    // The operator list is filled and an empty condition handed in, so the first line added has
    // nothing to join to. The steps below share this one dialog, and each expected text holds the
    // lines of the steps before it.
    frmFilter dialog;
    dialog.popOper();
    dialog.setString(QString());
    const struct {
        const char* column;
        const char* oper;
        const char* value;
        const char* condition;
    } steps[] = {{"DEPTNO", "=", "10", "DEPTNO  =  10"},
                 {"SAL", ">", "1000", "DEPTNO  =  10\n and SAL  >  1000"},
                 {"COMM", "IS NULL ", "", "DEPTNO  =  10\n and SAL  >  1000\n and COMM  IS NULL   "}};
    // A line is column, two blanks, operator, two blanks, value. "IS NULL " brings its own blank
    // and has an empty value, so that line ends in three blanks. From the second line on, a line
    // break and " and " come first.
    for (const auto& step : steps) {
        dialog.cmbCol->setCurrentText(step.column);
        dialog.cmbOper->setCurrentText(step.oper);
        dialog.txtFilterVal->setText(step.value);
        dialog.cmdAdd->click();
        EXPECT_EQ(dialog.txtFilterResult->toPlainText(), QString::fromLatin1(step.condition)) << step.column;
    }
    EXPECT_EQ(dialog.cmbOper->count(), 11);
    EXPECT_EQ(dialog.cmbOper->itemText(8), QStringLiteral("IS NULL "));
}

TEST(FilterDialog, OrderTextsAreBuiltAndReadBack)
{
    // The flags run parallel to the names, true for ASC. With no names the third argument comes
    // back unchanged, which is how an order handed in earlier survives an empty list.
    EXPECT_EQ(frmFilter::buildOrderString({"ENAME", "SAL"}, {true, false}, " ORDER BY X  ASC"),
              " ORDER BY ENAME  ASC,SAL  DESC");
    EXPECT_EQ(frmFilter::buildOrderString({}, {}, " ORDER BY X  ASC"), " ORDER BY X  ASC");
    using Item = frmFilter::SortItem;
    EXPECT_EQ(frmFilter::parseOrderString(" ORDER BY ENAME  ASC,SAL  DESC"),
              (QList<Item>{{"ENAME", true}, {"SAL", false}}));
    // A name without quotes is read in upper case, as Oracle itself reads it; a quoted one keeps
    // its case.
    EXPECT_EQ(frmFilter::parseOrderString(" ORDER BY ename  ASC"), (QList<Item>{{"ENAME", true}}));
    // Inside quotes a comma does not separate two items, and a doubled quote stands for one.
    EXPECT_EQ(frmFilter::parseOrderString(" ORDER BY \"Hire, Date\"  ASC,\"x\"\"y\"  DESC,\"desc\""),
              (QList<Item>{{"Hire, Date", true}, {"x\"y", false}, {"desc", false}}));
}

TEST(FilterDialog, ColumnsThatNeedQuotesAreQuoted)
{
    frmFilter dialog;
    dialog.popOper();
    dialog.setString(QString());
    // These names count as columns. The last case, upper(ename), is not among them and goes into
    // the line as typed.
    dialog.cmbCol->addItems({"EMPNO", "Hire Date", "comm", "DATE"});
    const struct {
        const char* column;
        const char* line;
    } cases[] = {{"Hire Date", "\"Hire Date\"  =  1"}, {"comm", "\"comm\"  =  1"}, {"DATE", "\"DATE\"  =  1"},
                 {"EMPNO", "EMPNO  =  1"}, {"upper(ename)", "upper(ename)  =  1"}};
    for (const auto& c : cases) {
        // Each case starts from an empty condition; otherwise its line would follow the previous
        // one with " and ".
        dialog.cmdClear->click();
        dialog.cmbCol->setCurrentText(c.column);
        dialog.cmbOper->setCurrentText("=");
        dialog.txtFilterVal->setText("1");
        dialog.cmdAdd->click();
        EXPECT_EQ(dialog.txtFilterResult->toPlainText(), QString::fromLatin1(c.line)) << c.column;
    }

    dialog.lstSource->addItems({"Hire Date", "SAL"});
    // The order in which names move to the right is the order of the sort: SAL first, then Hire
    // Date.
    for (const char* name : {"SAL", "Hire Date"}) {
        dialog.lstSource->setCurrentItem(dialog.lstSource->findItems(name, Qt::MatchExactly).first());
        dialog.cmdRight->click();
    }
    // A check mark means ascending. SAL stays unchecked and comes out as DESC, Hire Date as ASC.
    dialog.lstTarget->item(1)->setCheckState(Qt::Checked);
    dialog.cmdOKAll->click();
    QString condition;
    QString order;
    // Despite its name this fills the two arguments from the dialog's result, so they are passed
    // as plain variables.
    dialog.setFilterOrderStrings(condition, order);
    EXPECT_EQ(order, QStringLiteral(" ORDER BY SAL  DESC,\"Hire Date\"  ASC"));
}

TEST(FilterDialog, OrderTabShowsTheHandedInOrderAndOkKeepsItWhenTheListIsEmpty)
{
    frmFilter dialog;
    dialog.lstSource->addItems({"EMPNO", "ENAME", "SAL", "ename"});
    dialog.setString(QStringLiteral("SAL > 1"));
    dialog.setOrderString(QStringLiteral(" ORDER BY ENAME  ASC,SAL  DESC"));
    // Turning to the second tab reads the order text: ENAME and SAL move from the left list to the
    // right one, with a check mark for ASC.
    dialog.tbFilter->setCurrentIndex(1);
    ASSERT_EQ(dialog.lstTarget->count(), 2);
    EXPECT_EQ(dialog.lstTarget->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.lstTarget->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.lstSource->count(), 2); // EMPNO and the lower-case ename stay

    // Going back empties the right list again. OK then finds no names to build an order from and
    // falls back to the text handed in.
    dialog.tbFilter->setCurrentIndex(0);
    EXPECT_EQ(dialog.lstTarget->count(), 0);
    dialog.cmdOKAll->click();
    QString condition;
    QString order;
    dialog.setFilterOrderStrings(condition, order);
    EXPECT_EQ(condition, QStringLiteral("SAL > 1"));
    EXPECT_EQ(order, QStringLiteral(" ORDER BY ENAME  ASC,SAL  DESC"));
}

// Both ways out have to give up the edited condition: the first turn presses Cancel, the second
// closes the window.
TEST(FilterDialog, CancelAndTheCloseBoxGiveBackWhatWasHandedIn)
{
    for (bool closeBox : {false, true}) {
        frmFilter dialog;
        dialog.setString(QStringLiteral("DEPTNO = 10"));
        dialog.setOrderString(QStringLiteral(" ORDER BY EMPNO  ASC"));
        dialog.show();
        dialog.txtFilterResult->setPlainText(QStringLiteral("DEPTNO = 20"));
        // click() returns nothing and close() a bool; the cast gives both branches of the
        // conditional the same type.
        closeBox ? (void)dialog.close() : dialog.cmdCancelAll->click();
        EXPECT_EQ(dialog.strCondition(), QStringLiteral("DEPTNO = 10")) << closeBox;
    }
}

TEST(FilterDialog, ColumnsComeFromTheDictionaryByBoundNames)
{
    test::FakeServer server;
    auto conn = db::Connection::create();
    conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
    server.onRegex(QStringLiteral("all_tab_columns")).columns({"COLUMN_NAME"}).rows({{"EMPNO"}, {"ENAME"}});
    frmFilter dialog;
    dialog.setDbc(conn);
    dialog.txtSchema->setText(QStringLiteral("SCOTT"));
    dialog.txtTable->setText(QStringLiteral("emp"));
    // One query fills both the column combo and the left list of the order tab.
    dialog.popCols();
    EXPECT_EQ(dialog.cmbCol->count(), 2);
    EXPECT_EQ(dialog.lstSource->count(), 2);
    const FakeEvent* query = server.lastMatching(QStringLiteral("all_tab_columns"));
    ASSERT_NE(query, nullptr);
    // Owner first, then table. The table name is bound as it was entered, in lower case, so a
    // table created with a quoted name can be found.
    EXPECT_EQ(query->binds, (QVariantList{"SCOTT", "emp"}));
}

// --- frmDisplayColumns

TEST(ColumnChoice, ChecksTheShownItemsAndHandsOutTheCheckedOnes)
{
    // The comma inside this item must not split it; it has to show as one entry and come back
    // whole.
    const QString timestamp = QStringLiteral("to_char( TS,'DD-MON-YYYY hh24:mi:ssxff') TS_TS");
    struct Case {
        QString all;
        QString shown;
        // In the third case "ename" does not match ENAME, since items are compared with their
        // case. Nothing is checked at first, and entry 0 alone gives "EMPNO".
        QList<int> check; // entries to check before OK (on top of the shown ones)
        bool ok;
        // An empty list still shows one entry, because splitting an empty text gives one empty
        // item.
        int entries;
        QString chosen;
    };
    const Case cases[] = {
        {"EMPNO,ENAME,SAL", "", {}, true, 3, ""},
        {"EMPNO,ENAME,SAL", "ENAME, SAL", {}, true, 3, "ENAME,SAL"},
        {"EMPNO,ENAME,SAL", "ename", {0}, true, 3, "EMPNO"},
        {"EMPNO, " + timestamp + " ,SAL", timestamp, {}, true, 3, timestamp},
        {"EMPNO,ENAME", "ENAME", {}, false, 2, ""},
        {"", "", {}, true, 1, ""},
    };
    for (const Case& c : cases) {
        frmDisplayColumns dialog;
        dialog.getStr(c.all, c.shown);
        EXPECT_EQ(dialog.lstColumns->count(), c.entries) << c.all.toStdString();
        for (int entry : c.check)
            dialog.lstColumns->item(entry)->setCheckState(Qt::Checked);
        (c.ok ? dialog.cmdOK : dialog.cmdCancel)->click();
        // A value that must not survive: after Cancel, or with nothing checked, setStr has to
        // overwrite it with an empty text.
        QString chosen = QStringLiteral("stale");
        dialog.setStr(chosen);
        EXPECT_EQ(chosen, c.chosen) << c.all.toStdString();
    }
}

TEST(ColumnChoice, SelectAllHandsOutEveryItemInOrder)
{
    frmDisplayColumns dialog;
    dialog.getStr(QStringLiteral("A,B,C"), QStringLiteral("B"));
    dialog.cmdSelAll->click();
    dialog.cmdOK->click();
    QString chosen;
    dialog.setStr(chosen);
    EXPECT_EQ(chosen, QStringLiteral("A,B,C"));
    // The same dialog is loaded again; the entries checked in the first round must not show up in
    // the second result.
    dialog.getStr(QStringLiteral("A,B,C"), QStringLiteral("B"));
    dialog.cmdUnselectAll->click();
    dialog.cmdOK->click();
    dialog.setStr(chosen);
    EXPECT_EQ(chosen, QString());
}

// --- record dialogs over a table's rows on the fake server

class RecordDialogs : public ::testing::Test {
protected:
    // Opens a transaction, so that a test can tell a dialog that commits its write from one that
    // does not. The two EMP rows differ in NOTE, NULL in the first and text in the second, which
    // leads to two forms of WHERE clause.
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
        server.on(QStringLiteral("SELECT EMPNO,ENAME,NOTE,ROWID FROM SCOTT.EMP"))
            .typedColumns({{"EMPNO", db::DataType::Numeric},
                           {"ENAME", db::DataType::VarChar},
                           {"NOTE", db::DataType::VarChar},
                           {"ROWID", db::DataType::VarChar}})
            .rows({{7369, "SMITH", QVariant(), "AAAR1"}, {7499, "ALLEN", "long text", "AAAR2"}});
    }

    // Opens the rows ready for editing: fully fetched, so a dialog can step to the end, and with a
    // table to write to. The ROWID field is what the UPDATE finds its row by. Dialogs work on this
    // recordset and not on a copy, so a test declares it before them and it outlives them.
    std::unique_ptr<db::Recordset> open(const QString& sql = QStringLiteral("SELECT EMPNO,ENAME,NOTE,ROWID FROM SCOTT.EMP"))
    {
        auto rs = conn->openRecordset(sql);
        rs->fetchAll();
        rs->setUpdateTarget(QStringLiteral("SCOTT.EMP"));
        rs->setWriteOptions(db::WriteOptions{true, true});
        // Forgets the SELECT, so the counts and statements a test looks at come from the dialog
        // alone.
        server.clearEvents();
        return rs;
    }

    // One row of 40 fields, more than the record editor shows at once.
    std::unique_ptr<db::Recordset> openWide()
    {
        QList<db::FieldInfo> fields;
        QVariantList row;
        for (int i = 0; i < 40; ++i) {
            fields.append({QStringLiteral("C%1").arg(i), db::DataType::VarChar});
            row.append(QStringLiteral("v%1").arg(i));
        }
        server.on(QStringLiteral("SELECT * FROM WIDE")).typedColumns(fields).row(row);
        return open(QStringLiteral("SELECT * FROM WIDE"));
    }

    // The UPDATE statements sent since open(), in their order. The test is for the upper-case word
    // at the very start, so SELECT statements do not count.
    QStringList writes() const
    {
        QStringList found;
        for (const QString& sql : server.statements()) {
            if (sql.startsWith(QLatin1String("UPDATE")))
                found << sql;
        }
        return found;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
};

// Button 1 steps forward and button 2 back. Both move the recordset's own position, so whoever
// else uses the recordset moves along.
TEST_F(RecordDialogs, SingleRecordViewStepsThroughTheSharedRecordset)
{
    auto rs = open();
    frmSRV window;
    window.setRs(*rs);
    window.show();
    widgets::FlexGrid& grid = *window.msfgSRV;
    // A heading row and one row for each of the four fields, ROWID included.
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral("Field Name"));
    EXPECT_EQ(grid.textMatrix(2, 0), QStringLiteral("ENAME"));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("SMITH"));
    EXPECT_EQ(grid.textMatrix(3, 1), QString()); // NULL shows empty

    window.tbrSRV_ButtonClick(1);
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("ALLEN"));
    EXPECT_EQ(rs->position(), 1);
    window.tbrSRV_ButtonClick(1); // past the last: the values stay
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("ALLEN"));
    // A further step past the end changes nothing: a single step back still lands on row 1, the
    // last one.
    window.tbrSRV_ButtonClick(1);
    window.tbrSRV_ButtonClick(2);
    EXPECT_EQ(rs->position(), 1);
    // From row 1 the three steps go to row 0, then before the first row, and the third stays
    // there. The grid keeps the values of row 0.
    window.tbrSRV_ButtonClick(2);
    window.tbrSRV_ButtonClick(2);
    window.tbrSRV_ButtonClick(2); // before the first: nothing more
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("SMITH"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RecordDialogs, TheRecordViewAndEditorShowEveryValueAsTheServerSentIt)
{
    server.on(QStringLiteral("SELECT * FROM KINDS")).typedColumns(test::gridValueFields()).row(test::gridValueRow());
    const QList<test::GridValue> values = test::gridValues();
    for (const test::Place& place : test::places) {
        SCOPED_TRACE(place.zone);
        // Lives until the end of the turn, so the rows are both read and shown under this place.
        const test::AtPlace at(place);
        auto rs = open(QStringLiteral("SELECT * FROM KINDS"));
        frmSRV view;
        view.setRs(*rs);
        view.show();
        frmSingleRecordView editor;
        editor.setRs(*rs);
        editor.setDbc(conn);
        editor.show();
        // The loop below addresses the editor's boxes by number, so a wrong count ends the test
        // here.
        ASSERT_EQ(editor.rowCount(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i].kind);
            // Grid row 0 is the heading and column 0 the field name, so value i is in row i + 1,
            // column 1. The editor's boxes count from 1 as well.
            const QModelIndex cell = view.msfgSRV->model()->index(i + 1, 1);
            EXPECT_EQ(test::paintedText(*view.msfgSRV, cell).toStdString(), values[i].text.toStdString());
            EXPECT_EQ(editor.txt(i + 1)->text().toStdString(), values[i].text.toStdString());
        }
    }
}

TEST_F(RecordDialogs, SingleRecordViewSplitsTheGridBetweenItsColumnsOnceLaidOut)
{
    auto rs = open();
    frmSRV window;
    window.setRs(*rs);
    window.show();
    // The width of the grid is known only after the layout has run, which happens in the events
    // after show().
    test::drainEvents();
    const widgets::FlexGrid& grid = *window.msfgSRV;
    const auto columnsWidth = [&grid] {
        // Each width is turned from twips into pixels on its own, and the rounding is why the
        // comparison allows 3 pixels. The two columns are compared in twips and may differ by 1.
        return widgets::twipsToPixels(grid.colWidth(0)) + widgets::twipsToPixels(grid.colWidth(1));
    };
    EXPECT_NEAR(columnsWidth(), grid.viewport()->width(), 3);
    EXPECT_NEAR(grid.colWidth(0), grid.colWidth(1), 1);

    QTest::mouseClick(window.tbrSRV->widgetForAction(window.tbrSRV->actions().at(0)), Qt::LeftButton);
    // A step to the next record followed by a wider window: the columns have to fill the new width
    // and keep the new record's values.
    window.resize(window.width() + 200, window.height());
    test::drainEvents();
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("ALLEN"));
    EXPECT_NEAR(columnsWidth(), grid.viewport()->width(), 3);
}

// Without a record the names still show, with empty values, and stepping either way is silent.
TEST_F(RecordDialogs, SingleRecordViewOfAnEmptyResultShowsTheNames)
{
    server.on(QStringLiteral("SELECT A FROM EMPTY")).columns({"A"});
    auto rs = open(QStringLiteral("SELECT A FROM EMPTY"));
    frmSRV window;
    window.setRs(*rs);
    window.show();
    EXPECT_EQ(window.msfgSRV->textMatrix(1, 0), QStringLiteral("A"));
    EXPECT_EQ(window.msfgSRV->textMatrix(1, 1), QString());
    window.tbrSRV_ButtonClick(1);
    window.tbrSRV_ButtonClick(2);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RecordDialogs, SaveTextWritesTheLoadedRecordEvenAfterTheGridMoved)
{
    auto rs = open();
    frmSaveText dialog;
    rs->move(1);
    // Field 2 is NOTE. The dialog remembers the row it was loaded from, here row 1.
    dialog.setRs(*rs, 2);
    EXPECT_EQ(dialog.rtbSaveText->toPlainText(), QStringLiteral("long text"));
    rs->move(0); // the user moved the grid meanwhile
    dialog.rtbSaveText->setPlainText(QStringLiteral("shorter"));
    ASSERT_TRUE(dialog.saveText());
    // The old value in the WHERE clause keeps the write from covering a change made by another
    // session meanwhile. The bound ROWID AAAR2 shows that the write went to the loaded row and not
    // to the current one.
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"NOTE\" = ? WHERE ROWID = ? AND \"NOTE\" = ?"});
    EXPECT_EQ(server.lastMatching("^UPDATE")->binds, (QVariantList{"shorter", "AAAR2", "long text"}));
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    // The recordset takes the new value over, so a grid on it shows the saved text without a
    // reload.
    EXPECT_EQ(rs->value(1, 2).toString(), QStringLiteral("shorter"));
}

TEST_F(RecordDialogs, SaveTextReportsAFailedWriteAndDoesNotCommit)
{
    auto rs = open();
    // An UPDATE that runs without an error but finds no row, as when the row was changed or
    // deleted by someone else, counts as failed.
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(0);
    frmSaveText dialog;
    dialog.setRs(*rs, 2);
    // The NOTE of row 0 is NULL and shows as an empty text.
    EXPECT_EQ(dialog.rtbSaveText->toPlainText(), QString());
    dialog.rtbSaveText->setPlainText(QStringLiteral("note"));
    EXPECT_FALSE(dialog.saveText());
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Row cannot be located")));
    // The typed text stays in the box, so the user can try again, while the recordset gives up the
    // change and is left with nothing pending.
    EXPECT_EQ(dialog.rtbSaveText->toPlainText(), QStringLiteral("note"));
    EXPECT_FALSE(rs->hasPendingChanges());
}

TEST_F(RecordDialogs, SaveTextWithoutARecordSaysSo)
{
    server.on(QStringLiteral("SELECT A FROM EMPTY")).columns({"A"});
    auto rs = open(QStringLiteral("SELECT A FROM EMPTY"));
    frmSaveText dialog;
    dialog.setRs(*rs, 0);
    // Loading from an empty result already shows a message, and the attempt to save shows a second
    // one.
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(dialog.saveText());
    EXPECT_EQ(ui.messages().size(), 2);
    dialog.hideSaveButton();
    EXPECT_FALSE(dialog.tbrSaveText->actions().at(0)->isVisible());
}

// Labels and boxes are numbered from 1, the recordset's fields from 0, so txt(2) is ENAME. Three
// of the four boxes keep their text, and their columns do not appear in the UPDATE.
TEST_F(RecordDialogs, SingleRecordEditorWritesOnlyTheEditedFieldThenCommits)
{
    auto rs = open();
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    ASSERT_EQ(dialog.rowCount(), 4);
    EXPECT_EQ(dialog.lbl(2)->text(), QStringLiteral("ENAME"));
    EXPECT_EQ(dialog.txt(3)->text(), QString());
    dialog.txt(2)->setText(QStringLiteral("SMYTHE"));
    ASSERT_TRUE(dialog.updateRecord());
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?"});
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);

    dialog.tbrSRV_ButtonClick(1);
    EXPECT_EQ(dialog.txt(2)->text(), QStringLiteral("ALLEN"));
    dialog.tbrSRV_ButtonClick(1); // past the last: the rows keep the last record
    EXPECT_EQ(dialog.txt(2)->text(), QStringLiteral("ALLEN"));
    // One step back from behind the end returns to the last record, position 1.
    dialog.tbrSRV_ButtonClick(2);
    EXPECT_EQ(rs->position(), 1);
}

// With fields {1, 2} the second row shows field 2. Taking the row number for the field number
// would write the wrong column. ROWID is not shown and still finds the row.
TEST_F(RecordDialogs, RecordDialogsShowOnlyTheGridsFieldsAndWriteTheFieldEachRowShows)
{
    auto rs = open();
    const QList<int> shown = {1, 2}; // ENAME and NOTE; neither EMPNO nor ROWID
    frmSRV view;
    view.setRs(*rs);
    view.setFields(shown);
    view.show();
    ASSERT_EQ(view.msfgSRV->rows(), 3);
    EXPECT_EQ(view.msfgSRV->textMatrix(1, 0), QStringLiteral("ENAME"));
    EXPECT_EQ(view.msfgSRV->textMatrix(2, 0), QStringLiteral("NOTE"));
    EXPECT_EQ(view.msfgSRV->textMatrix(1, 1), QStringLiteral("SMITH"));

    frmSingleRecordView editor;
    editor.setRs(*rs);
    editor.setFields(shown);
    editor.setDbc(conn);
    editor.show();
    ASSERT_EQ(editor.rowCount(), 2);
    EXPECT_EQ(editor.lbl(1)->text(), QStringLiteral("ENAME"));
    EXPECT_EQ(editor.lbl(2)->text(), QStringLiteral("NOTE"));
    editor.txt(2)->setText(QStringLiteral("clerk"));
    ASSERT_TRUE(editor.updateRecord());
    // A NULL old value is tested with IS NULL, since "= NULL" matches no row in SQL. It takes no
    // bind, so there are two binds and not three.
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"NOTE\" = ? WHERE ROWID = ? AND \"NOTE\" IS NULL"});
    EXPECT_EQ(server.lastMatching(QStringLiteral("^UPDATE"))->binds, (QVariantList{"clerk", "AAAR1"}));
}

TEST_F(RecordDialogs, SingleRecordEditorReportsAFailedUpdateAndDoesNotCommit)
{
    auto rs = open();
    const QString refused = QStringLiteral(
        "ORA-01438: value larger than specified precision allowed for this column");
    server.onRegex(QStringLiteral("^UPDATE")).error(refused);
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    dialog.txt(1)->setText(QStringLiteral("123456"));
    EXPECT_FALSE(dialog.updateRecord());
    // The server's text reaches the user unchanged.
    EXPECT_EQ(ui.messages(), QStringList{refused});
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    // The refused value is not kept in the recordset; the field holds 7369 again.
    EXPECT_EQ(rs->value(0, 0).toInt(), 7369);
}

TEST_F(RecordDialogs, SingleRecordEditorScrollsItsRowsByTheBarsStep)
{
    auto rs = openWide();
    QWidget main;
    main.resize(800, 400);
    // The second turn opens a new dialog on the same recordset and parent, and has to scroll by
    // the same step as the first.
    for (int opening = 0; opening < 2; ++opening) {
        frmSingleRecordView dialog(&main);
        dialog.setRs(*rs);
        dialog.show();
        ASSERT_TRUE(dialog.VScroll1->isVisible());
        const int top = dialog.txt(1)->y();
        dialog.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // One step moves the rows up by 20 pixels.
        EXPECT_EQ(dialog.txt(1)->y(), top - 20);
        // A label has to travel with its box: their distance in the last row stays the same as in
        // the first.
        EXPECT_EQ(dialog.lbl(40)->y() - dialog.txt(40)->y(), dialog.lbl(1)->y() - dialog.txt(1)->y());
        // Scrolling leaves the focus in the first box. The second half allows for a platform where
        // no window is active and nothing has the focus.
        EXPECT_TRUE(dialog.txt(1)->hasFocus() || QApplication::focusWidget() == nullptr);
    }
}

TEST_F(RecordDialogs, SingleRecordEditorRowsScrollBelowItsToolbar)
{
    auto rs = openWide();
    QWidget main;
    main.resize(800, 400);
    frmSingleRecordView dialog(&main);
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    test::drainEvents();
    ASSERT_TRUE(dialog.VScroll1->isVisible());
    // A point 3 pixels above the lower end of the bar, where its down arrow is.
    const QPoint downArrow(dialog.VScroll1->width() / 2, dialog.VScroll1->height() - 3);
    for (int step = 0; step < 10; ++step)
        QTest::mouseClick(dialog.VScroll1, Qt::LeftButton, {}, downArrow);
    // Without this the clicks below would prove nothing, as no row would have come near the
    // toolbar.
    ASSERT_LT(dialog.txt(1)->mapTo(&dialog, QPoint()).y(), 0) << "the first rows have scrolled past the top";

    // A click at a toolbar button's place reaches the button, not a row scrolled under it.
    const auto clickAt = [&dialog](int button) {
        QWidget* widget = dialog.tbrSRV->widgetForAction(dialog.tbrSRV->actions().at(button - 1));
        const QPoint centre = widget->mapTo(&dialog, widget->rect().center());
        // childAt gives the topmost widget at the point, so a row lying over the toolbar would be
        // found here in place of the button.
        QWidget* under = dialog.childAt(centre);
        ASSERT_EQ(under, widget) << "button " << button;
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&dialog, centre));
    };
    clickAt(3); // Update record
    // Nothing was edited, and the button commits all the same.
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
    clickAt(4); // Close window
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(RecordDialogs, SingleRecordEditorShowsTheRowNumberAndTextShownColumnsReadOnly)
{
    // The statement of a writable table grid: row number first, a TIMESTAMP shown as text, ROWID
    // last. The row number and the text column have no table column of the same name that could be
    // written.
    const QString sql = "SELECT rownum Row#,ENAME, to_char( HIRED,'DD-MON-YYYY hh24:mi:ssxff') HIRED_TS ,ROWID FROM SCOTT.EMP";
    server.on(sql)
        .typedColumns({{"ROW#", db::DataType::Numeric},
                       {"ENAME", db::DataType::VarChar},
                       {"HIRED_TS", db::DataType::VarChar},
                       {"ROWID", db::DataType::VarChar}})
        .row({1, "SMITH", "17-DEC-1980 09:30:00.250000", "AAAR1"});
    auto rs = open(sql);
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setFields({0, 1, 2});
    // Field numbers counted from 0, so the boxes in rows 1 and 3 are the read-only ones.
    dialog.setReadOnlyFields({0, 2});
    dialog.setDbc(conn);
    dialog.show();
    ASSERT_EQ(dialog.rowCount(), 3);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        QLineEdit* box = dialog.txt(row);
        EXPECT_EQ(box->isReadOnly(), row != 2);
        // The same key goes to all three boxes. The read-only ones drop it, and only ENAME
        // changes, to SMITH9.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("9"));
    }
    EXPECT_EQ(dialog.txt(1)->text(), "1");
    EXPECT_EQ(dialog.txt(3)->text(), "17-DEC-1980 09:30:00.250000");
    QTest::mouseClick(dialog.tbrSRV->widgetForAction(dialog.tbrSRV->actions().at(2)), Qt::LeftButton);
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?"});
    EXPECT_EQ(server.lastMatching("^UPDATE")->binds, (QVariantList{"SMITH9", "AAAR1", "SMITH"}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// Saving with nothing to write succeeds and commits, so an empty table is no error.
TEST_F(RecordDialogs, SingleRecordEditorOfAnEmptyTableHasNoRowsButStillCommits)
{
    server.on(QStringLiteral("SELECT A FROM EMPTY")).columns({"A"});
    auto rs = open(QStringLiteral("SELECT A FROM EMPTY"));
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    EXPECT_EQ(dialog.rowCount(), 0);
    EXPECT_FALSE(dialog.VScroll1->isVisible());
    dialog.tbrSRV_ButtonClick(1);
    dialog.tbrSRV_ButtonClick(2);
    EXPECT_TRUE(dialog.updateRecord());
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 1);
}

TEST_F(RecordDialogs, SingleRecordEditorSaveWaitingOnARowLockEndsWithStopAndDoesNotCommit)
{
    auto rs = open();
    // The UPDATE stays unanswered until it is cancelled, like one that waits for a row another
    // session has locked.
    server.onRegex(QStringLiteral("^UPDATE")).waitForCancel();
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    dialog.txt(2)->setText(QStringLiteral("SMYTHE"));
    auto* toolbar = dialog.findChild<QToolBar*>(QStringLiteral("tbrSRV"));
    QWidget* save = toolbar->widgetForAction(toolbar->actions().at(2));
    test::expectHeldUntilStop([&] { QTest::mouseClick(save, Qt::LeftButton); });
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?"});
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
    EXPECT_EQ(server.count(FakeEvent::Kind::Commit), 0);
    // The edit is still in the box after the cancel, and nothing was committed.
    EXPECT_EQ(dialog.txt(2)->text(), QStringLiteral("SMYTHE"));
}

// --- what the long-text editor and the record editor write back

// Rows of SCOTT.EMP, as open() writes them back.
const QString notesSql = QStringLiteral("SELECT ENAME,NOTE,ROWID FROM SCOTT.EMP");

// One editing session: the text the record holds, what the user does to it, and what has to reach
// the server.
struct TextEdit {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    QString loaded;
    std::function<void(QWidget&)> keys; // the user's edits, the cursor at the start of the text
    QString written;                    // null: nothing is written
};

// GoogleTest finds this by the type's namespace and shows the name when it prints a parameter,
// where it would otherwise print the raw bytes of the struct.
void PrintTo(const TextEdit& edit, std::ostream* out)
{
    *out << edit.name;
}

// The parameter comes in through the interface class, because the fixture already derives from
// Test and TestWithParam would bring in a second one.
class EditText : public RecordDialogs, public ::testing::WithParamInterface<TextEdit> {};

// Loads one text, types into the real text box and saves with the toolbar button, so the test
// covers the way from the recordset into the text box and back.
TEST_P(EditText, WritesTheLoadedTextWithOnlyTheUsersEdits)
{
    const TextEdit& edit = GetParam();
    server.on(notesSql)
        .typedColumns({{"ENAME", db::DataType::VarChar},
                       {"NOTE", db::DataType::LongVarChar},
                       {"ROWID", db::DataType::VarChar}})
        .row({"SMITH", edit.loaded, "AAAR1"});
    auto rs = open(notesSql);
    frmSaveText dialog;
    dialog.setRs(*rs, 1);
    dialog.show();
    // Key presses that move the cursor and type need the box to have the focus, and that takes an
    // active window.
    QApplication::setActiveWindow(&dialog);
    dialog.rtbSaveText->setFocus();
    QTest::keyClick(dialog.rtbSaveText, Qt::Key_Home, Qt::ControlModifier);
    edit.keys(*dialog.rtbSaveText);
    QTest::mouseClick(dialog.tbrSaveText->widgetForAction(dialog.tbrSaveText->actions().at(0)), Qt::LeftButton);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    // A null text stands for no write at all, which differs from an empty text being written.
    if (edit.written.isNull()) {
        EXPECT_EQ(writes(), QStringList());
        return;
    }
    // A long text cannot be compared in a WHERE clause: the row is found by its ROWID alone.
    ASSERT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"NOTE\" = ? WHERE ROWID = ?"});
    EXPECT_EQ(server.lastMatching("^UPDATE")->binds, (QVariantList{edit.written, "AAAR1"}));
    // The recordset holds the same text as the one sent, line ends included.
    EXPECT_EQ(rs->value(0, 1), edit.written);
}

// Keys typed into the text box.
std::function<void(QWidget&)> typing(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys,
                                     const QString& text = {})
{
    // The keys are copied into a vector because the initializer list's own storage is gone once
    // the call ends, while the returned function runs later.
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> pressed(keys);
    return [pressed, text](QWidget& box) {
        for (const auto& [key, modifiers] : pressed)
            QTest::keyClick(&box, key, modifiers);
        // The text comes after the single keys, so those can first put the cursor in place.
        QTest::keyClicks(&box, text);
    };
}

// A Qt text box does not keep the kind of line end, and its plain text turns no-break spaces into
// blanks, so these cases show that the write is not simply the box's content. In the joining case
// End and Delete remove the first CR LF alone, and the LF, CR and U+2028 further on stay. An Enter
// typed into a CR LF text becomes CR LF too. The last two cases end with the loaded text and send
// nothing.
INSTANTIATE_TEST_SUITE_P(
    RecordDialogs, EditText,
    ::testing::Values(
        TextEdit{"charAddedAfterCrLfAndNoBreakSpace", QString::fromUtf8("first line\r\nsecond\u00a0line"),
                 typing({{Qt::Key_End, Qt::ControlModifier}}, QStringLiteral("!")),
                 QString::fromUtf8("first line\r\nsecond\u00a0line!")},
        TextEdit{"tabsTrailingBlanksAndASurrogatePairStay", QString::fromUtf8("\tcol\t \r\nsmile \U0001F600  \r\n  "),
                 typing({}, QStringLiteral("x")), QString::fromUtf8("x\tcol\t \r\nsmile \U0001F600  \r\n  ")},
        TextEdit{"anEnterTypedIsTheTextsOwnLineEnd", QStringLiteral("a\r\nb"),
                 typing({{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Return, Qt::NoModifier}}, QStringLiteral("c")),
                 QStringLiteral("a\r\nb\r\nc")},
        TextEdit{"joiningTwoLinesKeepsTheOtherLineEnds", QStringLiteral("one\r\ntwo\nthree\rfour\u2028five"),
                 typing({{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}}),
                 QStringLiteral("onetwo\nthree\rfour\u2028five")},
        TextEdit{"untouchedWritesNothing", QString::fromUtf8("a\r\n\u00a0b\t \U0001F600"), typing({}), QString()},
        TextEdit{"aCharTypedAndTakenBackWritesNothing", QStringLiteral("x\r\ny"),
                 typing({{Qt::Key_End, Qt::NoModifier},
                         {Qt::Key_Z, Qt::NoModifier},
                         {Qt::Key_Backspace, Qt::NoModifier}}),
                 QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordDialogs, SingleRecordEditorKeepsALongTextWhenAnotherFieldIsWritten)
{
    // 40003 characters, more than the 32767 a QLineEdit holds by default. A box that cut the text
    // would differ from the record, and saving would write the shortened note back.
    QString note(40000, u'n');
    note += QStringLiteral("end");
    server.on(notesSql)
        .typedColumns({{"ENAME", db::DataType::VarChar},
                       {"NOTE", db::DataType::LongVarChar},
                       {"ROWID", db::DataType::VarChar}})
        .row({"SMITH", note, "AAAR1"});
    auto rs = open(notesSql);
    frmSingleRecordView dialog;
    dialog.setRs(*rs);
    dialog.setDbc(conn);
    dialog.show();
    ASSERT_EQ(dialog.rowCount(), 3);
    EXPECT_EQ(dialog.txt(2)->text(), note);
    QWidget* update = dialog.tbrSRV->widgetForAction(dialog.tbrSRV->actions().at(2));
    // The first save runs with nothing edited, so a long text altered merely by being shown would
    // turn up as an UPDATE.
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_EQ(writes(), QStringList()); // nothing edited, nothing written

    dialog.txt(1)->setFocus();
    QTest::keyClick(dialog.txt(1), Qt::Key_End);
    QTest::keyClicks(dialog.txt(1), QStringLiteral("E"));
    QTest::mouseClick(update, Qt::LeftButton);
    // The statement names ENAME alone, and the long text stays in the recordset at its full
    // length.
    EXPECT_EQ(writes(), QStringList{"UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?"});
    EXPECT_EQ(server.lastMatching("^UPDATE")->binds, (QVariantList{"SMITHE", "AAAR1", "SMITH"}));
    EXPECT_EQ(rs->value(0, 1), note);
}

} // namespace
