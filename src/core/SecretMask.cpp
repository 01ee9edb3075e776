// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"

#include "db/SqlLexer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Module1 {
namespace {

// A literal in a comment in a literal ... is read down to this depth; text nested deeper is
// masked whole. It bounds the work to a fixed number of passes over the statement.
constexpr int deepestLayer = 8;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool is(QStringView word, const char* keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// SQL*Plus takes CONN, CONNE, CONNEC and CONNECT alike.
bool isConnect(QStringView word)
{
    return word.size() >= 4 && QLatin1String("CONNECT").startsWith(word, Qt::CaseInsensitive);
}

using Range = std::pair<qsizetype, qsizetype>;

// A text the scan reads: the statement itself, or what a literal or comment in it holds, read
// as the server would read it once unquoted. Masks are kept at the statement's places.
struct Layer {
    QStringView text;
    const qsizetype* places = nullptr;  // the statement's place of each character and of the end
    qsizetype offset = 0;               // without places: where the text starts in the statement

    qsizetype place(qsizetype at) const { return places ? places[at] : offset + at; }

    Layer sliced(qsizetype from, qsizetype to) const
    {
        return {text.sliced(from, to - from), places ? places + from : nullptr, places ? 0 : offset + from};
    }
};

struct Token {
    enum class Kind {
        Word,     // letters, digits, '_', '$', '#'
        Other,    // one character that is neither a word nor opens a span
        Quoted,   // a literal or a quoted name, closed or running to the end of the text
        Comment,  // a line or block comment, closed or running to the end of the text
        End
    };
    Kind kind = Kind::End;
    qsizetype start = 0;
    qsizetype end = 0;
    db::SqlSpan span;  // Quoted and Comment
};

// Where the text inside a literal's quotes or a comment's marks lies.
Range inside(QStringView text, const db::SqlSpan& span)
{
    const auto closing = [&span](qsizetype size) { return span.closed ? size : 0; };
    switch (span.kind) {
    case db::SqlSpan::Kind::LineComment:
        return {span.start + 2, span.end()};
    case db::SqlSpan::Kind::BlockComment:
        return {span.start + 2, span.end() - closing(2)};
    case db::SqlSpan::Kind::Literal:
        if (text[span.start] == u'\'')
            return {span.start + 1, span.end() - closing(1)};
        // q'X...X' or nq'X...X'
        return {span.start + (text[span.start] == u'n' || text[span.start] == u'N' ? 4 : 3), span.end() - closing(2)};
    case db::SqlSpan::Kind::QuotedName:
    case db::SqlSpan::Kind::Code:
        break;
    }
    return {span.start, span.start};
}

// The text token by token, read only as far as asked.
class Reader {
public:
    explicit Reader(QStringView text)
        : m_text(text)
        , m_lexer(text)
    {
    }

    Token next()
    {
        const qsizetype start = skipBlanks();
        if (start == m_text.size())
            return {Token::Kind::End, start, start, {}};
        if (const std::optional<db::SqlSpan> span = spanAt(start)) {
            m_pos = span->end();
            const bool comment = span->kind == db::SqlSpan::Kind::LineComment
                || span->kind == db::SqlSpan::Kind::BlockComment;
            return {comment ? Token::Kind::Comment : Token::Kind::Quoted, start, m_pos, *span};
        }
        ++m_pos;
        if (!isWordCharacter(m_text[start]))
            return {Token::Kind::Other, start, m_pos, {}};
        while (m_pos < m_text.size() && isWordCharacter(m_text[m_pos]))
            ++m_pos;
        return {Token::Kind::Word, start, m_pos, {}};
    }

    qsizetype skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        return m_pos;
    }

    void goTo(qsizetype at) { m_pos = at; }

private:
    // A comment that starts behind one found to run to the end runs there too: knowing that,
    // a run of "--" or "/*" inside one another is read once, not once for each.
    std::optional<db::SqlSpan> spanAt(qsizetype at)
    {
        const QStringView rest = m_text.sliced(at);
        if (at >= m_lineCommentToEnd && rest.startsWith(u"--"))
            return db::SqlSpan{db::SqlSpan::Kind::LineComment, at, rest.size(), true};
        if (at >= m_blockCommentToEnd && rest.startsWith(u"/*"))
            return db::SqlSpan{db::SqlSpan::Kind::BlockComment, at, rest.size(), false};
        std::optional<db::SqlSpan> span = m_lexer.spanAt(at);
        if (span && span->end() == m_text.size()) {
            if (span->kind == db::SqlSpan::Kind::LineComment)
                m_lineCommentToEnd = std::min(m_lineCommentToEnd, at);
            else if (span->kind == db::SqlSpan::Kind::BlockComment && !span->closed)
                m_blockCommentToEnd = std::min(m_blockCommentToEnd, at);
        }
        return span;
    }

    QStringView m_text;
    db::SqlLexer m_lexer;
    qsizetype m_pos = 0;
    qsizetype m_lineCommentToEnd = m_text.size() + 1;
    qsizetype m_blockCommentToEnd = m_text.size() + 1;
};

// Reads one layer token by token, following the words that lead to a secret; what a literal
// or comment holds is read as a layer of its own with the same rules.
class LayerScan {
public:
    LayerScan(const Layer& layer, int depth, std::vector<Range>& masks)
        : m_layer(layer)
        , m_text(layer.text)
        , m_depth(depth)
        , m_masks(masks)
        , m_reader(layer.text)
    {
    }

