// SPDX-License-Identifier: GPL-3.0-or-later
// What several benchmarks need: this process's memory figures, a SQLite table of counted
// rows reached through the ODBC driver, the machine's load, and the driver's own time for a
// read, as a plain ODBC loop takes it (streaming, keeping every value, or into bound columns),
// to set beside the figures of the program.
#pragma once

#include "db/Connection.h"
#include "db/OdbcDriver.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it is not there.
inline long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

inline long residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// The most memory this process ever held.
inline long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// Bytes the allocator has handed out and not had back: unlike the resident size, it falls when
// memory is freed and does not hide what a run takes in memory an earlier run left behind.
inline std::size_t heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// CPU seconds each thread of this process has used, by thread id.
inline std::map<long, double> threadCpuSeconds()
{
    std::map<long, double> seconds;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the command in parentheses: state is the 3rd, utime the 14th, stime the 15th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        double used = 0;
        for (int number = 3; fields >> field && number <= 15; ++number) {
            if (number >= 14)
                used += std::stod(field) / ticks;
        }
        seconds[std::stol(task.path().filename().string())] = used;
    }
    return seconds;
}

// The window thread while a fill runs, turn by turn of its event loop: the longest gap between
// two turns (wall time, which a loaded machine stretches), and the longest step, the CPU time
// the thread spent in one go between two turns: what a block taken in costs the window.
class LoopWatch {
public:
    LoopWatch()
    {
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { turn(); });
        m_gap.start();
        m_cpu = threadCpuNs();
        m_heartbeat.start(0);
    }

    double longestGapMs() const { return double(m_longestGap) / 1e6; }
    double longestStepMs() const { return double(m_longestStep) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    void turn()
    {
        const qint64 cpu = threadCpuNs();
        m_longestGap = std::max(m_longestGap, m_gap.nsecsElapsed());
        m_longestStep = std::max(m_longestStep, cpu - m_cpu);
        m_gap.restart();
        m_cpu = cpu;
    }

    QTimer m_heartbeat;
    QElapsedTimer m_gap;
    qint64 m_cpu = 0;
    qint64 m_longestGap = 0;
    qint64 m_longestStep = 0;
};

// "insert into <table> ..." of `rows` rows, the select list reading the row number as x (1..rows).
inline QString countedRowsInsert(const QString& table, const QString& selectList, qint64 rows)
{
    return QStringLiteral("insert into %1 with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < %2) select %3 from c")
        .arg(table)
        .arg(rows)
        .arg(selectList);
}

// A SQLite database file in a temporary folder. The driver steps through a result only with
// StepAPI=1 and only outside a transaction: inside one it reads the whole result at execute.
// Reads therefore go over a connection with NoTXN=1, writes over one with a transaction.
class SqliteDatabase {
public:
    explicit SqliteDatabase(QString fileName = QStringLiteral("bench.db"))
        : m_fileName(std::move(fileName))
    {
    }

    QString file() const { return m_dir.filePath(m_fileName); }
    QString connectString() const { return QStringLiteral("DRIVER={SQLite3};DATABASE=%1;StepAPI=1").arg(file()); }
    QString readerConnectString() const { return connectString() + QStringLiteral(";NoTXN=1"); }

    // A new connection with its transaction begun, for writing.
    db::ConnectionPtr open() const
    {
        auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(connectString());
        conn->beginTrans();
        return conn;
    }

    // A new connection that streams its results, as a server's driver does.
    db::ConnectionPtr openReader() const
    {
        auto conn = db::Connection::create(std::make_shared<db::OdbcDriver>());
        conn->open(readerConnectString());
        return conn;
    }

private:
    QTemporaryDir m_dir;
    QString m_fileName;
};

// --- the driver alone

// The machine's load: the load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The load average over the last minute.
inline double loadOverAMinute()
{
    std::ifstream file("/proc/loadavg");
    double one = 0;
    file >> one;
    return one;
}

// Hands the memory freed so far back to the system, so that what runs next faults its memory
// in as a fresh process would instead of reusing pages an earlier run left behind.
inline void trimMemory()
{
    malloc_trim(0);
}

