// SPDX-License-Identifier: GPL-3.0-or-later
// A fill stopped while its rows come, over the tests' fake server, which sends a thousand rows
// a tenth of a second apart: the SQL window's Retrieve All and quillet's "Retrieve all records"
// stopped with the Data toolbar's Stop, and the table data grid's fill with its stop (Esc),
// beside the data layer's own cancel of such a fetch (AsyncQuery::cancel). For each, the time
// from the stop to the window idle again (stop_ms) and the rows the server sent after the stop.
// Each round stops every window and the data layer once, the order turning by one each round;
// the figures are the median and the worst of the rounds, each window's median beside the data
// layer's, with the load over the last minute.
//   build/bench/fill_stop [--rounds=5]
#include "BenchSupport.h"
#include "SqlWindowBench.h"
#include "WindowFill.h"
#include "datatools/DataGrid.h"
#include "db/AsyncQuery.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "quillet/QuilletGlobals.h"
#include "quillet/frmQuillet.h"
#include "sqleditor/frmSql.h"
#include "support/FakeServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTableView>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString sql = QStringLiteral("select n from slow");
constexpr qsizetype serverRows = 100'000;
// The rows a window shows before it is stopped: a few of the server's pauses into the fill.
constexpr qsizetype rowsBeforeStop = 3'000;

struct StopRun {
    double stopMs = fillbench::none;
    qint64 rowsAfterStop = 0;
    double load = 0;
};

