// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"

namespace db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Index just past the end of a skipped region that starts at 'at' ('...' literal,
// "quoted identifier", -- or /* */ comment); 'at' itself when none starts there.
qsizetype skipRegion(const QString& sql, qsizetype at)
{
    const qsizetype length = sql.size();
    const QChar c = sql[at];
    const QChar next = at + 1 < length ? sql[at + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // A doubled quote inside ends and reopens the region, which reads the same.
        const qsizetype close = sql.indexOf(c, at + 1);
        return close < 0 ? length : close + 1;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), at + 2);
        return end < 0 ? length : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? length : end + 2;
    }
    return at;
}

} // namespace

QString rewriteNamedMarkers(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype length = sql.size();
    qsizetype at = 0;
    while (at < length) {
        const qsizetype skipped = skipRegion(sql, at);
        if (skipped > at) {
            out += QStringView(sql).sliced(at, skipped - at);
            at = skipped;
            continue;
        }
        const QChar c = sql[at];
        const bool marker = c == QLatin1Char(':') && at + 1 < length && isNameStart(sql[at + 1])
            && (at == 0 || sql[at - 1] != QLatin1Char(':'));
        if (!marker) {
            out += c;
            ++at;
            continue;
        }
        qsizetype end = at + 2;
        while (end < length && isNamePart(sql[end]))
            ++end;
        if (names)
            names->append(sql.sliced(at + 1, end - at - 1));
        out += QLatin1Char('?');
        at = end;
    }
    return out;
}

} // namespace db
