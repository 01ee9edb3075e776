// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SecretMask.h"

#include "core/CommandLinePrograms.h"
#include "db/SqlLexer.h"

#include <algorithm>
#include <limits>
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

using commandline::is;
using commandline::isRmanLogin;
using commandline::Program;
using commandline::programAt;
using commandline::programNamed;
using commandline::secretAfter;
using commandline::takesLoginAs;
using commandline::takesLoginByPosition;
using commandline::takesSecretAs;
using commandline::takesValue;

// SQL*Plus takes a command's name shortened down to its first `shortest` letters.
bool isAbbreviation(QStringView word, const char* command, qsizetype shortest)
{
    return word.size() >= shortest && QLatin1String(command).startsWith(word, Qt::CaseInsensitive);
}

// CONN, CONNE, CONNEC and CONNECT.
bool isConnect(QStringView word)
{
    return isAbbreviation(word, "CONNECT", 4);
}

// A blank within a line: what separates a command line's arguments.
bool isBlankOnLine(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Words that begin a statement or a SQL*Plus command: behind a ';' they end a password.
bool beginsCommand(QStringView word)
{
    static const char* const words[] = {
        "ADMINISTER", "ALTER", "ANALYZE", "AUDIT", "BEGIN", "CALL", "COMMENT", "COMMIT", "COPY", "CREATE",
        "DECLARE", "DEFINE", "DELETE", "DESC", "DESCRIBE", "DISC", "DISCONNECT", "DROP", "EXEC", "EXECUTE",
        "EXIT", "EXPLAIN", "FLASHBACK", "GRANT", "HOST", "INSERT", "LOCK", "MERGE", "PASSWORD", "PRINT",
        "PROMPT", "PURGE", "QUIT", "RENAME", "REVOKE", "ROLLBACK", "RUN", "SAVEPOINT", "SELECT", "SET",
        "SHOW", "SPOOL", "SQLPLUS", "START", "TRUNCATE", "UPDATE", "VARIABLE", "WHENEVER", "WITH"};
    return isConnect(word)
        || std::any_of(std::begin(words), std::end(words), [word](const char* command) { return is(word, command); });
}

// The call names whose third argument, given by position, is a password.
bool isCredentialCall(QStringView word)
{
    return is(word, "CREATE_CREDENTIAL") || is(word, "SET_AUTHENTICATION");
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

// A layer's text, counting each character read from it: the work a scan does. A piece taken
// from it is counted by whoever searches it.
class Text {
public:
    Text(QStringView text, qsizetype& reads)
        : m_text(text)
        , m_reads(&reads)
    {
    }

    QChar operator[](qsizetype at) const
    {
        ++*m_reads;
        return m_text[at];
    }

    qsizetype size() const { return m_text.size(); }
    QStringView view() const { return m_text; }
    QStringView sliced(qsizetype from) const { return m_text.sliced(from); }
    QStringView sliced(qsizetype from, qsizetype length) const { return m_text.sliced(from, length); }
    void count(qsizetype reads) const { *m_reads += reads; }

private:
    QStringView m_text;
    qsizetype* m_reads;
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
        return {span.start + 1, span.end() - closing(1)};
    case db::SqlSpan::Kind::Code:
        break;
    }
    return {span.start, span.start};
}

// The text token by token, read only as far as asked.
class Reader {
public:
    explicit Reader(const Text& text)
        : m_text(text)
        , m_lexer(text.view())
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
        if (span)
            m_text.count(span->length);  // what the lexer read
        if (span && span->end() == m_text.size()) {
            if (span->kind == db::SqlSpan::Kind::LineComment)
                m_lineCommentToEnd = std::min(m_lineCommentToEnd, at);
            else if (span->kind == db::SqlSpan::Kind::BlockComment && !span->closed)
                m_blockCommentToEnd = std::min(m_blockCommentToEnd, at);
        }
        return span;
    }

    Text m_text;
    db::SqlLexer m_lexer;
    qsizetype m_pos = 0;
    qsizetype m_lineCommentToEnd = m_text.size() + 1;
    qsizetype m_blockCommentToEnd = m_text.size() + 1;
};

// The masks in order, those that overlap or touch made one: each becomes one secretMask.
std::vector<Range> merged(std::vector<Range> masks)
{
    std::sort(masks.begin(), masks.end());
    std::vector<Range> result;
    for (const Range& range : masks) {
        if (!result.empty() && range.first <= result.back().second)
            result.back().second = std::max(result.back().second, range.second);
        else
            result.push_back(range);
    }
    return result;
}

