// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/ScriptSplitter.h"

#include "db/SqlLexer.h"

#include <QStringList>

namespace sqleditor {

namespace {

// Whether a statement starting at `at` is a PL/SQL unit, which holds ";" of its own.
bool startsPlsqlUnit(const QString& script, qsizetype at)
{
    const QStringView rest = QStringView(script).sliced(at);
    if (rest.startsWith(u"<<"))
        return true;
    const QStringList words = db::leadingWordTexts(rest, 2);
    const QString first = words.value(0);
    if (first == u"DECLARE" || first == u"BEGIN")
        return true;
    // A query that declares its own functions: WITH FUNCTION ... END; SELECT ...
    if (first == u"WITH")
        return words.value(1) == u"FUNCTION" || words.value(1) == u"PROCEDURE";
    static const QStringList units = {
        QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"), QStringLiteral("PACKAGE"), QStringLiteral("TRIGGER"),
        QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),   QStringLiteral("JAVA")};
    return units.contains(db::createdKind(rest));
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A "/" with nothing but blanks before and after it on its line; a line ends at LF, CR LF or a lone CR.
bool isAloneOnLine(const QString& script, qsizetype at)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    for (qsizetype i = at - 1; i >= 0 && !isLineBreak(script.at(i)); --i)
        if (!blank(script.at(i)))
            return false;
    for (qsizetype i = at + 1; i < script.size() && !isLineBreak(script.at(i)); ++i)
        if (!blank(script.at(i)))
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
