// SPDX-License-Identifier: GPL-3.0-or-later
// What the fill benchmarks share: rows a user has (a SQLite table of an integer key, a decimal,
// a date and two texts of a few tens of characters), and rounds that set each fill of the
// program beside the driver's own reads of the same rows in the same process, so a shared
// machine's load reaches both alike. A round is: the program's fills, a streaming read
// (SQLGetData, each value let go), a keep-all read (the same, each value kept as a compact
// copy) and a bound read (columns bound, 100-row arrays, the quickest plain read); odd rounds run
// the fills first, even rounds the reads, and freed memory goes back to the system before each
// item, so every item faults its memory in as in a fresh process. Each figure is the median of
// the rounds with its spread; each ratio is given for round 1 alone and as the median of the
// rounds' ratios, with the load over the last minute beside it (round 1's, and the lowest-highest).
//
// Options every fill benchmark takes: --rows=N[,N...] (rows read; the table holds the most),
// --rounds=N (default 5), --fill-only (skip the program's other benchmarks).
#pragma once

#include "BenchSupport.h"
#include "db/ConnectionWorker.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace fillbench {

struct Options {
    std::vector<qsizetype> rows;
    int rounds = 5;
    bool fillOnly = false;
};

// Takes the fill options out of argv; what is left is for the benchmark framework.
inline Options takeOptions(int& argc, char** argv, std::vector<qsizetype> defaultRows)
{
    Options options{std::move(defaultRows)};
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const QByteArray arg(argv[index]);
        if (arg.startsWith("--rows=")) {
            options.rows.clear();
            for (const QByteArray& count : arg.mid(7).split(','))
                options.rows.push_back(std::max<qsizetype>(1, count.toLongLong()));
        } else if (arg.startsWith("--rounds=")) {
            options.rounds = std::max(1, arg.mid(9).toInt());
        } else if (arg == "--fill-only") {
            options.fillOnly = true;
        } else {
            argv[kept++] = argv[index];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

inline qsizetype mostRows(const Options& options)
{
    return *std::max_element(options.rows.begin(), options.rows.end());
}

namespace detail {

// The same pseudo-random texts every run: words to a length drawn between two bounds.
class TextMaker {
public:
    quint64 next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    QString text(int shortest, int longest)
    {
        static const QList<QString> words = {
            QStringLiteral("north"),   QStringLiteral("river"),    QStringLiteral("account"), QStringLiteral("Müller"),
            QStringLiteral("supply"),  QStringLiteral("order"),    QStringLiteral("street"),  QStringLiteral("green"),
            QStringLiteral("José"),    QStringLiteral("delivery"), QStringLiteral("invoice"), QStringLiteral("garden"),
            QStringLiteral("market"),  QStringLiteral("station"),  QStringLiteral("silver"),  QStringLiteral("harbour"),
            QStringLiteral("Zoë"),     QStringLiteral("office"),   QStringLiteral("summer"),  QStringLiteral("client")};
        const int length = shortest + int(next() % quint64(longest - shortest + 1));
        QString text;
        text.reserve(longest + 10);
        while (text.size() < length) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += words[qsizetype(next() % quint64(words.size()))];
        }
        text.truncate(length);
        return text;
    }

private:
    quint64 m_state = 46;
};

} // namespace detail

// Rows a user has, made once per run in a temporary folder by one prepared insert in one
// transaction: id 1..rows, amount NUMERIC(12,2) (up to 99999.99), day a DATE, name 20-40
// characters, note 30-60 characters and NULL in every seventh row.
class UserRows {
public:
    explicit UserRows(qsizetype rows)
        : m_rows(rows)
    {
        QElapsedTimer clock;
        clock.start();
        fill();
        std::printf("table: %lld rows (id integer, amount numeric(12,2), day date, name varchar(40), note "
                    "varchar(60) NULL in every 7th row) made in %.1f s\n",
                    static_cast<long long>(rows), double(clock.nsecsElapsed()) / 1e9);
        std::fflush(stdout);
    }

    qsizetype rows() const { return m_rows; }
    const benchsupport::SqliteDatabase& database() const { return m_database; }
    QString readerConnectString() const { return m_database.readerConnectString(); }

    // The first `rows` rows in key order, with `tail` (", ROWID") after the five columns.
    static QString select(qsizetype rows, const QString& tail = {})
    {
        return QStringLiteral("select id, amount, day, name, note%1 from user_rows where rowid <= %2").arg(tail).arg(rows);
    }

private:
    void fill() const
    {
        using benchsupport::detail::succeeded;
        const benchsupport::detail::OdbcSession session(m_database.connectString());
        const benchsupport::detail::OdbcStatement stmt(session);
        stmt.execDirect(QStringLiteral("create table user_rows (id integer not null, amount numeric(12,2), day date, "
                                       "name varchar(40), note varchar(60))"));
        SQLSetConnectAttr(session.dbc(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        QByteArray insert("insert into user_rows values (?, ?, ?, ?, ?)");
        SQLPrepare(stmt.handle(), reinterpret_cast<SQLCHAR*>(insert.data()), SQL_NTS);

        SQLBIGINT id = 0;
        double amount = 0;
        char day[11] = {};
        char16_t name[41] = {};
        char16_t note[61] = {};
        SQLLEN dayLength = 10, nameLength = 0, noteLength = 0;
        SQLBindParameter(stmt.handle(), 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt.handle(), 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_NUMERIC, 12, 2, &amount, 0, nullptr);
        SQLBindParameter(stmt.handle(), 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_DATE, 10, 0, day, sizeof day,
                         &dayLength);
        SQLBindParameter(stmt.handle(), 4, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, name, sizeof name,
                         &nameLength);
        SQLBindParameter(stmt.handle(), 5, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 60, 0, note, sizeof note,
                         &noteLength);

        detail::TextMaker texts;
        const QDate firstDay(2000, 1, 1);
        const auto copyText = [](const QString& text, char16_t* to, SQLLEN& length) {
            std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), to);
            length = SQLLEN(text.size() * qsizetype(sizeof(char16_t)));
        };
        for (qsizetype row = 1; row <= m_rows; ++row) {
            id = row;
            amount = double(texts.next() % 10'000'000) / 100.0;
            const QDate date = firstDay.addDays(qint64(texts.next() % 9'000));
            std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year(), date.month(), date.day());
            copyText(texts.text(20, 40), name, nameLength);
            if (row % 7 == 0)
                noteLength = SQL_NULL_DATA;
            else
                copyText(texts.text(30, 60), note, noteLength);
            if (!succeeded(SQLExecute(stmt.handle()))) {
                std::fprintf(stderr, "insert of row %lld failed\n", static_cast<long long>(row));
                break;
            }
        }
        SQLEndTran(SQL_HANDLE_DBC, session.dbc(), SQL_COMMIT);
    }

    benchsupport::SqliteDatabase m_database{QStringLiteral("rows.db")};
    qsizetype m_rows = 0;
};

// --- figures

inline constexpr double none = std::numeric_limits<double>::quiet_NaN();

// An extra figure of a fill, without a reference of its own (scrolling, the shell's CSV, CPU).
struct Extra {
    QString figure;
    QString unit;
    double value = 0;
};

// What one fill of the program measured; NaN where the fill has no such figure.
struct FillRun {
    double seconds = 0;            // from the user's action to the last row shown (or file closed)
    qsizetype rows = 0;
    double firstRowsMs = none;     // from the action to the first rows shown
    double longestStepMs = none;   // window thread, CPU in one go between two turns of its loop
    double longestGapMs = none;    // window thread, wall time between two turns of its loop
    double heapBytes = none;       // held after the fill, less before (mallinfo2)
    std::vector<Extra> extras;
};

struct Spread {
    double median = none;
    double low = none;
    double high = none;
};

inline Spread spreadOf(std::vector<double> figures)
{
    std::erase_if(figures, [](double figure) { return std::isnan(figure); });
    if (figures.empty())
        return {};
    std::sort(figures.begin(), figures.end());
    const std::size_t middle = figures.size() / 2;
    const double median =
        figures.size() % 2 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
    return {median, figures.front(), figures.back()};
}

// The closing table of a run: one line a figure, with its reference and ratio where it has one.
class Summary {
public:
    explicit Summary(QString bench)
        : m_bench(std::move(bench))
        , m_loadAtStart(benchsupport::loadAverage())
    {
        std::printf("%s: load average at start %s\n", qPrintable(m_bench), m_loadAtStart.c_str());
        std::fflush(stdout);
    }

    // ratios and loads: one a round, round 1 first.
    void add(const QString& figure, const QString& unit, const std::vector<double>& tavik,
             const QString& reference = {}, const std::vector<double>& referenceValues = {},
             const std::vector<double>& ratios = {}, const std::vector<double>& loads = {})
    {
        m_lines.push_back({figure, unit, spreadOf(tavik), reference, spreadOf(referenceValues), spreadOf(ratios),
                           ratios.empty() ? none : ratios.front(), loads.empty() ? none : loads.front(),
                           spreadOf(loads)});
    }

    void print() const
    {
        std::printf("\n%s summary (median of the rounds; spread lowest-highest and highest/lowest; ratio = median "
                    "of the rounds' ratios, round 1 = the first round's; load = over the last minute)\n",
                    qPrintable(m_bench));
        std::printf("%-44s %10s %-24s %-22s %10s %7s %-13s %7s %-6s\n", "figure", "Tavik", "spread", "reference",
                    "median", "ratio", "load", "round 1", "load");
        for (const Line& line : m_lines) {
            const bool ratio = !std::isnan(line.ratio.median);
            std::printf("%-44s %10s %-24s %-22s %10s %7s %-13s %7s %-6s\n", qPrintable(line.figure),
                        qPrintable(number(line.ours.median, line.unit)), qPrintable(spread(line.ours)),
                        qPrintable(line.reference), qPrintable(number(line.theirs.median, line.unit)),
                        ratio ? qPrintable(times(line.ratio.median)) : "",
                        ratio ? qPrintable(loadSpread(line.load)) : "", ratio ? qPrintable(times(line.firstRatio)) : "",
                        ratio ? qPrintable(QString::number(line.firstLoad, 'f', 1)) : "");
        }
        std::printf("load average at start %s, at end %s\n", m_loadAtStart.c_str(), benchsupport::loadAverage().c_str());
        std::fflush(stdout);
    }

private:
    struct Line {
        QString figure;
        QString unit;
        Spread ours;
        QString reference;
        Spread theirs;
        Spread ratio;
        double firstRatio = none;
        double firstLoad = none;
        Spread load;
    };

    static QString times(double ratio) { return QString::number(ratio, 'f', 2) + u'x'; }

    static QString loadSpread(const Spread& load)
    {
        if (std::isnan(load.median))
            return {};
        return QString::number(load.low, 'f', 1) + u'-' + QString::number(load.high, 'f', 1);
    }

    static QString number(double value, const QString& unit)
    {
        if (std::isnan(value))
            return {};
        const int decimals = unit == QLatin1String("s") ? 3 : (value < 100 ? 1 : 0);
        return QString::number(value, 'f', decimals) + u' ' + unit;
    }

    static QString spread(const Spread& s)
    {
        if (std::isnan(s.median))
            return {};
        const int decimals = s.high < 100 ? (s.high < 10 ? 3 : 1) : 0;
        QString text = QString::number(s.low, 'f', decimals) + u'-' + QString::number(s.high, 'f', decimals);
        if (s.low > 0)
            text += QStringLiteral(" (%1x)").arg(s.high / s.low, 0, 'f', 2);
        return text;
    }

    QString m_bench;
    std::string m_loadAtStart;
    std::vector<Line> m_lines;
};

// Fills of the program over one select, each round followed by the driver's streaming and
// keep-all reads of the same rows.
class FillComparison {
public:
    FillComparison(QString title, QString connectString, QString sql, qsizetype rows)
        : m_title(std::move(title))
        , m_connectString(std::move(connectString))
        , m_sql(std::move(sql))
        , m_rows(rows)
    {
    }

    void addFill(const QString& figure, std::function<FillRun()> fill) { m_fills.push_back({figure, std::move(fill), {}}); }

    void run(int rounds, Summary& summary)
    {
        std::printf("%s: %lld rows, %d rounds, load %s\n  %s\n", qPrintable(m_title), static_cast<long long>(m_rows),
                    rounds, benchsupport::loadAverage().c_str(), qPrintable(m_sql));
        for (int round = 1; round <= rounds; ++round)
            runRound(round);
        addToSummary(summary);
    }

private:
    struct Fill {
        QString figure;
        std::function<FillRun()> fill;
        std::vector<FillRun> runs;
    };

    // Odd rounds run the fills first, even rounds the driver's reads; before each item the memory
    // earlier ones freed goes back to the system.
    void runRound(int round)
    {
        const bool fillsFirst = round % 2 == 1;
        if (!fillsFirst)
            readReferences(round);
        for (Fill& fill : m_fills) {
            benchsupport::trimMemory();
            fill.runs.push_back(fill.fill());
            const FillRun& run = fill.runs.back();
            std::printf("  round %d %-28s %8.3f s  first rows %7.1f ms  step %6.1f ms  gap %6.1f ms  heap %6.1f B/row",
                        round, qPrintable(fill.figure), run.seconds, run.firstRowsMs, run.longestStepMs,
                        run.longestGapMs, run.heapBytes / double(m_rows));
            for (const Extra& extra : run.extras)
                std::printf("  %s %.3f %s", qPrintable(extra.figure), extra.value, qPrintable(extra.unit));
            std::printf("\n");
            checkRows(fill.figure, run.rows);
        }
        if (fillsFirst)
            readReferences(round);
        m_loads.push_back(benchsupport::loadOverAMinute());
        for (const Fill& fill : m_fills) {
            std::printf("  round %d %-28s %.2fx streaming read (%s first), load %s\n", round, qPrintable(fill.figure),
                        fill.runs.back().seconds / m_streaming.back().seconds, fillsFirst ? "fill" : "read",
                        benchsupport::loadAverage().c_str());
        }
        std::fflush(stdout);
    }

    void readReferences(int round)
    {
        benchsupport::trimMemory();
        m_streaming.push_back(benchsupport::plainOdbcRead(m_connectString, m_sql, 100, benchsupport::PlainKeep::None));
        checkRows(QStringLiteral("streaming read"), m_streaming.back().rows);
        benchsupport::trimMemory();
        m_keepAll.push_back(benchsupport::plainOdbcRead(m_connectString, m_sql, 100, benchsupport::PlainKeep::All));
        checkRows(QStringLiteral("keep-all read"), m_keepAll.back().rows);
        benchsupport::trimMemory();
        m_bound.push_back(benchsupport::boundOdbcRead(m_connectString, m_sql));
        checkRows(QStringLiteral("bound read"), m_bound.back().rows);
        std::printf("  round %d %-28s %8.3f s  first rows %7.1f ms\n", round, "streaming read",
                    m_streaming.back().seconds, m_streaming.back().firstRowsMs);
        std::printf("  round %d %-28s %8.3f s  compact row %.1f B\n", round, "keep-all read", m_keepAll.back().seconds,
                    double(m_keepAll.back().valueBytes) / double(m_rows));
        std::printf("  round %d %-28s %8.3f s  first rows %7.1f ms\n", round, "bound read", m_bound.back().seconds,
                    m_bound.back().firstRowsMs);
    }

    void checkRows(const QString& what, qsizetype rows) const
    {
        if (rows != m_rows)
            std::fprintf(stderr, "  %s read %lld rows, not %lld\n", qPrintable(what), static_cast<long long>(rows),
                         static_cast<long long>(m_rows));
    }

    // One figure of every round, of a fill's runs or of a reference's reads.
    template <typename Item, typename Figure>
    static std::vector<double> collect(const std::vector<Item>& items, Figure figure)
    {
        std::vector<double> values;
        for (const Item& item : items)
            values.push_back(figure(item));
        return values;
    }

    static std::vector<double> ratios(const std::vector<double>& ours, const std::vector<double>& theirs)
    {
        std::vector<double> values;
        for (std::size_t round = 0; round < ours.size(); ++round)
            values.push_back(ours[round] / theirs[round]);
        return values;
    }

    static bool measured(const std::vector<double>& values)
    {
        return std::any_of(values.begin(), values.end(), [](double value) { return !std::isnan(value); });
    }

    void addToSummary(Summary& summary) const
    {
        const QString rows = m_rows % 1'000'000 == 0 ? QStringLiteral("%1M").arg(m_rows / 1'000'000)
                                                       : QStringLiteral("%1k").arg(m_rows / 1'000);
        const auto streaming = collect(m_streaming, [](const auto& read) { return read.seconds; });
        const auto keepAll = collect(m_keepAll, [](const auto& read) { return read.seconds; });
        const auto bound = collect(m_bound, [](const auto& read) { return read.seconds; });
        const auto streamingFirst = collect(m_streaming, [](const auto& read) { return read.firstRowsMs; });
        const auto compactRow =
            collect(m_keepAll, [this](const auto& read) { return double(read.valueBytes) / double(m_rows); });
        for (const Fill& fill : m_fills) {
            const QString name = fill.figure + u' ' + rows;
            const auto seconds = collect(fill.runs, [](const FillRun& run) { return run.seconds; });
            summary.add(name, QStringLiteral("s"), seconds, QStringLiteral("streaming read"), streaming,
                        ratios(seconds, streaming), m_loads);
            summary.add(QStringLiteral("  the same"), QStringLiteral("s"), seconds, QStringLiteral("keep-all read"),
                        keepAll, ratios(seconds, keepAll), m_loads);
            summary.add(QStringLiteral("  the same"), QStringLiteral("s"), seconds, QStringLiteral("bound read"),
                        bound, ratios(seconds, bound), m_loads);
            const auto first = collect(fill.runs, [](const FillRun& run) { return run.firstRowsMs; });
            if (measured(first))
                summary.add(QStringLiteral("  first rows"), QStringLiteral("ms"), first,
                            QStringLiteral("streaming, 100 rows"), streamingFirst, ratios(first, streamingFirst),
                            m_loads);
            const auto step = collect(fill.runs, [](const FillRun& run) { return run.longestStepMs; });
            if (measured(step))
                summary.add(QStringLiteral("  longest window-thread step (CPU)"), QStringLiteral("ms"), step);
            const auto gap = collect(fill.runs, [](const FillRun& run) { return run.longestGapMs; });
            if (measured(gap))
                summary.add(QStringLiteral("  longest event-loop gap (wall)"), QStringLiteral("ms"), gap);
            const auto heap = collect(fill.runs, [this](const FillRun& run) { return run.heapBytes / double(m_rows); });
            if (measured(heap))
                summary.add(QStringLiteral("  heap per row"), QStringLiteral("B"), heap, QStringLiteral("compact row"),
                            compactRow, ratios(heap, compactRow), m_loads);
            addExtras(fill, summary);
        }
    }

    static void addExtras(const Fill& fill, Summary& summary)
    {
        if (fill.runs.empty())
            return;
        for (std::size_t index = 0; index < fill.runs.front().extras.size(); ++index) {
            const Extra& first = fill.runs.front().extras[index];
            const auto values = collect(fill.runs, [index](const FillRun& run) {
                return index < run.extras.size() ? run.extras[index].value : none;
            });
            summary.add(QStringLiteral("  ") + first.figure, first.unit, values);
        }
    }

    QString m_title;
    QString m_connectString;
    QString m_sql;
    qsizetype m_rows = 0;
    std::vector<Fill> m_fills;
    std::vector<benchsupport::PlainRead> m_streaming;
    std::vector<benchsupport::PlainRead> m_keepAll;
    std::vector<benchsupport::PlainRead> m_bound;
    std::vector<double> m_loads;   // over the last minute, at the end of each round
};

} // namespace fillbench
