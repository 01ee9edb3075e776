// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/StatementPrep.h"

#include "core/StatementCaption.h"
#include "db/SqlLexer.h"

#include <QSet>

namespace sqleditor {

// Reads SQL text to find its variables, its kind and the unit it creates, and builds new text from
// it, with no state beyond constant tables. The variable routines share findMarkers, so the names
// scanVariables lists are exactly those substituteVariables offers to replace. Between the two,
// reconcileVariables fits a table of rows to the names and findVariable looks one up. The
// statement tests compare the first word alone, while createdCompiledUnit reads on, each readName
// call starting where the last one ended.
const QString ignoreBindType = QStringLiteral("Ignore-Not Bind Variable");

// The wording matters beyond display: bindExpression recognises a date type by its "Date: " prefix
// and passes the rest on as the to_date format, so a new date entry needs that prefix and a format
// Oracle accepts.
const QStringList& bindDataTypes()
{
    // Built on the first call and copied from ignoreBindType, so that call belongs after static
    // initialisation.
    static const QStringList types{
        QStringLiteral("Date: DD-MON-YY"),  QStringLiteral("Date: DD-MON-YYYY"),
        QStringLiteral("Date: DD-MON-YYYY hh24:mi:ss"), QStringLiteral("Date: MM/DD/YYYY"),
        QStringLiteral("Date: YYYY-MM-DD"), ignoreBindType,
        QStringLiteral("Number"),           QStringLiteral("String"),
    };
    return types;
}

namespace {

bool isNameChar(QChar c)
{
    // Letters and digits are Unicode ones, so accented letters belong to a name. A dot does not:
    // "&tab.col" holds the name "tab", and ".col" stays in the text.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// One variable marker in code: where it starts, where its name starts and ends.
struct Marker {
    // All three are offsets into the scanned text, and nameEnd is one past the last character: in
    // "a &&b1" they are 2, 4 and 6.
    qsizetype start = 0;
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
};

// Every substitution marker with a name, in text order, wherever it stands: in code, in
// literals, in quoted names and in comments alike.
QList<Marker> findSubstitutionMarkers(const QString& sql, QChar marker)
{
    QList<Marker> found;
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql.at(i) != marker) {
            ++i;
            continue;
        }
        Marker m{i, i + 1, i + 1};
        // "&&name" is one marker.
        while (m.nameStart < sql.size() && sql.at(m.nameStart) == marker)
            ++m.nameStart;
        m.nameEnd = m.nameStart;
        while (m.nameEnd < sql.size() && isNameChar(sql.at(m.nameEnd)))
            ++m.nameEnd;
        // A marker followed by no name character, as in "a & b", is left out and so stays in the
        // text.
        if (m.nameEnd > m.nameStart)
            found.append(m);
        // Going on at nameEnd passes a run of markers as a whole, so the second "&" of "&&x"
        // starts no marker of its own, while "&a&b" still gives two. The lower bound of i + 1
        // guarantees progress.
        i = std::max(m.nameEnd, i + 1);
    }
    return found;
}

QList<Marker> findMarkers(const QString& sql, QChar marker)
{
    // Only ':' goes through the lexer, any other marker gets the plain text scan.
    if (marker != QLatin1Char(':'))
        return findSubstitutionMarkers(sql, marker);
    QList<Marker> found;
    for (const db::BindMarker& bind : db::bindMarkers(sql))
        found.append(Marker{bind.start, bind.nameStart, bind.nameEnd});
    return found;
}

// The first word of the statement after blanks and comments, upper-case.
QString leadingWord(const QString& sql)
{
    // value(0) gives an empty string when there is no word, which matches none of the callers'
    // lists.
    return db::leadingWordTexts(sql, 1).value(0);
}

// One name of a statement read from `at` on, over blanks and comments: a quoted name as written,
// any other in upper case; `end` is where it stops.
struct NameToken {
    QString text;
    bool quoted = false;
    qsizetype end = 0;
};

NameToken readName(const QString& sql, qsizetype at)
{
    // Offsets in word count from `at`, whereas codeStart returns one in the whole text, hence the
    // additions of `at` below. `at` may equal the text's length but not exceed it.
    const std::vector<db::SqlWord> word = db::leadingWords(QStringView(sql).sliced(at), 1);
    // leadingWords stops at a quote: find where the blanks and comments before it end.
    const qsizetype start = db::codeStart(sql, at);
    if (start < sql.size() && sql.at(start) == QLatin1Char('"')) {
        const qsizetype close = sql.indexOf(QLatin1Char('"'), start + 1);
        // An unclosed quote uses up the rest of the text and yields no name.
        if (close < 0)
            return {{}, false, sql.size()};
        return {sql.mid(start + 1, close - start - 1), true, close + 1};
    }
    // A word counts only if it begins right where the code does. If another character stands there
    // first, the name is empty and `end` stays in front of that character.
    if (word.empty() || at + word.front().start != start)
        return {{}, false, start};
    return {sql.mid(start, word.front().end - word.front().start).toUpper(), false, at + word.front().end};
}

// Reads "[schema.]name" from `at` on into the unit; false when no name follows.
bool readQualifiedName(const QString& sql, qsizetype at, CreatedUnit& unit)
{
    NameToken name = readName(sql, at);
    qsizetype after = name.end;
    // Only blanks are skipped before the dot; readName passes blanks and comments after it. From
    // `scott . "MyProc"` come the owner SCOTT and the name MyProc.
    while (after < sql.size() && sql.at(after).isSpace())
        ++after;
    if (after < sql.size() && sql.at(after) == QLatin1Char('.')) {
        // The first name was the schema. The owner is set even if no name follows the dot, so a
        // caller must drop the unit when the result is false.
        unit.owner = name.text;
        name = readName(sql, after + 1);
    }
    unit.name = name.text;
    return !unit.name.isEmpty();
}

// JAVA SOURCE NAMED [schema.]name. A class's name is only in its class file, and a resource
// is never compiled: neither has errors that could be told apart from another unit's.
std::optional<CreatedUnit> createdJavaUnit(const QString& sql, qsizetype at)
{
    const NameToken kind = readName(sql, at);
    CreatedUnit unit{{}, {}, QStringLiteral("JAVA SOURCE")};
    const NameToken named = readName(sql, kind.end);
    // SOURCE and NAMED must be unquoted keywords. readQualifiedName stands last because it fills
    // the unit, and runs only once both have matched.
    if (kind.quoted || kind.text != u"SOURCE" || named.quoted || named.text != u"NAMED"
        || !readQualifiedName(sql, named.end, unit))
        return std::nullopt;
    return unit;
}

} // namespace

