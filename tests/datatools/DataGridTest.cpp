// SPDX-License-Identifier: GPL-3.0-or-later
#include "datatools/DataGrid.h"
#include "datatools/GridModel.h"

#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using datatools::ColumnLayout;
using datatools::DataGrid;
using datatools::GridLoad;

namespace {

// Drives a DataGrid bound to a QTableView against a fake database server and checks both what the
// view shows and which statements reach the server. SetUp() opens a connection with a transaction
// and scripts a three-row result; load() fills the grid from it and then clears the recorded
// events, so writes() returns only what the test caused afterwards. The usual path is to edit
// cells through the model, move the current cell to another row, which triggers the write, and
// compare SQL, binds, messages and pending state. Other tests hold or slow down the server to see
// that edits, an open editor and Stop survive the wait.
const QString empSelect = QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.EMP");

// The order fixes the column numbers used below: 0 is the read-only row number, 2 the usual edit
// target, 3 the date and 4 the hidden ROWID that identifies a row in the WHERE clause. Scripted
// rows must list their values in the same order.
const QList<db::FieldInfo> empColumns = {{"ROW#", db::DataType::Numeric},
                                         {"EMPNO", db::DataType::Numeric},
                                         {"ENAME", db::DataType::VarChar},
                                         {"HIRED", db::DataType::DBTimeStamp},
                                         {"ROWID", db::DataType::VarChar}};

class DataGridWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        conn->beginTrans();
        // The NULL name in the second row and the NULL date in the third are deliberate: a NULL
        // old value has to be compared with IS NULL, which takes no bind.
        server.on(empSelect)
            .typedColumns(empColumns)
            .rows({{1, 7369, "SMITH", QDateTime(QDate(1980, 12, 17), QTime(9, 30)), "AAAR1"},
                   {2, 7499, QVariant(), QDateTime(QDate(1981, 2, 20), QTime()), "AAAR2"},
                   {3, 7521, "WARD", QVariant(), "AAAR3"}});
        view.resize(600, 300);
    }

    // The ASSERT inside returns from load() only, so after a failed fill the calling test still
    // runs on. Tests that need another result or a fetch in progress build their own GridLoad
    // instead.
    void load()
    {
        GridLoad load;
        load.sql = empSelect;
        load.layout = ColumnLayout::Sized;
        load.updateTable = QStringLiteral("SCOTT.EMP");
        load.readOnlyFields = {0};
        grid.load(conn, load);
        // Both conditions are needed: the third row can be in the model while the fetch is still
        // open, and an edit made then would meet a busy connection.
        ASSERT_TRUE(test::waitFor([this] { return model()->rowCount() == 3 && !grid.isFetching(); }));
        server.clearEvents();
    }

    QAbstractItemModel* model() const { return view.model(); }
    QModelIndex cell(int row, int col) const { return model()->index(row, col); }
    void edit(int row, int col, const QVariant& value)
    {
        // The cell becomes current before it is changed, so that a later move to another row
        // counts as leaving this one. If another row with pending edits was current, this move
        // already triggers its write.
        view.setCurrentIndex(cell(row, col));
        ASSERT_TRUE(model()->setData(cell(row, col), value));
    }
    QList<test::FakeEvent> writes() const
    {
        QList<test::FakeEvent> found;
        for (const test::FakeEvent& event : server.events()) {
            // The pattern is anchored, so a SELECT that merely mentions such a word is left out.
            // An insert that returns its ROWID is sent as a block, hence the separate BEGIN INSERT
            // alternative. Events keep the order in which they were sent.
            if (event.kind == test::FakeEvent::Kind::Statement
                && QRegularExpression(QStringLiteral("^(UPDATE|DELETE|INSERT|BEGIN INSERT)")).match(event.sql).hasMatch())
                found << event;
        }
        return found;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    QTableView view;
    // Members are destroyed in reverse order, so the grid goes before the view it was given, and
    // both go before the connection and the server.
    DataGrid grid{view};
};

TEST_F(DataGridWrites, TheViewHearsOfEveryFetchedRow)
{
    load();
    // The header keeps its own count, which changes only when the model signals new rows or a
    // reset. Asking the model for rowCount() would pass even if those signals were missing.
    EXPECT_EQ(view.verticalHeader()->count(), 3);
}

