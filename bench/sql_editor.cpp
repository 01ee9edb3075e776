// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL window over the SQLite ODBC driver, reads streaming (NoTXN=1):
//  - a 1,000,000-row result, executed (the first rows painted) and then Retrieve All to the last
//    row shown, beside the driver's streaming and keep-all reads of the same rows (FillBench.h):
//    time, first rows, the window thread's longest step and event-loop gap, heap per row; the
//    same rows into the Text Output tab beside it, with the heap its pane holds at rest per row
//    beside the bytes of its text per row;
//  - splitting a script (linear in its length) and running 100,000 statements of 10 MB.
//   build/bench/sql_editor [--rows=1000000] [--rounds=5] [--fill-only]
#include "FillBench.h"
#include "SqlWindowBench.h"
#include "WindowFill.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "platform/CodeEditor.h"
#include "sqleditor/ScriptSplitter.h"
#include "sqleditor/frmSql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int scriptStatements = 100'000;

// The database the script runs against, with the table its statements insert into.
benchsupport::SqliteDatabase& scriptDatabase()
{
    static benchsupport::SqliteDatabase db;
    static const bool made = [] {
        auto conn = db.open();
        conn->execute(QStringLiteral("create table t (n integer, label varchar(100))"));
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(made);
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
    return fillbench::openSqlWindow(conn);
}

fillbench::FillRun retrieveAll(const db::ConnectionPtr& conn, const QString& sql)
{
    frmSql* window = openWindow(conn);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
    window->codeEditor()->setText(sql);
    fillbench::FillRun run = fillbench::executeThenRetrieveAll(
        *window, *grid, [window] { window->tbrSqlW_ButtonClick(1); }, [window] { window->tbrData_ButtonClick(3); });
    run.rows = grid->model()->rowCount();
    delete window;
    return run;
}

// Each of the two blocks (the run's page, then the rest) opens with an empty line, its caption,
// the header and its underline; the text ends with an empty line.
constexpr int textLinesBesideRows = 9;

// Waits for the last line of `rows` (the pane may show rows a moment after they came), then
// scrolls the text to it and paints it, as the end of a fill the user watches.
void showLastLine(platform::CodeEditor& text, qsizetype rows)
{
    while (text.lines() - textLinesBesideRows < rows)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    text.SendScintilla(QsciScintillaBase::SCI_SCROLLTOEND);
    text.viewport()->repaint();
}

// The heap in use once it has held still for half a second (or after five): the Text Output
// pane's threads have made its last room, and let go of the one before it.
std::size_t heapAtRest()
{
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer still;
    still.start();
    std::size_t heap = benchsupport::heapBytesInUse();
    while (still.elapsed() < 500 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        if (const std::size_t now = benchsupport::heapBytesInUse(); now != heap) {
            heap = now;
            still.restart();
        }
    }
    return heap;
}

// The same rows into the Text Output tab: the first page with the run, then "Retrieve All
// Records" until the last line is shown. The rows read are the text's row lines. Beside the
// heap the window holds right after the fill: the heap it holds at rest, the text's own bytes,
// and what the pane holds beyond the grid fill of the same round (`gridHeapPerRow`), the rows
// being the same, against those bytes.
fillbench::FillRun retrieveAllAsText(const db::ConnectionPtr& conn, const QString& sql, qsizetype rows,
                                     double gridHeapPerRow)
{
    frmSql* window = openWindow(conn);
    auto* text = window->findChild<platform::CodeEditor*>(QStringLiteral("txtTextOutput"));
    window->findChild<QTabWidget*>(QStringLiteral("tbSql"))->setCurrentIndex(frmSql::TextTab);
    window->codeEditor()->setText(sql);
    fillbench::FillRun run = fillbench::executeThenRetrieveAll(
        *window, *text, [window] { window->tbrSqlW_ButtonClick(1); }, [window] { window->tbrTextOut_ButtonClick(2); },
        [text, rows] { showLastLine(*text, rows); });
    const double heapAtEnd = double(benchsupport::heapBytesInUse());
    const double restPerRow = (run.heapBytes + double(heapAtRest()) - heapAtEnd) / double(rows);
    const double textPerRow = double(text->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) / double(rows);
    const double panePerRow = restPerRow - gridHeapPerRow;
    run.extras = {{QStringLiteral("heap per row at rest"), QStringLiteral("B"), restPerRow},
                  {QStringLiteral("text per row"), QStringLiteral("B"), textPerRow},
                  {QStringLiteral("pane's heap per row at rest"), QStringLiteral("B"), panePerRow},
                  {QStringLiteral("pane's heap / text"), QStringLiteral("x"), panePerRow / textPerRow}};
    run.rows = text->lines() - textLinesBesideRows;
    delete window;
    return run;
}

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
    auto conn = scriptDatabase().open();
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
    const fillbench::Options options = fillbench::takeOptions(argc, argv, {1'000'000});
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir userDir;
    Module1::userDirectory = userDir.path();
    Module1::winUserName = QStringLiteral("bench");
    {
        fillbench::Summary summary(QStringLiteral("sql_editor"));
        const fillbench::UserRows rows(fillbench::mostRows(options));
        const auto conn = rows.database().openReader();
        for (const qsizetype count : options.rows) {
            const QString sql = fillbench::UserRows::select(count);
            fillbench::FillComparison comparison(QStringLiteral("SQL window"), rows.readerConnectString(), sql, count);
            // The grid's heap of each round, beside which the Text Output pane's is measured.
            double gridHeapPerRow = 0;
            comparison.addFill(QStringLiteral("SQL window Retrieve All"), [&] {
                fillbench::FillRun run = retrieveAll(conn, sql);
                gridHeapPerRow = run.heapBytes / double(count);
                return run;
            });
            comparison.addFill(QStringLiteral("SQL window Text Output"),
                               [&] { return retrieveAllAsText(conn, sql, count, gridHeapPerRow); });
            comparison.run(options.rounds, summary);
        }
        summary.print();
    }
    if (options.fillOnly)
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
