// SPDX-License-Identifier: GPL-3.0-or-later
// Quillet over the SQLite ODBC driver streaming its result (NoTXN=1):
//  - a result of 100,000 and of 1,000,000 rows, executed (the first block painted) and then
//    "Retrieve all records" to the last row shown, beside the driver's streaming and keep-all
//    reads of the same rows (FillBench.h): time, first rows, the window thread's longest step
//    and event-loop gap, heap per row;
//  - reading a history file of 10 MB into the history recordset.
//   build/bench/quillet_fetch [--rows=100000,1000000] [--rounds=5] [--fill-only]
#include "FillBench.h"
#include "WindowFill.h"
#include "core/SqlHistory.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "platform/Paths.h"
#include "quillet/HistoryFile.h"
#include "quillet/QuilletGlobals.h"
#include "quillet/frmQuillet.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 historyBytes = 10'000'000;

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

fillbench::FillRun retrieveAll(const fillbench::UserRows& rows, const QString& sql)
{
    // A login of its own each round: closing the window ends its login, as in Quillet.
    Module1::editorConn = rows.database().openReader();
    auto* window = new frmQuillet;
    window->resize(1200, 800);
    window->show();
    window->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"))->setText(sql);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"));
    fillbench::FillRun run = fillbench::executeThenRetrieveAll(
        *window, *grid, [window] { window->tbrSqlW_ButtonClick(1); }, [window] { window->Toolbar1_ButtonClick(2); });
    run.rows = window->rowsRetrieved();
    delete window;
    return run;
}

void BM_ReadHistory(benchmark::State& state)
{
    const QString path = Module1::quilletHistoryPath();
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray records;
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        for (int i = 0; records.size() < historyBytes; ++i)
            records += Module1::sqlHistoryRecord(
                           QStringLiteral("select n, label\nfrom big\nwhere n = %1 -- run %2").arg(i).arg(i % 97),
                           start.addSecs(i))
                           .toUtf8();
        file.write(records);
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        db::Recordset rs;
        Module1::readHistoryFile(Module1::quilletHistoryFileName, rs);
        rows = rs.rowCount();
    }
    state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["records"] = double(rows);
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const fillbench::Options options = fillbench::takeOptions(argc, argv, {100'000, 1'000'000});
    fillbench::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    // The runs' history records go to a folder of the benchmark's own.
    platform::setDataDirectory(workDir().filePath(QStringLiteral("data")));
    {
        fillbench::Summary summary(QStringLiteral("quillet_fetch"));
        const fillbench::UserRows rows(fillbench::mostRows(options));
        for (const qsizetype count : options.rows) {
            const QString sql = fillbench::UserRows::select(count);
            fillbench::FillComparison comparison(QStringLiteral("quillet"), rows.readerConnectString(), sql, count);
            comparison.addFill(QStringLiteral("quillet Retrieve All"), [&] { return retrieveAll(rows, sql); });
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
