// SPDX-License-Identifier: GPL-3.0-or-later
// Rows from a server whose pace changes, over the SQLite ODBC driver streaming its result
// (StepAPI=1, NoTXN=1): a view hands `burst` rows over at once and then one row every `ms`
// milliseconds (tests/support/SqlitePace.cpp). For the SQL window (Execute, then Retrieve All),
// quillet (Execute, then "Retrieve all records") and the table data grid (its fill), the delay
// from each row's hand-over by the driver to the moment the window's grid takes it in: median
// and worst, with the load over the last minute beside each. Each round opens every window anew
// on a connection of its own, one window after the other, the order turning by one each round;
// the figures are the medians of the rounds' figures, for every row and for the rows after the
// burst alone.
//   build/bench/paced_fill [--burst=10100] [--slow-rows=30] [--slow-ms=200] [--rounds=3]
#include "BenchSupport.h"
#include "SqlWindowBench.h"
#include "WindowFill.h"
#include "datatools/DataGrid.h"
#include "platform/CodeEditor.h"
#include "quillet/QuilletGlobals.h"
#include "quillet/frmQuillet.h"
#include "sqleditor/frmSql.h"
#include "support/PacedRows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Options {
    qsizetype burst = 10'100;
    qsizetype slowRows = 30;
    int slowMs = 200;
    int rounds = 3;
};

Options takeOptions(int argc, char** argv)
{
    Options options;
    for (int index = 1; index < argc; ++index) {
        const QByteArray arg(argv[index]);
        const auto number = [&arg](const char* name) { return arg.mid(qsizetype(qstrlen(name))).toLongLong(); };
        if (arg.startsWith("--burst="))
            options.burst = std::max<qsizetype>(1, number("--burst="));
        else if (arg.startsWith("--slow-rows="))
            options.slowRows = std::max<qsizetype>(1, number("--slow-rows="));
        else if (arg.startsWith("--slow-ms="))
            options.slowMs = std::max(1, int(number("--slow-ms=")));
        else if (arg.startsWith("--rounds="))
            options.rounds = std::max(1, int(number("--rounds=")));
    }
    return options;
}

// What one window's run saw: the delays of the rows its grid took in, and how many never came.
struct PacedRun {
    std::vector<double> delaysMs;
    std::vector<double> slowDelaysMs;   // the rows after the burst
    qsizetype missing = 0;
    double load = 0;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return fillbench::none;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5))];
}

