// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/UnitSource.h"

#include "db/SqlLexer.h"

#include <array>

namespace plsql {
namespace {

// Finds out which unit a CREATE text defines and brings that text and its names into the form the
// server and its dictionary use. The keyword searches share forEachWord, which cuts at these
// separators and steps over comments; detectUnit starts it at the first CREATE and hands the word
// after a unit keyword to splitOwner. CurrentLineForCreate goes through the SQL lexer instead, so
// it skips literals, which forEachWord reads as plain words. Both look for LF alone as the line
// break, so toLineFeeds has to come first. Nothing is kept between calls.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\r':
    case u'\n':
    case u' ':
    case u'-':
    case u'/':
    case u'*':
    case u'(':
        return true;
    default:
        return false;
    }
}

// A half-open range: end is the index of the separator that closed the word.
struct Word {
    qsizetype start;
    qsizetype end;
};

// Where the comment that starts at `at` ends (after its "*/" or before its line break); -1 when
// no comment starts there.
qsizetype commentEnd(QStringView text, qsizetype at)
{
    const QStringView rest = text.sliced(at);
    if (rest.startsWith(u"--")) {
        const qsizetype lineEnd = text.indexOf(u'\n', at);
        return lineEnd < 0 ? text.size() : lineEnd;
    }
    if (rest.startsWith(u"/*")) {
        const qsizetype close = text.indexOf(u"*/", at + 2);
        return close < 0 ? text.size() : close + 2;
    }
    return -1;
}

// Calls visit(word) for each word from `from` on that a separator ends, until it returns true.
// A comment separates words and holds none.
template <class Visit>
void forEachWord(QStringView text, qsizetype from, Visit visit)
{
    qsizetype start = -1;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isSeparator(text[i])) {
            if (start < 0)
                start = i;
            continue;
        }
        // A word is reported only when its separator arrives, so in "CREATE TYPE t" with nothing
        // after it the t is never visited.
        if (start >= 0 && visit(Word{start, i}))
            return;
        start = -1;
        if (const qsizetype end = commentEnd(text, i); end > i)
            i = end - 1;
    }
}

// Quotes stay in both parts for dictionaryName to resolve. start and end span the whole written
// name, owner included.
FoundName splitOwner(QStringView written, qsizetype start, qsizetype end)
{
    FoundName found;
    found.start = start;
    found.end = end;
    const qsizetype dot = written.indexOf(u'.');
    if (dot < 0) {
        found.name = written.toString();
    } else {
        found.owner = written.left(dot).toString();
        found.name = written.mid(dot + 1).toString();
    }
    return found;
}

// TypeBody has no entry, as no single word stands for it; detectUnit derives it from TYPE followed
// by BODY.
constexpr std::array unitKeywords = {
    std::pair{UnitKind::Body, u"BODY"},        std::pair{UnitKind::Package, u"PACKAGE"},
    std::pair{UnitKind::Function, u"FUNCTION"}, std::pair{UnitKind::Procedure, u"PROCEDURE"},
    std::pair{UnitKind::Trigger, u"TRIGGER"},   std::pair{UnitKind::Type, u"TYPE"},
};

// Where the first whole word CREATE starts; 0 when there is none.
qsizetype firstCreateWord(QStringView text)
{
    qsizetype result = 0;
    forEachWord(text, 0, [&](Word w) {
        if (text.sliced(w.start, w.end - w.start).compare(u"CREATE", Qt::CaseInsensitive) != 0)
            return false;
        result = w.start;
        return true;
    });
    return result;
}

} // namespace

FoundName nameAfterKeyword(QStringView text, QStringView keyword, qsizetype from)
{
    FoundName result;
    bool afterKeyword = false;
    forEachWord(text, from, [&](Word w) {
        const QStringView word = text.sliced(w.start, w.end - w.start);
        if (afterKeyword) {
            result = splitOwner(word, w.start, w.end);
            return true;
        }
        afterKeyword = word.compare(keyword, Qt::CaseInsensitive) == 0;
        return false;
    });
    return result;
}