// Turns the event loop until `ready` holds; false when it did not within a minute.
bool turnUntil(const std::function<bool()>& ready)
{
    const QDeadlineTimer deadline(60'000);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Once `shown` has passed rowsBeforeStop, `stop` and the time until `busy` no longer holds.
StopRun stopWhileRowsCome(const test::FakeServer& server, const std::function<qsizetype()>& shown,
                          const std::function<void()>& stop, const std::function<bool()>& busy)
{
    StopRun run;
    if (!turnUntil([&] { return shown() > rowsBeforeStop; }))
        return run;
    const qint64 sentAtStop = server.rowsSent(sql);
    QElapsedTimer clock;
    clock.start();
    stop();
    if (turnUntil([&] { return !busy(); }))
        run.stopMs = double(clock.nsecsElapsed()) / 1e6;
    run.rowsAfterStop = server.rowsSent(sql) - sentAtStop;
    run.load = benchsupport::loadOverAMinute();
    return run;
}

qsizetype gridRows(const QWidget& window)
{
    return window.findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model()->rowCount();
}

// Execute, Retrieve All, then the Data toolbar's Stop; `dataButton` presses one of its buttons.
template <typename Window>
StopRun retrieveAllThenStop(const test::FakeServer& server, Window* window, const char* editor,
                            const std::function<void(Window&, int)>& dataButton, int retrieveAll, int stop)
{
    window->resize(1200, 800);
    window->show();
    window->template findChild<platform::CodeEditor*>(QLatin1String(editor))->setText(sql);
    window->tbrSqlW_ButtonClick(1);
    fillbench::waitWhileBusy(*window);
    dataButton(*window, retrieveAll);
    const StopRun run = stopWhileRowsCome(
        server, [window] { return gridRows(*window); }, [&] { dataButton(*window, stop); },
        [window] { return window->isBusy(); });
    delete window;
    return run;
}

StopRun sqlWindow(const test::FakeServer& server, const db::ConnectionPtr& conn)
{
    return retrieveAllThenStop<frmSql>(
        server, fillbench::openSqlWindow(conn), "txtSql",
        [](frmSql& window, int button) { window.tbrData_ButtonClick(button); }, 3, 4);
}

StopRun quillet(const test::FakeServer& server, const db::ConnectionPtr& conn)
{
    Module1::editorConn = conn;
    const StopRun run = retrieveAllThenStop<frmQuillet>(
        server, new frmQuillet, "txtSQL", [](frmQuillet& window, int button) { window.Toolbar1_ButtonClick(button); },
        2, 3);
    Module1::editorConn.reset();
    return run;
}

StopRun tableGrid(const test::FakeServer& server, const db::ConnectionPtr& conn)
{
    QTableView view;
    view.resize(1200, 800);
    view.show();
    auto* grid = new datatools::DataGrid(view);
    datatools::GridLoad load;
    load.sql = sql;
    grid->load(conn, load);
    const StopRun run = stopWhileRowsCome(
        server, [&view] { return view.model() ? view.model()->rowCount() : 0; }, [grid] { grid->stop(); },
        [grid] { return grid->isFetching(); });
    delete grid;
    return run;
}

// The reference: a fetch of every row, reading ahead, cancelled as the windows' stops cancel it.
StopRun dataLayer(const test::FakeServer& server, const db::ConnectionPtr& conn)
{
    db::AsyncQuery query(conn);
    QObject::connect(&query, &db::AsyncQuery::arrived, &query, [&query] { query.takeArrived(); });
    query.open(sql, db::OpenOptions{0, 100});
    if (!turnUntil([&query] { return !query.isBusy(); }) || !query.fetchMore(serverRows, serverRows))
        return {};
    return stopWhileRowsCome(
        server, [&query] { return query.recordset()->rowCount(); }, [&query] { query.cancel(); },
        [&query] { return query.isBusy(); });
}

struct Window {
    const char* name;
    std::function<StopRun()> run;
    std::vector<StopRun> runs;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = fillbench::takeOptions(argc, argv, {}).rounds;
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const fillbench::BenchUser user;

    test::FakeServer server;
    QList<QVariantList> rows;
    for (qsizetype n = 1; n <= serverRows; ++n)
        rows.append(QVariantList{n});
    server.on(sql).columns({QStringLiteral("N")}).trickle(1000, 100).rows(rows);
    // Each run on a connection of its own: quillet closes its connection with its window.
    const auto conn = [] {
        const db::ConnectionPtr opened = db::Connection::create();
        opened->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
        return opened;
    };
    std::printf("fill_stop: a thousand rows a tenth of a second apart, stopped past %lld rows; load at start %s\n",
                static_cast<long long>(rowsBeforeStop), benchsupport::loadAverage().c_str());

    std::vector<Window> windows{
        {"data layer cancel", [&] { return dataLayer(server, conn()); }, {}},
        {"SQL window Stop", [&] { return sqlWindow(server, conn()); }, {}},
        {"quillet Stop", [&] { return quillet(server, conn()); }, {}},
        {"table grid Esc", [&] { return tableGrid(server, conn()); }, {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < windows.size(); ++turn) {
            Window& window = windows[(turn + std::size_t(round)) % windows.size()];
            window.runs.push_back(window.run());
            const StopRun& run = window.runs.back();
            std::printf("  round %d %-18s stop_ms %8.1f  rows after the stop %lld  load %.2f\n", round + 1,
                        window.name, run.stopMs, static_cast<long long>(run.rowsAfterStop), run.load);
            std::fflush(stdout);
        }
    }

    std::printf("\nfill_stop summary (over the rounds: from the stop to the window idle)\n");
    std::printf("%-18s %12s %12s %14s %18s %s\n", "window", "median", "worst", "x data layer", "rows after: worst",
                "load (1 min)");
    const auto medianOf = [](const Window& window) {
        std::vector<double> stops;
        for (const StopRun& run : window.runs)
            stops.push_back(run.stopMs);
        return fillbench::spreadOf(stops);
    };
    const double reference = medianOf(windows.front()).median;
    for (const Window& window : windows) {
        std::vector<double> after, loads;
        for (const StopRun& run : window.runs) {
            after.push_back(double(run.rowsAfterStop));
            loads.push_back(run.load);
        }
        const auto stop = medianOf(window);
        const auto load = fillbench::spreadOf(loads);
        std::printf("%-18s %9.1f ms %9.1f ms %14.2f %18.0f %.2f (%.2f-%.2f)\n", window.name, stop.median, stop.high,
                    stop.median / reference, fillbench::spreadOf(after).high, load.median, load.low, load.high);
    }
    std::printf("load average at end %s\n", benchsupport::loadAverage().c_str());
    return 0;
}