TEST_F(DataGridWrites, ShowsDatesByDayAndHidesTheRowIdentity)
{
    load();
    // The display text drops the time of day while the edit role keeps it: 17 December 1980 09:30
    // shows as 17-DEC-1980, yet 09:30 is still there for an editor.
    EXPECT_EQ(model()->data(cell(0, 3)).toString(), QStringLiteral("17-DEC-1980"));
    EXPECT_EQ(model()->data(cell(0, 3), Qt::EditRole).toDateTime(), QDateTime(QDate(1980, 12, 17), QTime(9, 30)));
    EXPECT_TRUE(view.isColumnHidden(4));
    EXPECT_FALSE(model()->flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model()->flags(cell(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DataGridWrites, LeavingARowWritesOnlyItsChangedColumnsWhereTheyStillHoldTheirValues)
{
    load();
    // ENAME is changed before EMPNO, but the expected statement lists EMPNO first: columns follow
    // the result's order, not the order of editing.
    edit(1, 2, QStringLiteral("ALLEN"));
    edit(1, 1, QStringLiteral("7500"));
    EXPECT_TRUE(writes().isEmpty()); // nothing is written while the user stays on the row
    view.setCurrentIndex(cell(2, 2));
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1);
    // The old values of the changed columns join the ROWID in the WHERE clause, so a row that
    // someone else changed in those columns is not overwritten. Row 1 held 7499 and NULL, which
    // gives four binds: the two new values, the ROWID and 7499; the IS NULL test adds none.
    EXPECT_EQ(sent[0].sql,
              "UPDATE SCOTT.EMP SET \"EMPNO\" = ?, \"ENAME\" = ? WHERE ROWID = ? AND \"EMPNO\" = ? AND \"ENAME\" IS NULL");
    EXPECT_EQ(sent[0].binds, (QVariantList{"7500", "ALLEN", "AAAR2", 7499}));
    EXPECT_EQ(model()->data(cell(1, 2)).toString(), QStringLiteral("ALLEN"));
    EXPECT_TRUE(grid.wroteSinceCommit());
}

TEST_F(DataGridWrites, ARowNobodyCanReachKeepsItsEditsMarkedAndTheCursor)
{
    load();
    // The statement succeeds but touches no row, which must count as a failed write and not as a
    // silent success.
    server.onRegex(QStringLiteral("^UPDATE")).rowsAffected(0);
    edit(0, 2, QStringLiteral("SMYTHE"));
    view.setCurrentIndex(cell(2, 2));
    // Work queued by the failed write gets its turn here, before the message and the cursor are
    // checked. The cursor asked for row 2 and has to end up back on row 0.
    test::drainEvents();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Row cannot be located for updating")));
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(model()->data(cell(0, 2)).toString(), QStringLiteral("SMYTHE"));
    EXPECT_TRUE(model()->data(cell(0, 2), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.wroteSinceCommit());
}

TEST_F(DataGridWrites, AServerErrorIsShownAndTheEditsStay)
{
    load();
    server.onRegex(QStringLiteral("^UPDATE")).error(QStringLiteral("ORA-01438: value larger than specified precision"));
    edit(0, 1, QStringLiteral("123456789"));
    // Writes without leaving the row. The false result tells the caller that the edits are still
    // pending.
    EXPECT_FALSE(grid.writePending());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-01438: value larger than specified precision")});
    ASSERT_NE(grid.recordset(), nullptr);
    EXPECT_TRUE(grid.recordset()->hasPendingChanges());
}

TEST_F(DataGridWrites, AnAddedRowReadsBackItsRowIdSoItCanBeEditedAndDeleted)
{
    load();
    // Scripts the ROWID that the insert hands back. The later update and delete can address the
    // new row only through this value.
    server.onRegex(QStringLiteral("^BEGIN INSERT")).outValues({QStringLiteral("AAANEW")});
    grid.addRow();
    ASSERT_EQ(model()->rowCount(), 4);
    ASSERT_TRUE(model()->setData(cell(3, 2), QStringLiteral("KING")));
    view.setCurrentIndex(cell(0, 2));
    // Moving off row 3 has just inserted it. This edit goes back to it, and leaving it once more
    // must send an update, not a second insert.
    edit(3, 2, QStringLiteral("QUEEN"));
    view.setCurrentIndex(cell(0, 2));
    view.setCurrentIndex(cell(3, 2));
    grid.deleteCurrentRow();
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].sql, "BEGIN INSERT INTO SCOTT.EMP (\"ENAME\") VALUES (?) RETURNING ROWID INTO ?; END;");
    // Only the first bind is compared, because the second placeholder receives the returned ROWID.
    EXPECT_EQ(sent[0].binds.first(), "KING");
    EXPECT_EQ(sent[1].sql, "UPDATE SCOTT.EMP SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    // KING is the old value here: once the insert has succeeded, the written text becomes the base
    // against which the next edit is compared.
    EXPECT_EQ(sent[1].binds, (QVariantList{"QUEEN", "AAANEW", "KING"}));
    EXPECT_EQ(sent[2].sql, "DELETE FROM SCOTT.EMP WHERE ROWID = ?");
    EXPECT_EQ(sent[2].binds, QVariantList{"AAANEW"});
    EXPECT_EQ(model()->rowCount(), 3);
}

TEST_F(DataGridWrites, TypingTheStoredValueAgainIsNoEdit)
{
    load();
    edit(0, 2, QStringLiteral("SMITH"));
    edit(1, 2, QString()); // NULL stays NULL
    // Row 0 was left when row 1 was edited, and row 1 is left now, so both had their chance to
    // write.
    view.setCurrentIndex(cell(2, 2));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(DataGridWrites, EscapeStopsAFetchAndANewLoadDropsItsRows)
{
    // Two rows are scripted, but just one arrives before the fetch is held until it is cancelled.
    server.on(QStringLiteral("SELECT X FROM BIG")).columns({"X"}).rows({{1}, {2}}).failFetchAfter(1).waitForCancel();
    GridLoad slow;
    slow.sql = QStringLiteral("SELECT X FROM BIG");
    grid.load(conn, slow);
    ASSERT_TRUE(test::waitFor([this] { return model()->rowCount() == 1; }));
    QTest::keyClick(&view, Qt::Key_Escape); // Stop: the rows so far stay
    ASSERT_TRUE(test::waitFor([this] { return !grid.isFetching(); }));
    EXPECT_EQ(model()->rowCount(), 1);
    // A stop asked for by the user is not reported as an error.
    EXPECT_TRUE(ui.messages().isEmpty());
    load();
    // Five columns and exactly three rows show that neither the one-column layout nor the row kept
    // after the stop leaks into the new result.
    EXPECT_EQ(model()->columnCount(), 5);
    EXPECT_EQ(model()->rowCount(), 3);
}

TEST_F(DataGridWrites, NumbersEditWithEveryDigit)
{
    const QString sql = QStringLiteral("SELECT rownum Row#,RATE,ROWID FROM SCOTT.RATES");
    server.on(sql)
        .typedColumns({{"ROW#", db::DataType::Numeric}, {"RATE", db::DataType::Numeric}, {"ROWID", db::DataType::VarChar}})
        .row({1, 0.123456789, "AAAR1"});
    GridLoad load;
    load.sql = sql;
    load.updateTable = QStringLiteral("SCOTT.RATES");
    grid.load(conn, load);
    ASSERT_TRUE(test::waitFor([this] { return model()->rowCount() == 1 && !grid.isFetching(); }));
    view.show();
    view.setCurrentIndex(cell(0, 1));
    view.edit(cell(0, 1));
    // The view creates its cell editor as a child of the viewport, so it is looked up there.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("0.123456789"));
    view.itemDelegate()->setModelData(editor, model(), cell(0, 1)); // the unchanged text back is no edit
    EXPECT_FALSE(grid.recordset()->hasPendingChanges());
}

TEST(GridModelText, DatesUseEnglishMonthsWhateverTheLocale)
{
    // The default locale is shared by the whole process. It is saved before the change and
    // restored even when the check fails, since EXPECT does not return.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(datatools::GridModel::dateText(QDateTime(QDate(2024, 3, 5), QTime(23, 59))), QStringLiteral("05-MAR-2024"));
    QLocale::setDefault(saved);
}

TEST_F(DataGridWrites, AnUpdateWaitingOnARowLockKeepsTheWindowTurningAndStopKeepsTheEdits)
{
    load();
    view.show();
    server.onRegex(QStringLiteral("^UPDATE")).waitForCancel();
    edit(0, 2, QStringLiteral("SMYTHE"));
    const QRect nextRow = view.visualRect(cell(2, 2));
    // The click on row 2 leaves row 0 and so starts the update, which the server holds. The write
    // runs inside the click, so the helper has to wrap the click itself.
    test::expectHeldUntilStop([&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, nextRow.center()); });
    // The statement did reach the server, so it is recorded, yet the cancelled update leaves the
    // edits pending and does not count as written.
    ASSERT_EQ(writes().size(), 1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0], QStringLiteral("Stopped: the row was not written; it keeps its edits."));
    EXPECT_EQ(model()->data(cell(0, 2)).toString(), QStringLiteral("SMYTHE"));
    EXPECT_TRUE(grid.recordset()->hasPendingChanges());
    EXPECT_FALSE(grid.wroteSinceCommit());
}

// A row left while the grid's own fill still waits for the server: the write waits behind that
// fill, and the wait box says so (not that another window's statement holds the connection);
// its Stop ends the fill and the row is written.
TEST_F(DataGridWrites, ARowWrittenWhileTheGridsOwnFillWaitsSaysWhatItWaitsFor)
{
    const QString sql = QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.BIG");
    QList<QVariantList> rows;
    for (int n = 1; n <= 100; ++n)
        rows.append({n, n, QStringLiteral("NAME%1").arg(n), QVariant(), QStringLiteral("AAB%1").arg(n)});
    server.on(sql).typedColumns(empColumns).rows(rows).holdFetchAt(20);
    GridLoad load;
    load.sql = sql;
    load.updateTable = QStringLiteral("SCOTT.BIG");
    load.readOnlyFields = {0};
    view.show();
    grid.load(conn, load);
    // The fetch must really be held, and rows 0 and 2 must exist, before one is edited and the
    // other clicked.
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1 && model()->rowCount() >= 3; }));
    edit(0, 2, QStringLiteral("SMYTHE"));
    const QRect nextRow = view.visualRect(cell(2, 2));
    {
        // The probe has to exist before the click, because the click does not return until the
        // wait is over.
        test::ServerWaitProbe probe(100);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, nextRow.center());
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_EQ(probe.boxText(), QStringLiteral("This window is still fetching the rows of its result.\n"
                                                  "Stop ends that fetch; this one then runs."));
    }
    // Stop ends the fill and not the update, so the write still goes out, exactly once.
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].sql, "UPDATE SCOTT.BIG SET \"ENAME\" = ? WHERE ROWID = ? AND \"ENAME\" = ?");
    EXPECT_FALSE(grid.recordset()->hasPendingChanges());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

} // namespace

