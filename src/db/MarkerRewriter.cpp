// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"
#include "SqlLexer.h"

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

// Rewrites the markers of one code span [from, to) of sql onto out.
void rewriteCode(const QString& sql, qsizetype from, qsizetype to, QString& out, QStringList* names)
{
    qsizetype at = from;
    while (at < to) {
        const QChar c = sql[at];
        const bool marker = c == QLatin1Char(':') && at + 1 < to && isNameStart(sql[at + 1])
            && (at == 0 || sql[at - 1] != QLatin1Char(':'));
        if (!marker) {
            out += c;
            ++at;
            continue;
        }
        qsizetype end = at + 2;
        while (end < to && isNamePart(sql[end]))
            ++end;
        if (names)
            names->append(sql.sliced(at + 1, end - at - 1));
        out += QLatin1Char('?');
        at = end;
    }
}

} // namespace

QString rewriteNamedMarkers(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    SqlLexer lexer(sql);
    SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind == SqlSpan::Kind::Code)
            rewriteCode(sql, span.start, span.end(), out, names);
        else
            out += QStringView(sql).sliced(span.start, span.length);
    }
    return out;
}

} // namespace db
