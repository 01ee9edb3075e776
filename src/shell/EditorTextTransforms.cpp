// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTextTransforms.h"

#include "db/SqlLexer.h"

namespace shell {

// Rewrites a selection as a new string and leaves the input unchanged. Commenting and proper
// casing scan characters, while uncommenting asks the SQL lexer which dashes really open a
// comment.
QString commentLines(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8 + 2);
    result += QStringLiteral("--");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result += c;
        // A \r\n pair counts once, at its \n, so "a\r\nb" becomes "--a\r\n--b" with nothing
        // inserted inside the pair.
        const bool lineBreak = c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'));
        if (lineBreak && i + 1 < text.size())
            result += QStringLiteral("--");
    }
    return result;
}

QString uncommentLines(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    qsizetype lineStart = 0;  // start of the line being read; -1 once it has more than blanks
    db::SqlLexer lexer(text);
    db::SqlSpan span;
    while (lexer.next(span)) {
        // Copies the text before the dashes and skips the two dashes: "  --x" becomes "  x". This
        // test must precede the loop below, which marks the line as used when it meets the first
        // dash.
        if (span.kind == db::SqlSpan::Kind::LineComment && lineStart >= 0) {
            result += QStringView(text).sliced(copied, span.start - copied);
            copied = span.start + 2;
        }
        for (qsizetype i = span.start; i < span.end(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\n' || c == u'\r')
                lineStart = i + 1;
            else if (lineStart >= 0 && c != u' ' && c != u'\t')
                lineStart = -1;
        }
    }
    result += QStringView(text).sliced(copied);
    return result;
}

QString properCase(const QString& text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}

} // namespace shell