UnitId detectUnit(QStringView text)
{
    // The earliest unit keyword with a name after it decides, so a procedure that declares a
    // local function is still the procedure.
    UnitId unit;
    const qsizetype from = firstCreateWord(text);
    // Two words of memory are needed to tell TYPE BODY from PACKAGE BODY. In "CREATE TYPE BODY t
    // AS", at t earlier is TYPE and previous is BODY, which gives TypeBody.
    QStringView earlier;
    QStringView previous;
    forEachWord(text, from, [&](Word w) {
        const QStringView word = text.sliced(w.start, w.end - w.start);
        if (!previous.isEmpty()) {
            for (const auto& [kind, keyword] : unitKeywords) {
                if (previous.compare(QStringView(keyword), Qt::CaseInsensitive) != 0)
                    continue;
                UnitKind found = kind;
                // Leaves only the keyword loop. The scan goes on, BODY becomes previous, and the
                // next word is taken as the name.
                if ((kind == UnitKind::Package || kind == UnitKind::Type)
                    && word.compare(u"BODY", Qt::CaseInsensitive) == 0)
                    break; // the name comes after BODY
                if (found == UnitKind::Body && earlier.compare(u"TYPE", Qt::CaseInsensitive) == 0)
                    found = UnitKind::TypeBody;
                unit.kind = found;
                unit.name = splitOwner(word, w.start, w.end);
                return true;
            }
        }
        earlier = previous;
        previous = word;
        return false;
    });
    return unit;
}

QString kindKeyword(UnitKind kind)
{
    for (const auto& [k, keyword] : unitKeywords) {
        if (k == kind)
            return QString::fromUtf16(keyword);
    }
    return {};
}

QString objectTypeOf(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Body:
        return QStringLiteral("PACKAGE BODY");
    case UnitKind::TypeBody:
        return QStringLiteral("TYPE BODY");
    case UnitKind::None:
        return {};
    default:
        return kindKeyword(kind);
    }
}

int CurrentLineForCreate(QStringView text)
{
    // A header comment may hold the word, or a word that holds it ("created"): only code counts.
    db::SqlLexer lexer(text);
    db::SqlSpan span;
    while (lexer.next(span)) {
        if (span.kind != db::SqlSpan::Kind::Code)
            continue;
        // "$", "_" and "#" belong to a word here, so CREATE$LOG is not taken for CREATE.
        const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
        qsizetype at = span.start;
        while (at < span.end()) {
            if (!isWordChar(text[at])) {
                ++at;
                continue;
            }
            const qsizetype start = at;
            while (at < span.end() && isWordChar(text[at]))
                ++at;
            // Counts the LFs before the word: "-- x\nCREATE" gives 1.
            if (text.sliced(start, at - start).compare(u"CREATE", Qt::CaseInsensitive) == 0)
                return int(text.first(start).count(u'\n'));
        }
    }
    return 0;
}

QString toLineFeeds(QString text)
{
    // Pairs go first; replacing lone CRs first would turn each CR LF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString withoutRunSlash(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    // Without a final slash the text comes back unchanged, trailing blanks included.
    if (end == 0 || text[end - 1] != u'/')
        return text;
    qsizetype lineStart = end - 1;
    while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\r') {
        if (!text[lineStart - 1].isSpace())
            return text; // "/" ends a line of code, as in a comment's "*/"
        --lineStart;
    }
    // Cuts at the start of the slash's line and keeps the break before it: "END;\n/\n" becomes
    // "END;\n". A text of only "/" becomes empty.
    return text.left(lineStart);
}

QString dictionaryName(const QString& written)
{
    // The size test keeps a lone quote mark from counting as both opening and closing. A doubled
    // quote inside stands for one: "My""Unit" in quotes gives My"Unit, while emp gives EMP.
    if (written.size() >= 2 && written.startsWith(u'"') && written.endsWith(u'"'))
        return written.mid(1, written.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return written.toUpper();
}

} // namespace plsql
