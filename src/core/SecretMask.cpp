// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"

#include "db/SqlLexer.h"

#include <utility>
#include <vector>

namespace Module1 {
namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

struct Token {
    enum class Kind {
        Word,    // letters, digits, '_', '$', '#'
        Quoted,  // a literal or a quoted name, closed or running to the end of the text
        Other,   // one character of code that is neither
        End
    };
    Kind kind = Kind::End;
    qsizetype start = 0;
    qsizetype end = 0;
};

// The code of a text as the server reads it, token by token, over blanks, line breaks and
// comments. A copy reads ahead without moving the original.
class Tokens {
public:
    Tokens(QStringView sql, const std::vector<db::SqlSpan>& spans)
        : m_sql(sql)
        , m_spans(&spans)
    {
    }

    // The next token; End at the end of the text, and where a block comment left open runs to
    // it (openComment() then says where that comment starts).
    Token next()
    {
        while (m_span < m_spans->size()) {
            const db::SqlSpan& span = (*m_spans)[m_span];
            if (m_pos >= span.end()) {
                ++m_span;
                continue;
            }
            switch (span.kind) {
            case db::SqlSpan::Kind::LineComment:
            case db::SqlSpan::Kind::BlockComment:
                if (!span.closed)
                    m_openComment = span.start;
                m_pos = span.end();
                continue;
            case db::SqlSpan::Kind::Literal:
            case db::SqlSpan::Kind::QuotedName:
                m_pos = span.end();
                return {Token::Kind::Quoted, span.start, span.end()};
            case db::SqlSpan::Kind::Code:
                break;
            }
            const qsizetype start = m_pos;
            if (m_sql[m_pos].isSpace()) {
                ++m_pos;
                continue;
            }
            if (!isWordCharacter(m_sql[m_pos])) {
                ++m_pos;
                return {Token::Kind::Other, start, m_pos};
            }
            while (m_pos < span.end() && isWordCharacter(m_sql[m_pos]))
                ++m_pos;
            return {Token::Kind::Word, start, m_pos};
        }
        return {Token::Kind::End, m_sql.size(), m_sql.size()};
    }

    // Where the code that holds the last Word or Other token ends.
    qsizetype codeEnd() const { return (*m_spans)[m_span].end(); }

    // Goes on at `at` (not before where it stands), or past the literal or comment `at` lies in.
    void seek(qsizetype at)
    {
        while (m_span < m_spans->size() && (*m_spans)[m_span].end() <= at)
            ++m_span;
        if (m_span < m_spans->size() && (*m_spans)[m_span].kind != db::SqlSpan::Kind::Code
            && (*m_spans)[m_span].start < at)
            at = (*m_spans)[m_span].end();
        m_pos = std::max(m_pos, at);
    }

    qsizetype openComment() const { return m_openComment; }

private:
    QStringView m_sql;
    const std::vector<db::SqlSpan>* m_spans;
    std::size_t m_span = 0;
    qsizetype m_pos = 0;
    qsizetype m_openComment = -1;
};

class SecretScan {
public:
    explicit SecretScan(QStringView sql)
        : m_sql(sql)
        , m_spans(db::SqlLexer::spans(sql))
    {
    }

    QString masked()
    {
        Tokens reader(m_sql, m_spans);
        for (Token token = reader.next(); token.kind != Token::Kind::End; token = reader.next()) {
            if (token.kind != Token::Kind::Word)
                continue;
            const QStringView word = text(token);
            if (is(word, "IDENTIFIED"))
                followedBy(reader, "BY", [this](Tokens& r) { maskIdentifiedBy(r); });
            else if (is(word, "WITH") || is(word, "ADD") || is(word, "UPDATE"))
                followedBy(reader, "SECRET", [this](Tokens& r) { maskSecret(r); });
            else if (is(word, "MIGRATE"))
                followedBy(reader, "USING", [this](Tokens& r) { maskSecret(r); });
            else if (isConnect(word))
                maskConnect(reader);
        }

        QString result;
        result.reserve(m_sql.size());
        qsizetype copied = 0;
        for (const auto& [start, end] : m_masked) {
            result += m_sql.sliced(copied, start - copied);
            result += secretMask;
            copied = end;
        }
        result += m_sql.sliced(copied);
        return result;
    }

private:
    QStringView text(const Token& token) const { return m_sql.sliced(token.start, token.end - token.start); }

