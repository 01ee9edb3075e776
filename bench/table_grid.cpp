// SPDX-License-Identifier: GPL-3.0-or-later
// The table data grid under load, over the SQLite ODBC driver streaming its result (NoTXN=1):
// a 1,000,000-row table through the table grid's path (writable, ROWID-keyed) into an
// offscreen grid, with the driver's own times (a plain ODBC loop) beside its figures:
//  - time to the first rows painted, and how far the fetch was by then;
//  - the longest stall of the event loop while the rest arrives;
//  - scrolling to the end and by pages once the rows are there;
//  - peak memory per row against the data layer's own recordset, and that a row limit caps it.
#include "BenchSupport.h"
#include "datatools/DataGrid.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>


namespace {

constexpr int tableRows = 1'000'000;
const QString gridSql = QStringLiteral("select rowid n, label, amount, hired, ROWID from big");

benchsupport::SqliteDatabase& database()
{
    static benchsupport::SqliteDatabase db;
    static const bool filled = [] {
        auto conn = db.open();
        conn->execute(QStringLiteral("create table big (label varchar(30), amount real, hired timestamp)"));
        conn->execute(benchsupport::countedRowsInsert(QStringLiteral("big"),
                                               QStringLiteral("'row ' || x, x * 1.5, '2024-01-01 10:00:00'"), tableRows));
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(filled);
    return db;
}

datatools::GridLoad tableLoad(qsizetype maxRecords)
{
    datatools::GridLoad load;
    load.sql = gridSql;
    load.maxRecords = maxRecords;
    load.layout = datatools::ColumnLayout::Sized;
    load.updateTable = QStringLiteral("big");
    load.readOnlyFields = {0};
    return load;
}

// Runs the event loop until the grid has every row, watching the window thread's turns.
struct FillFigures {
    double longestGapMs = 0;
    double longestStepMs = 0;
};

FillFigures fillAndMeasureStall(datatools::DataGrid& grid)
{
    const benchsupport::LoopWatch watch;
    while (grid.isFetching())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {watch.longestGapMs(), watch.longestStepMs()};
}

void BM_TableGrid(benchmark::State& state)
{
    auto conn = database().openReader();
    for (auto _ : state) {
        const benchsupport::PlainRead driver = benchsupport::plainOdbcRead(database().readerConnectString(), gridSql);
        state.counters["driver_first_rows_ms"] = driver.firstRowsMs;
        state.counters["driver_read_s"] = driver.seconds;

        // The data layer's own time to its first row, for comparison.
        QElapsedTimer layerClock;
        layerClock.start();
        auto first = conn->openRecordset(gridSql, db::OpenOptions{0, 1});
        state.counters["layer_first_row_ms"] = double(layerClock.nsecsElapsed()) / 1e6;
        first.reset();

        // The data layer alone first: the grid then reuses that memory, so its growth is what it
        // holds beyond the layer's recordset.
        const long layerBefore = benchsupport::residentKilobytes();
        auto rs = conn->openRecordset(gridSql);
        rs->fetchAll();
        const double layerKbPerRow = double(benchsupport::residentKilobytes() - layerBefore) / tableRows;
        rs.reset();

        QTableView view;
        view.resize(1200, 800);
        view.show();
        auto* grid = new datatools::DataGrid(view);
        const long before = benchsupport::residentKilobytes();

        QElapsedTimer clock;
        clock.start();
        QElapsedTimer sinceFirstRow;
        QObject::connect(grid, &datatools::DataGrid::opened, [&sinceFirstRow] { sinceFirstRow.start(); });
        grid->load(conn, tableLoad(0));
        while (view.model()->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        view.viewport()->repaint();
        const double firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
        // What the grid adds to the driver's wait for the first row.
        state.counters["paint_after_first_row_ms"] = double(sinceFirstRow.nsecsElapsed()) / 1e6;
        const double rowsAtFirstPaint = double(view.model()->rowCount());

        clock.restart();
        const FillFigures stall = fillAndMeasureStall(*grid);
        const double fillSeconds = double(clock.nsecsElapsed()) / 1e9;
        const double gridKbPerRow = double(benchsupport::residentKilobytes() - before) / tableRows;

        QScrollBar* bar = view.verticalScrollBar();
        clock.restart();
        bar->setValue(bar->maximum());
        view.viewport()->repaint();
        const double scrollEndMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        for (int page = 0; page < 100; ++page) {
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            view.viewport()->repaint();
        }
        const double pageMs = double(clock.nsecsElapsed()) / 1e6 / 100;
        const qsizetype rows = view.model()->rowCount();
        delete grid;


        // With a row limit the grid stops there and its memory stays flat.
        QTableView limited;
        auto* capped = new datatools::DataGrid(limited);
        capped->load(conn, tableLoad(100'000));
        fillAndMeasureStall(*capped);
        const long atLimit = benchsupport::residentKilobytes();
        for (int i = 0; i < 200; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double growthAfterLimitKb = double(benchsupport::residentKilobytes() - atLimit);
        state.counters["limited_rows"] = double(limited.model()->rowCount());
        delete capped;

        state.counters["rows"] = double(rows);
        state.counters["first_rows_ms"] = firstRowsMs;
        state.counters["rows_at_first_paint"] = rowsAtFirstPaint;
        state.counters["longest_stall_ms"] = stall.longestGapMs;
        state.counters["longest_step_cpu_ms"] = stall.longestStepMs;
        state.counters["fill_s"] = fillSeconds;
        state.counters["scroll_end_ms"] = scrollEndMs;
        state.counters["page_ms"] = pageMs;
        state.counters["grid_extra_kb_per_row"] = gridKbPerRow;
        state.counters["layer_kb_per_row"] = layerKbPerRow;
        state.counters["growth_after_limit_kb"] = growthAfterLimitKb;
        state.counters["peak_rss_mb"] = double(benchsupport::peakResidentKilobytes()) / 1024.0;
    }
}
BENCHMARK(BM_TableGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the programs' main() does.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
