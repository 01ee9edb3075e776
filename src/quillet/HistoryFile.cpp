// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/HistoryFile.h"

#include "core/SqlHistory.h"
#include "core/TextFile.h"
#include "db/Recordset.h"
#include "platform/Paths.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <utility>

namespace Module1 {

QString quilletHistoryPath()
{
    return QDir(platform::dataDirectory()).filePath(quilletHistoryFileName);
}

void readHistoryFile(const QString& fileName, db::Recordset& recordset)
{
    const QString path = QDir(platform::dataDirectory()).filePath(fileName);
    // Must come before the read, so a missing file counts as an empty history. What this step or
    // the read throws leaves the recordset without fields and unopened.
    core::textfile::ensurePrivateFile(path);
    const std::vector<SqlHistoryEntry> entries = parseSqlHistory(core::textfile::readLines(path));
    // Newest first; records without a time last. The keys are worked out once: comparing local
    // times converts them anew at each comparison.
    std::vector<std::pair<qint64, std::size_t>> order;
    order.reserve(entries.size());
    // The index travels with its key, so the entries themselves are never moved. Records timed
    // 10:00, none and 12:00 are sorted into the index order 2, 0, 1.
    for (std::size_t i = 0; i < entries.size(); ++i)
        order.emplace_back(entries[i].time.isValid() ? entries[i].time.toMSecsSinceEpoch()
                                                     : std::numeric_limits<qint64>::min(),
                           i);
    // Stable, so records with equal times, and those without a time, keep their order in the file.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    recordset.appendField({.name = QStringLiteral("SQL Statement"),
                           .type = db::DataType::VarChar,
                           .definedSize = sqlHistoryStatementSize});
    recordset.appendField({.name = QStringLiteral("SQL_Time"), .type = db::DataType::DBTimeStamp, .definedSize = 19});
    // The fields have to be appended before the open, and rows can be added only after it.
    recordset.open();
    for (const auto& [key, index] : order) {
        const SqlHistoryEntry& entry = entries[index];
        recordset.addNew();
        recordset.setValue(0, entry.statement);
        // A record without a time gets a null field instead of an invalid date.
        recordset.setValue(1, entry.time.isValid() ? QVariant(entry.time) : QVariant());
        recordset.update();
    }
}

} // namespace Module1
