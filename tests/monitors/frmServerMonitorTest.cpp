// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/ServerFigures.h"
#include "monitors/frmServerMonitor.h"
#include "widgets/ListView.h"
#include "widgets/RecordsetChart.h"
#include "support/ScreenFiles.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

// Tests the figures of the server monitor, first the helpers that round values and build statistic
// queries, then the window that shows them on a scripted server. The window loads the tab that is
// shown, so a test scripts the answers, opens the window, switches tabs and waits before it reads
// charts, grids and boxes. A refused or empty query is expected to mark its own box or pane and to
// leave the neighbours filled, without a message box.
TEST(ServerFigures, RoundsToTwoPlacesWithTiesToEven)
{
    // A tie goes to the even digit, so 0.125 gives 0.12 and 0.375 gives 0.38, while 0.1251 lies
    // past the tie and gives 0.13. The figures go in as text, because 99.995 has no exact binary
    // form and would not be a tie as a double. Values with two or fewer places stay as they are, a
    // result of zero loses its minus sign, and text that is no number passes through.
    const std::pair<const char*, const char*> cases[] = {
        {"0.125", "0.12"}, {"0.375", "0.38"}, {"0.1251", "0.13"}, {"2.5", "2.5"},     {"99.995", "100.00"},
        {"-0.125", "-0.12"}, {"-0.001", "0.00"}, {"7", "7"},     {"No responses", "No responses"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(monitors::roundHalfEven(QString::fromLatin1(in), 2), QString::fromLatin1(out)) << in;
}

TEST(ServerFigures, StatisticsAreLookedUpByName)
{
    EXPECT_EQ(monitors::statisticName("Physical_reads"), "physical reads");
    EXPECT_EQ(monitors::statisticName("Hard_parse"), "parse count (hard)");
    EXPECT_EQ(monitors::statisticName("CPU"), "CPU used by this session");
    // An unknown alias gives an empty name, not an error.
    EXPECT_EQ(monitors::statisticName("No_such_alias"), "");
    // A statistic the server lacks adds 0 to its column and never empties the row.
    EXPECT_EQ(monitors::sysstatColumnsSql({"Redo_size", "Redo_wastage"}),
              "select nvl(sum(decode(name,'redo size',value,0)),0) Redo_size,"
              " nvl(sum(decode(name,'redo wastage',value,0)),0) Redo_wastage"
              " from v$sysstat where name in ('redo size','redo wastage')");
}

class frmServerMonitorTest : public monitortest::MonitorTest {
protected:
    static QLineEdit& box(const QWidget& window, const char* name) { return find<QLineEdit>(window, name); }

    // Making a tab current starts its load, so the boxes may be read only after the window has
    // settled.
    void showTab(frmServerMonitor& window, int tab)
    {
        find<QTabWidget>(window, "tbMonitor").setCurrentIndex(tab);
        settle(window);
    }
};

TEST_F(frmServerMonitorTest, ChartAndGridShowOneFetchOfTheirRow)
{
    server.on(frmServerMonitor::physicalIoSql())
        .columns({"PHYSICAL_READS", "PHYSICAL_WRITES", "REDO_WRITES"})
        .row({120, 40, 7});
    // One refused query beside an answered one: the redo chart must carry the error while the
    // physical I/O chart and grid still fill.
    server.on(frmServerMonitor::redoSql()).error("ORA-00942: table or view does not exist");
    auto window = open<frmServerMonitor>(conn);

    // The chart and the grid show the same figures; a second fetch could return newer ones and
    // make the two disagree.
    EXPECT_EQ(server.statements().count(frmServerMonitor::physicalIoSql()), 1);
    auto& chart = find<widgets::RecordsetChart>(*window, "chtPhysicalIO");
    EXPECT_EQ(chart.seriesNames(), QStringList({"PHYSICAL_READS", "PHYSICAL_WRITES", "REDO_WRITES"}));
    // The single row is turned round: each column becomes a series with one value, so 120, 40, 7
    // ends up as three lists of one.
    EXPECT_EQ(chart.seriesValues(), (QList<QList<double>>{{120}, {40}, {7}}));
    EXPECT_EQ(chart.categories(), QStringList{"System Physical IO"});
    const auto& grid = find<widgets::FlexGrid>(*window, "msphysical");
    // The grid is turned as well, with row 0 as header, and PHYSICAL_READS becomes the label
    // Physical Reads.
    EXPECT_EQ(monitortest::gridRow(grid, 1), QStringList({"Physical Reads", "120"}));
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::RecordsetChart>(*window, "chtRedo")),
              "v$sysstat: ORA-00942: table or view does not exist");
    EXPECT_TRUE(ui.shown().isEmpty());
    // Only the chart tab loaded.
    EXPECT_EQ(server.lastMatching("v\\$rowcache\\s*$"), nullptr);
    // The patterns stand for views that feed other tabs; finding no statement for them shows that
    // those tabs have not been queried.
    EXPECT_EQ(server.lastMatching("v\\$sga\\b"), nullptr);
}