    static bool is(QStringView word, const char* keyword)
    {
        return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    bool isWord(const Token& token, const char* keyword) const
    {
        return token.kind == Token::Kind::Word && is(text(token), keyword);
    }

    // SQL*Plus takes CONN, CONNE, CONNEC and CONNECT alike.
    static bool isConnect(QStringView word)
    {
        return word.size() >= 4 && QLatin1String("CONNECT").startsWith(word, Qt::CaseInsensitive);
    }

    // A token where a secret may stand: anything up to the end of the statement.
    bool startsSecret(const Token& token) const
    {
        return token.kind != Token::Kind::End && !(token.kind == Token::Kind::Other && m_sql[token.start] == u';');
    }

    // When the next word is `keyword`, reads past it and hands on.
    template <typename Then>
    void followedBy(Tokens& reader, const char* keyword, Then then) const
    {
        Tokens ahead = reader;
        if (!isWord(ahead.next(), keyword))
            return;
        reader = ahead;
        then(reader);
    }

    void mask(qsizetype start, qsizetype end)
    {
        if (!m_masked.empty())
            start = std::max(start, m_masked.back().second);
        if (start < end)
            m_masked.emplace_back(start, end);
    }

    // A comment left open where a secret may follow: nothing tells what of it the user meant
    // as code, so all of it goes.
    void maskOpenComment(const Tokens& reader)
    {
        if (reader.openComment() >= 0)
            mask(reader.openComment(), m_sql.size());
    }

    // The secret that follows: a literal or quoted name whole, else the code up to a blank,
    // a ';', a comment or a quote. False when none follows.
    bool maskSecret(Tokens& reader)
    {
        Tokens ahead = reader;
        const Token token = ahead.next();
        if (!startsSecret(token)) {
            maskOpenComment(ahead);
            return false;
        }
        qsizetype end = token.end;
        if (token.kind != Token::Kind::Quoted) {
            const qsizetype codeEnd = ahead.codeEnd();
            while (end < codeEnd && !m_sql[end].isSpace() && m_sql[end] != u';')
                ++end;
            ahead.seek(end);
        }
        mask(token.start, end);
        reader = ahead;
        return true;
    }

    // IDENTIFIED BY [VALUES] secret [REPLACE | SET secret]; IDENTIFIED BY EXTERNAL STORE has none.
    void maskIdentifiedBy(Tokens& reader)
    {
        Tokens ahead = reader;
        const Token first = ahead.next();
        if (isWord(first, "EXTERNAL")) {
            Tokens store = ahead;
            if (isWord(store.next(), "STORE")) {
                reader = store;
                return;
            }
        }
        // VALUES with nothing behind it is the password itself.
        if (isWord(first, "VALUES")) {
            Tokens behind = ahead;
            if (startsSecret(behind.next()))
                reader = ahead;
        }
        if (!maskSecret(reader))
            return;
        Tokens then = reader;
        const Token next = then.next();
        if (isWord(next, "REPLACE") || isWord(next, "SET")) {
            reader = then;
            maskSecret(reader);
        } else if (next.kind == Token::Kind::End) {
            maskOpenComment(then);
        }
    }

    // CONNECT user/password[@db] [AS role], read as SQL*Plus reads its command line: the user
    // a word or a quoted name, the password a quoted name or anything up to a blank. "/" alone
    // and a user without "/" carry no password.
    void maskConnect(Tokens& reader)
    {
        Tokens ahead = reader;
        const Token user = ahead.next();
        qsizetype at = user.end;
        if (user.kind == Token::Kind::Word) {
            while (at < m_sql.size() && !m_sql[at].isSpace() && m_sql[at] != u'/' && m_sql[at] != u'@')
                ++at;
        } else if (user.kind != Token::Kind::Quoted || m_sql[user.start] != u'"') {
            if (user.kind == Token::Kind::End)
                maskOpenComment(ahead);
            return;
        }
        if (at >= m_sql.size() || m_sql[at] != u'/')
            return;
        const qsizetype from = at + 1;
        qsizetype end = from;
        if (end < m_sql.size() && m_sql[end] == u'"') {
            const qsizetype close = m_sql.indexOf(u'"', end + 1);
            end = close < 0 ? m_sql.size() : close + 1;
        } else {
            qsizetype firstAt = -1;
            bool oneAt = true;
            while (end < m_sql.size() && !m_sql[end].isSpace()) {
                if (m_sql[end] == u'@') {
                    oneAt = firstAt < 0;
                    firstAt = firstAt < 0 ? end : firstAt;
                }
                ++end;
            }
            // The database follows the '@'; with more than one, where the password ends is not
            // clear, and the whole run goes.
            if (firstAt >= 0 && oneAt)
                end = firstAt;
        }
        mask(from, end);
        ahead.seek(end);
        reader = ahead;
    }

    QStringView m_sql;
    std::vector<db::SqlSpan> m_spans;
    std::vector<std::pair<qsizetype, qsizetype>> m_masked;
};

} // namespace

QString maskSecrets(QStringView sql)
{
    return SecretScan(sql).masked();
}

} // namespace Module1
