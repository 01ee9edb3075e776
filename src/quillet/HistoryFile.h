// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace db {
class Recordset;
}

namespace Module1 {

// Quillet's SQL history file name; the file lives in the per-user data directory.
inline const QString quilletHistoryFileName = QStringLiteral("TavikSqlHistory.txt");
QString quilletHistoryPath();

// Fills `recordset` (new, not yet opened) with one row per record of the history file
// `fileName` in the per-user data directory, creating the file empty when it is missing:
// fields "SQL Statement" (the statement lines, each followed by a line break) and "SQL_Time"
// (the run's time), newest first by time; records without a time come last. Records that
// repeat a statement stay separate rows. Throws std::runtime_error when the file cannot be
// created or read; the recordset then stays unopened.
void readHistoryFile(const QString& fileName, db::Recordset& recordset);

} // namespace Module1
