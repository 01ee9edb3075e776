// SPDX-License-Identifier: GPL-3.0-or-later
// The table data grid over the SQLite ODBC driver streaming its result (NoTXN=1): a
// 1,000,000-row table through the table grid's path (writable, ROWID-keyed) into an offscreen
// grid, from load() to the last row shown, beside the driver's streaming and keep-all reads of
// the same rows (FillBench.h): time, first rows painted, the window thread's longest step and
// event-loop gap, heap per row; then scrolling by pages once the rows are there.
//   build/bench/table_grid [--rows=1000000] [--rounds=5]
#include "FillBench.h"
#include "WindowFill.h"
#include "datatools/DataGrid.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>

namespace {

datatools::GridLoad tableLoad(const QString& sql)
{
    datatools::GridLoad load;
    load.sql = sql;
    load.layout = datatools::ColumnLayout::Sized;
    load.updateTable = QStringLiteral("user_rows");
    return load;
}

// Milliseconds a page up takes once every row is there, over 100 pages from the end.
double pageUpMs(QTableView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    QElapsedTimer clock;
    clock.start();
    for (int page = 0; page < 100; ++page) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        view.viewport()->repaint();
    }
    return double(clock.nsecsElapsed()) / 1e6 / 100;
}

fillbench::FillRun gridFill(const db::ConnectionPtr& conn, const QString& sql)
{
    fillbench::FillRun run;
    QTableView view;
    view.resize(1200, 800);
    view.show();
    auto* grid = new datatools::DataGrid(view);
    QCoreApplication::processEvents();
    const std::size_t heapBefore = benchsupport::heapBytesInUse();

    const benchsupport::LoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    grid->load(conn, tableLoad(sql));
    while (!view.model() || view.model()->rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    view.viewport()->repaint();
    run.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
    const double rowsAtFirstPaint = double(view.model()->rowCount());
    while (grid->isFetching())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    fillbench::showLastRow(view);
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.longestStepMs = watch.longestStepMs();
    run.longestGapMs = watch.longestGapMs();
    run.rows = view.model()->rowCount();
    run.heapBytes = double(benchsupport::heapBytesInUse() - heapBefore);
    run.extras = {{QStringLiteral("rows at the first paint"), QStringLiteral("rows"), rowsAtFirstPaint},
                  {QStringLiteral("page up, once filled"), QStringLiteral("ms"), pageUpMs(view)}};
    delete grid;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const fillbench::Options options = fillbench::takeOptions(argc, argv, {1'000'000});
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    fillbench::Summary summary(QStringLiteral("table_grid"));
    const fillbench::UserRows rows(fillbench::mostRows(options));
    const auto conn = rows.database().openReader();
    for (const qsizetype count : options.rows) {
        const QString sql = fillbench::UserRows::select(count, QStringLiteral(", ROWID"));
        fillbench::FillComparison comparison(QStringLiteral("table grid"), rows.readerConnectString(), sql, count);
        comparison.addFill(QStringLiteral("table grid fill"), [&] { return gridFill(conn, sql); });
        comparison.run(options.rounds, summary);
    }
    summary.print();
    return 0;
}