// What a scan finds, and how much of the masked text is wanted: a caption shows only its start,
// and reading stops once what that start shows is known.
struct Findings {
    std::vector<Range> masks;
    qsizetype reads = 0;      // characters read, each time one is
    qsizetype wanted = -1;    // characters of the masked text; -1 for all of it
    qsizetype nextCheck = 0;  // the statement's place from which to see whether they are known
    bool known = false;       // they are, and reading stops

    // Whether the masked text up to `place`, which all masks found so far lie before, is long
    // enough.
    bool knownAt(qsizetype place)
    {
        if (known || wanted < 0 || place < nextCheck)
            return known;
        qsizetype length = place;
        for (const auto& [from, to] : merged(masks))
            length += secretMask.size() - (to - from);
        known = length >= wanted;
        nextCheck = place + 1;
        return known;
    }
};

// How a literal's text ends for the literals joined on behind it.
enum class Due {
    Nothing,
    Secret,       // the secret is still to come
    QuotedSecret  // a quoted secret began and is still open
};

// Reads one layer token by token, following the words that lead to a secret; what a literal,
// quoted name or comment holds is read as a layer of its own with the same rules.
class LayerScan {
public:
    // `mayStop`: whether reading may stop within this layer, the layers around it holding
    // nothing back.
    LayerScan(const Layer& layer, int depth, Findings& findings, bool mayStop)
        : m_layer(layer)
        , m_text(layer.text, findings.reads)
        , m_depth(depth)
        , m_findings(findings)
        , m_mayStop(mayStop)
        , m_reader(m_text)
        , m_code(depth == 0)
    {
    }

