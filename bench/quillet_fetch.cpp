// SPDX-License-Identifier: GPL-3.0-or-later
// Quillet under load, over the SQLite ODBC driver streaming its result (NoTXN=1), with the
// driver's own time (a plain ODBC loop) beside:
//  - the first block of a 1,000,000-row result painted, then "Retrieve all records" of the rest:
//    its time, the longest stall of the window's event loop meanwhile, and the memory the window
//    holds per row against the data layer's own recordset of the rows;
//  - reading a history file of 10 MB into the history recordset.
#include "BenchSupport.h"
#include "core/SqlHistory.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "platform/CodeEditor.h"
#include "platform/Paths.h"
#include "quillet/HistoryFile.h"
#include "quillet/QuilletGlobals.h"
#include "quillet/frmQuillet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int fetchRows = 1'000'000;
constexpr qint64 historyBytes = 10'000'000;

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

benchsupport::SqliteDatabase& database()
{
    static benchsupport::SqliteDatabase database;
    static const bool made = [] {
        auto conn = database.open();
        conn->execute(QStringLiteral("create table big (n integer, label varchar(30), amount real, note varchar(30))"));
        conn->execute(benchsupport::countedRowsInsert(
            QStringLiteral("big"),
            QStringLiteral("x, 'row ' || x, x * 1.5, case when x % 3 = 0 then null else 'note ' || x end"), fetchRows));
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(made);
    return database;
}

void waitWhileBusy(const frmQuillet& window)
{
    while (window.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_RetrieveAll(benchmark::State& state)
{
    for (auto _ : state) {
        const benchsupport::PlainRead driver = benchsupport::plainOdbcRead(
            database().readerConnectString(), QStringLiteral("select n, label, amount, note from big"));
        state.counters["driver_read_s"] = driver.seconds;
        Module1::editorConn = database().openReader();
        // The data layer's own recordset of the same rows, for the memory comparison.
        {
            const std::size_t layerBefore = benchsupport::heapBytesInUse();
            auto rs = Module1::editorConn->openRecordset(QStringLiteral("select n, label, amount, note from big"));
            rs->fetchAll();
            state.counters["layer_bytes_per_row"] = double(benchsupport::heapBytesInUse() - layerBefore) / fetchRows;
        }
        const std::size_t before = benchsupport::heapBytesInUse();
        auto* window = new frmQuillet;
        window->resize(1200, 800);
        window->show();
        window->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"))
            ->setText(QStringLiteral("select n, label, amount, note from big"));
        QElapsedTimer firstRows;
        firstRows.start();
        window->tbrSqlW_ButtonClick(1);
        waitWhileBusy(*window);
        window->repaint();
        state.counters["first_rows_ms"] = double(firstRows.nsecsElapsed()) / 1e6;
        state.counters["driver_first_rows_ms"] = driver.firstRowsMs;

        QElapsedTimer clock;
        clock.start();
        std::optional<benchsupport::LoopWatch> watch(std::in_place);
        window->Toolbar1_ButtonClick(2);
        waitWhileBusy(*window);
        state.counters["retrieve_all_s"] = double(clock.nsecsElapsed()) / 1e9;
        state.counters["longest_stall_ms"] = watch->longestGapMs();
        state.counters["longest_step_cpu_ms"] = watch->longestStepMs();
        watch.reset();
        state.counters["rows"] = double(window->rowsRetrieved());
        // What the window holds for the rows: the result and what the query cursor keeps.
        state.counters["window_bytes_per_row"] = double(benchsupport::heapBytesInUse() - before) / fetchRows;
        delete window;
    }
}
BENCHMARK(BM_RetrieveAll)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    // As the programs' main() does.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The runs' history records go to a folder of the benchmark's own.
    platform::setDataDirectory(workDir().filePath(QStringLiteral("data")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Module1::closeEditorConnection();
    return 0;
}
