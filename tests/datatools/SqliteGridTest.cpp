// SPDX-License-Identifier: GPL-3.0-or-later
#include "../db/OdbcTestSupport.h"

#include "datatools/DataGrid.h"
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include <QTableView>

namespace {

using datatools::DataGrid;

// Checks the editable grid against a real SQLite database through ODBC: updates, an insert, a
// delete and a conflicting change. SetUp creates a table of two rows and waits until the grid has
// loaded it. The tests then edit through the view's model, and an edit reaches the database when
// the current cell moves to another row or writePending is called. Results are read back with a
// query, so they show what was stored and not what the grid displays.
class SqliteGrid : public OdbcSqlite {
protected:
    void SetUp() override
    {
        conn = open();
        run(*conn, {QStringLiteral("CREATE TABLE emp (empno INTEGER, ename VARCHAR(20))"),
                    QStringLiteral("INSERT INTO emp VALUES (7369, 'SMITH')"),
                    QStringLiteral("INSERT INTO emp VALUES (7499, 'ALLEN')")});
        datatools::GridLoad load;
        // ROWID comes last, as column 2, which the grid hides and uses to find the row to write.
        load.sql = QStringLiteral("SELECT empno, ename, ROWID FROM emp ORDER BY empno");
        load.updateTable = QStringLiteral("emp");
        grid.load(conn, load);
        // Loading goes on after load returns, so both the row count and the end of the fetch are
        // awaited.
        ASSERT_TRUE(test::waitFor([this] { return view.model()->rowCount() == 2 && !grid.isFetching(); }));
    }

    QModelIndex cell(int row, int col) const { return view.model()->index(row, col); }
    QStringList names()
    {
        auto rs = query(*conn, QStringLiteral("SELECT ename FROM emp ORDER BY empno"));
        QStringList found;
        for (qsizetype row = 0; row < rs->rowCount(); ++row)
            found << rs->value(row, 0).toString();
        return found;
    }

    test::UiHarness ui;
    db::ConnectionPtr conn;
    QTableView view;
    // Declared after the view it refers to, so it is built later and destroyed earlier.
    DataGrid grid{view};
};

TEST_F(SqliteGrid, RowsAreWrittenByTheirRowIdOnARealDriver)
{
    EXPECT_TRUE(view.isColumnHidden(2));
    view.setCurrentIndex(cell(0, 1));
    ASSERT_TRUE(view.model()->setData(cell(0, 1), QStringLiteral("SMYTHE")));
    view.setCurrentIndex(cell(1, 1));
    EXPECT_EQ(names(), (QStringList{"SMYTHE", "ALLEN"}));

    grid.addRow();
    ASSERT_TRUE(view.model()->setData(cell(2, 0), 7521));
    ASSERT_TRUE(view.model()->setData(cell(2, 1), QStringLiteral("WARD")));
    ASSERT_TRUE(grid.writePending()) << ui.messages().join('\n').toStdString();
    // Editing the new row again needs the identity it got on insert; a second insert would show up
    // as a fourth name.
    ASSERT_TRUE(view.model()->setData(cell(2, 1), QStringLiteral("WARDEN")));
    ASSERT_TRUE(grid.writePending());
    EXPECT_EQ(names(), (QStringList{"SMYTHE", "ALLEN", "WARDEN"}));

    view.setCurrentIndex(cell(1, 1));
    grid.deleteCurrentRow();
    EXPECT_EQ(names(), (QStringList{"SMYTHE", "WARDEN"}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(SqliteGrid, ARowChangedSinceItWasReadIsReportedNotOverwritten)
{
    // Changes the row behind the grid's back, so the value it read is out of date when it writes.
    conn->execute(QStringLiteral("UPDATE emp SET ename = 'SMITHY' WHERE empno = 7369"));
    view.setCurrentIndex(cell(0, 1));
    ASSERT_TRUE(view.model()->setData(cell(0, 1), QStringLiteral("SMYTHE")));
    EXPECT_FALSE(grid.writePending());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Row cannot be located")));
    EXPECT_EQ(names(), (QStringList{"SMITHY", "ALLEN"}));
}

} // namespace
