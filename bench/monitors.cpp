// SPDX-License-Identifier: GPL-3.0-or-later
// Window-thread cost of the monitors' biggest fills: a session list of 5,000 sessions with
// 24 columns into the grid, a grid of 100,000 rows sized one row at a time, a 2,000-step
// explain plan into the plan tree, a drill-down of 20,000 rows by 50 columns into a report
// list, and a 1 MB advisor script into its pane.
#include "core/FillRoutines.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "widgets/ListView.h"
#include "widgets/FlexGrid.h"
#include "widgets/PlanTree.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<db::Recordset> sessionRows(int sessions, int columns = 24)
{
    auto rs = std::make_unique<db::Recordset>();
    for (int column = 0; column < columns; ++column)
        rs->appendField({QStringLiteral("COLUMN_%1").arg(column), db::DataType::VarChar, 64});
    rs->open();
    for (int row = 0; row < sessions; ++row) {
        rs->addNew();
        for (int column = 0; column < columns; ++column)
            rs->setValue(column, column == 4 ? QVariant(row + 1) : QVariant(QStringLiteral("value %1.%2").arg(row).arg(column)));
        rs->update();
    }
    return rs;
}

void BM_SessionGridFill(benchmark::State& state)
{
    const auto rs = sessionRows(int(state.range(0)));
    widgets::FlexGrid grid;
    grid.resize(1200, 600);
    grid.show();
    for (auto _ : state) {
        Module1::popGridFromResult(grid, *rs);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SessionGridFill)->Arg(5000)->Unit(benchmark::kMillisecond);

// A shown grid sized and filled cell by cell, row heights one at a time, as the monitors'
// windows fill theirs: linear in the rows (a header that repositioned every later row after
// each resize made 100,000 rows take about 30 times as long).
void BM_GridSizedRowByRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        widgets::FlexGrid grid;
        grid.resize(400, 300);
        grid.show();
        grid.setCols(1);
        grid.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            grid.setRowHeight(r, 300);
            grid.setTextMatrix(r, 0, QString::number(r));
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridSizedRowByRow)->Arg(25'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_PlanTreeBuild(benchmark::State& state)
{
    // A bushy plan: every step under one of the ten before it.
    QList<widgets::PlanTree::Step> steps;
    for (qint64 id = 0; id < state.range(0); ++id) {
        widgets::PlanTree::Step step;
        step.id = id;
        step.parentId = id == 0 ? -1 : std::max<qint64>(0, id - 1 - id % 10);
        step.text = QStringLiteral("TABLE ACCESS BY INDEX ROWID");
        step.objectName = QStringLiteral("OBJECT_%1").arg(id);
        step.cost = QString::number(id);
        steps.append(step);
    }
    widgets::PlanTree tree;
    tree.resize(1000, 600);
    tree.show();
    for (auto _ : state) {
        tree.showPlan(steps);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanTreeBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TableDetailsDrillDown(benchmark::State& state)
{
    const auto rs = sessionRows(int(state.range(0)), 50);
    widgets::ListView list;
    list.resize(1000, 600);
    list.show();
    for (auto _ : state) {
        Module1::popListViewFromResult(list, *rs);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TableDetailsDrillDown)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AdvisorScriptPane(benchmark::State& state)
{
    QString script;
    while (script.size() < state.range(0))
        script += QStringLiteral("CREATE INDEX \"HR\".\"EMP_IDX$$_%1\" ON \"HR\".\"EMPLOYEES\" (\"DEPARTMENT_ID\") COMPUTE STATISTICS;\n")
                      .arg(script.size());
    platform::CodeEditor txtRec;
    txtRec.resize(1000, 400);
    txtRec.show();
    for (auto _ : state) {
        txtRec.setText(script);
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvisorScriptPane)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