    // True when the text ends where its secret was to come: a literal that a concatenation
    // carries on with the password.
    bool run()
    {
        for (;;) {
            if (m_expect == Expect::Login && takeLogin())
                continue;
            const Token token = m_reader.next();
            switch (token.kind) {
            case Token::Kind::End: {
                const bool secretDue = m_expect == Expect::Password || m_expect == Expect::Secret;
                finish();
                return secretDue;
            }
            case Token::Kind::Comment:
                if (!passComment(token))
                    return false;
                break;
            default:
                take(token);
                break;
            }
        }
    }

private:
    enum class Expect {
        Nothing,
        By,            // after IDENTIFIED
        Password,      // after IDENTIFIED BY
        ValuesOrMore,  // after IDENTIFIED BY VALUES: the password, else VALUES was it
        Store,         // after IDENTIFIED BY EXTERNAL: STORE, else EXTERNAL was the password
        Replace,       // after a password: REPLACE or SET bring one more
        Secret,        // after SECRET, MIGRATE USING, REPLACE, SET
        SecretWord,    // after WITH, ADD, UPDATE
        Using,         // after MIGRATE
        Copy,          // after SQL*Plus's COPY: FROM and TO bring a login each
        Joined,        // after a literal that ends where a secret comes: || and the literal holding it
        Login          // after CONNECT, SQLPLUS, COPY's FROM and TO
    };

    QStringView text(const Token& token) const { return m_text.sliced(token.start, token.end - token.start); }

    bool isWord(const Token& token, const char* keyword) const
    {
        return token.kind == Token::Kind::Word && is(text(token), keyword);
    }

    bool startsComment(qsizetype at) const
    {
        const QStringView rest = m_text.sliced(at);
        return rest.startsWith(u"--") || rest.startsWith(u"/*");
    }

    qsizetype lineEnd(qsizetype at) const
    {
        while (at < m_text.size() && !isLineBreak(m_text[at]))
            ++at;
        return at;
    }

    // The '"' that closes a quoted name on its line; -1 when the line ends first.
    qsizetype closingQuoteOnLine(qsizetype at) const
    {
        for (; at < m_text.size() && !isLineBreak(m_text[at]); ++at) {
            if (m_text[at] == u'"')
                return at;
        }
        return -1;
    }

    void mask(qsizetype from, qsizetype to)
    {
        if (from < to)
            m_masks.emplace_back(m_layer.place(from), m_layer.place(to));
    }

