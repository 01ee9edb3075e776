// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Recordset;
}

namespace Module1 {

// The declared size of the history recordset's statement field; longer statements are kept whole.
constexpr qsizetype sqlHistoryStatementSize = 1000;

struct SqlHistoryEntry {
    QString statement;   // every line followed by "\n"
    QDateTime time;      // invalid: the record had no time
};

// The records of a history file in file order, statements of any length. A record whose date
// line cannot be read is skipped; the records after it are kept. A statement line that reads as
// a marker was written with one more trailing blank (see sqlHistoryRecord), which is taken off.
std::vector<SqlHistoryEntry> parseSqlHistory(const QStringList& lines);
// One entry per statement, newest first. Copies that are equal once every run of blanks and line
// breaks outside literals and quoted names is one blank merge into one entry with the newest time.
std::vector<SqlHistoryEntry> mergeSqlHistory(std::vector<SqlHistoryEntry> entries);
// A history date line: "yyyy-MM-dd HH:mm:ss", else the system locale's short date-time form.
QDateTime parseSqlHistoryTime(const QString& text);

// Fills a new, unopened in-memory recordset (fields SQL_Statement and SQL_Time) from the file
// fileName in userDirectory, creating the file empty when it is missing. directoryKey is not
// used. When the file cannot be created or read the recordset stays unopened.
void readSqlHistory(const QString& fileName, const QString& directoryKey, db::Recordset& recordset);

// The record of one statement run: the statement (surrounding spaces removed, its secrets
// masked by maskSecrets, a line that reads as a marker given one more trailing blank),
// "SQLTIME", the time as "yyyy-MM-dd HH:mm:ss", "SQLEND"; every line ends with LF. Both
// programs write their history through this.
QString sqlHistoryRecord(const QString& statement, const QDateTime& time);
// Appends one record to the history file at `path`, creating it (and its folder) for its owner
// only when missing. Throws
// std::runtime_error with a readable text when the file cannot be opened or written.
void appendSqlHistory(const QString& path, const QString& statement, const QDateTime& time);

} // namespace Module1