namespace detail {

inline bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// An ODBC environment and one connection of its own, freed on the way out.
class OdbcSession {
public:
    explicit OdbcSession(const QString& connectString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        QByteArray connect = connectString.toUtf8();
        m_connected = succeeded(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS,
                                                 nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~OdbcSession()
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    bool connected() const { return m_connected; }
    SQLHDBC dbc() const { return m_dbc; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

// A statement handle on a session, freed on the way out.
class OdbcStatement {
public:
    explicit OdbcStatement(const OdbcSession& session) { SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &m_stmt); }
    ~OdbcStatement() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    SQLHSTMT handle() const { return m_stmt; }
    bool execDirect(const QString& sql) const
    {
        QByteArray text = sql.toUtf8();
        return succeeded(SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size())));
    }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// How the loop reads a column: by the type the driver describes.
enum class PlainColumn { Integer, Real, Date, Text };

inline PlainColumn plainColumnOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return PlainColumn::Integer;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return PlainColumn::Real;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return PlainColumn::Date;
    default:
        return PlainColumn::Text;
    }
}

// What a keep-all read holds, as compact as owned values get: each number and date in one
// 8-byte slot, the texts one after another in UTF-16 pages of a fixed size (a text that does
// not fit the page begins the next), so no text is copied twice; NULLs take no room.
struct CompactRows {
    static constexpr std::size_t pageUnits = std::size_t(1) << 19;

    std::vector<std::int64_t> fixed;
    std::vector<std::u16string> pages;
    std::size_t textUnits = 0;
    std::vector<std::size_t> textEnds;

    void appendText(const char16_t* text, std::size_t units)
    {
        if (pages.empty() || pages.back().size() + units > pages.back().capacity()) {
            pages.emplace_back();
            pages.back().reserve(std::max(pageUnits, units));
        }
        pages.back().append(text, units);
        textUnits += units;
    }

    std::size_t valueBytes() const { return fixed.size() * sizeof(std::int64_t) + textUnits * sizeof(char16_t); }
};

// A fixed-size value read as cType into a T; kept (when `keep` is set) in one 8-byte slot.
template <typename T>
void readFixedValue(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT cType, CompactRows* keep)
{
    static_assert(sizeof(T) <= sizeof(std::int64_t));
    T value{};
    SQLLEN indicator = 0;
    SQLGetData(stmt, number, cType, &value, sizeof value, &indicator);
    if (keep && indicator != SQL_NULL_DATA) {
        std::int64_t slot = 0;
        std::memcpy(&slot, &value, sizeof value);
        keep->fixed.push_back(slot);
    }
}

// A text read as UTF-16 in pieces of the buffer's size, so a long one is read whole.
inline void readText(SQLHSTMT stmt, SQLUSMALLINT number, CompactRows* keep)
{
    char16_t piece[256];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, number, SQL_C_WCHAR, piece, sizeof piece, &indicator);
        if (!succeeded(rc) || indicator == SQL_NULL_DATA)
            return;
        const bool whole = indicator != SQL_NO_TOTAL && std::size_t(indicator) < sizeof piece;
        if (keep)
            keep->appendText(piece, whole ? std::size_t(indicator) / sizeof(char16_t) : std::size(piece) - 1);
        if (whole || rc == SQL_SUCCESS)
            break;
    }
    if (keep)
        keep->textEnds.push_back(keep->textUnits);
}

inline void readPlainValue(SQLHSTMT stmt, SQLUSMALLINT number, PlainColumn column, CompactRows* keep)
{
    switch (column) {
    case PlainColumn::Integer:
        return readFixedValue<long long>(stmt, number, SQL_C_SBIGINT, keep);
    case PlainColumn::Real:
        return readFixedValue<double>(stmt, number, SQL_C_DOUBLE, keep);
    case PlainColumn::Date:
        return readFixedValue<SQL_DATE_STRUCT>(stmt, number, SQL_C_TYPE_DATE, keep);
    case PlainColumn::Text:
        return readText(stmt, number, keep);
    }
}

} // namespace detail

enum class PlainKeep {
    None,   // streaming: each value is read and let go, as a reader that streams rows does
    All,    // keep-all: every value kept as a compact owned copy, as a result held in memory is
};

struct PlainRead {
    double firstRowsMs = 0;    // execute and the first rows
    double seconds = 0;        // the whole result
    qsizetype rows = 0;
    std::size_t valueBytes = 0;  // keep-all: the bytes of the values themselves (8 per number or
                                 // date, 2 per UTF-16 unit of text, nothing for a NULL)
};

