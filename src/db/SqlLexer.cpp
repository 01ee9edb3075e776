// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlLexer.h"

namespace db {

namespace {

// Sets where a word stops for leadingWords and bindMarkers, and tells quoteLiteralDelimiter
// whether a q or n is the tail of a longer word.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Only the four opening brackets have a partner; any other character closes itself, so q'!x!' ends
// at !'.
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '[': return u']';
    case '{': return u'}';
    case '(': return u')';
    case '<': return u'>';
    default: return open;
    }
}

} // namespace

// Index of the delimiter of a q-quote literal (q'X or nq'X) starting at 'at'; -1 when none.
qsizetype SqlLexer::quoteLiteralDelimiter(qsizetype at) const
{
    qsizetype q = at;
    if (m_sql[q] == u'n' || m_sql[q] == u'N')
        ++q;
    // The size test comes first, since q may already be past the end after a final n; it also
    // guarantees that the quote and the delimiter can be read.
    if (q + 2 >= m_sql.size() || (m_sql[q] != u'q' && m_sql[q] != u'Q') || m_sql[q + 1] != u'\'')
        return -1;
    // In seq'x' the q belongs to the word before it, so the quote starts an ordinary literal
    // instead.
    if (at > 0 && isIdentifierChar(m_sql[at - 1]))
        return -1;
    const QChar delimiter = m_sql[q + 2];
    if (delimiter.isSpace())
        return -1;
    return q + 2;
}

SqlSpan SqlLexer::runTo(SqlSpan::Kind kind, qsizetype at, qsizetype bodyFrom, QStringView closing) const
{
    const qsizetype close = m_sql.indexOf(closing, bodyFrom);
    if (close < 0)
        return {kind, at, m_sql.size() - at, false};
    return {kind, at, close + closing.size() - at, true};
}

// Looks at one place without moving m_pos, which lets next() and spanAt() share it; span is
// written only when the result is true.
bool SqlLexer::specialAt(qsizetype at, SqlSpan& span) const
{
    const QChar c = m_sql[at];
    // At the last character this is a null QChar, which matches none of the two-character openings
    // below.
    const QChar next = at + 1 < m_sql.size() ? m_sql[at + 1] : QChar();
    if (c == u'\'' || c == u'"') {
        const auto kind = c == u'\'' ? SqlSpan::Kind::Literal : SqlSpan::Kind::QuotedName;
        // A doubled quote stays inside.
        qsizetype i = at + 1;
        while (true) {
            const qsizetype close = m_sql.indexOf(c, i);
            if (close < 0) {
                span = {kind, at, m_sql.size() - at, false};
                return true;
            }
            // In 'it''s' the quote at 3 is followed by another at 4, so the search goes on from 5
            // and closes at 6, giving a length of 7.
            if (close + 1 < m_sql.size() && m_sql[close + 1] == c) {
                i = close + 2;
                continue;
            }
            span = {kind, at, close + 1 - at, true};
            return true;
        }
    }
    if (c == u'-' && next == u'-') {
        qsizetype end = at + 2;
        // The line break is left out, so it begins the span that follows.
        while (end < m_sql.size() && m_sql[end] != u'\n' && m_sql[end] != u'\r')
            ++end;
        span = {SqlSpan::Kind::LineComment, at, end - at, true};
        return true;
    }
    if (c == u'/' && next == u'*') {
        span = runTo(SqlSpan::Kind::BlockComment, at, at + 2, u"*/");
        return true;
    }
    if (c == u'q' || c == u'Q' || c == u'n' || c == u'N') {
        const qsizetype delimiter = quoteLiteralDelimiter(at);
        if (delimiter < 0)
            return false;
        // Both characters must stand together to close the literal, so the lone quote in q'[it's]'
        // stays inside it.
        const QChar closing[] = {closingDelimiter(m_sql[delimiter]), u'\''};
        span = runTo(SqlSpan::Kind::Literal, at, delimiter + 1, QStringView(closing, 2));
        return true;
    }
    return false;
}

std::optional<SqlSpan> SqlLexer::spanAt(qsizetype at) const
{
    SqlSpan span;
    if (!specialAt(at, span))
        return std::nullopt;
    return span;
}

// Code ends where something else starts, and that span is kept in m_pending rather than scanned
// again. For "a 'b'" the first call gives Code 0 to 2, the second the Literal 2 to 5, the third
// false.
bool SqlLexer::next(SqlSpan& span)
{
    if (m_pending) {
        span = *m_pending;
        m_pending.reset();
        m_pos = span.end();
        return true;
    }
    if (m_pos >= m_sql.size())
        return false;
    if (specialAt(m_pos, span)) {
        m_pos = span.end();
        return true;
    }
    const qsizetype start = m_pos;
    SqlSpan following;
    // Steps on before testing, as specialAt() has already said no at start; a Code span therefore
    // holds at least one character and each call advances.
    for (++m_pos; m_pos < m_sql.size(); ++m_pos) {
        if (specialAt(m_pos, following)) {
            m_pending = following;
            break;
        }
    }
    span = {SqlSpan::Kind::Code, start, m_pos - start, true};
    return true;
}

