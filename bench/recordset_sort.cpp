// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting a million rows as the grids do (Recordset::setSort): by an integer, a decimal held as
// text in a NUMBER field, a date, a text and two keys, each the median of five sorts with its
// spread, and the heap the rows take. Run: recordset_sort [rows]
#include "BenchSupport.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int rounds = 5;

std::unique_ptr<db::Recordset> rowsOfAUser(qsizetype rows)
{
    auto rs = std::make_unique<db::Recordset>();
    rs->appendField({QStringLiteral("ID"), db::DataType::Numeric, 22, 10, 0});
    rs->appendField({QStringLiteral("AMOUNT"), db::DataType::Numeric, 14, 12, 2});
    rs->appendField({QStringLiteral("CREATED"), db::DataType::DBTimeStamp, 19});
    rs->appendField({QStringLiteral("NAME"), db::DataType::VarChar, 40});
    rs->appendField({QStringLiteral("NOTE"), db::DataType::VarChar, 60});
    rs->open();
    const QDateTime start(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<QVariant> row(5);
    for (qsizetype n = 0; n < rows; ++n) {
        // A spread of values in no order, so every sort has work to do.
        const qint64 mixed = (n * 7919) % rows;
        row[0] = qlonglong(mixed);
        row[1] = QString::number(double(mixed % 100000) + double(n % 100) / 100.0, 'f', 2);
        row[2] = start.addSecs(mixed * 37);
        row[3] = QStringLiteral("Customer %1 of the northern region").arg(mixed % 50000);
        row[4] = n % 3 == 0 ? QVariant() : QVariant(QStringLiteral("Delivered to the warehouse, crate %1").arg(mixed));
        rs->appendRow(row);
    }
    return rs;
}

double sortMs(db::Recordset& rs, std::vector<db::SortKey> keys)
{
    rs.setSort({});
    QElapsedTimer clock;
    clock.start();
    rs.setSort(std::move(keys));
    return double(clock.nsecsElapsed()) / 1e6;
}

double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const qsizetype rows = argc > 1 ? qsizetype(std::atoll(argv[1])) : 1'000'000;
    const double loadBefore = loadAverage();
    const std::size_t heapBefore = benchsupport::heapBytesInUse();
    const auto rs = rowsOfAUser(rows);
    const double heapPerRow = double(benchsupport::heapBytesInUse() - heapBefore) / double(rows);

    const struct {
        const char* name;
        std::vector<db::SortKey> keys;
    } sorts[] = {
        {"integer", {{0, true}}},
        {"decimal text, NUMBER field", {{1, true}}},
        {"timestamp", {{2, false}}},
        {"text", {{3, true}}},
        {"text, then integer", {{3, false}, {0, true}}},
    };
    std::printf("recordset_sort: %lld rows of 5 columns, median of %d sorts (lowest .. highest)\n",
                static_cast<long long>(rows), rounds);
    for (const auto& sort : sorts) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round)
            times.push_back(sortMs(*rs, sort.keys));
        std::sort(times.begin(), times.end());
        std::printf("  %-28s %8.0f ms  (%.0f .. %.0f)\n", sort.name, times[rounds / 2], times.front(), times.back());
    }
    std::printf("  heap per row %.0f bytes; load average %.1f before, %.1f after\n", heapPerRow, loadBefore,
                loadAverage());
    return 0;
}
