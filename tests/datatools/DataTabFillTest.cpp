// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's table Data tab filling from a server that sends its rows slowly, stopped with
// Esc as a person does, after reading on in the grid or after jumping to its end.
#include "BrowserDataFixture.h"

#include "db/Recordset.h"
#include "support/ServerWaitProbe.h"

#include <QApplication>

namespace {

constexpr int slowRows = 30000;

struct GridStop {
    const char* name;
    bool jumpToEnd; // Ctrl+End in the grid before the Esc
};

class DataTabFill : public test::BrowserData, public ::testing::WithParamInterface<GridStop> {
protected:
    // SCOTT.EMP with slowRows rows that come a thousand at a time, a tenth of a second apart,
    // and the last thousand of which the server holds back: only a stop ends the fill. Only the
    // first select of it is slow.
    void serveSlowEmp()
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= slowRows; ++n)
            rows.append({n, 7000 + n, QStringLiteral("E%1").arg(n), QDateTime(QDate(1981, 1, 1), QTime()),
                         QStringLiteral("AAAR%1").arg(n)});
        server.on(test::empSelect)
            .typedColumns(test::empColumns)
            .trickle(1000, 100)
            .holdFetchAt(slowRows - 1000)
            .times(1)
            .rows(rows);
    }
    qsizetype rowsShown() const { return tableView().model()->rowCount(); }
};

TEST_P(DataTabFill, EscEndsTheFillAtOnceAndKeepsTheRowsShown)
{
    Form1& window = openData();
    serveSlowEmp();
    window.resize(1200, 700);
    window.show();
    window.detailPanes()->showStripFor(browser::ObjectType::Table);
    window.detailPanes()->stripFor(browser::ObjectType::Table)->setCurrentIndex(3);
    const qint64 sentBefore = server.rowsSent(test::empSelect);
    const auto rowsRead = [&] { return server.rowsSent(test::empSelect) - sentBefore; };
    window.loadDetail(browser::ObjectType::Table);
    ASSERT_TRUE(test::waitFor([this] { return rowsShown() > 1000; }));
    clickCell(0, 2);
    int currentRow = 0;
    if (GetParam().jumpToEnd) {
        QTest::keyClick(&tableView(), Qt::Key_End, Qt::ControlModifier);
        currentRow = tableView().currentIndex().row();
        // More than a thousand rows are shown: the last of them is past the first thousand.
        EXPECT_GE(currentRow, 1000);
    }
    ASSERT_TRUE(grid().isFetching());

    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::focusWidget(), &tableView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([this] { return !grid().isFetching(); }, test::maxStopToIdleMs)) << "still fetching after Esc";
    EXPECT_TRUE(test::sessionIsFree(window.conn()));
    test::drainEvents();
    EXPECT_EQ(rowsShown(), rowsRead());
    EXPECT_EQ(rowsShown(), grid().recordset()->rowCount());
    EXPECT_EQ(tableView().currentIndex().row(), currentRow);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();

    // The tab loads again at once.
    serveEmp(test::empSelect, 3);
    loadTable(3);
}

INSTANTIATE_TEST_SUITE_P(BrowserData, DataTabFill,
                         ::testing::Values(GridStop{"whileReading", false}, GridStop{"afterJumpingToTheEnd", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
