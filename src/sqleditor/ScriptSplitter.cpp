// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ScriptSplitter.h"

#include "db/SqlLexer.h"

#include <QRegularExpression>

namespace sqleditor {

namespace {

// Whether a statement starting at `at` is a PL/SQL unit, which holds ";" of its own.
bool startsPlsqlUnit(const QString& script, qsizetype at)
{
    static const QRegularExpression unit(
        QStringLiteral("(?:DECLARE|BEGIN|<<|CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?"
                       "(?:FUNCTION|PROCEDURE|PACKAGE|TRIGGER|TYPE|LIBRARY|JAVA)(?![A-Z0-9_$#]))"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first words matter; matching a short view keeps the split linear in the script.
    constexpr qsizetype lookahead = 200;
    return unit.match(QStringView(script).mid(at, lookahead), 0, QRegularExpression::NormalMatch,
                      QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

bool isBlankOnLine(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A "/" with nothing but blanks before and after it on its line.
bool isAloneOnLine(const QString& script, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && script.at(i) != QLatin1Char('\n'); --i)
        if (!isBlankOnLine(script.at(i)))
            return false;
    for (qsizetype i = at + 1; i < script.size() && script.at(i) != QLatin1Char('\n'); ++i)
        if (!isBlankOnLine(script.at(i)))
            return false;
    return true;
}

// True when the piece holds nothing the server would run: blanks and comments only.
bool isBlankPiece(QStringView piece)
{
    db::SqlLexer lexer(piece);
    db::SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind == db::SqlSpan::Kind::LineComment || span.kind == db::SqlSpan::Kind::BlockComment)
            continue;
        if (span.kind != db::SqlSpan::Kind::Code || !piece.mid(span.start, span.length).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::vector<ScriptStatement> splitScript(const QString& script)
{
    std::vector<ScriptStatement> statements;
    qsizetype start = 0;
    bool kindKnown = false;
    bool plsql = false;
    auto finish = [&](qsizetype end, qsizetype next) {
        const QStringView piece = QStringView(script).mid(start, end - start);
        if (!isBlankPiece(piece))
            statements.push_back({int(statements.size()) + 1, piece.trimmed().toString()});
        start = next;
        kindKnown = false;
    };

    db::SqlLexer lexer(script);
    db::SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind != db::SqlSpan::Kind::Code) {
            // A statement that starts with a literal or quoted name is plain SQL.
            if (!kindKnown && span.kind != db::SqlSpan::Kind::LineComment
                && span.kind != db::SqlSpan::Kind::BlockComment) {
                kindKnown = true;
                plsql = false;
            }
            continue;
        }
        for (qsizetype i = span.start; i < span.end(); ++i) {
            const QChar c = script.at(i);
            if (!kindKnown) {
                if (c.isSpace())
                    continue;
                kindKnown = true;
                plsql = startsPlsqlUnit(script, i);
            }
            if (c == QLatin1Char(';') && !plsql)
                finish(i, i + 1);
            else if (c == QLatin1Char('/') && isAloneOnLine(script, i))
                finish(i, i + 1);
        }
    }
    finish(script.size(), script.size());
    return statements;
}

} // namespace sqleditor