    // Whether the text ends where its secret was to come: a literal that a concatenation
    // carries on with the password.
    Due run()
    {
        for (;;) {
            if (stopsHere())
                return Due::Nothing;
            if (m_expect == Expect::Login && takeLogin())
                continue;
            const Token token = m_reader.next();
            switch (token.kind) {
            case Token::Kind::End: {
                const bool secretDue = m_expect == Expect::Password || m_expect == Expect::Secret;
                finish();
                return secretDue ? Due::Secret : m_secretLeftOpen ? Due::QuotedSecret : Due::Nothing;
            }
            case Token::Kind::Comment:
                if (!passComment(token))
                    return Due::Nothing;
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
        Joined,        // after a literal that ends where a secret comes: || and the literals holding it
        Login          // after CONNECT, COPY's FROM and TO
    };

    // A call that takes a password as its third argument.
    struct Call {
        enum class State { None, Named, Open };
        State state = State::None;
        int depth = 0;
        int argument = 0;
        bool argumentStarts = false;
    };

    // An argument that holds a password: its literals are masked.
    struct SecretArgument {
        bool open = false;
        int depth = 0;
        qsizetype from = -1;  // where it began, when given by position
    };

    // A command line's argument, up to its blank; quotes hold blanks.
    struct Argument {
        qsizetype end = 0;
        qsizetype separator = -1;  // a ';', '|' or '&' that ends the command in it
    };

    QStringView text(const Token& token) const { return m_text.sliced(token.start, token.end - token.start); }

    // A word held back may yet prove to be the password, masked behind where reading is.
    bool holdsBack() const { return m_expect == Expect::ValuesOrMore || m_expect == Expect::Store; }

    bool mayStop() const { return m_mayStop && !holdsBack(); }

    // Whether what is wanted of the masked text is known: every mask found lies before where
    // reading is, and none is still to come before it.
    bool stopsHere()
    {
        if (m_findings.known)
            return true;
        return mayStop() && m_findings.knownAt(m_layer.place(m_reader.skipBlanks()));
    }

    bool isWord(const Token& token, const char* keyword) const
    {
        return token.kind == Token::Kind::Word && is(text(token), keyword);
    }

    bool isOther(const Token& token, QChar c) const
    {
        return token.kind == Token::Kind::Other && m_text[token.start] == c;
    }

    // At the start of a statement, a line of the operating system's or of text: HOST (HO), '!'
    // or '$', a program's name or path (a shell line), REMARK or PROMPT (SQL*Plus's comment and
    // text). Programs' command lines stand on it.
    bool startsShellLine(const Token& token, const Token& previous) const
    {
        if (!startsStatement(token, previous))
            return false;
        if (isOther(token, u'!'))
            return token.end == m_text.size() || m_text[token.end] != u'=';
        if (token.kind == Token::Kind::Word && (text(token).startsWith(u'$') || isLineCommand(token)))
            return true;
        return namesProgram(token);
    }

    // HOST (HO), REMARK or PROMPT, a blank or the end behind it.
    bool isLineCommand(const Token& token) const
    {
        const QStringView word = text(token);
        const bool command = isWord(token, "HOST") || isWord(token, "HO") || isAbbreviation(word, "REMARK", 3)
            || isAbbreviation(word, "PROMPT", 3);
        return command && (token.end == m_text.size() || m_text[token.end].isSpace());
    }

    // Whether the token begins a program's name or path: expdp, sqlplus.exe,
    // /u01/app/oracle/bin/expdp, C:\oracle\bin\sqlplus.exe, "/opt/oracle/bin/sqlplus".
    bool namesProgram(const Token& token) const
    {
        if (token.kind == Token::Kind::Quoted) {
            const auto [from, to] = inside(m_text.view(), token.span);
            return programAt(m_text.sliced(from, to - from)).has_value();
        }
        qsizetype end = token.start;
        while (end < m_text.size() && (isWordCharacter(m_text[end]) || QStringView(u"/\\.:~-").contains(m_text[end])))
            ++end;
        return programAt(m_text.sliced(token.start, end - token.start)).has_value();
    }

    // Whether the token is the first read since the text's start, a ';' or a line break (what a
    // login or a command line took may stand between, and blanks and comments).
    bool startsStatement(const Token& token, const Token& previous) const
    {
        if (previous.kind == Token::Kind::End || isOther(previous, u';'))
            return true;
        for (qsizetype at = token.start; at > previous.end; --at) {
            if (isLineBreak(m_text[at - 1]))
                return true;
        }
        return false;
    }

    // UTL_SMTP.AUTH(c, username, password, schemes).
    bool isSmtpAuth(const Token& token) const
    {
        if (!isWord(token, "AUTH"))
            return false;
        qsizetype at = token.start;
        while (at > 0 && m_text[at - 1].isSpace())
            --at;
        if (at == 0 || m_text[at - 1] != u'.')
            return false;
        --at;
        while (at > 0 && m_text[at - 1].isSpace())
            --at;
        const qsizetype end = at;
        while (at > 0 && isWordCharacter(m_text[at - 1]))
            --at;
        return is(m_text.sliced(at, end - at), "UTL_SMTP");
    }

    bool startsComment(qsizetype at) const
    {
        const QStringView rest = m_text.sliced(at);
        return rest.startsWith(u"--") || rest.startsWith(u"/*");
    }

    // Where the line ends; the line last found is kept, so the words along one line find its
    // end once.
    qsizetype lineEnd(qsizetype at) const
    {
        if (at >= m_line.first && at <= m_line.second)
            return m_line.second;
        qsizetype end = at;
        while (end < m_text.size() && !isLineBreak(m_text[end]))
            ++end;
        m_line = {at, end};
        return end;
    }

    qsizetype pastBlanksOnLine(qsizetype at, qsizetype limit) const
    {
        while (at < limit && isBlankOnLine(m_text[at]))
            ++at;
        return at;
    }

    qsizetype wordEnd(qsizetype at, qsizetype limit) const
    {
        while (at < limit && isWordCharacter(m_text[at]))
            ++at;
        return at;
    }

    // The next `quote` before `limit`; -1 when there is none.
    qsizetype closing(QChar quote, qsizetype from, qsizetype limit) const
    {
        const qsizetype close = m_text.view().first(limit).indexOf(quote, from);
        m_text.count((close < 0 ? limit : close + 1) - from);
        return close;
    }

    void mask(qsizetype from, qsizetype to)
    {
        if (from < to)
            m_findings.masks.emplace_back(m_layer.place(from), m_layer.place(to));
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

    // What a literal, quoted name or comment holds, read with the same rules. A comment that
    // runs to the end of the layer is read on in this one: nothing follows it here.
    void readInside(const Token& token)
    {
        const auto [from, to] = inside(m_text.view(), token.span);
        if (token.kind == Token::Kind::Comment && to == m_text.size()) {
            m_code = false;
            m_reader.goTo(from);
            return;
        }
        // A text without a letter names no keyword and no user: it holds no secret.
        const QStringView held = m_text.sliced(from, to - from);
        const auto letter = std::find_if(held.begin(), held.end(), [](QChar c) { return c.isLetter(); });
        m_text.count(letter - held.begin());
        if (letter == held.end())
            return;
        if (m_depth == deepestLayer) {
            mask(from, to);
            return;
        }
        const bool literal = token.span.kind == db::SqlSpan::Kind::Literal;
        const bool doubledQuotes = literal && m_text[token.start] == u'\'' && held.contains(u'\'');
        if (!doubledQuotes) {
            joinOn(LayerScan(m_layer.sliced(from, to), m_depth + 1, m_findings, mayStop()).run(), literal);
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
        joinOn(LayerScan(Layer{unquoted, places.data(), 0}, m_depth + 1, m_findings, mayStop()).run(), literal);
    }

    // A literal that ends where its secret comes: the literals joined on behind it hold it.
    void joinOn(Due due, bool literal)
    {
        if (!literal || due == Due::Nothing)
            return;
        m_expect = Expect::Joined;
        m_joinedInQuotes = due == Due::QuotedSecret;
    }

    void take(const Token& token)
    {
        const Token previous = std::exchange(m_previous, token);
        if (isOther(token, u';'))
            m_keyManagement = false;
        trackCall(token);
        if (takeNamedArgument(token, previous) || (m_argument.open && maskArgument(token)))
            return;
        if (carriesOn(token))
            return;
        m_expect = Expect::Nothing;
        begin(token, previous);
    }

    // A word outside a clause may begin one; a literal or quoted name is read inside. In code,
    // a program's command line stands only on a shell line (HOST and the like): elsewhere its
    // name is a function, a column or a table. In data (a literal, a comment), wherever it stands.
    // A keystore's secrets stand only in ADMINISTER KEY MANAGEMENT, up to its ';': elsewhere
    // SECRET is a table or a column.
    void begin(const Token& token, const Token& previous)
    {
        if (m_code && startsShellLine(token, previous))
            m_shellLineEnd = lineEnd(token.start);
        const bool commandLines = !m_code || token.start < m_shellLineEnd;
        if (token.kind == Token::Kind::Quoted) {
            if (!commandLines || !takeQuotedProgram(token))
                readInside(token);
            return;
        }
        if (token.kind != Token::Kind::Word)
            return;
        const QStringView word = text(token);
        if (is(word, "IDENTIFIED"))
            m_expect = Expect::By;
        else if (is(word, "ADMINISTER"))
            m_keyManagement = true;
        else if (m_keyManagement && (is(word, "WITH") || is(word, "ADD") || is(word, "UPDATE")))
            m_expect = Expect::SecretWord;
        else if (m_keyManagement && is(word, "MIGRATE"))
            m_expect = Expect::Using;
        else if (isConnect(word))
            expectLogin(Expect::Nothing);
        else if (is(word, "COPY"))
            m_expect = Expect::Copy;
        else if (const std::optional<Program> program = programNamed(word); program && commandLines)
            takeCommandLine(token.start, nameEnd(token.end), *program);
    }

    // Past a program name's ".exe".
    qsizetype nameEnd(qsizetype at) const
    {
        return m_text.sliced(at).startsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? at + 4 : at;
    }

    // A program named by a quoted path: "/opt/oracle/bin/sqlplus" u/p@db. False for any other
    // literal or quoted name.
    bool takeQuotedProgram(const Token& token)
    {
        const bool quoted = token.span.kind == db::SqlSpan::Kind::QuotedName
            || (token.span.kind == db::SqlSpan::Kind::Literal && m_text[token.start] == u'\'');
        if (!quoted)
            return false;
        const auto [from, to] = inside(m_text.view(), token.span);
        const std::optional<Program> program = programAt(m_text.sliced(from, to - from));
        if (!program)
            return false;
        takeCommandLine(token.start, token.end, *program);
        return true;
    }

    // A login follows; `then` is what is expected behind it.
    void expectLogin(Expect then)
    {
        m_expect = Expect::Login;
        m_afterLogin = then;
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
        case Expect::Joined:
            return carriesJoined(token);
        case Expect::Copy:
            if (!isWord(token, "FROM") && !isWord(token, "TO"))
                return false;
            expectLogin(Expect::Copy);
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

    // || and the literals that hold the secret a literal before them ends with: the first
    // whole, or, where the password is quoted (a '"' or CHR(34) opens it), all up to its
    // closing '"'.
    bool carriesJoined(const Token& token)
    {
        if (isOther(token, u'|'))
            return true;
        if (const qsizetype end = doubleQuoteCall(token); end >= 0) {
            m_reader.goTo(end);
            if (std::exchange(m_joinedInQuotes, !m_joinedInQuotes))
                m_expect = Expect::Nothing;
            return true;
        }
        if (token.kind == Token::Kind::Word)
            return m_joinedInQuotes;  // a variable within the quotes
        if (token.kind != Token::Kind::Quoted || token.span.kind != db::SqlSpan::Kind::Literal)
            return false;
        auto [from, to] = inside(m_text.view(), token.span);
        if (!m_joinedInQuotes) {
            if (from == to || m_text[from] != u'"') {
                mask(from, to);
                m_expect = Expect::Nothing;
                return true;
            }
            m_joinedInQuotes = true;
            ++from;
        }
        const qsizetype close = closing(u'"', from, to);
        mask(from, close < 0 ? to : close);
        if (close >= 0) {
            m_joinedInQuotes = false;
            m_expect = Expect::Nothing;
        }
        return true;
    }

    // CHR(34), a double quote; where it ends, or -1 when the token begins none.
    qsizetype doubleQuoteCall(const Token& token) const
    {
        if (!isWord(token, "CHR"))
            return -1;
        qsizetype at = token.end;
        const auto next = [this, &at](QStringView piece) {
            while (at < m_text.size() && m_text[at].isSpace())
                ++at;
            if (!m_text.sliced(at).startsWith(piece))
                return false;
            at += piece.size();
            return true;
        };
        return next(u"(") && next(u"34") && next(u")") ? at : -1;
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

    // The secret that begins with the token: a literal or quoted name whole, else a word up to
    // secretEnd. False at punctuation (a ';', a LIKE pattern's '%'), where the clause holds none.
    bool maskSecret(const Token& token, Expect then)
    {
        if (token.kind == Token::Kind::Other)
            return false;
        if (token.kind == Token::Kind::Quoted) {
            mask(token.start, token.end);
            // A quoted password left open where a literal ends goes on in the one joined to it.
            m_secretLeftOpen = !token.span.closed && token.span.kind == db::SqlSpan::Kind::QuotedName;
        } else {
            const qsizetype end = secretEnd(token.start);
            mask(token.start, end);
            m_reader.goTo(end);
        }
        m_expect = then;
        return true;
    }

    // Follows the calls that take a password as their third argument; where that argument is
    // given by position, its literals are masked.
    void trackCall(const Token& token)
    {
        const QChar c = token.kind == Token::Kind::Other ? m_text[token.start] : QChar();
        switch (m_call.state) {
        case Call::State::None:
            if (token.kind == Token::Kind::Word && (isCredentialCall(text(token)) || isSmtpAuth(token)))
                m_call.state = Call::State::Named;
            return;
        case Call::State::Named:
            m_call = c == u'(' ? Call{Call::State::Open, 1, 0, true} : Call{};
            return;
        case Call::State::Open:
            break;
        }
        if (c == u';') {
            m_call = {};
            return;
        }
        if (m_call.argumentStarts && m_call.depth == 1 && c != u',' && c != u')') {
            m_call.argumentStarts = false;
            if (m_call.argument == 2)
                m_argument = {true, 0, token.start};
        }
        if (c == u'(') {
            ++m_call.depth;
        } else if (c == u')') {
            if (--m_call.depth == 0)
                m_call = {};
        } else if (c == u',' && m_call.depth == 1) {
            ++m_call.argument;
            m_call.argumentStarts = true;
        }
    }

    // name => value: a PASSWORD argument's value is masked, and the argument taken as a
    // password by position turns out to be named.
    bool takeNamedArgument(const Token& token, const Token& previous)
    {
        if (!isOther(token, u'=') || token.end == m_text.size() || m_text[token.end] != u'>'
            || previous.kind != Token::Kind::Word)
            return false;
        if (is(text(previous), "PASSWORD"))
            m_argument = {true, 0, -1};
        else if (m_argument.open && m_argument.from == previous.start)
            m_argument = {};
        else
            return false;
        m_reader.goTo(token.end + 1);
        return true;
    }

    // A token of a password argument: a literal is masked; a ',' or ')' of the call ends it.
    bool maskArgument(const Token& token)
    {
        if (token.kind == Token::Kind::Quoted) {
            if (token.span.kind == db::SqlSpan::Kind::Literal) {
                const auto [from, to] = inside(m_text.view(), token.span);
                mask(from, to);
            }
            return true;
        }
        if (token.kind != Token::Kind::Other)
            return true;
        const QChar c = m_text[token.start];
        if (c == u'(') {
            ++m_argument.depth;
            return true;
        }
        if ((c == u')' || c == u',') && m_argument.depth > 0) {
            m_argument.depth -= c == u')';
            return true;
        }
        if (c != u')' && c != u',' && c != u';')
            return true;
        m_argument = {};
        return false;
    }

    // CONNECT [TARGET | CATALOG | AUXILIARY] login [AS role], read as SQL*Plus, RMAN and the
    // broker read their command line, to the line's end. "/" alone and a user without a
    // password carry none. Reading goes on behind the login. False when a comment comes first;
    // the reader passes it.
    bool takeLogin()
    {
        qsizetype at = m_reader.skipBlanks();
        if (at == m_text.size() || startsComment(at))
            return false;
        m_expect = std::exchange(m_afterLogin, Expect::Nothing);
        const qsizetype limit = lineEnd(at);
        const qsizetype keywordEnd = wordEnd(at, limit);
        if (keywordEnd < limit && isBlankOnLine(m_text[keywordEnd]) && isRmanLogin(m_text.sliced(at, keywordEnd - at)))
            at = pastBlanksOnLine(keywordEnd, limit);
        qsizetype end = at < limit ? connectLogin(at, limit) : -1;
        // COPY reads on behind the database: FROM's login may have TO's behind it.
        while (m_expect == Expect::Copy && end >= 0 && end < limit && !m_text[end].isSpace())
            ++end;
        if (end >= 0)
            m_reader.goTo(end);
        return true;
    }

    // A CONNECT's login: a command line's, or user / password with blanks around the '/'.
    qsizetype connectLogin(qsizetype at, qsizetype limit)
    {
        if (isQuote(m_text[at]))
            return maskLogin(at, limit);
        if (!m_text[at].isLetter())
            return -1;
        qsizetype userEnd = at;
        while (userEnd < limit && !m_text[userEnd].isSpace() && m_text[userEnd] != u'/')
            ++userEnd;
        // A database link's CONNECT TO and a query's CONNECT BY are SQL, and TO and BY name no
        // user.
        const QStringView user = m_text.sliced(at, userEnd - at);
        const bool sql = is(user, "TO") || is(user, "BY");
        if (userEnd < limit && m_text[userEnd] == u'/')
            return sql && startsComment(userEnd) ? -1 : maskPlainLogin(at, limit);
        const qsizetype slash = pastBlanksOnLine(userEnd, limit);
        if (sql || slash == limit || m_text[slash] != u'/' || startsComment(slash))
            return -1;
        const qsizetype from = pastBlanksOnLine(slash + 1, limit);
        if (from == limit || startsRole(from, limit))
            return -1;
        const qsizetype end = passwordEnd(from, limit);
        maskPassword(from, end);
        return end;
    }

    // AS SYSDBA and the like: no password stands there.
    bool startsRole(qsizetype at, qsizetype limit) const
    {
        const qsizetype end = wordEnd(at, limit);
        return is(m_text.sliced(at, end - at), "AS") && (end == limit || isBlankOnLine(m_text[end]));
    }

    // The command line behind a program's name, which ends at `at`, to the line's end or a ';',
    // '|' or '&' between commands: the login it takes by position, as KEYWORD=, behind RMAN's
    // TARGET, CATALOG and AUXILIARY, and the secrets it takes as KEYWORD= or behind an option,
    // are masked. Reading goes on behind the last of them.
    void takeCommandLine(qsizetype nameStart, qsizetype at, Program program)
    {
        // A name within a command line already read is an argument of it.
        if (nameStart < m_commandLineEnd || at == m_text.size() || !isBlankOnLine(m_text[at]))
            return;
        const qsizetype limit = lineEnd(at);
        bool positional = takesLoginByPosition(program);
        bool valueNext = false;
        bool loginNext = false;
        int secretIn = 0;  // the secret is the argument this many on
        qsizetype resume = -1;
        while ((at = pastBlanksOnLine(at, limit)) < limit) {
            const Argument argument = argumentAt(at, limit);
            const QStringView word = m_text.sliced(at, argument.end - at);
            if (!valueNext && !loginNext && secretIn == 0 && programAt(word))
                break;  // a command line of its own
            const qsizetype equals = keywordEnd(word);
            qsizetype login = -1;
            qsizetype secret = -1;
            if (std::exchange(valueNext, false)) {
                // the option's value
            } else if (std::exchange(loginNext, false)) {
                login = at;
            } else if (secretIn > 0) {
                secret = --secretIn == 0 ? at : -1;
            } else if (word.startsWith(u'-')) {
                valueNext = takesValue(program, word);
                secretIn = secretAfter(program, word);
            } else if (word.startsWith(u'@')) {
                positional = false;  // SQL*Plus's script: the arguments behind are its own
            } else if (equals > 0) {
                const QStringView key = word.first(equals);
                const qsizetype value = equals + 1 < word.size() ? at + equals + 1 : -1;
                login = takesLoginAs(program, key) ? value : -1;
                secret = takesSecretAs(program, key) ? value : -1;
            } else if (program == Program::Rman) {
                loginNext = isRmanLogin(word);
            } else if (std::exchange(positional, false)) {
                login = at;
            }
            const qsizetype end = login >= 0 ? maskLogin(login, limit) : secret >= 0 ? maskWhole(secret, limit) : -1;
            resume = std::max(resume, end);
            // A ';' within a password ends no command.
            if (argument.separator >= 0 && argument.separator >= end) {
                at = argument.separator;
                break;
            }
            at = argument.end;
        }
        m_commandLineEnd = at;
        if (resume >= 0)
            m_reader.goTo(resume);
    }

    // A secret given whole as an argument or a KEYWORD='s value, quoted or up to its blank;
    // where it ends.
    qsizetype maskWhole(qsizetype at, qsizetype limit)
    {
        qsizetype end = limit;
        if (!isQuote(m_text[at]))
            end = unquotedEnd(at, limit);
        else if (const qsizetype close = closing(m_text[at], at + 1, limit); close >= 0)
            end = close + 1;
        maskPassword(at, end);
        return end;
    }

    // Where KEYWORD= of an argument ends; -1 where no word stands before its first '=': a quoted
    // argument, one without '=', a login whose password holds one (user/pass=word), PL/SQL's ':='.
    static qsizetype keywordEnd(QStringView argument)
    {
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView keyword = argument.first(std::max<qsizetype>(equals, 0));
        return !keyword.isEmpty() && std::all_of(keyword.begin(), keyword.end(), isWordCharacter) ? equals : -1;
    }

    // A quote opens where a value starts: the argument's, a KEYWORD='s, a password's. One within
    // a word (O'Brien) is part of it.
    Argument argumentAt(qsizetype at, qsizetype limit) const
    {
        Argument argument{at};
        for (; argument.end < limit && !isBlankOnLine(m_text[argument.end]); ++argument.end) {
            const QChar c = m_text[argument.end];
            const bool opens = argument.end == at || QStringView(u"=/\\").contains(m_text[argument.end - 1]);
            if (isQuote(c) && opens) {
                const qsizetype close = closing(c, argument.end + 1, limit);
                if (close < 0)
                    return {limit, argument.separator};
                argument.end = close;
            } else if ((c == u';' || c == u'|' || c == u'&') && argument.separator < 0) {
                argument.separator = argument.end;
            }
        }
        return argument;
    }

    // A login as a command line gives it, from `at`: user/password[@database],
    // user@database/password, a quoted user, or the whole login quoted ("sys/pw@db as sysdba",
    // '...', \"...\"). Where it ends, or -1 when it holds no password.
    qsizetype maskLogin(qsizetype at, qsizetype limit)
    {
        const qsizetype open = m_text[at] == u'\\' && at + 1 < limit ? at + 1 : at;
        if (!isQuote(m_text[open]))
            return maskPlainLogin(at, limit);
        const qsizetype close = closing(m_text[open], open + 1, limit);
        if (close < 0) {
            // No telling where the user ends and the password starts: the rest of the command goes,
            // where a user begins it and a '/' follows.
            const qsizetype user = pastQuotes(open + 1, limit);
            if (user == limit || !m_text[user].isLetter() || closing(u'/', user, limit) < 0)
                return -1;
            mask(at, limit);
            return limit;
        }
        if (close + 1 < limit && m_text[close + 1] == u'/') {
            const qsizetype end = passwordEnd(close + 2, limit);
            maskPassword(close + 2, end);
            return end;
        }
        return maskPlainLogin(open + 1, close) < 0 ? -1 : close + 1;
    }

    // user/password[@database] or user@database/password up to `bound`, past the quotes that
    // hold it; where it ends, or -1 without a password. An easy connect's "@//host/service" or
    // "@host:port/service" is the database's.
    qsizetype maskPlainLogin(qsizetype at, qsizetype bound)
    {
        at = pastQuotes(at, bound);
        if (at == bound || !m_text[at].isLetter())
            return -1;  // a user name begins with a letter: "3/4" or "(sal)/12" is none
        qsizetype slash = at;
        while (slash < bound && !m_text[slash].isSpace() && m_text[slash] != u'/')
            ++slash;
        if (slash == at || slash == bound || m_text[slash] != u'/')
            return -1;
        const QStringView user = m_text.sliced(at, slash - at);
        if (const qsizetype sign = user.indexOf(u'@'); sign >= 0) {
            const QStringView database = user.sliced(sign + 1);
            if (database.isEmpty() || database.contains(u':'))
                return -1;
        }
        const qsizetype end = passwordEnd(slash + 1, bound);
        maskPassword(slash + 1, end);
        return end;
    }

    // Past the quotes, and the '\' that escape them for a shell, that open a login.
    qsizetype pastQuotes(qsizetype at, qsizetype bound) const
    {
        while (at < bound && (isQuote(m_text[at]) || m_text[at] == u'\\'))
            ++at;
        return at;
    }

    // A LIKE pattern's '%' in a password's place stands for any: it is none.
    void maskPassword(qsizetype from, qsizetype to)
    {
        const QStringView password = m_text.sliced(from, to - from);
        if (!std::all_of(password.begin(), password.end(), [](QChar c) { return c == u'%'; }))
            mask(from, to);
    }

    // A login's password runs to its blank, whatever it holds, or is a quoted name; one open to
    // `bound` runs there. With one '@' in the run, the database follows it; with more, where
    // the password ends is not clear, and the whole run goes.
    qsizetype passwordEnd(qsizetype from, qsizetype bound) const
    {
        if (from < bound && m_text[from] == u'"') {
            const qsizetype close = closing(u'"', from + 1, bound);
            return close < 0 ? bound : close + 1;
        }
        const qsizetype end = unquotedEnd(from, bound);
        const QStringView run = m_text.sliced(from, end - from);
        const qsizetype firstAt = run.indexOf(u'@');
        return firstAt >= 0 && run.indexOf(u'@', firstAt + 1) < 0 ? from + firstAt : end;
    }

    // An unquoted password runs to its blank, or to a ';' that ends the command: the last of a
    // run of them that a command follows ("u/p;select"), or the first of a run that only blanks,
    // and then the line's end or a command, follow ("u/p;", "u/p; select").
    qsizetype unquotedEnd(qsizetype from, qsizetype bound) const
    {
        qsizetype end = from;
        while (end < bound && !m_text[end].isSpace()) {
            if (m_text[end] != u';') {
                ++end;
                continue;
            }
            qsizetype past = end;
            while (past < bound && m_text[past] == u';')
                ++past;
            if (past == bound || m_text[past].isSpace()) {
                const qsizetype next = pastBlanksOnLine(past, bound);
                if (next == bound || isLineBreak(m_text[next]) || commandFollows(next, bound))
                    return end;
            } else if (commandFollows(past, bound)) {
                return past - 1;
            }
            end = past;
        }
        return end;
    }

    bool commandFollows(qsizetype at, qsizetype bound) const
    {
        at = pastBlanksOnLine(at, bound);
        const QStringView word = m_text.sliced(at, wordEnd(at, bound) - at);
        return !word.isEmpty() && (beginsCommand(word) || programNamed(word));
    }

    Layer m_layer;
    Text m_text;
    int m_depth;
    Findings& m_findings;
    bool m_mayStop;
    Reader m_reader;
    bool m_code;                     // the layer is read as code, not data
    qsizetype m_shellLineEnd = -1;   // code: a line that programs' command lines stand on ends here
    Expect m_expect = Expect::Nothing;
    Expect m_afterLogin = Expect::Nothing;
    bool m_joinedInQuotes = false;   // Joined: the password's '"' is open
    bool m_secretLeftOpen = false;   // a quoted secret runs to the end of the layer
    bool m_keyManagement = false;    // in an ADMINISTER KEY MANAGEMENT statement: its secrets
    qsizetype m_commandLineEnd = 0;  // a command line was read up to here
    Token m_previous;
    Call m_call;
    SecretArgument m_argument;
    Token m_held;  // VALUES or EXTERNAL, while what follows is not known
    mutable Range m_line{-1, -1};
};

// The text with the masks in place, up to `length` characters of it.
QString applyMasks(QStringView sql, std::vector<Range> masks, qsizetype length)
{
    QString result;
    result.reserve(std::min(sql.size(), length));
    qsizetype copied = 0;
    for (const auto& [start, end] : merged(std::move(masks))) {
        if (result.size() >= length)
            break;
        result += sql.sliced(copied, std::min(start - copied, length - result.size()));
        result += secretMask;
        copied = end;
    }
    if (result.size() < length)
        result += sql.sliced(copied, std::min(sql.size() - copied, length - result.size()));
    result.truncate(length);
    return result;
}

Findings find(QStringView sql, qsizetype wanted)
{
    Findings findings{{}, 0, wanted};
    LayerScan(Layer{sql}, 0, findings, true).run();
    return findings;
}

} // namespace

QString maskSecrets(QStringView sql)
{
    return applyMasks(sql, find(sql, -1).masks, std::numeric_limits<qsizetype>::max());
}

QString maskedStart(QStringView sql, qsizetype length)
{
    length = std::max<qsizetype>(length, 0);
    return applyMasks(sql, find(sql, length).masks, length);
}

qsizetype maskingWork(QStringView sql, qsizetype length)
{
    return find(sql, length < 0 ? -1 : length).reads;
}

} // namespace Module1
