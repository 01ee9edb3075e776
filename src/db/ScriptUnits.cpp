// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/ScriptUnits.h"

#include "db/SqlLexer.h"

#include <QStringList>

namespace db {
namespace {

using Kind = ScriptUnit::Kind;

// What the unit starting at `at` is.
Kind unitKind(QStringView script, qsizetype at)
{
    const QStringView rest = script.sliced(at);
    if (startsAnonymousBlock(rest))
        return Kind::Plsql;
    const QStringList words = leadingWordTexts(rest, 2);
    const QString first = words.value(0);
    // A query that declares its own functions: WITH FUNCTION ... END; SELECT ...
    if (first == u"WITH")
        return words.value(1) == u"FUNCTION" || words.value(1) == u"PROCEDURE" ? Kind::Plsql : Kind::Sql;
    if (first == u"SET") {
        static const QStringList sqlSets = {QStringLiteral("TRANSACTION"), QStringLiteral("ROLE"),
                                            QStringLiteral("CONSTRAINT"), QStringLiteral("CONSTRAINTS")};
        return sqlSets.contains(words.value(1)) ? Kind::Sql : Kind::SetCommand;
    }
    static const QStringList units = {
        QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"), QStringLiteral("PACKAGE"), QStringLiteral("TRIGGER"),
        QStringLiteral("TYPE"),     QStringLiteral("LIBRARY"),   QStringLiteral("JAVA")};
    return units.contains(createdKind(rest)) ? Kind::Plsql : Kind::Sql;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// A "/" with nothing but blanks before and after it on its line; a line ends at LF, CR LF or a lone CR.
bool isAloneOnLine(QStringView script, qsizetype at)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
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
    SqlLexer lexer(piece);
    SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind == SqlSpan::Kind::LineComment || span.kind == SqlSpan::Kind::BlockComment)
            continue;
        if (span.kind != SqlSpan::Kind::Code || !piece.sliced(span.start, span.length).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::vector<ScriptUnit> scriptUnits(QStringView script)
{
    std::vector<ScriptUnit> units;
    qsizetype start = 0;
    bool kindKnown = false;
    Kind kind = Kind::Sql;
    auto finish = [&](qsizetype end, qsizetype next, bool ended) {
        const QStringView piece = script.sliced(start, end - start);
        if (!isBlankPiece(piece))
            units.push_back({kind, start, end, ended});
        start = next;
        kindKnown = false;
    };

    // SQL*Plus carries a command whose line ends with "-" on to the next line.
    bool setLineEndsWithDash = false;

    SqlLexer lexer(script);
    SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind != SqlSpan::Kind::Code) {
            // A statement that starts with a literal or quoted name is plain SQL.
            if (!kindKnown && span.kind != SqlSpan::Kind::LineComment && span.kind != SqlSpan::Kind::BlockComment) {
                kindKnown = true;
                kind = Kind::Sql;
            }
            setLineEndsWithDash = false;
            continue;
        }
        for (qsizetype i = span.start; i < span.end(); ++i) {
            const QChar c = script.at(i);
            if (!kindKnown) {
                if (c.isSpace())
                    continue;
                kindKnown = true;
                kind = unitKind(script, i);
                setLineEndsWithDash = false;
            }
            if (kind == Kind::SetCommand) {
                const bool crLf = c == u'\n' && i > 0 && script.at(i - 1) == u'\r';
                if (!isLineBreak(c)) {
                    if (c != u' ' && c != u'\t')
                        setLineEndsWithDash = c == u'-';
                } else if (setLineEndsWithDash) {
                    setLineEndsWithDash = false;
                } else if (!crLf) {
                    finish(i, i, true);
                }
            } else if (c == u';' && kind == Kind::Sql) {
                finish(i, i + 1, true);
            } else if (c == u'/' && isAloneOnLine(script, i)) {
                finish(i, i + 1, true);
            }
        }
    }
    finish(script.size(), script.size(), kindKnown && kind == Kind::SetCommand);
    return units;
}

} // namespace db