// A query read by a bare SQLExecDirect + SQLFetch + SQLGetData loop on a connection of its own:
// the time to its first `firstRows` rows and to its end, each value kept as `keep` says.
inline PlainRead plainOdbcRead(const QString& connectString, const QString& sql, qsizetype firstRows = 100,
                               PlainKeep keep = PlainKeep::None)
{
    PlainRead read;
    const detail::OdbcSession session(connectString);
    if (!session.connected())
        return read;
    const detail::OdbcStatement stmt(session);
    detail::CompactRows kept;
    detail::CompactRows* const keepTo = keep == PlainKeep::All ? &kept : nullptr;
    QElapsedTimer clock;
    clock.start();
    if (stmt.execDirect(sql)) {
        SQLSMALLINT count = 0;
        SQLNumResultCols(stmt.handle(), &count);
        std::vector<detail::PlainColumn> columns;
        for (SQLUSMALLINT number = 1; number <= SQLUSMALLINT(count); ++number) {
            SQLSMALLINT type = 0;
            SQLDescribeCol(stmt.handle(), number, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
            columns.push_back(detail::plainColumnOf(type));
        }
        while (detail::succeeded(SQLFetch(stmt.handle()))) {
            for (std::size_t index = 0; index < columns.size(); ++index)
                detail::readPlainValue(stmt.handle(), SQLUSMALLINT(index + 1), columns[index], keepTo);
            if (++read.rows == firstRows)
                read.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    read.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (read.rows < firstRows)
        read.firstRowsMs = read.seconds * 1e3;
    read.valueBytes = kept.valueBytes();
    return read;
}

// The same query read the quickest way a plain ODBC client has: every column bound
// (SQLBindCol) and fetched `arrayRows` rows a call, each value let go. Texts are bound wide
// enough for the described column size in UTF-16.
inline PlainRead boundOdbcRead(const QString& connectString, const QString& sql, qsizetype firstRows = 100,
                               SQLULEN arrayRows = 100)
{
    PlainRead read;
    const detail::OdbcSession session(connectString);
    if (!session.connected())
        return read;
    const detail::OdbcStatement stmt(session);
    struct Bound {
        std::vector<char> buffer;
        std::vector<SQLLEN> indicators;
    };
    std::vector<Bound> bound;
    SQLULEN fetched = 0;
    QElapsedTimer clock;
    clock.start();
    if (stmt.execDirect(sql)) {
        if (!detail::succeeded(SQLSetStmtAttr(stmt.handle(), SQL_ATTR_ROW_ARRAY_SIZE,
                                              reinterpret_cast<SQLPOINTER>(arrayRows), 0)))
            arrayRows = 1;
        SQLSetStmtAttr(stmt.handle(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLSMALLINT count = 0;
        SQLNumResultCols(stmt.handle(), &count);
        bound.resize(std::size_t(count));
        for (SQLUSMALLINT number = 1; number <= SQLUSMALLINT(count); ++number) {
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt.handle(), number, nullptr, 0, nullptr, &type, &size, nullptr, nullptr);
            static constexpr SQLSMALLINT cTypes[] = {SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_TYPE_DATE, SQL_C_WCHAR};
            const auto column = detail::plainColumnOf(type);
            const SQLLEN width = column == detail::PlainColumn::Text
                ? SQLLEN((std::clamp<SQLULEN>(size, 1, 4000) * 2 + 1) * sizeof(char16_t))
                : SQLLEN(sizeof(std::int64_t));
            Bound& into = bound[number - 1];
            into.buffer.resize(std::size_t(width) * arrayRows);
            into.indicators.resize(arrayRows);
            SQLBindCol(stmt.handle(), number, cTypes[int(column)], into.buffer.data(), width, into.indicators.data());
        }
        while (detail::succeeded(SQLFetch(stmt.handle()))) {
            const qsizetype before = read.rows;
            read.rows += qsizetype(arrayRows == 1 ? 1 : fetched);
            if (before < firstRows && read.rows >= firstRows)
                read.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    read.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (read.rows < firstRows)
        read.firstRowsMs = read.seconds * 1e3;
    return read;
}

} // namespace benchsupport
