// SPDX-License-Identifier: GPL-3.0-or-later
// CSV export over the SQLite ODBC driver, streaming (NoTXN=1), against the driver's own read of
// the same rows by a plain ODBC loop: the ratio of the two times, and the memory the process
// grows by while the export streams against the size of one block. The sqlite3 shell's own CSV
// output of the rows is timed as well. For where the time and memory go, the same rows are also
// read by the data layer alone, synchronously and through the connection's worker, and the
// writer runs alone on rows already in memory. The driver's read is the median of five, taken
// right after the export.
#include "BenchSupport.h"
#include "db/AsyncQuery.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/OdbcDriver.h"
#include "db/Recordset.h"
#include "sqleditor/ExportJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>


namespace {

constexpr int tableRows = 1'000'000;

benchsupport::SqliteDatabase& database()
{
    static benchsupport::SqliteDatabase db;
    static const bool filled = [] {
        auto conn = db.open();
        conn->execute(QStringLiteral("create table big (n integer, label varchar(30), amount real)"));
        conn->execute(benchsupport::countedRowsInsert(QStringLiteral("big"), QStringLiteral("x, 'row ' || x, x * 1.5"), tableRows));
        conn->commitTrans();
        return true;
    }();
    Q_UNUSED(filled);
    return db;
}

QString query(qint64 rows)
{
    return QStringLiteral("select n, label, amount from big where n <= %1").arg(rows);
}

// Seconds the export took, and the most the resident memory grew by while it ran.
struct ExportRun {
    double seconds = 0;
    long peakGrowthKb = 0;
    qint64 rows = 0;
    double windowCpuSeconds = 0;   // this thread's CPU time meanwhile
    double otherCpuSeconds = 0;    // the other threads' (the connection's worker)
};

// Splits the CPU time used since `before` into this thread's and the others'.
void takeCpuTimes(const std::map<long, double>& before, ExportRun& run)
{
    const long self = long(gettid());
    for (const auto& [thread, seconds] : benchsupport::threadCpuSeconds()) {
        const auto earlier = before.find(thread);
        const double used = seconds - (earlier == before.end() ? 0.0 : earlier->second);
        (thread == self ? run.windowCpuSeconds : run.otherCpuSeconds) += used;
    }
}

ExportRun exportCsv(const db::ConnectionPtr& conn, qint64 rows, const QString& target)
{
    ExportRun run;
    const long before = benchsupport::residentKilobytes();
    long peak = before;
    QEventLoop loop;
    const auto cpuBefore = benchsupport::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    sqleditor::ExportJob job(conn, query(rows));
    QObject::connect(&job, &sqleditor::ExportJob::ready, &job, [&](bool) {
        job.write(sqleditor::makeExportWriter({sqleditor::ExportFormat::Csv, {}, {}}), target);
    });
    QObject::connect(&job, &sqleditor::ExportJob::progress, &job,
                     [&](qint64) { peak = std::max(peak, benchsupport::residentKilobytes()); });
    QObject::connect(&job, &sqleditor::ExportJob::finished, &job, [&](qint64 written) {
        run.rows = written;
        loop.quit();
    });
    QObject::connect(&job, &sqleditor::ExportJob::failed, &job, [&](const QString& error) {
        fprintf(stderr, "export failed: %s\n", qPrintable(error));
        loop.quit();
    });
    job.start();
    loop.exec();
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    takeCpuTimes(cpuBefore, run);
    run.peakGrowthKb = peak - before;
    return run;
}

double shellCsvSeconds(qint64 rows, const QString& target)
{
    QProcess shell;
    shell.setStandardOutputFile(target);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), database().file(), query(rows)});
    shell.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The data layer alone reading the same rows a block at a time and letting them go, for
