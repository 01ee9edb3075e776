// SPDX-License-Identifier: GPL-3.0-or-later
#include "quillet/HistoryFile.h"

#include "core/SqlHistory.h"
#include "core/TextFile.h"
#include "db/Recordset.h"
#include "platform/Paths.h"

#include <QDir>

#include <algorithm>

namespace Module1 {

QString quilletHistoryPath()
{
    return QDir(platform::dataDirectory()).filePath(quilletHistoryFileName);
}

void readHistoryFile(const QString& fileName, db::Recordset& recordset)
{
    const QString path = QDir(platform::dataDirectory()).filePath(fileName);
    core::textfile::ensureFile(path);
    std::vector<SqlHistoryEntry> entries = parseSqlHistory(core::textfile::readLines(path));
    std::stable_sort(entries.begin(), entries.end(), [](const SqlHistoryEntry& a, const SqlHistoryEntry& b) {
        if (a.time.isValid() != b.time.isValid())
            return a.time.isValid();
        return a.time > b.time;
    });
    recordset.appendField({.name = QStringLiteral("SQL Statement"),
                           .type = db::DataType::VarChar,
                           .definedSize = sqlHistoryStatementSize});
    recordset.appendField({.name = QStringLiteral("SQL_Time"), .type = db::DataType::DBTimeStamp, .definedSize = 19});
    recordset.open();
    for (const SqlHistoryEntry& entry : entries) {
        recordset.addNew();
        recordset.setValue(0, entry.statement);
        recordset.setValue(1, entry.time.isValid() ? QVariant(entry.time) : QVariant());
        recordset.update();
    }
}

} // namespace Module1