// Turns the event loop until the grid has every row or the time the rows need, and as long
// again, has passed.
PacedRun watchRows(test::RowsShown& shown, qsizetype rows, const Options& options)
{
    // The rows after the burst come one by one: one is shown before the next comes unless the
    // window holds it.
    const int needMs = int(options.slowRows * options.slowMs);
    const QDeadlineTimer deadline(2 * needMs + 10'000);
    while (shown.count() < rows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PacedRun run;
    for (std::size_t row = 0; row < shown.delaysUs().size(); ++row) {
        run.delaysMs.push_back(double(shown.delaysUs()[row]) / 1e3);
        if (qsizetype(row) >= options.burst)
            run.slowDelaysMs.push_back(run.delaysMs.back());
    }
    run.missing = rows - shown.count();
    run.load = benchsupport::loadOverAMinute();
    return run;
}

// Executes sql in a result window, then retrieves all its rows and stops once they are shown;
// the Data toolbar's buttons are `retrieveAll` and `stop`.
template <typename Window>
PacedRun retrieveAllPaced(Window* window, const char* editor, const QString& sql, qsizetype rows,
                          const Options& options, const std::function<void(Window&, int)>& dataButton, int retrieveAll,
                          int stop)
{
    window->resize(1200, 800);
    window->show();
    test::RowsShown shown(*window->template findChild<QTableView*>(QStringLiteral("SqlDataGrid")), 1);
    window->template findChild<platform::CodeEditor*>(QLatin1String(editor))->setText(sql);
    window->tbrSqlW_ButtonClick(1);
    fillbench::waitWhileBusy(*window);
    dataButton(*window, retrieveAll);
    PacedRun run = watchRows(shown, rows, options);
    dataButton(*window, stop);
    fillbench::waitWhileBusy(*window);
    delete window;
    return run;
}

PacedRun sqlWindow(const test::PacedSqlite& db, const QString& sql, qsizetype rows, const Options& options)
{
    return retrieveAllPaced<frmSql>(
        fillbench::openSqlWindow(db.open()), "txtSql", sql, rows, options,
        [](frmSql& window, int button) { window.tbrData_ButtonClick(button); }, 3, 4);
}

PacedRun quillet(const test::PacedSqlite& db, const QString& sql, qsizetype rows, const Options& options)
{
    Module1::editorConn = db.open();
    PacedRun run = retrieveAllPaced<frmQuillet>(
        new frmQuillet, "txtSQL", sql, rows, options,
        [](frmQuillet& window, int button) { window.Toolbar1_ButtonClick(button); }, 2, 3);
    Module1::editorConn.reset();
    return run;
}

PacedRun tableGrid(const test::PacedSqlite& db, const QString& sql, qsizetype rows, const Options& options)
{
    const db::ConnectionPtr conn = db.open();
    QTableView view;
    view.resize(1200, 800);
    view.show();
    auto* grid = new datatools::DataGrid(view);
    test::RowsShown shown(view, 1);
    datatools::GridLoad load;
    load.sql = sql;
    load.layout = datatools::ColumnLayout::Sized;
    grid->load(conn, load);
    PacedRun run = watchRows(shown, rows, options);
    grid->stop();
    delete grid;
    return run;
}

struct Window {
    const char* name;
    std::function<PacedRun()> run;
    std::vector<PacedRun> runs;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = takeOptions(argc, argv);
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const fillbench::BenchUser user;

    const test::PacedSqlite db;
    db.addView(QStringLiteral("paced_rows"), {{options.burst, 0}, {options.slowRows, options.slowMs}});
    const QString sql = QStringLiteral("select n, handed from paced_rows");
    const qsizetype rows = options.burst + options.slowRows;
    std::printf("paced_fill: %lld rows at once, then %lld rows %d ms apart; load at start %s\n",
                static_cast<long long>(options.burst), static_cast<long long>(options.slowRows), options.slowMs,
                benchsupport::loadAverage().c_str());

    std::vector<Window> windows{
        {"SQL window Retrieve All", [&] { return sqlWindow(db, sql, rows, options); }, {}},
        {"quillet Retrieve All", [&] { return quillet(db, sql, rows, options); }, {}},
        {"table grid fill", [&] { return tableGrid(db, sql, rows, options); }, {}},
    };
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t turn = 0; turn < windows.size(); ++turn) {
            Window& window = windows[(turn + std::size_t(round)) % windows.size()];
            benchsupport::trimMemory();
            window.runs.push_back(window.run());
            const PacedRun& run = window.runs.back();
            std::printf("  round %d %-26s delay median %7.1f ms  worst %7.1f ms; after the burst median %7.1f ms"
                        "  worst %7.1f ms; rows not shown %lld  load %.2f\n",
                        round + 1, window.name, percentile(run.delaysMs, 0.5), percentile(run.delaysMs, 1.0),
                        percentile(run.slowDelaysMs, 0.5), percentile(run.slowDelaysMs, 1.0),
                        static_cast<long long>(run.missing), run.load);
            std::fflush(stdout);
        }
    }

    std::printf("\npaced_fill summary (median of the rounds; delay from the driver's hand-over to the grid)\n");
    std::printf("%-26s %12s %12s %14s %14s %10s %s\n", "window", "median", "worst", "slow: median",
                "slow: worst", "not shown", "load (1 min)");
    for (const Window& window : windows) {
        std::vector<double> medians, worsts, slowMedians, slowWorsts, missing, loads;
        for (const PacedRun& run : window.runs) {
            medians.push_back(percentile(run.delaysMs, 0.5));
            worsts.push_back(percentile(run.delaysMs, 1.0));
            slowMedians.push_back(percentile(run.slowDelaysMs, 0.5));
            slowWorsts.push_back(percentile(run.slowDelaysMs, 1.0));
            missing.push_back(double(run.missing));
            loads.push_back(run.load);
        }
        const auto load = fillbench::spreadOf(loads);
        std::printf("%-26s %9.1f ms %9.1f ms %11.1f ms %11.1f ms %10.0f %.2f (%.2f-%.2f)\n", window.name,
                    fillbench::spreadOf(medians).median, fillbench::spreadOf(worsts).median,
                    fillbench::spreadOf(slowMedians).median, fillbench::spreadOf(slowWorsts).median,
                    fillbench::spreadOf(missing).median, load.median, load.low, load.high);
    }
    std::printf("(slow: the rows after the burst, which come %d ms apart)\n", options.slowMs);
    std::printf("load average at end %s\n", benchsupport::loadAverage().c_str());
    return 0;
}
