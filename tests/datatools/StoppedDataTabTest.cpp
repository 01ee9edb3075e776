// SPDX-License-Identifier: GPL-3.0-or-later
// A Stop (Esc in the grid) while the browser's Data tab fills says so, with the rows that came, as
// the SQL window's does.
#include "BrowserDataFixture.h"

#include "db/Recordset.h"

#include <QApplication>

namespace {

class StoppedDataTab : public test::BrowserData {
protected:
    // SCOTT.EMP's Data tab over `rows` numbered employees, on screen; `pace` sets how they come.
    Form1& openFilling(int rows, const std::function<void(test::FakeRule&)>& pace)
    {
        Form1& window = openData();
        QList<QVariantList> emps;
        for (int n = 1; n <= rows; ++n)
            emps.append({n, 7000 + n, QStringLiteral("E%1").arg(n), QDateTime(QDate(1981, 1, 1), QTime()),
                         QStringLiteral("AAAR%1").arg(n)});
        pace(server.on(test::empSelect).typedColumns(test::empColumns).rows(emps));
        window.resize(1200, 700);
        window.show();
        window.detailPanes()->showStripFor(browser::ObjectType::Table);
        window.detailPanes()->stripFor(browser::ObjectType::Table)->setCurrentIndex(3);
        window.loadDetail(browser::ObjectType::Table);
        QApplication::setActiveWindow(&window);
        tableView().setFocus();
        return window;
    }
};

TEST_F(StoppedDataTab, AStoppedFillSaysSoWithTheRowsThatCame)
{
    Form1& window = openFilling(300, [](test::FakeRule& rule) { rule.holdFetchAt(50); });
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
    ASSERT_TRUE(grid().isFetching());
    const QString before = window.statusPanelText(1);

    QTest::keyClick(&tableView(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !grid().isFetching() && window.statusPanelText(1) != before; }));
    test::drainEvents();
    EXPECT_EQ(window.statusPanelText(1),
              "Stopped: run the query again for the rest of the rows. Records Retrieved: 50");
    EXPECT_EQ(tableView().model()->rowCount(), 50);
    EXPECT_EQ(grid().recordset()->rowCount(), 50);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// Once Refresh has read the rows again to their end, the status no longer tells of the Stop.
TEST_F(StoppedDataTab, ARefreshThatReadsEveryRowTakesTheStopBack)
{
    Form1& window = openFilling(300, [](test::FakeRule& rule) { rule.times(1).holdFetchAt(50); });
    ASSERT_TRUE(test::waitFor([this] { return server.fetchesHeld() == 1; }));
    QTest::keyClick(&tableView(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return window.statusPanelText(1).startsWith("Stopped:"); }));
    test::drainEvents();

    server.on(test::empSelect)
        .typedColumns(test::empColumns)
        .rows({{1, 7001, "E1", QDateTime(QDate(1981, 1, 1), QTime()), "AAAR1"}});
    clickTableButton(7);
    ASSERT_TRUE(test::waitFor([this] { return !grid().isFetching() && tableView().model()->rowCount() == 1; }));
    test::drainEvents();
    EXPECT_FALSE(window.statusPanelText(1).contains("Stopped")) << window.statusPanelText(1).toStdString();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

// A fill whose fetch fails still names its error, not a Stop.
TEST_F(StoppedDataTab, AFailedFillStillNamesItsError)
{
    Form1& window = openFilling(300, [](test::FakeRule& rule) {
        rule.failFetchAfter(50).error("ORA-01555: snapshot too old");
    });
    ASSERT_TRUE(test::waitFor([&] { return !grid().isFetching() && window.statusPanelText(1).contains("ORA-"); }));
    EXPECT_TRUE(window.statusPanelText(1).contains("ORA-01555: snapshot too old")) << window.statusPanelText(1).toStdString();
    EXPECT_EQ(tableView().model()->rowCount(), 50);
}

} // namespace
