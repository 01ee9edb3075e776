// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window under load, over the SQLite ODBC driver, reads streaming (NoTXN=1) and the
// script's writes in a transaction, with the driver's own times (a plain ODBC loop) beside:
//  - a 1,000,000-row result into the grid: time to the first rows painted, the longest stall
//    of the window's event loop while the rest arrives, memory per row against the data
//    layer's own recordset;
//  - splitting a script (linear in its length) and running 100,000 statements of 10 MB.
#include "BenchSupport.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "sqleditor/ScriptSplitter.h"
#include "sqleditor/frmSql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>


namespace {

constexpr int gridRows = 1'000'000;
constexpr int scriptStatements = 100'000;

benchsupport::SqliteDatabase& database()
{
    static benchsupport::SqliteDatabase db;
    static const bool filled = [] {
        auto conn = db.open();
        conn->execute(QStringLiteral("create table big (n integer, label varchar(30), amount real)"));
        conn->execute(benchsupport::countedRowsInsert(QStringLiteral("big"), QStringLiteral("x, 'row ' || x, x * 1.5"), gridRows));
        conn->execute(QStringLiteral("create table t (n integer, label varchar(100))"));
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(filled);
    return db;
}

QString script(int statements)
{
    QString text;
    const QString padding(60, QLatin1Char('x'));
    text.reserve(qsizetype(statements) * 105);
    for (int i = 0; i < statements; ++i)
        text += QStringLiteral("insert into t values (%1, '%2;%3'); -- row %1\n").arg(i).arg(padding).arg(i % 7);
    return text;
}

frmSql* openWindow(const db::ConnectionPtr& conn)
{
    Module1::settings.sqlrecords = 100;
    auto* window = new frmSql;
    window->setUserPwd(QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("sqlite"));
    window->setDbc(conn);
    window->setTag(QStringLiteral("1"));
    window->resize(1200, 800);
    window->show();
    return window;
}

void waitWhileBusy(const frmSql& window)
{
    while (window.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_GridFill(benchmark::State& state)
{
    auto conn = database().openReader();
    for (auto _ : state) {
        const benchsupport::PlainRead driver = benchsupport::plainOdbcRead(
            database().readerConnectString(), QStringLiteral("select n, label, amount from big"));
        state.counters["driver_first_rows_ms"] = driver.firstRowsMs;
        state.counters["driver_read_s"] = driver.seconds;

        // The data layer's own time to its first rows, for comparison.
        QElapsedTimer layerClock;
        layerClock.start();
        auto first = conn->openRecordset(QStringLiteral("select n, label, amount from big"), db::OpenOptions{0, 100});
        state.counters["layer_first_rows_ms"] = double(layerClock.nsecsElapsed()) / 1e6;
        first.reset();

        frmSql* window = openWindow(conn);
        auto* grid = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
        window->codeEditor()->setText(QStringLiteral("select n, label, amount from big"));
        const long before = benchsupport::residentKilobytes();

        QElapsedTimer clock;
        clock.start();
        window->tbrSqlW_ButtonClick(1);
        waitWhileBusy(*window);
        grid->viewport()->repaint();
        const double firstRowsMs = double(clock.nsecsElapsed()) / 1e6;

        // The window thread's turns while every row arrives.
        std::optional<benchsupport::LoopWatch> watch(std::in_place);
        clock.restart();
        window->tbrData_ButtonClick(3);
        waitWhileBusy(*window);
        const double longestStallMs = watch->longestGapMs();
        const double longestStepMs = watch->longestStepMs();
        watch.reset();
        const double fillSeconds = double(clock.nsecsElapsed()) / 1e9;
        const double windowKbPerRow = double(benchsupport::residentKilobytes() - before) / gridRows;
        const qsizetype rows = grid->model()->rowCount();
        delete window;

        // The data layer alone, for the memory comparison.
        const long layerBefore = benchsupport::residentKilobytes();
        auto rs = conn->openRecordset(QStringLiteral("select n, label, amount from big"));
        rs->fetchAll();
        const double layerKbPerRow = double(benchsupport::residentKilobytes() - layerBefore) / gridRows;
        rs.reset();

        state.counters["rows"] = double(rows);
        state.counters["first_rows_ms"] = firstRowsMs;
        state.counters["longest_stall_ms"] = longestStallMs;
        state.counters["longest_step_cpu_ms"] = longestStepMs;
        state.counters["fill_s"] = fillSeconds;
        state.counters["window_bytes_per_row"] = windowKbPerRow * 1024;
        state.counters["layer_bytes_per_row"] = layerKbPerRow * 1024;
    }
}
BENCHMARK(BM_GridFill)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SplitScript(benchmark::State& state)
{
    const QString text = script(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sqleditor::splitScript(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.counters["script_mb"] = double(text.size()) / 1e6;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitScript)->RangeMultiplier(10)->Range(1'000, scriptStatements)->Unit(benchmark::kMillisecond)->Complexity();

void BM_RunScript(benchmark::State& state)
{
    auto conn = database().open();
    const QString text = script(scriptStatements);
    for (auto _ : state) {
        frmSql* window = openWindow(conn);
        window->codeEditor()->setText(text);
        QString errors;
        QElapsedTimer clock;
        clock.start();
        window->execScript(errors);
        state.counters["run_s"] = double(clock.nsecsElapsed()) / 1e9;
        state.counters["failures"] = double(errors.count(QStringLiteral("Sql Statement # ")));
        conn->rollbackTrans();
        conn->beginTrans();
        delete window;
    }
    state.counters["script_mb"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_RunScript)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the programs' main() does.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir userDir;
    Module1::userDirectory = userDir.path();
    Module1::winUserName = QStringLiteral("bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
