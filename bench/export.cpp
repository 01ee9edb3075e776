// SPDX-License-Identifier: GPL-3.0-or-later
// CSV export over the SQLite ODBC driver, streaming (NoTXN=1): from start to the file closed,
// beside the driver's streaming and keep-all reads of the same rows (FillBench.h), with the CPU
// time of the window thread and of the others (the connection's worker), the most the process
// grows by while the export streams, and the sqlite3 shell's own CSV output of the rows. The
// CSV writer alone on rows already in memory is a benchmark of its own.
//   build/bench/bench_export [--rows=1000000] [--rounds=5] [--fill-only]
#include "FillBench.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/Recordset.h"
#include "sqleditor/ExportJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The CPU seconds this thread (the window's) and the others used since `before`.
std::pair<double, double> cpuSecondsSince(const std::map<long, double>& before)
{
    const long self = long(gettid());
    double window = 0;
    double others = 0;
    for (const auto& [thread, seconds] : benchsupport::threadCpuSeconds()) {
        const auto earlier = before.find(thread);
        const double used = seconds - (earlier == before.end() ? 0.0 : earlier->second);
        (thread == self ? window : others) += used;
    }
    return {window, others};
}

double shellCsvSeconds(const QString& databaseFile, const QString& sql, const QString& target)
{
    QProcess shell;
    shell.setStandardOutputFile(target);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), databaseFile, sql});
    shell.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The export as the SQL window starts it, from start() until the file is closed.
fillbench::FillRun exportCsv(const db::ConnectionPtr& conn, const QString& sql, const QString& target)
{
    fillbench::FillRun run;
    const long residentBefore = benchsupport::residentKilobytes();
    long residentPeak = residentBefore;
    QEventLoop loop;
    const auto cpuBefore = benchsupport::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    sqleditor::ExportJob job(conn, sql, {});
    QObject::connect(&job, &sqleditor::ExportJob::ready, &job, [&](bool) {
        job.write(sqleditor::makeExportWriter(sqleditor::TextExportOptions{}), target);
    });
    QObject::connect(&job, &sqleditor::ExportJob::progress, &job,
                     [&](qint64) { residentPeak = std::max(residentPeak, benchsupport::residentKilobytes()); });
    QObject::connect(&job, &sqleditor::ExportJob::finished, &job, [&](qint64 written) {
        run.rows = written;
        loop.quit();
    });
    QObject::connect(&job, &sqleditor::ExportJob::failed, &job, [&](const QString& error) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        loop.quit();
    });
    job.start();
    loop.exec();
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    const auto [windowCpu, otherCpu] = cpuSecondsSince(cpuBefore);
    run.extras = {{QStringLiteral("CPU of the window thread"), QStringLiteral("s"), windowCpu},
                  {QStringLiteral("CPU of the other threads"), QStringLiteral("s"), otherCpu},
                  {QStringLiteral("resident growth while streaming"), QStringLiteral("MB"),
                   double(residentPeak - residentBefore) / 1024.0}};
    return run;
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
        sqleditor::TextExportWriter writer(sqleditor::TextExportOptions{});
        writer.open(out.filePath(QStringLiteral("w.csv")), rs.fields());
        for (qsizetype row = 0; row < rows; ++row)
            writer.writeRow(rs, row);
        writer.close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CsvWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const fillbench::Options options = fillbench::takeOptions(argc, argv, {1'000'000});
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is needed for the comparison\n");
        return 1;
    }
    {
        fillbench::Summary summary(QStringLiteral("bench_export"));
        const fillbench::UserRows rows(fillbench::mostRows(options));
        const auto conn = rows.database().openReader();
        QTemporaryDir out;
        const QString ours = out.filePath(QStringLiteral("export.csv"));
        const QString theirs = out.filePath(QStringLiteral("shell.csv"));
        for (const qsizetype count : options.rows) {
            const QString sql = fillbench::UserRows::select(count);
            fillbench::FillComparison comparison(QStringLiteral("CSV export"), rows.readerConnectString(), sql, count);
            comparison.addFill(QStringLiteral("CSV export"), [&] {
                fillbench::FillRun run = exportCsv(conn, sql, ours);
                run.extras.push_back({QStringLiteral("file"), QStringLiteral("MB"), double(QFile(ours).size()) / 1e6});
                QFile::remove(ours);
                run.extras.push_back({QStringLiteral("sqlite3 -csv shell"), QStringLiteral("s"),
                                      shellCsvSeconds(rows.database().file(), sql, theirs)});
                QFile::remove(theirs);
                return run;
            });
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