namespace {

// Blocks of rows that keep arriving while the user types into a cell leave the open editor,
// the typed text, the current cell and the scroll position alone; Enter then puts the text in.
TEST_F(DataGridWrites, WhatIsTypedWhileBlocksArriveIsKeptAndWritten)
{
    const QString sql = QStringLiteral("SELECT rownum Row#,EMPNO,ENAME,HIRED,ROWID FROM SCOTT.BIG");
    QList<QVariantList> rows;
    for (int n = 1; n <= 40000; ++n)
        rows.append({n, n, QStringLiteral("NAME%1").arg(n), QVariant(), QStringLiteral("AAB%1").arg(n)});
    // Blocks of 2000 rows, 60 ms apart, make twenty blocks, so rows keep coming while the editor
    // is open.
    server.on(sql).typedColumns(empColumns).rows(rows).trickle(2000, 60);
    GridLoad load;
    load.sql = sql;
    load.updateTable = QStringLiteral("SCOTT.BIG");
    load.readOnlyFields = {0};
    view.show();
    QApplication::setActiveWindow(&view);
    grid.load(conn, load);
    ASSERT_TRUE(test::waitFor([this] { return model()->rowCount() > 0; }));
    view.setFocus();
    view.setCurrentIndex(cell(0, 2));
    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("TYPED"));
    const int before = model()->rowCount();
    // More than 4000 further rows means that more than two blocks arrived after the typing; from
    // 2000 rows the wait lasts until the count passes 6000.
    ASSERT_TRUE(test::waitFor([&] { return model()->rowCount() > before + 4000; }, 10000)) << "no block arrived";
    // Compares the pointer before it is used again: an editor that had been closed might already
    // be deleted.
    ASSERT_EQ(QApplication::focusWidget(), editor) << "the open editor went";
    EXPECT_EQ(editor->text(), QStringLiteral("TYPED"));
    EXPECT_EQ(view.currentIndex(), cell(0, 2));
    QTest::keyClick(editor, Qt::Key_Return);   // the view takes the text in on its next turn
    ASSERT_TRUE(test::waitFor([this] { return model()->data(cell(0, 2)).toString() == QStringLiteral("TYPED"); }));
    QTest::keyClick(&view, Qt::Key_Down);   // leaving the row writes it
    ASSERT_TRUE(test::waitFor([this] { return !writes().isEmpty(); }, 10000));
    const test::FakeEvent update = writes().first();
    EXPECT_TRUE(update.sql.startsWith(QStringLiteral("UPDATE SCOTT.BIG SET \"ENAME\" = ?"))) << update.sql.toStdString();
    EXPECT_EQ(update.binds.first(), QVariant(QStringLiteral("TYPED")));
    // Ends a fill that may still be running before the fixture is torn down.
    grid.stop();
}

} // namespace
