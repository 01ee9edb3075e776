// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace db {

// One piece of SQL text as the server reads it.
struct SqlSpan {
    enum class Kind {
        Code,         // anything outside the kinds below
        Literal,      // '...' with doubled quotes, q'[...]', nq'{...}' (any delimiter)
        QuotedName,   // "..."
        LineComment,  // -- up to, not including, the line break (CR or LF)
        BlockComment  // /* ... */
    };
    Kind kind = Kind::Code;
    qsizetype start = 0;
    qsizetype length = 0;
    bool closed = true;  // false when a literal, name or block comment runs to the end of the text

    qsizetype end() const { return start + length; }
};

// Splits SQL text into consecutive spans that cover it exactly, in one linear pass. Literals
// and comments may span lines; one left open runs to the end of the text.
class SqlLexer {
public:
    explicit SqlLexer(QStringView sql) : m_sql(sql) {}

    // The next span; false at the end of the text.
    bool next(SqlSpan& span);
    // The literal, quoted name or comment that starts at `at`, if one does; reads no further
    // than its end.
    std::optional<SqlSpan> spanAt(qsizetype at) const;

    static std::vector<SqlSpan> spans(QStringView sql);

private:
    // The literal, name or comment starting at 'at', if one starts there.
    bool specialAt(qsizetype at, SqlSpan& span) const;
    SqlSpan runTo(SqlSpan::Kind kind, qsizetype at, qsizetype bodyFrom, QStringView closing) const;
    qsizetype quoteLiteralDelimiter(qsizetype at) const;

    QStringView m_sql;
    qsizetype m_pos = 0;
    std::optional<SqlSpan> m_pending;  // found while scanning the code before it
};

// The text with its comments and literals blanked out (line breaks kept) and all else as it
// was, so a search of it finds code only, at the same places as in the text.
QString codeOnly(QStringView sql);

// One bind marker of a statement: the ':' at `start`, its name from `nameStart` to `nameEnd`.
struct BindMarker {
    qsizetype start = 0;
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;

    QStringView name(QStringView sql) const { return sql.sliced(nameStart, nameEnd - nameStart); }
};

// The bind markers of a statement in text order, as the server reads them: ':' then a name
// (a letter, then letters, digits, '_', '$', '#') or a number (":1"), in code only. ":=", "::"
// and a ':' with no name after it are no markers. A CREATE TRIGGER has none: its :new, :old
// and :parent are correlation names, and DDL takes no binds. Nor has a CREATE JAVA, whose
// source is Java ("a ? b:c").
std::vector<BindMarker> bindMarkers(QStringView sql);

// A word of code: letters, digits, '_', '$' and '#'.
struct SqlWord {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Where the code of the text starts, from `from` on: past blanks and comments (the text's size
// when nothing else follows; a block comment left open runs to the end).
qsizetype codeStart(QStringView sql, qsizetype from = 0);
// The first `count` words of the text in order, over blanks and comments between them; the
// list ends early at anything else (a literal, a quoted name, punctuation).
std::vector<SqlWord> leadingWords(QStringView sql, int count);
// The same words as upper-case texts.
QStringList leadingWordTexts(QStringView sql, int count);
// Whether the text's code, past blanks and comments, starts an anonymous block: with a label
// ("<<name>>"), DECLARE or BEGIN.
bool startsAnonymousBlock(QStringView sql);
// The word that names what a CREATE statement creates, upper-case, after the options that may
// stand before it (OR REPLACE, [NON]EDITIONABLE, AND RESOLVE / AND COMPILE, [NO]FORCE):
// "TRIGGER" for CREATE OR REPLACE TRIGGER. Empty when the statement is no CREATE.
QString createdKind(QStringView sql);

} // namespace db
