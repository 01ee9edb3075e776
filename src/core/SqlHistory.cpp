// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SqlHistory.h"

#include "core/SecretMask.h"
#include "core/TextFile.h"
#include "core/UserFiles.h"
#include "db/Recordset.h"
#include "db/SqlLexer.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Module1 {
namespace {

enum class Marker { None, Time, End };

// The line without the leading blanks that the marker check skips.
QStringView withoutLeadingBlanks(const QString& line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    return QStringView(line).mid(start);
}

Marker markerOf(const QString& line)
{
    // Leading blanks and letter case do not matter; a trailing blank makes an ordinary line.
    const QStringView rest = withoutLeadingBlanks(line);
    if (rest.compare(QLatin1String("SQLTIME"), Qt::CaseInsensitive) == 0)
        return Marker::Time;
    if (rest.compare(QLatin1String("SQLEND"), Qt::CaseInsensitive) == 0)
        return Marker::End;
    return Marker::None;
}

// A statement line that would read as a marker, or as one escaped: a marker word followed by
// blanks only. The writer adds one trailing blank to such a line and the reader takes it off,
// so the line never ends a record and reads back as it was written.
bool looksLikeMarker(const QString& line)
{
    const QStringView rest = withoutLeadingBlanks(line);
    for (const QLatin1String word : {QLatin1String("SQLTIME"), QLatin1String("SQLEND")}) {
        if (rest.size() >= word.size() && rest.first(word.size()).compare(word, Qt::CaseInsensitive) == 0
            && std::all_of(rest.begin() + word.size(), rest.end(), [](QChar c) { return c == QLatin1Char(' '); }))
            return true;
    }
    return false;
}

// The statement with every run of blanks and line breaks outside literals and quoted names as
// one blank, none at the ends: the text two runs of one statement share.
QString normalized(const QString& statement)
{
    QString key;
    key.reserve(statement.size());
    bool blank = false;
    db::SqlLexer lexer(statement);
    db::SqlSpan span;
    while (lexer.next(span)) {
        const QStringView text = QStringView(statement).sliced(span.start, span.length);
        if (span.kind == db::SqlSpan::Kind::Literal || span.kind == db::SqlSpan::Kind::QuotedName) {
            if (blank && !key.isEmpty())
                key += QLatin1Char(' ');
            key += text;
            blank = false;
            continue;
        }
        for (const QChar c : text) {
            if (c.isSpace()) {
                blank = true;
                continue;
            }
            if (blank && !key.isEmpty())
                key += QLatin1Char(' ');
            key += c;
            blank = false;
        }
    }
    return key;
}

} // namespace

QDateTime parseSqlHistoryTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The writer's own form, read by hand: the general parser costs more than the rest of a
    // history file's reading.
    static const QRegularExpression written(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    if (const QRegularExpressionMatch m = written.match(trimmed); m.hasMatch()) {
        const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        const QTime clock(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
        return date.isValid() && clock.isValid() ? QDateTime(date, clock) : QDateTime();
    }
    return QLocale::system().toDateTime(trimmed, QLocale::ShortFormat);
}

std::vector<SqlHistoryEntry> parseSqlHistory(const QStringList& lines)
{
    std::vector<SqlHistoryEntry> entries;
    QString buffer;
    QString lastLine;
    // The record that still waits for its SQLEND; none after a skipped or ended record.
    std::optional<std::size_t> pending;

    for (const QString& line : lines) {
        switch (markerOf(line)) {
        case Marker::None:
            buffer += (looksLikeMarker(line) ? line.chopped(1) : line) + QLatin1Char('\n');
            lastLine = line;
            break;
        case Marker::Time:
            pending.reset();
            entries.push_back({buffer, {}});
            pending = entries.size() - 1;
            buffer.clear();
            break;
        case Marker::End:
            if (pending) {
                entries[*pending].time = parseSqlHistoryTime(lastLine);
                if (!entries[*pending].time.isValid())
                    entries.erase(entries.begin() + std::ptrdiff_t(*pending));
            }
            pending.reset();
            buffer.clear();
            lastLine.clear();
            break;
        }
    }
    return entries;
}

std::vector<SqlHistoryEntry> mergeSqlHistory(std::vector<SqlHistoryEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SqlHistoryEntry& a, const SqlHistoryEntry& b) { return a.statement > b.statement; });

    // Copies of one statement keep the text of the first in that order and the newest time.
    std::vector<SqlHistoryEntry> merged;
    QHash<QString, std::size_t> byText;
    for (SqlHistoryEntry& entry : entries) {
        const QString key = normalized(entry.statement);
        const auto found = byText.constFind(key);
        if (found == byText.cend()) {
            byText.insert(key, merged.size());
            merged.push_back(std::move(entry));
            continue;
        }
        QDateTime& time = merged[found.value()].time;
        if (entry.time.isValid() && (!time.isValid() || entry.time > time))
            time = entry.time;
    }

    // Newest first; records without a time go last.
    std::stable_sort(merged.begin(), merged.end(), [](const SqlHistoryEntry& a, const SqlHistoryEntry& b) {
        if (a.time.isValid() != b.time.isValid())
            return a.time.isValid();
        return a.time > b.time;
    });
    return merged;
}

void readSqlHistory(const QString& fileName, const QString& directoryKey, db::Recordset& recordset)
{
    Q_UNUSED(directoryKey);
    QStringList lines;
    try {
        const QString path = userDirectory + QLatin1Char('/') + fileName;
        core::textfile::ensurePrivateFile(path);
        lines = core::textfile::readLines(path);
    } catch (const std::exception&) {
        // The history window shows an empty grid for an unopened recordset.
        return;
    }
    const std::vector<SqlHistoryEntry> entries = mergeSqlHistory(parseSqlHistory(lines));

    recordset.appendField({.name = QStringLiteral("SQL_Statement"),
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

namespace Module1 {

namespace {

QString trimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString sqlHistoryRecord(const QString& statement, const QDateTime& time)
{
    QString text = maskSecrets(trimSpaces(statement));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (looksLikeMarker(line))
            line += QLatin1Char(' ');
    }
    text = lines.join(QLatin1Char('\n'));
    return text + QStringLiteral("\nSQLTIME\n") + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral("\nSQLEND\n");
}

void appendSqlHistory(const QString& path, const QString& statement, const QDateTime& time)
{
    core::textfile::ensurePrivateFile(path);
    QFile file(path);
    // Unbuffered: the record goes out in one write, so two programs appending never interleave.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("Cannot write the SQL history file %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray record = sqlHistoryRecord(statement, time).toUtf8();
    if (file.write(record) != record.size())
        throw std::runtime_error(QStringLiteral("Cannot write the SQL history file %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
}

} // namespace Module1
