// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SqlHistory.h"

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

// The text with every lone surrogate (which the regular expression engine refuses as invalid
// UTF-16, matching nothing) replaced, so a search of it finds what it finds in the text, at the
// same places.
QString matchableText(const QString& text)
{
    QString matchable = text;
    for (qsizetype at = 0; at < matchable.size(); ++at) {
        const QChar c = matchable.at(at);
        const bool pair = c.isHighSurrogate() && at + 1 < matchable.size() && matchable.at(at + 1).isLowSurrogate();
        if (pair)
            ++at;
        else if (c.isSurrogate())
            matchable[at] = QChar::ReplacementCharacter;
    }
    return matchable;
}

bool startsInCode(const std::vector<db::SqlSpan>& spans, qsizetype at)
{
    const auto span = std::upper_bound(spans.cbegin(), spans.cend(), at,
                                       [](qsizetype position, const db::SqlSpan& s) { return position < s.end(); });
    return span != spans.cend() && span->kind == db::SqlSpan::Kind::Code;
}

// A password must never reach the history file in clear: the one after IDENTIFIED BY (but not
// EXTERNAL STORE) and the old one after REPLACE or a keystore's new one after SET, a keystore's
// secret after WITH / ADD / UPDATE SECRET and MIGRATE USING; over blanks and comments between
// the words, and only where the words are code, not in a literal or comment.
QString maskPasswords(const QString& sql)
{
    // A comment ends at its first "*/": a gap never reaches into a later statement.
    const QString gap = QStringLiteral("(?:\\s+|/\\*(?:[^*]|\\*(?!/))*\\*/|--[^\\r\\n]*)+");
    // A quoted password may follow its keyword without a blank.
    const QString afterKeyword = QStringLiteral("(?:%1|(?=[\"']))").arg(gap);
    // An unquoted password ends where a comment or a literal starts, as the server reads it.
    const QString plainChar = QStringLiteral("(?:[^\\s;/\\-'\"]|/(?!\\*)|-(?!-))");
    const QString password = QStringLiteral("(\"[^\"]*\"?|'(?:[^']|'')*'?|(?![\"'])%1+)").arg(plainChar);
    // A closing quote ends the password too: REPLACE may follow it at once.
    static const QRegularExpression secretClause(
        QStringLiteral("\\bIDENTIFIED%1BY%2(?:VALUES%1)?(?!EXTERNAL%1STORE\\b)%3(?:(?:%1)?(?:REPLACE|SET)%2%3)?"
                       "|\\b(?:(?:WITH|ADD|UPDATE)%1SECRET|MIGRATE%1USING)%2%3")
            .arg(gap, afterKeyword, password),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString matchable = matchableText(sql);
    const std::vector<db::SqlSpan> spans = db::SqlLexer::spans(sql);
    QString masked;
    qsizetype copied = 0;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = secretClause.match(matchable, from);
        if (!match.hasMatch())
            break;
        if (!startsInCode(spans, match.capturedStart(0))) {
            from = match.capturedStart(0) + 1;
            continue;
        }
        for (int group = 1; group <= 3; ++group) {
            if (match.capturedStart(group) < 0)
                continue;
            masked += QStringView(sql).sliced(copied, match.capturedStart(group) - copied);
            masked += QStringLiteral("********");
            copied = match.capturedEnd(group);
        }
        from = std::max(match.capturedEnd(0), match.capturedStart(0) + 1);
    }
    masked += QStringView(sql).sliced(copied);
    return masked;
}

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
    QString text = maskPasswords(trimSpaces(statement));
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
