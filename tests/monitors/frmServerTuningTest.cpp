// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTestSupport.h"

#include "monitors/frmServerTuning.h"
#include "widgets/RecordsetChart.h"

// Checks the percentage that the tuning window adds to the control file rows, and that a chart
// takes its categories from the first column of its query.
class frmServerTuningTest : public monitortest::MonitorTest {};

TEST_F(frmServerTuningTest, ControlFileUseIsWorkedOutFromItsFigures)
{
    // The percentage is used records over total records. One of one gives 100, one of three gives
    // 33.3, and the row with a total of 0 covers the division that must not happen.
    server.on(frmServerTuning::controlFileSql())
        .columns({"TYPE", "RECORD_SIZE", " Total # Records ", " Used # Records "})
        .rows({{"DATABASE", 316, 1, 1}, {"REDO LOG", 72, 16, 3}, {"FILENAME", 524, 0, 0}, {"BACKUP SET", 40, 3, 1}});
    server.on(frmServerTuning::getHitChartSql()).columns({"NAMESPACE", "GET_HIT_RATIO"}).rows({{"body", 99.9}, {"sql area", 87.5}});
    auto window = open<frmServerTuning>(conn);

    const auto& grid = find<widgets::FlexGrid>(*window, "msfgControlFile");
    ASSERT_EQ(grid.rows(), 5);
    EXPECT_EQ(monitortest::gridRow(grid, 1).last(), "100");
    EXPECT_EQ(monitortest::gridRow(grid, 2).last(), "18.8"); // 18.75 rounds half up, as the server does
    EXPECT_EQ(monitortest::gridRow(grid, 3).last(), "");      // no records: nothing to divide by
    EXPECT_EQ(monitortest::gridRow(grid, 4).last(), "33.3");
    // The query returns four columns, so index 4 is the calculated one.
    EXPECT_EQ(grid.textMatrix(0, 4).trimmed(), "Used (%)");
    EXPECT_EQ(find<widgets::RecordsetChart>(*window, "cht1").categories(), QStringList({"body", "sql area"}));
    EXPECT_TRUE(ui.shown().isEmpty());
}
