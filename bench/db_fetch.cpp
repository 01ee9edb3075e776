// SPDX-License-Identifier: GPL-3.0-or-later
// The data layer's own fill over the SQLite ODBC driver streaming its result, beside the
// driver's streaming and keep-all reads of the same rows (see FillBench.h): a recordset filled
// on this thread (openRecordset + fetchAll), the same through the connection's worker in
// blocks of 10,000 rows (AsyncQuery), and the worker reading a block ahead, as an export does.
// Also the time to the first 100 rows, the heap each row holds, and, once, cancel() of a busy
// statement.
//   build/bench/db_fetch [--rows=1000000] [--rounds=5]
// With "plain", "srcdb" or "worker" as argument it reads the rows once by that path, for a profiler.

#include "FillBench.h"
#include "db/AsyncQuery.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

using fillbench::FillRun;

// The whole result into a recordset on this thread, its first 100 rows at open.
FillRun recordsetFill(const db::ConnectionPtr& connection, const QString& sql)
{
    FillRun run;
    const std::size_t heapBefore = benchsupport::heapBytesInUse();
    QElapsedTimer clock;
    clock.start();
    const auto recordset = connection->openRecordset(sql, db::OpenOptions{0, 100});
    run.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
    recordset->fetchAll();
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.rows = recordset->rowCount();
    run.heapBytes = double(benchsupport::heapBytesInUse() - heapBefore);
    return run;
}

// Rows per block the window thread asks the worker for.
constexpr qsizetype workerBlockRows = 10000;

// From cancel() to the end of a statement the server is busy with, 300 ms after it began. The
// statement ends by itself after some seconds, so a cancel() that does not reach it shows as
// not stopped instead of holding the connection for good.
struct Cancel {
    double ms = 0;
    bool stopped = false;
};

Cancel cancelBusyStatement(const db::ConnectionPtr& connection)
{
    Cancel cancel;
    db::AsyncQuery query(connection);
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) {
        cancel.ms = double(clock.nsecsElapsed()) / 1e6;
        cancel.stopped = error.isCancelled();
        if (!cancel.stopped)
            std::fprintf(stderr, "not cancelled: %s\n", qPrintable(error.description()));
        loop.quit();
    });
    QObject::connect(&query, &db::AsyncQuery::opened, [&] {
        cancel.ms = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    query.open(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000000) "
                              "SELECT max(x) FROM c"));
    QTimer::singleShot(300, [&] {
        clock.start();
        query.cancel();
    });
    loop.exec();
    return cancel;
}

// The whole result through AsyncQuery: execute and every block on the worker, each block
// handed to this thread's event loop, as a data grid receives it; with readAhead the worker
// reads the next block while this thread takes the last. The connection (and so its worker
// thread) lives across rounds, as a login's does.
FillRun workerFill(const db::ConnectionPtr& connection, const QString& sql, qsizetype readAhead)
{
    FillRun run;
    const std::size_t heapBefore = benchsupport::heapBytesInUse();
    {
        db::AsyncQuery query(connection);
        QEventLoop loop;
        QElapsedTimer clock;
        const auto next = [&] {
            if (!query.fetchMore(workerBlockRows, readAhead))
                loop.quit();
        };
        QObject::connect(&query, &db::AsyncQuery::opened, [&] {
            run.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
            next();
        });
        QObject::connect(&query, &db::AsyncQuery::fetched, next);
        QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description()));
            loop.quit();
        });
        const benchsupport::LoopWatch watch;
        clock.start();
        query.open(sql, db::OpenOptions{0, 100});
        loop.exec();
        run.seconds = double(clock.nsecsElapsed()) / 1e9;
        run.longestStepMs = watch.longestStepMs();
        run.longestGapMs = watch.longestGapMs();
        run.rows = query.recordset() ? query.recordset()->rowCount() : 0;
        run.heapBytes = double(benchsupport::heapBytesInUse() - heapBefore);
    }
    return run;
}

// One path alone, for a profiler: "plain", "srcdb" or "worker".
int profileOnePath(const fillbench::UserRows& rows, const QString& path)
{
    const QString sql = fillbench::UserRows::select(rows.rows());
    double seconds = 0;
    qsizetype read = 0;
    if (path == QLatin1String("plain")) {
        const auto plain = benchsupport::plainOdbcRead(rows.readerConnectString(), sql);
        seconds = plain.seconds;
        read = plain.rows;
    } else if (path == QLatin1String("srcdb") || path == QLatin1String("worker")) {
        const auto connection = rows.database().openReader();
        const FillRun run = path == QLatin1String("srcdb") ? recordsetFill(connection, sql) : workerFill(connection, sql, 0);
        seconds = run.seconds;
        read = run.rows;
    } else {
        std::fprintf(stderr, "usage: db_fetch [--rows=N] [--rounds=N] [plain|srcdb|worker]\n");
        return 2;
    }
    std::printf("%s: %lld rows in %.3f s\n", qPrintable(path), static_cast<long long>(read), seconds);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const fillbench::Options options = fillbench::takeOptions(argc, argv, {1'000'000});
    QCoreApplication application(argc, argv);
    // The C library's allocator skips its locks until a process starts a second thread. A
    // desktop program always has several, so every fill is measured as such a program runs.
    std::thread([] {}).join();
    try {
        fillbench::Summary summary(QStringLiteral("db_fetch"));
        const fillbench::UserRows rows(fillbench::mostRows(options));
        if (argc > 1)
            return profileOnePath(rows, QString::fromLocal8Bit(argv[1]));
        const auto connection = rows.database().openReader();
        for (const qsizetype count : options.rows) {
            const QString sql = fillbench::UserRows::select(count);
            fillbench::FillComparison comparison(QStringLiteral("db_fetch"), rows.readerConnectString(), sql, count);
            comparison.addFill(QStringLiteral("Recordset fetchAll"), [&] { return recordsetFill(connection, sql); });
            comparison.addFill(QStringLiteral("AsyncQuery worker"), [&] { return workerFill(connection, sql, 0); });
            comparison.addFill(QStringLiteral("AsyncQuery reading ahead"),
                               [&] { return workerFill(connection, sql, workerBlockRows); });
            comparison.run(options.rounds, summary);
        }
        const Cancel cancel = cancelBusyStatement(rows.database().openReader());
        summary.add(cancel.stopped ? QStringLiteral("cancel() of a busy statement, once")
                                   : QStringLiteral("cancel() did not stop it: ran to its end"),
                    QStringLiteral("ms"), {cancel.ms});
        summary.print();
    } catch (const db::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
