// SPDX-License-Identifier: GPL-3.0-or-later
// Fetch speed of src/db against a plain ODBC loop over the same SQLite table of a million
// rows: whole-result time of both (src/db directly and through the connection's worker
// thread), their ratio, the time to the first 100 rows, the time cancel() takes to stop a
// statement the server is busy with, and the peak memory per row of the src/db result.
// Each figure is the median of five rounds with its spread. With an argument (plain, srcdb or
// worker) it reads the table once by that path alone, for a profiler.

#include "BenchSupport.h"
#include "db/AsyncQuery.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>


#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int rowCount = 1000000;
constexpr int rounds = 5;
const QString selectAll = QStringLiteral("select id, name, amount, day, note from t");

// The SQLite driver steps through a result only with StepAPI=1, and only outside a
// transaction (NoTXN=1 keeps manual-commit mode from opening one).
QString connectString(const QString& file)
{
    return QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1;NoTXN=1").arg(file);
}

void createTable(const QString& file)
{
    const auto connection = db::Connection::create();
    connection->open(connectString(file));
    connection->execute(QStringLiteral(
        "create table t (id integer, name varchar(30), amount decimal(12,2), day date, note varchar(30))"));
    connection->execute(benchsupport::countedRowsInsert(
        QStringLiteral("t"),
        QStringLiteral("x, 'name ' || x, round(x * 1.37, 2), date('2000-01-01', '+' || (x % 9000) || ' days'), "
                       "case when x % 3 = 0 then null else 'note ' || x end"),
        rowCount));
    connection->commitTrans();
}

double srcDbPass(const QString& file, qsizetype& rows)
{
    const auto connection = db::Connection::create();
    connection->open(connectString(file));
    QElapsedTimer clock;
    clock.start();
    const auto recordset = connection->openRecordset(selectAll);
    recordset->fetchAll();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    rows = recordset->rowCount();
    return seconds;
}

// Rows per block the window thread asks the worker for.
constexpr qsizetype workerBlockRows = 10000;

// The whole result through AsyncQuery: execute and every block on the worker, each block
// handed to this thread's event loop, as a data grid receives it; with readAhead the worker
// reads the next block while this thread takes the last, as an export does.
// The connection (and so its worker thread) lives across passes, as a login's does.
double workerPass(const db::ConnectionPtr& connection, qsizetype& rows, double* firstRowsMs = nullptr,
                  qsizetype readAhead = 0)
{
    db::AsyncQuery query(connection);
    QEventLoop loop;
    QElapsedTimer clock;
    const auto next = [&] {
        if (!query.fetchMore(workerBlockRows, readAhead))
            loop.quit();
    };
    QObject::connect(&query, &db::AsyncQuery::opened, [&] {
        if (firstRowsMs) {
            *firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
            return;
        }
        next();
    });
    QObject::connect(&query, &db::AsyncQuery::fetched, next);
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        loop.quit();
    });
    clock.start();
    query.open(selectAll, db::OpenOptions{0, 100});
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    rows = query.recordset() ? query.recordset()->rowCount() : 0;
    return seconds;
}

// From cancel() to the failed() signal, for a statement that would never end on its own.
double cancelMs(const db::ConnectionPtr& connection)
{
    db::AsyncQuery query(connection);
    QEventLoop loop;
    QElapsedTimer clock;
    double ms = 0;
    QObject::connect(&query, &db::AsyncQuery::failed, [&](const db::Error& error) {
        ms = double(clock.nsecsElapsed()) / 1e6;
        if (!error.isCancelled())
            std::fprintf(stderr, "not cancelled: %s\n", qPrintable(error.description()));
        loop.quit();
    });
    query.open(QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c"));
    QTimer::singleShot(300, [&] {
        clock.start();
        query.cancel();
    });
    loop.exec();
    return ms;
}

double firstRowsMs(const QString& file)
{
    const auto connection = db::Connection::create();
    connection->open(connectString(file));
    QElapsedTimer clock;
    clock.start();
    const auto recordset = connection->openRecordset(selectAll, db::OpenOptions{0, 100});
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (recordset->rowCount() != 100)
        std::fprintf(stderr, "first block held %lld rows\n", static_cast<long long>(recordset->rowCount()));
    return ms;
}

// The same fetch as a bare ODBC loop, keeping every value as the src/db result does.
double plainPass(const QString& file, qsizetype& rows, double* firstRowsMs = nullptr)
{
    const benchsupport::PlainRead read =
        benchsupport::plainOdbcRead(connectString(file), selectAll, 100, benchsupport::PlainKeep::All);
    rows = read.rows;
    if (firstRowsMs)
        *firstRowsMs = read.firstRowsMs;
    return read.seconds;
}

// The median of a set of figures and its spread (lowest and highest).
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return {figures[figures.size() / 2], figures.front(), figures.back()};
}

void printFigure(const char* what, const Spread& s, const char* unit, const char* note = "")
{
    std::printf("  %-34s: %8.3f %s (%.3f .. %.3f)%s\n", what, s.median, unit, s.low, s.high, note);
}

