// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTextTransforms.h"

namespace shell {

QString commentLines(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8 + 2);
    result += QStringLiteral("--");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result += c;
        const bool lineBreak = c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'));
        if (lineBreak && i + 1 < text.size())
            result += QStringLiteral("--");
    }
    return result;
}

QString uncommentLines(const QString& text)
{
    enum class State { Code, Literal, QuotedName };
    State state = State::Code;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            state = State::Code;
            result += c;
            continue;
        }
        switch (state) {
        case State::Code:
            if (c == u'-' && i + 1 < text.size() && text.at(i + 1) == u'-') {
                ++i;
                continue;
            }
            if (c == u'\'')
                state = State::Literal;
            else if (c == u'"')
                state = State::QuotedName;
            break;
        case State::Literal:
            if (c == u'\'')
                state = State::Code;
            break;
        case State::QuotedName:
            if (c == u'"')
                state = State::Code;
            break;
        }
        result += c;
    }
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