    // Whether a secret may still come: a comment left open here swallows it.
    bool secretMayFollow() const
    {
        return m_expect != Expect::Nothing && m_expect != Expect::SecretWord && m_expect != Expect::Using;
    }

    // The layer ends, or a comment that runs to its end: a word held back was the password.
    void finish()
    {
        if (m_expect == Expect::ValuesOrMore || m_expect == Expect::Store)
            mask(m_held.start, m_held.end);
        m_expect = Expect::Nothing;
    }

    // A comment stands between the words of a clause, and what it holds is read on its own.
    // False when everything from it on is masked.
    bool passComment(const Token& comment)
    {
        if (comment.end == m_text.size()) {
            // A comment left open where a secret may follow: nothing tells what of it the user
            // meant as code, so all of it goes.
            const bool swallowed = !comment.span.closed && secretMayFollow();
            finish();
            if (swallowed) {
                mask(comment.start, m_text.size());
                return false;
            }
        }
        readInside(comment);
        return true;
    }

    // What a literal or comment holds, read with the same rules. A comment that runs to the end
    // of the layer is read on in this one: nothing follows it here.
    void readInside(const Token& token)
    {
        const auto [from, to] = inside(m_text, token.span);
        if (token.kind == Token::Kind::Comment && to == m_text.size()) {
            m_reader.goTo(from);
            return;
        }
        if (m_depth == deepestLayer) {
            mask(from, to);
            return;
        }
        const QStringView held = m_text.sliced(from, to - from);
        const bool literal = token.span.kind == db::SqlSpan::Kind::Literal;
        const bool doubledQuotes = literal && m_text[token.start] == u'\'' && held.contains(u'\'');
        if (!doubledQuotes) {
            if (LayerScan(m_layer.sliced(from, to), m_depth + 1, m_masks).run() && literal)
                m_expect = Expect::Joined;
            return;
        }
        // Inside '...' a doubled quote is one.
        QString unquoted;
        std::vector<qsizetype> places;
        unquoted.reserve(held.size());
        places.reserve(std::size_t(held.size()) + 1);
        for (qsizetype at = from; at < to; ++at) {
            places.push_back(m_layer.place(at));
            unquoted += m_text[at];
            if (m_text[at] == u'\'')
                ++at;
        }
        places.push_back(m_layer.place(to));
        if (LayerScan(Layer{unquoted, places.data(), 0}, m_depth + 1, m_masks).run() && literal)
            m_expect = Expect::Joined;
    }

    void take(const Token& token)
    {
        if (carriesOn(token))
            return;
        m_expect = Expect::Nothing;
        begin(token);
    }

    // A word outside a clause may begin one; a literal is read inside.
    void begin(const Token& token)
    {
        if (token.kind == Token::Kind::Quoted) {
            if (token.span.kind == db::SqlSpan::Kind::Literal)
                readInside(token);
            return;
        }
        if (token.kind != Token::Kind::Word)
            return;
        const QStringView word = text(token);
        if (is(word, "IDENTIFIED"))
            m_expect = Expect::By;
        else if (is(word, "WITH") || is(word, "ADD") || is(word, "UPDATE"))
            m_expect = Expect::SecretWord;
        else if (is(word, "MIGRATE"))
            m_expect = Expect::Using;
        else if (isConnect(word))
            expectLogin(Expect::Nothing, false);
        else if (is(word, "SQLPLUS"))
            expectLogin(Expect::Nothing, true);
        else if (is(word, "COPY"))
            m_expect = Expect::Copy;
        else
            maskLoginAnywhere(token);
    }

    // A login follows; `then` is what is expected behind it. Options ("-s") may come first.
    void expectLogin(Expect then, bool options)
    {
        m_expect = Expect::Login;
        m_afterLogin = then;
        m_loginOptions = options;
    }