// Finds where the kind word ends, takes in a BODY after it, then reads the name from there.
// "create or replace package body scott.p" gives owner SCOTT, name P and type PACKAGE BODY.
std::optional<CreatedUnit> createdCompiledUnit(const QString& sql)
{
    static const QStringList units{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                                   QStringLiteral("TYPE"),      QStringLiteral("TRIGGER"),  QStringLiteral("JAVA")};
    const QString kind = db::createdKind(sql);
    if (!units.contains(kind))
        return std::nullopt;
    // The kind is the first of the leading words that reads as it (the options before it never do).
    qsizetype at = 0;
    // Eight words leave room for the options: in CREATE OR REPLACE AND COMPILE JAVA the kind is
    // the sixth.
    for (const db::SqlWord& word : db::leadingWords(sql, 8)) {
        if (sql.mid(word.start, word.end - word.start).toUpper() == kind) {
            at = word.end;
            break;
        }
    }
    if (kind == u"JAVA")
        return createdJavaUnit(sql, at);
    CreatedUnit unit{{}, {}, kind};
    const NameToken body = readName(sql, at);
    // BODY is part of the type only when unquoted and after PACKAGE or TYPE. Otherwise `at` stays
    // put and the same word is read again as the name, so a procedure called body keeps its name.
    if (!body.quoted && body.text == u"BODY" && (kind == u"PACKAGE" || kind == u"TYPE")) {
        unit.type += QStringLiteral(" BODY");
        at = body.end;
    }
    if (!readQualifiedName(sql, at, unit))
        return std::nullopt;
    return unit;
}

QStringList scanVariables(const QString& sql, QChar marker)
{
    QStringList names;
    for (const Marker& m : findMarkers(sql, marker))
        names.append(sql.mid(m.nameStart, m.nameEnd - m.nameStart));
    return names;
}