TEST_F(frmServerMonitorTest, HealthFiguresStandAlone)
{
    // One health box with the query behind it, the scripted answer, and the text and tooltip it
    // should end up with.
    struct Case {
        const char* box;
        QString sql;
        QVariant value;     // shown when no error
        const char* error;  // server text, or nullptr
        const char* text;
        const char* tip;
    };
    // Mixes good figures with errors and a NULL. Ratios are rounded to two places, as 12.3456
    // becomes 12.35, but the disk sort count is shown as fetched, so 0.125 stays 0.125. An error
    // and a NULL both leave the box empty and differ in the tooltip.
    const Case cases[] = {
        {"txtDictionaryMiss", "select sum(getmisses)/sum(gets)*100 from v$rowcache", 0.125, nullptr, "0.12", ""},
        {"txtLibraryCache", "select sum(reloads)/sum(pins)*100 from v$librarycache", 0.375, nullptr, "0.38", ""},
        {"txtDataCache", frmServerMonitor::dataCacheHitSql(), {}, "ORA-01476: divisor is equal to zero", "",
         "ORA-01476: divisor is equal to zero"},
        {"txtBusyRate", "SELECT NVL(SUM(busy)/(SUM(busy)+SUM(idle)),0)*100 FROM v$dispatcher", {},
         "ORA-00942: table or view does not exist", "", "ORA-00942: table or view does not exist"},
        {"txtSystemUndoHeader", frmServerMonitor::undoWaitSql("system undo header"), QVariant(), nullptr, "",
         "The server returned no value (NULL)."},
        {"txtTotalWait", "select sum(waits)/sum(gets)*100 from v$rollstat", 12.3456, nullptr, "12.35", ""},
        {"txtDiskSorts", "select value from v$sysstat where name = 'sorts (disk)'", 0.125, nullptr, "0.125", ""},
    };
    for (const Case& c : cases) {
        // Bound by reference, so that the answer is added to the rule the server keeps.
        auto& rule = server.on(c.sql);
        if (c.error)
            rule.error(QString::fromLatin1(c.error));
        else
            rule.columns({"V"}).row({c.value});
    }
    // This query can return words in place of a number, and they must reach the box unchanged.
    server.onRegex("FROM v\\$queue WHERE type='DISPATCHER'").columns({"V"}).row({"No responses"});
    auto window = open<frmServerMonitor>(conn);
    // Old text is planted so that the NULL answer has something to clear; a box that was merely
    // skipped would still read stale.
    box(*window, "txtSystemUndoHeader").setText("stale");
    showTab(*window, 1);

    for (const Case& c : cases) {
        EXPECT_EQ(box(*window, c.box).text(), QString::fromLatin1(c.text)) << c.box;
        EXPECT_EQ(box(*window, c.box).toolTip(), QString::fromLatin1(c.tip)) << c.box;
    }
    EXPECT_EQ(box(*window, "txtDispatcherQueue").text(), "No responses");
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmServerMonitorTest, RatiosCountStatisticsByName)
{
    // The second DECODE has two name and value pairs, so it adds both kinds of gets. With 100
    // physical reads, 600 block gets and 400 consistent gets the ratio is (1 - 100/1000) * 100 =
    // 90.
    EXPECT_EQ(frmServerMonitor::dataCacheHitSql(),
              "SELECT (1-SUM(DECODE(name,'physical reads',value,0))/SUM(DECODE(name,'db block gets',value,"
              "'consistent gets',value,0)))*100 FROM v$sysstat WHERE name IN ('physical reads','db block gets',"
              "'consistent gets')");
    // Waits of one class as a percentage of all block gets: 5 waits over 1000 gets give 0.5. MAX
    // without a GROUP BY returns one row even when the class is missing, which makes the figure
    // NULL.
    EXPECT_EQ(frmServerMonitor::undoWaitSql("undo block"),
              "SELECT count/blocks*100 FROM (SELECT MAX(count) count FROM v$waitstat WHERE class = 'undo block') a,"
              " (SELECT SUM(value) blocks FROM v$sysstat WHERE name IN ('db block gets','consistent gets')) b");
}