    // user/password@database wherever it stands, as a tool's command line in a script or a job
    // gives it: with an '@' in the run behind a word's '/', what lies between them is a password.
    void maskLoginAnywhere(const Token& word)
    {
        const qsizetype from = word.end + 1;
        if (from >= m_text.size() || m_text[word.end] != u'/' || startsComment(word.end) || from < m_runWithoutAt)
            return;
        const qsizetype end = passwordEnd(from);
        bool database = end < m_text.size() && m_text[end] == u'@';
        // Behind an unquoted password, more than one '@' leaves the whole run masked.
        for (qsizetype at = from; !database && m_text[from] != u'"' && at < end; ++at)
            database = m_text[at] == u'@';
        if (!database) {
            // The words further on in this run have no '@' behind them either.
            if (m_text[from] != u'"')
                m_runWithoutAt = end;
            return;
        }
        mask(from, end);
        m_reader.goTo(end);
    }

    // Whether the token carries the clause on: IDENTIFIED BY [VALUES] password [REPLACE | SET
    // password], IDENTIFIED BY EXTERNAL STORE (no password), WITH / ADD / UPDATE SECRET secret,
    // MIGRATE USING secret.
    bool carriesOn(const Token& token)
    {
        switch (m_expect) {
        case Expect::Nothing:
        case Expect::Login:
            return false;
        case Expect::By:
            return expect(isWord(token, "BY"), Expect::Password);
        case Expect::Password:
            if (isHeld(token, "VALUES"))
                return hold(token, Expect::ValuesOrMore);
            if (isHeld(token, "EXTERNAL"))
                return hold(token, Expect::Store);
            return maskSecret(token, Expect::Replace);
        case Expect::ValuesOrMore:
            if (maskSecret(token, Expect::Replace))
                return true;
            finish();
            return false;
        case Expect::Store:
            if (isWord(token, "STORE")) {
                m_expect = Expect::Nothing;
                return true;
            }
            finish();
            m_expect = Expect::Replace;
            return carriesOn(token);
        case Expect::Replace:
            return expect(isWord(token, "REPLACE") || isWord(token, "SET"), Expect::Secret);
        case Expect::Secret:
            return maskSecret(token, Expect::Nothing);
        case Expect::SecretWord:
            return expect(isWord(token, "SECRET"), Expect::Secret);
        case Expect::Using:
            return expect(isWord(token, "USING"), Expect::Secret);
        case Expect::Joined: {
            if (token.kind == Token::Kind::Other && m_text[token.start] == u'|')
                return true;
            if (token.kind != Token::Kind::Quoted || token.span.kind != db::SqlSpan::Kind::Literal)
                return false;
            const auto [from, to] = inside(m_text, token.span);
            mask(from, to);
            m_expect = Expect::Nothing;
            return true;
        }
        case Expect::Copy:
            if (!isWord(token, "FROM") && !isWord(token, "TO"))
                return false;
            expectLogin(Expect::Copy, false);
            return true;
        }
        return false;
    }

    bool expect(bool matches, Expect then)
    {
        if (matches)
            m_expect = then;
        return matches;
    }

    // VALUES or EXTERNAL standing alone: what follows tells whether it is the password.
    bool isHeld(const Token& token, const char* keyword) const
    {
        return isWord(token, keyword) && secretEnd(token.start) == token.end;
    }

    bool hold(const Token& token, Expect then)
    {
        m_held = token;
        m_expect = then;
        return true;
    }

    // An unquoted secret runs up to a blank, a ';' or a comment, whatever else it holds.
    qsizetype secretEnd(qsizetype at) const
    {
        while (at < m_text.size() && !m_text[at].isSpace() && m_text[at] != u';' && !startsComment(at))
            ++at;
        return at;
    }

    // The secret that begins with the token: a literal or quoted name whole, else up to
    // secretEnd. False at a ';', where the statement ends without one.
    bool maskSecret(const Token& token, Expect then)
    {
        if (token.kind == Token::Kind::Other && m_text[token.start] == u';')
            return false;
        if (token.kind == Token::Kind::Quoted) {
            mask(token.start, token.end);
        } else {
            const qsizetype end = secretEnd(token.start);
            mask(token.start, end);
            m_reader.goTo(end);
        }
        m_expect = then;
        return true;
    }