// comparison: its time and how much the process grows meanwhile (the driver's own buffers).
ExportRun readThroughLayer(const db::ConnectionPtr& conn, qint64 rows)
{
    ExportRun run;
    const long before = benchsupport::residentKilobytes();
    long peak = before;
    QElapsedTimer clock;
    clock.start();
    auto rs = conn->openRecordset(query(rows), db::OpenOptions{0, sqleditor::ExportJob::blockRows});
    for (;;) {
        run.rows += rs->rowCount();
        peak = std::max(peak, benchsupport::residentKilobytes());
        if (rs->isComplete())
            break;
        rs->discardFetchedRows();
        rs->fetchMore(sqleditor::ExportJob::blockRows);
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.peakGrowthKb = peak - before;
    return run;
}

// The asynchronous form alone: the same blocks through the connection's worker, let go unwritten.
double readThroughWorker(const db::ConnectionPtr& conn, qint64 rows)
{
    QElapsedTimer clock;
    clock.start();
    db::AsyncQuery reader(conn);
    QEventLoop loop;
    const auto next = [&] {
        db::Recordset* rs = reader.recordset();
        if (rs->isComplete() || rs->fetchError()) {
            loop.quit();
            return;
        }
        rs->discardFetchedRows();
        reader.fetchMore(sqleditor::ExportJob::blockRows);
    };
    QObject::connect(&reader, &db::AsyncQuery::opened, &reader, next);
    QObject::connect(&reader, &db::AsyncQuery::fetched, &reader, next);
    QObject::connect(&reader, &db::AsyncQuery::failed, &reader, [&] { loop.quit(); });
    reader.open(query(rows), db::OpenOptions{0, sqleditor::ExportJob::blockRows});
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

// What one block of the export's rows holds in memory: a QVariant per value and the label's
// text ("row 123456": a string header and 10 UTF-16 characters, rounded up to the allocator's
// 16 bytes).
double blockKilobytes()
{
    constexpr double labelBytes = 48;
    return double(sqleditor::ExportJob::blockRows) * (3 * double(sizeof(QVariant)) + labelBytes) / 1024.0;
}

// The driver's read of the same rows, taken several times around the export: a single read
// swings widely on a busy machine, so the export is set beside their median, with the spread.
struct DriverReads {
    double median = 0;
    double low = 0;
    double high = 0;
};

DriverReads driverReads(qint64 rows, int reads)
{
    std::vector<double> seconds;
    for (int read = 0; read < reads; ++read)
        seconds.push_back(benchsupport::plainOdbcRead(database().readerConnectString(), query(rows)).seconds);
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front(), seconds.back()};
}

void BM_CsvExport(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    auto conn = database().openReader();
    QTemporaryDir out;
    const QString ours = out.filePath(QStringLiteral("export.csv"));
    const QString theirs = out.filePath(QStringLiteral("shell.csv"));
    for (auto _ : state) {
        const ExportRun run = exportCsv(conn, rows, ours);
        const DriverReads driver = driverReads(rows, 5);
        const double shell = shellCsvSeconds(rows, theirs);
        const ExportRun layer = readThroughLayer(conn, rows);
        state.counters["layer_read_s"] = layer.seconds;
        state.counters["worker_read_s"] = readThroughWorker(conn, rows);
        state.counters["layer_peak_growth_kb"] = double(layer.peakGrowthKb);
        state.counters["rows"] = double(run.rows);
        state.counters["export_s"] = run.seconds;
        state.counters["export_window_cpu_s"] = run.windowCpuSeconds;
        state.counters["export_worker_cpu_s"] = run.otherCpuSeconds;
        state.counters["driver_read_s"] = driver.median;
        state.counters["driver_read_low_s"] = driver.low;
        state.counters["driver_read_high_s"] = driver.high;
        state.counters["export_over_driver"] = run.seconds / driver.median;
        state.counters["shell_s"] = shell;
        state.counters["export_over_shell"] = run.seconds / shell;
        state.counters["peak_growth_kb"] = double(run.peakGrowthKb);
        state.counters["block_kb"] = blockKilobytes();
        state.counters["file_mb"] = double(QFileInfo(ours).size()) / 1e6;
    }
}
// The CSV writer alone on rows already in memory: the export's own share of the time.
void BM_CsvWriter(benchmark::State& state)
{
    constexpr int rows = 100'000;
    db::Recordset rs;
    rs.appendField({QStringLiteral("N"), db::DataType::Integer, 10});
    rs.appendField({QStringLiteral("LABEL"), db::DataType::VarChar, 30});
    rs.appendField({QStringLiteral("AMOUNT"), db::DataType::Double, 20});
    rs.open();
    for (int i = 1; i <= rows; ++i) {
        rs.addNew();
        rs.setValue(0, i);
        rs.setValue(1, QStringLiteral("row %1").arg(i));
        rs.setValue(2, i * 1.5);
        rs.update();
    }
    QTemporaryDir out;
    for (auto _ : state) {
        sqleditor::TextExportWriter writer({sqleditor::ExportFormat::Csv, {}, {}});
        writer.open(out.filePath(QStringLiteral("w.csv")), rs.fields());
        for (qsizetype row = 0; row < rows; ++row)
            writer.writeRow(rs, row);
        writer.close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CsvWriter)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CsvExport)->Arg(250'000)->Arg(tableRows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the programs' main() does.
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        fprintf(stderr, "the sqlite3 shell is needed for the comparison\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