TEST_F(frmServerMonitorTest, MemoryParametersFollowTheServerVersion)
{
    // The change lies between 10.01 and 10.02: from the later one on, display_value is read under
    // the alias value, so the column name stays the same for both queries.
    const std::pair<const char*, const char*> versions[] = {{"09.02.0000", "select name, value from"},
                                                            {"10.01.0004", "select name, value from"},
                                                            {"10.02.0010", "select name, display_value value from"},
                                                            {"11.01.0007", "select name, display_value value from"}};
    for (const auto& [version, start] : versions) {
        server.setVersion(QString::fromLatin1(version));
        // The events of the previous round go first; otherwise lastMatching() could find the older
        // query when the current one was not sent.
        server.clearEvents();
        auto connection = db::Connection::create();
        connection->open(QStringLiteral("DSN=TEST;Uid=system;Pwd=manager"));
        auto window = open<frmServerMonitor>(connection);
        showTab(*window, 2);
        const test::FakeEvent* sent = server.lastMatching("from v\\$parameter where name in");
        ASSERT_NE(sent, nullptr) << version;
        EXPECT_TRUE(sent->sql.startsWith(QLatin1String(start))) << sent->sql.toStdString();
    }
}

TEST_F(frmServerMonitorTest, RefusedWorkareaViewsSayWhichReleaseHasThem)
{
    // Matches by pattern, so whichever query of the tab reads this view is refused, however it is
    // written.
    server.onRegex("v\\$sql_workarea_histogram").error("ORA-00942: table or view does not exist");
    server.on("SELECT program, round(pga_used_mem/1024/1024,2) PGA_USED_MB, round(pga_alloc_mem/1024/1024,2)"
              " PGA_ALLOC_MB, round(pga_max_mem/1024/1024,2) PGA_MAX_MB from v$process order by program asc")
        .columns({"PROGRAM", "PGA_USED_MB", "PGA_ALLOC_MB", "PGA_MAX_MB"})
        .row({"oracle@db (PMON)", 0.5, 1, 2});
    auto window = open<frmServerMonitor>(conn);
    showTab(*window, 3);
    // The explanation comes first and the server's own words follow on a second line. The list,
    // the chart and the tooltip of the percentage box must all carry this text, while the process
    // list has its own query and still fills.
    const QString expected = frmServerMonitor::workareaFeatureText + "\nORA-00942: table or view does not exist";
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::ListView>(*window, "lvPGAWorkArea")), expected);
    EXPECT_EQ(monitors::MonitorWindow::paneMessage(&find<widgets::RecordsetChart>(*window, "chtPGAWorkarea")), expected);
    EXPECT_EQ(box(*window, "txtOptimalPerc").toolTip(), expected);
    EXPECT_EQ(find<widgets::ListView>(*window, "lvPGAProcess").itemCount(), 1);
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(frmServerMonitorTest, RendersTheChartTab)
{
    server.on(frmServerMonitor::physicalIoSql())
        .columns({"PHYSICAL_READS", "PHYSICAL_WRITES", "REDO_WRITES"})
        .row({5200, 1800, 950});
    server.on(frmServerMonitor::logicalIoSql())
        .columns({"BLOCK_GETS", "CONSISTENT_GETS", "BLOCK_CHANGES", "CONSISTENT_CHANGES"})
        .row({42000, 98000, 21000, 3500});
    server.on(frmServerMonitor::waitEventSql())
        .columns({"CPU", "PARALLEL_EXECUTION", "DB_FILE_WRITE", "WRITE_COMPLETE", "DB_FILE_READ", "DB_SINGLE_FILE_READ",
                  "CONTROL_FILE_I_O", "DIRECT_I_O", "LOG_FILE", "SQL_NET"})
        .row({9100, 0, 2300, 40, 5600, 3100, 700, 1200, 1900, 300});
    auto window = open<frmServerMonitor>(conn);
    window->resize(1600, 1000);
    window->show();
    QTest::qWait(50);
    // The picture is for looking at; the test asks just that it could be saved and that the
    // figures behind it are complete.
    const QImage image = window->grab().toImage();
    const QString path = test::screenFile(QStringLiteral("frmServerMonitor-chart.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(find<widgets::RecordsetChart>(*window, "chtWaitEvents").seriesNames().size(), 10);
    // A header row and one row for each of the four logical I/O columns.
    EXPECT_EQ(find<widgets::FlexGrid>(*window, "mslogical").rows(), 5);
    EXPECT_TRUE(find<QRadioButton>(*window, "optFrame_0").isChecked());
}

TEST_F(frmServerMonitorTest, ATabShownDuringALoadFillsWhenItIsDone)
{
    server.on("select sum(waits)/sum(gets)*100 from v$rollstat").columns({"V"}).row({1.5});
    auto window = open<frmServerMonitor>(conn);
    // Does not settle here: the assertion below makes sure that the tab is changed while this load
    // is still running.
    window->refreshScreen();
    ASSERT_TRUE(window->isLoading());
    find<QTabWidget>(*window, "tbMonitor").setCurrentIndex(1);
    // Waits for the figure itself and for at most ten seconds, because the tab's own load can
    // start only after the running one has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box(*window, "txtTotalWait").text() == "1.5"; }, 10000));
}
