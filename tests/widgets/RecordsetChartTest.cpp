// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RecordsetChart.h"

#include "db/Recordset.h"

#include <gtest/gtest.h>

#include <memory>

using widgets::RecordsetChart;

namespace {

// Fields are appended before open() and each row goes in through addNew, setValue by position and
// update, so a row must not hold more values than there are fields. Counts sit in VarChar fields
// too, so the tests give the chart no numeric column type.
std::unique_ptr<db::Recordset> result(const QStringList& fields, const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const QString& field : fields)
        rs->appendField({field, db::DataType::VarChar, 30});
    rs->open();
    for (const QVariantList& values : rows) {
        rs->addNew();
        for (int i = 0; i < values.size(); ++i)
            rs->setValue(i, values[i]);
        rs->update();
    }
    return rs;
}

} // namespace

TEST(RecordsetChart, RowsOfTextAndCountGiveOneCategoryPerRow)
{
    RecordsetChart chart;
    // The recordset is a temporary that dies at the end of this statement, so the checks below
    // read data the chart keeps itself.
    ASSERT_TRUE(chart.setRecordset(*result({"STATUS", "CNT"}, {{"ACTIVE", 12}, {"INACTIVE", 30}, {"KILLED", QVariant()}})));
    EXPECT_EQ(chart.categories(), QStringList({"ACTIVE", "INACTIVE", "KILLED"}));
    EXPECT_EQ(chart.seriesNames(), QStringList{"CNT"});
    // The null count of KILLED is plotted as 0, which keeps the series as long as the category
    // list.
    EXPECT_EQ(chart.seriesValues(), QList<QList<double>>{QList<double>({12, 30, 0})});
}

TEST(RecordsetChart, OneRowOfNumbersGivesOneSeriesPerColumnAndNoRowKeepsTheChart)
{
    RecordsetChart chart;
    chart.setCategoryLabel("Session I/O Stats");
    ASSERT_TRUE(chart.setRecordset(*result({"BLOCK_GETS", "PHYSICAL_READS"}, {{40, 7}})));
    EXPECT_EQ(chart.categories(), QStringList{"Session I/O Stats"});
    EXPECT_EQ(chart.seriesNames(), QStringList({"BLOCK_GETS", "PHYSICAL_READS"}));
    // The single row is turned on its side: each column becomes a series with one value, under the
    // label as the one category.
    EXPECT_EQ(chart.seriesValues(), (QList<QList<double>>{{40}, {7}}));

    EXPECT_FALSE(chart.setRecordset(*result({"BLOCK_GETS", "PHYSICAL_READS"}, {})));
    EXPECT_EQ(chart.seriesNames(), QStringList({"BLOCK_GETS", "PHYSICAL_READS"}));

    chart.setChartType(RecordsetChart::Type::Pie);
    ASSERT_TRUE(chart.setRecordset(*result({"CPU", "LOG_FILE"}, {{52, 6}})));
    // Two columns give two series in the default chart, but a pie holds both in one.
    EXPECT_EQ(chart.chart()->series().size(), 1);
}
