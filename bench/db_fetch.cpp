// SPDX-License-Identifier: GPL-3.0-or-later
// Fetch speed of src/db against a plain ODBC loop over the same SQLite table of a million
// rows: whole-result time of both (src/db directly and through the connection's worker
// thread), their ratio, the time to the first 100 rows, the time cancel() takes to stop a
// statement the server is busy with, and the peak memory per row of the src/db result.

#include "BenchSupport.h"
#include "db/AsyncQuery.h"
#include "db/Connection.h"
#include "db/ConnectionWorker.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <thread>
#include <variant>
#include <vector>

namespace {

constexpr int rowCount = 1000000;
constexpr int passes = 3;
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
// handed to this thread's event loop, as a data grid receives it.
// The connection (and so its worker thread) lives across passes, as a login's does.
double workerPass(const db::ConnectionPtr& connection, qsizetype& rows, double* firstRowsMs = nullptr)
{
    db::AsyncQuery query(connection);
    QEventLoop loop;
    QElapsedTimer clock;
    const auto next = [&] {
        if (!query.fetchMore(workerBlockRows))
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

// The same fetch as a bare ODBC loop, keeping every value as the src/db result does: one
// tagged value per field, row after row, in a container that never moves what it holds.
using PlainValue = std::variant<std::monostate, long long, std::u16string, SQL_DATE_STRUCT>;

void appendText(std::deque<PlainValue>& values, const char16_t* text, SQLLEN indicator)
{
    if (indicator == SQL_NULL_DATA)
        values.emplace_back();
    else
        values.emplace_back(std::in_place_type<std::u16string>, text, std::size_t(indicator) / sizeof(char16_t));
}

bool ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

double plainPass(const QString& file, qsizetype& rows)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray connect = connectString(file).toUtf8();
    if (!ok(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0, nullptr,
                             SQL_DRIVER_NOPROMPT))) {
        std::fprintf(stderr, "plain connect failed\n");
        return 0;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);

    QElapsedTimer clock;
    clock.start();
    QByteArray sql = selectAll.toUtf8();
    std::deque<PlainValue> values;
    rows = 0;
    if (ok(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())))) {
        while (ok(SQLFetch(stmt))) {
            SQLLEN indicator = 0;
            SQLBIGINT id = 0;
            SQLGetData(stmt, 1, SQL_C_SBIGINT, &id, 0, &indicator);
            if (indicator == SQL_NULL_DATA)
                values.emplace_back();
            else
                values.emplace_back(std::in_place_type<long long>, id);
            for (SQLUSMALLINT column : {2, 3}) {
                char16_t text[64];
                SQLGetData(stmt, column, SQL_C_WCHAR, text, sizeof text, &indicator);
                appendText(values, text, indicator);
            }
            SQL_DATE_STRUCT day{};
            SQLGetData(stmt, 4, SQL_C_TYPE_DATE, &day, sizeof day, &indicator);
            if (indicator == SQL_NULL_DATA)
                values.emplace_back();
            else
                values.emplace_back(std::in_place_type<SQL_DATE_STRUCT>, day);
            char16_t note[64];
            SQLGetData(stmt, 5, SQL_C_WCHAR, note, sizeof note, &indicator);
            appendText(values, note, indicator);
            ++rows;
        }
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the programs' main() does.
    db::shareOneAllocatorArena();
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

        // Memory first, before the plain pass has raised the high-water mark.
        qsizetype rows = 0;
        const qint64 peakBefore = benchsupport::peakResidentKilobytes();
        double srcDb = srcDbPass(file, rows);
        const qint64 peakAfter = benchsupport::peakResidentKilobytes();
        const double bytesPerRow = rows ? double(peakAfter - peakBefore) * 1024.0 / double(rows) : 0.0;

        const auto workerConnection = db::Connection::create();
        workerConnection->open(connectString(file));
        double plain = 1e9;
        double worker = 1e9;
        for (int pass = 0; pass < passes; ++pass) {
            qsizetype plainRows = 0;
            plain = std::min(plain, plainPass(file, plainRows));
            if (plainRows != rows)
                std::fprintf(stderr, "plain loop read %lld rows\n", static_cast<long long>(plainRows));
            if (pass > 0)
                srcDb = std::min(srcDb, srcDbPass(file, rows));
            qsizetype workerRows = 0;
            worker = std::min(worker, workerPass(workerConnection, workerRows));
            if (workerRows != rows)
                std::fprintf(stderr, "worker pass read %lld rows\n", static_cast<long long>(workerRows));
        }
        double firstRows = 1e9;
        double firstRowsWorker = 1e9;
        double cancel = 1e9;
        for (int pass = 0; pass < passes; ++pass) {
            firstRows = std::min(firstRows, firstRowsMs(file));
            double ms = 0;
            qsizetype ignored = 0;
            workerPass(workerConnection, ignored, &ms);
            firstRowsWorker = std::min(firstRowsWorker, ms);
            cancel = std::min(cancel, cancelMs(workerConnection));
        }

        std::printf("db_fetch: %lld rows of 5 columns (integer, varchar(30), decimal(12,2), date, varchar(30) "
                    "NULL in every third row), SQLite ODBC driver, best of %d passes\n",
                    static_cast<long long>(rows), passes);
        std::printf("  src/db openRecordset + fetchAll : %8.3f s\n", srcDb);
        std::printf("  plain SQLFetch + SQLGetData loop: %8.3f s\n", plain);
        std::printf("  src/db through the worker       : %8.3f s (AsyncQuery, blocks of %lld rows)\n", worker,
                    static_cast<long long>(workerBlockRows));
        std::printf("  ratio src/db / plain            : %8.2f   (target <= 1.2)\n", srcDb / plain);
        std::printf("  ratio worker / plain            : %8.2f   (target <= 1.2)\n", worker / plain);
        std::printf("  first 100 rows through src/db  : %8.2f ms (target < 50 ms)\n", firstRows);
        std::printf("  first 100 rows through worker  : %8.2f ms (open() to opened())\n", firstRowsWorker);
        std::printf("  cancel() to failed(), busy stmt : %8.2f ms (target < 1000 ms)\n", cancel);
        std::printf("  peak memory per row, src/db     : %8.0f bytes (VmHWM %lld kB -> %lld kB)\n", bytesPerRow,
                    static_cast<long long>(peakBefore), static_cast<long long>(peakAfter));
    } catch (const db::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