qsizetype codeStart(QStringView sql, qsizetype from)
{
    qsizetype at = from;
    while (at < sql.size()) {
        const QStringView rest = sql.sliced(at);
        if (rest.front().isSpace()) {
            ++at;
        } else if (rest.startsWith(u"--")) {
            // Stops at the line break, which the blank branch then skips.
            while (at < sql.size() && sql[at] != u'\n' && sql[at] != u'\r')
                ++at;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype close = sql.indexOf(u"*/", at + 2);
            at = close < 0 ? sql.size() : close + 2;
        } else {
            break;
        }
    }
    return at;
}

std::vector<SqlWord> leadingWords(QStringView sql, int count)
{
    // Reads only as far as the words go, so a caller may ask at every statement of a long script.
    std::vector<SqlWord> words;
    for (qsizetype at = codeStart(sql, 0); int(words.size()) < count && at < sql.size(); at = codeStart(sql, at)) {
        if (!isIdentifierChar(sql[at]))
            break;
        const qsizetype start = at;
        while (at < sql.size() && isIdentifierChar(sql[at]))
            ++at;
        words.push_back({start, at});
    }
    return words;
}

// The list may be shorter than count, so callers should read it with value() or check its size.
QStringList leadingWordTexts(QStringView sql, int count)
{
    QStringList texts;
    for (const SqlWord& word : leadingWords(sql, count))
        texts.append(sql.sliced(word.start, word.end - word.start).toString().toUpper());
    return texts;
}

bool startsAnonymousBlock(QStringView sql)
{
    if (sql.sliced(codeStart(sql)).startsWith(u"<<"))
        return true;
    const QString first = leadingWordTexts(sql, 1).value(0);
    return first == u"DECLARE" || first == u"BEGIN";
}

QString createdKind(QStringView sql)
{
    // CREATE OR REPLACE AND RESOLVE NOFORCE JAVA is the longest lead.
    constexpr int longestLead = 7;
    const QStringList words = leadingWordTexts(sql, longestLead);
    if (words.isEmpty() || words.front() != u"CREATE")
        return {};
    static const QStringList options = {QStringLiteral("EDITIONABLE"), QStringLiteral("NONEDITIONABLE"),
                                        QStringLiteral("FORCE"), QStringLiteral("NOFORCE")};
    // For CREATE OR REPLACE EDITIONABLE PACKAGE, the pair moves i from 1 to 3, the option to 4,
    // and PACKAGE is returned. The first word that is no known option wins, whatever it is: CREATE
    // UNIQUE INDEX gives UNIQUE.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        const bool pair = i + 1 < words.size()
            && ((word == u"OR" && words[i + 1] == u"REPLACE")
                || (word == u"AND" && (words[i + 1] == u"RESOLVE" || words[i + 1] == u"COMPILE")));
        if (pair)
            ++i;
        else if (!options.contains(word))
            return word;
    }
    return {};
}

std::vector<BindMarker> bindMarkers(QStringView sql)
{
    std::vector<BindMarker> markers;
    if (const QString kind = createdKind(sql); kind == u"TRIGGER" || kind == u"JAVA")
        return markers;
    SqlLexer lexer(sql);
    SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind != SqlSpan::Kind::Code)
            continue;
        for (qsizetype at = span.start; at + 1 < span.end(); ++at) {
            // The second colon of "::" is refused here; the first, like that of ":=", fails the
            // test for a letter or digit below.
            if (sql[at] != u':' || (at > 0 && sql[at - 1] == u':'))
                continue;
            const QChar first = sql[at + 1];
            const bool number = first.isDigit();
            if (!number && !first.isLetter())
                continue;
            qsizetype end = at + 2;
            // A number takes digits only, so ":1a" yields the name "1".
            while (end < span.end() && (number ? sql[end].isDigit() : isIdentifierChar(sql[end])))
                ++end;
            markers.push_back({at, at + 1, end});
            // The loop's own increment then lands on end, so the second marker of ":a:b" is found
            // too.
            at = end - 1;
        }
    }
    return markers;
}

QString codeOnly(QStringView sql)
{
    QString code = sql.toString();
    SqlLexer lexer(sql);
    SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind == SqlSpan::Kind::Code || span.kind == SqlSpan::Kind::QuotedName)
            continue;
        // Characters are replaced one for one, which keeps every offset valid in both texts.
        for (qsizetype at = span.start; at < span.end(); ++at) {
            if (code[at] != u'\n' && code[at] != u'\r')
                code[at] = u' ';
        }
    }
    return code;
}

std::vector<SqlSpan> SqlLexer::spans(QStringView sql)
{
    std::vector<SqlSpan> result;
    SqlLexer lexer(sql);
    SqlSpan span;
    while (lexer.next(span))
        result.push_back(span);
    return result;
}

} // namespace db