    // CONNECT user/password[@db] [AS role], read as SQL*Plus reads its command line: the user a
    // word or a quoted name, the password anything up to a blank or the line's end, whatever it
    // holds, or a quoted name. "/" alone and a user without "/" carry no password. Reading goes on
    // behind the password. False when a comment comes first; the reader passes it.
    bool takeLogin()
    {
        const qsizetype at = m_reader.skipBlanks();
        if (at == m_text.size() || startsComment(at))
            return false;
        if (m_loginOptions && m_text[at] == u'-') {
            m_reader.goTo(secretEnd(at));
            return true;
        }
        m_expect = std::exchange(m_afterLogin, Expect::Nothing);
        m_loginOptions = false;
        qsizetype userEnd = at;
        if (m_text[at] == u'"') {
            const qsizetype close = closingQuoteOnLine(at + 1);
            if (close < 0) {
                // No telling where the user ends and the password starts: the line goes.
                const qsizetype end = lineEnd(at);
                mask(at, end);
                m_reader.goTo(end);
                return true;
            }
            userEnd = close + 1;
        } else if (isWordCharacter(m_text[at])) {
            while (userEnd < m_text.size() && !m_text[userEnd].isSpace() && m_text[userEnd] != u'/'
                   && m_text[userEnd] != u'@')
                ++userEnd;
            // A database link's CONNECT TO and a query's CONNECT BY are SQL, and TO and BY name no
            // user: a comment may follow them.
            const QStringView user = m_text.sliced(at, userEnd - at);
            if ((is(user, "TO") || is(user, "BY")) && m_text.sliced(userEnd).startsWith(u"/*"))
                return true;
        } else {
            return true;
        }
        if (userEnd == m_text.size() || m_text[userEnd] != u'/')
            return true;
        const qsizetype from = userEnd + 1;
        const qsizetype end = passwordEnd(from);
        mask(from, end);
        m_reader.goTo(end);
        return true;
    }

    qsizetype passwordEnd(qsizetype from) const
    {
        if (from < m_text.size() && m_text[from] == u'"') {
            const qsizetype close = closingQuoteOnLine(from + 1);
            return close < 0 ? lineEnd(from) : close + 1;
        }
        qsizetype end = from;
        qsizetype firstAt = -1;
        bool oneAt = true;
        for (; end < m_text.size() && !m_text[end].isSpace(); ++end) {
            if (m_text[end] == u'@') {
                oneAt = firstAt < 0;
                firstAt = firstAt < 0 ? end : firstAt;
            }
        }
        // The database follows the '@'; with more than one, where the password ends is not
        // clear, and the whole run goes.
        return firstAt >= 0 && oneAt ? firstAt : end;
    }

    Layer m_layer;
    QStringView m_text;
    int m_depth;
    std::vector<Range>& m_masks;
    Reader m_reader;
    Expect m_expect = Expect::Nothing;
    Expect m_afterLogin = Expect::Nothing;
    bool m_loginOptions = false;
    qsizetype m_runWithoutAt = 0;  // a run of text up to here holds no '@'
    Token m_held;  // VALUES or EXTERNAL, while what follows is not known
};

QString applyMasks(QStringView sql, std::vector<Range> masks)
{
    // Masks that overlap or touch become one.
    std::sort(masks.begin(), masks.end());
    std::vector<Range> merged;
    for (const Range& range : masks) {
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    QString result;
    result.reserve(sql.size());
    qsizetype copied = 0;
    for (const auto& [start, end] : merged) {
        result += sql.sliced(copied, start - copied);
        result += secretMask;
        copied = end;
    }
    result += sql.sliced(copied);
    return result;
}

} // namespace

QString maskSecrets(QStringView sql)
{
    std::vector<Range> masks;
    LayerScan(Layer{sql}, 0, masks).run();
    return applyMasks(sql, std::move(masks));
}

} // namespace Module1
