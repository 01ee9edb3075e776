// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExactTextEdit.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace widgets {

namespace {

// The characters a document holds for a line end: one per paragraph, and the line separator
// that Shift+Enter types.
bool isBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Each character the document makes a paragraph of, when a plain text goes in.
bool startsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

qsizetype breaksIn(QStringView text)
{
    return std::count_if(text.begin(), text.end(), isBreak);
}

} // namespace

ExactTextEdit::ExactTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_typedBreak(QStringLiteral("\n"))
{
    setAcceptRichText(false);
    connect(document(), &QTextDocument::contentsChanged, this, &ExactTextEdit::documentChanged);
}

void ExactTextEdit::setExactText(const QString& text)
{
    QStringList breaks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            breaks.append(QStringLiteral("\r\n"));
            ++i;
        } else if (startsParagraph(text[i]) || text[i] == QChar::LineSeparator) {
            breaks.append(text[i]);
        }
    }
    {
        const QScopedValueRollback loading(m_loading, true);
        setPlainText(text);
    }
    m_shown = document()->toRawText();
    m_breaks = std::move(breaks);
    const auto firstEnd = std::find_if(m_breaks.cbegin(), m_breaks.cend(), [](const QString& end) {
        return end == u"\r\n" || end == u"\n" || end == u"\r";
    });
    m_typedBreak = firstEnd == m_breaks.cend() ? QStringLiteral("\n") : *firstEnd;
}

QString ExactTextEdit::exactText() const
{
    QString text;
    text.reserve(m_shown.size() + m_breaks.size());
    qsizetype next = 0;
    for (const QChar c : m_shown) {
        if (isBreak(c))
            text += m_breaks.value(next++, m_typedBreak);
        else
            text += c;
    }
    return text;
}

void ExactTextEdit::documentChanged()
{
    if (m_loading)
        return;
    // Each change the user makes is one run of characters replaced by another: the text
    // before and after it is what it was, and so are the line ends there.
    const QString now = document()->toRawText();
    const qsizetype prefix =
        std::mismatch(m_shown.cbegin(), m_shown.cend(), now.cbegin(), now.cend()).first - m_shown.cbegin();
    const qsizetype room = std::min(m_shown.size(), now.size()) - prefix;
    qsizetype suffix = 0;
    while (suffix < room && m_shown[m_shown.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const QStringView removed = QStringView(m_shown).mid(prefix, m_shown.size() - suffix - prefix);
    const QStringView added = QStringView(now).mid(prefix, now.size() - suffix - prefix);
    const qsizetype first = std::min(breaksIn(QStringView(m_shown).left(prefix)), m_breaks.size());
    m_breaks.remove(first, std::min(breaksIn(removed), m_breaks.size() - first));
    m_breaks.insert(first, breaksIn(added), m_typedBreak);
    m_shown = now;
}

} // namespace widgets