// One path alone, for a profiler: "plain", "srcdb" or "worker".
int profileOnePath(const QString& file, const QString& path)
{
    qsizetype rows = 0;
    double seconds = 0;
    if (path == QLatin1String("plain")) {
        seconds = plainPass(file, rows);
    } else if (path == QLatin1String("srcdb")) {
        seconds = srcDbPass(file, rows);
    } else if (path == QLatin1String("worker")) {
        const auto connection = db::Connection::create();
        connection->open(connectString(file));
        seconds = workerPass(connection, rows);
    } else {
        std::fprintf(stderr, "usage: db_fetch [plain|srcdb|worker]\n");
        return 2;
    }
    std::printf("%s: %lld rows in %.3f s\n", qPrintable(path), static_cast<long long>(rows), seconds);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the programs' main() does.
    QCoreApplication application(argc, argv);
    // The C library's allocator skips its locks until a process starts a second thread. A
    // desktop program always has several, and the worker passes start more, so every pass
    // is measured as such a program runs.
    std::thread([] {}).join();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("fetch.db"));
    try {
        createTable(file);
        if (argc > 1)
            return profileOnePath(file, QString::fromLocal8Bit(argv[1]));

        // Memory first, before the plain pass has raised the high-water mark.
        qsizetype rows = 0;
        const qint64 peakBefore = benchsupport::peakResidentKilobytes();
        srcDbPass(file, rows);
        const qint64 peakAfter = benchsupport::peakResidentKilobytes();
        const double bytesPerRow = rows ? double(peakAfter - peakBefore) * 1024.0 / double(rows) : 0.0;

        // The three paths take turns, so a change of the machine's load reaches each of them
        // alike; each ratio is taken within one round.
        const auto workerConnection = db::Connection::create();
        workerConnection->open(connectString(file));
        std::vector<double> plain, srcDb, worker, readingAhead, srcDbRatio, workerRatio, readingAheadRatio, firstRowsPlain;
        for (int round = 0; round < rounds; ++round) {
            qsizetype plainRows = 0;
            double plainFirstMs = 0;
            plain.push_back(plainPass(file, plainRows, &plainFirstMs));
            firstRowsPlain.push_back(plainFirstMs);
            if (plainRows != rows)
                std::fprintf(stderr, "plain loop read %lld rows\n", static_cast<long long>(plainRows));
            srcDb.push_back(srcDbPass(file, rows));
            qsizetype workerRows = 0;
            worker.push_back(workerPass(workerConnection, workerRows));
            if (workerRows != rows)
                std::fprintf(stderr, "worker pass read %lld rows\n", static_cast<long long>(workerRows));
            readingAhead.push_back(workerPass(workerConnection, workerRows, nullptr, workerBlockRows));
            if (workerRows != rows)
                std::fprintf(stderr, "read-ahead pass read %lld rows\n", static_cast<long long>(workerRows));
            srcDbRatio.push_back(srcDb.back() / plain.back());
            workerRatio.push_back(worker.back() / plain.back());
            readingAheadRatio.push_back(readingAhead.back() / plain.back());
        }
        std::vector<double> firstRows, firstRowsWorker, cancel;
        for (int round = 0; round < rounds; ++round) {
            firstRows.push_back(firstRowsMs(file));
            double ms = 0;
            qsizetype ignored = 0;
            workerPass(workerConnection, ignored, &ms);
            firstRowsWorker.push_back(ms);
            cancel.push_back(cancelMs(workerConnection));
        }

        std::printf("db_fetch: %lld rows of 5 columns (integer, varchar(30), decimal(12,2), date, varchar(30) "
                    "NULL in every third row), SQLite ODBC driver streaming (StepAPI=1;NoTXN=1), "
                    "median of %d rounds (lowest .. highest)\n",
                    static_cast<long long>(rows), rounds);
        printFigure("plain SQLFetch + SQLGetData loop", spreadOf(plain), "s ", " the driver alone");
        printFigure("src/db openRecordset + fetchAll", spreadOf(srcDb), "s ");
        printFigure("src/db through the worker", spreadOf(worker), "s ", " AsyncQuery, blocks of 10000 rows");
        printFigure("worker, reading a block ahead", spreadOf(readingAhead), "s ", " fetchMore(10000, 10000)");
        printFigure("ratio src/db / plain", spreadOf(srcDbRatio), "  ", " target <= 1.2");
        printFigure("ratio worker / plain", spreadOf(workerRatio), "  ", " target <= 1.1");
        printFigure("ratio reading ahead / plain", spreadOf(readingAheadRatio), "  ", " target <= 1.1");
        printFigure("first 100 rows, plain loop", spreadOf(firstRowsPlain), "ms", " the driver alone");
        printFigure("first 100 rows through src/db", spreadOf(firstRows), "ms", " target < 50 ms");
        printFigure("first 100 rows through worker", spreadOf(firstRowsWorker), "ms", " open() to opened()");
        printFigure("cancel() to failed(), busy stmt", spreadOf(cancel), "ms", " target < 1000 ms");
        std::printf("  %-34s: %8.0f bytes (VmHWM %lld kB -> %lld kB)\n", "peak memory per row, src/db", bytesPerRow,
                    static_cast<long long>(peakBefore), static_cast<long long>(peakAfter));
    } catch (const db::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