void reconcileVariables(VarTable& table, const QStringList& names, Qt::CaseSensitivity matching)
{
    if (names.isEmpty())
        return;
    // Both sides of each comparison must pass through this key; the rows themselves keep the
    // spelling they were added with.
    const auto key = [matching](QStringView name) {
        return matching == Qt::CaseSensitive ? name.toString() : name.toString().toCaseFolded();
    };
    QSet<QString> wanted;
    for (const QString& name : names)
        wanted.insert(key(name));
    // With any-case matching, rows a=1 and b=2 and the names c, A, c: b goes, a keeps its 1 and
    // its lower-case spelling, and one empty row c is added.
    table.removeIf([&](const VarRow& row) { return !wanted.contains(key(row.name)); });
    QSet<QString> present;
    for (const VarRow& row : std::as_const(table))
        present.insert(key(row.name));
    for (const QString& name : names) {
        if (!present.contains(key(name))) {
            table.append(VarRow{name, {}, {}});
            // Recorded at once, so a repeat later in the list adds no second row.
            present.insert(key(name));
        }
    }
}

// The pointer leads into the table itself, so it must not be used after rows are added or removed.
const VarRow* findVariable(const VarTable& table, QStringView name, Qt::CaseSensitivity matching)
{
    const auto found = std::find_if(table.cbegin(), table.cend(), [name, matching](const VarRow& row) {
        return QStringView(row.name).compare(name, matching) == 0;
    });
    return found == table.cend() ? nullptr : &*found;
}

QString substituteVariables(const QString& sql, QChar marker,
                            const std::function<std::optional<QString>(const QString& name)>& valueOf)
{
    QString result;
    // Everything before this offset is already in the result. With a=1 and no value for b, "x=&a
    // and &b" adds "x=" and "1", moves the offset to 4, and the tail " and &b" follows unchanged.
    qsizetype copied = 0;
    for (const Marker& m : findMarkers(sql, marker)) {
        const std::optional<QString> value = valueOf(sql.mid(m.nameStart, m.nameEnd - m.nameStart));
        // Leaving `copied` alone lets the next slice carry the marker along. An empty string is a
        // value and removes the marker. Repeated names are asked for each time.
        if (!value)
            continue;
        result += QStringView(sql).mid(copied, m.start - copied);
        result += *value;
        copied = m.nameEnd;
    }
    result += QStringView(sql).mid(copied);
    return result;
}

bool isChangeStatement(const QString& sql)
{
    // MERGE is not listed, so it gives false here and an empty verb in dmlVerb.
    static const QStringList words{QStringLiteral("CREATE"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                   QStringLiteral("DELETE")};
    return words.contains(leadingWord(sql));
}

bool isDdlStatement(const QString& sql)
{
    static const QSet<QString> words{
        QStringLiteral("CREATE"),    QStringLiteral("ALTER"),     QStringLiteral("DROP"),
        QStringLiteral("TRUNCATE"),  QStringLiteral("GRANT"),     QStringLiteral("REVOKE"),
        QStringLiteral("RENAME"),    QStringLiteral("COMMENT"),   QStringLiteral("ANALYZE"),
        QStringLiteral("AUDIT"),     QStringLiteral("NOAUDIT"),   QStringLiteral("PURGE"),
        QStringLiteral("FLASHBACK"), QStringLiteral("ASSOCIATE"), QStringLiteral("DISASSOCIATE")};
    return words.contains(leadingWord(sql));
}

QString dmlVerb(const QString& sql)
{
    const QString word = leadingWord(sql);
    if (word == QLatin1String("DELETE"))
        return QStringLiteral("deleted");
    if (word == QLatin1String("INSERT"))
        return QStringLiteral("inserted");
    if (word == QLatin1String("UPDATE"))
        return QStringLiteral("updated");
    return {};
}

// Doubles apostrophes, not double-quote characters, for text that goes inside a SQL literal:
// O'Brien becomes O''Brien. The enclosing quotes are left to the caller.
QString doubleQuotes(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString bindExpression(const QString& name, const QString& datatype)
{
    const QString marker = QLatin1Char(':') + name;
    static const QLatin1String datePrefix("Date: ");
    // Number, String, the ignore entry and a type not yet chosen all give the bare marker.
    if (!datatype.startsWith(datePrefix))
        return marker;
    // Both arguments go in with one arg call, so a "%2" inside the first is not taken for a
    // placeholder.
    return QStringLiteral("to_date(%1,'%2')").arg(marker, datatype.mid(datePrefix.size()));
}

QString captionExcerpt(const QString& text)
{
    // Only spaces are trimmed, so a leading tab or line break survives here and becomes a blank
    // below. For text of spaces alone the two offsets meet and the slice is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    QString excerpt = Module1::statementExcerpt(QStringView(text).sliced(from, to - from), 0, 30);
    // A caption is one line.
    for (QChar& c : excerpt)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return excerpt;
}

} // namespace sqleditor
