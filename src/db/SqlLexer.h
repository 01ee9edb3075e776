// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

} // namespace db
