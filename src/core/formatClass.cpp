// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatClass.h"

#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

// Recolours the whole document of a rich-text box by merging character formats over spans of its
// text. txtFind refills the word tables, resets the text to black, splits it with getWord, paints
// the words found in the tables and then the comments, so a later pass overrides an earlier one.
// Positions are offsets into the plain text and serve directly as cursor positions. The two lists
// here are copied into the class's fixed-size arrays, which must be at least as long as they are.
const QStringList keywordTable = {
    "SELECT", "FROM",     "WHERE",     "HAVING",    "ORDER",    "BY",       "GROUP",   "BEGIN",        "END",
    "PROCEDURE", "FUNCTION", "PACKAGE", "NULL",     "CREATE",   "IS",       "IN",      "NOT",          "IF",
    "FOR",    "LOOP",     "OR",        "AND",       "TYPE",     "VIEW",     "TABLE",   "SYNONYM",      "SEQUENCE",
    "MATERIALIZED", "SNAPSHOT", "SCHEMA", "ROLLBACK", "SEGMENT", "TABLESPACE", "STORAGE", "NEXT",       "PARTITION",
    "REPLACE", "THEN",    "WHILE",     "DO",        "OUT",      "ELSIF",    "BODY",    "INDEX",        "ON",
    "EXCEPTION", "MEMBER", "UPDATE",   "OPEN",      "INSERT",   "INTO",     "AS",      "RAISE",        "ELSE",
};

// These 11 names fill the m_dataTypes array exactly; one more needs a larger array in the header.
const QStringList dataTypeTable = {
    "VARCHAR2", "NUMBER", "DATE", "BLOB", "CLOB", "CHAR", "RAW", "LONG", "VARCHAR", "INTEGER", "BINARY_INTEGER",
};

// Characters not listed here, such as '.' and '_', stay part of the word: "pkg.type" is one word
// and matches no table entry.
bool isDelimiter(QChar c)
{
    switch (c.unicode()) {
    case '\n': case '\r': case '\t': case ' ': case '(': case ')': case ';': case '\'': case ',': case '"': case ':':
        return true;
    default:
        return false;
    }
}

QTextCharFormat colourFormat(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

// Comments are green and italic, never bold.
QTextCharFormat commentFormat()
{
    QTextCharFormat format = colourFormat(QColor(0, 128, 0));
    format.setFontItalic(true);
    // Merging changes just the properties a format sets, so the weight is set explicitly to
    // override bold text under a comment.
    format.setFontWeight(QFont::Normal);
    return format;
}

// Suspends a widget's painting for a scope.
class PaintingPause {
public:
    explicit PaintingPause(QTextEdit& box) : m_box(box), m_was(box.updatesEnabled()) { box.setUpdatesEnabled(false); }
    ~PaintingPause()
    {
        // Puts back the earlier state instead of forcing true, so a box its caller had already
        // paused stays paused.
        m_box.setUpdatesEnabled(m_was);
        m_box.viewport()->update();
    }
    PaintingPause(const PaintingPause&) = delete;
    PaintingPause& operator=(const PaintingPause&) = delete;

private:
    QTextEdit& m_box;
    bool m_was;
};

struct Span {
    qsizetype start;
    qsizetype length;
};

// Block comments from "/*" through "*/"; an unclosed one runs to the end of the text.
std::vector<Span> blockComments(const QString& text)
{
    std::vector<Span> spans;
    for (qsizetype open = text.indexOf(QStringLiteral("/*")); open >= 0;) {
        const qsizetype close = text.indexOf(QStringLiteral("*/"), open + 2);
        const qsizetype end = close < 0 ? text.size() : close + 2;
        spans.push_back({open, end - open});
        open = close < 0 ? -1 : text.indexOf(QStringLiteral("/*"), end);
    }
    return spans;
}

// Line comments from "--" up to the end of their line.
std::vector<Span> lineComments(const QString& text)
{
    std::vector<Span> spans;
    for (qsizetype dash = text.indexOf(QStringLiteral("--")); dash >= 0;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), dash);
        if (end < 0)
            end = text.size();
        spans.push_back({dash, end - dash});
        dash = text.indexOf(QStringLiteral("--"), end);
    }
    return spans;
}

} // namespace

void formatClass::setKeyWords()
{
    // Clearing leaves the slots behind the copied names empty. They match nothing later, as
    // getWord yields no empty word.
    m_keyWords.fill(QString());
    m_dataTypes.fill(QString());
    std::copy(keywordTable.cbegin(), keywordTable.cend(), m_keyWords.begin());
    std::copy(dataTypeTable.cbegin(), dataTypeTable.cend(), m_dataTypes.begin());
}

void formatClass::getWord(const QString& text)
{
    m_words.clear();
    qsizetype start = 0;
    // Runs one step past the last character so that a word touching the end is closed too: "END"
    // gives start 0, length 3 when i reaches 3.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isDelimiter(text[i]))
            continue;
        // Adjacent delimiters leave i equal to start, and no word is stored.
        if (i > start)
            m_words.push_back({text.mid(start, i - start), qint32(start), qint32(i - start)});
        start = i + 1;
    }
}

void formatClass::txtFind(QTextEdit& richStr, const QString&)
{
    setKeyWords();
    PaintingPause pause(richStr);
    QTextCursor cursor(richStr.document());
    // One edit block makes the added line break and the format changes a single undo step.
    cursor.beginEditBlock();

    // The last line ends with a line break; once there, it is not added again.
    QString text = richStr.toPlainText();
    if (!text.endsWith(QLatin1Char('\n'))) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
        // Keeps the local copy in step with the document, so the offsets and the length painted
        // below stay right.
        text += QLatin1Char('\n');
    }

    auto paint = [&cursor](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    };

    // Black and upright clear the colours and italics of an earlier run; the weight is not set and
    // so stays as it is.
    QTextCharFormat plain = colourFormat(Qt::black);
    plain.setFontItalic(false);
    paint(0, text.size(), plain);

    const QSet<QString> keywords(m_keyWords.cbegin(), m_keyWords.cend());
    const QSet<QString> dataTypes(m_dataTypes.cbegin(), m_dataTypes.cend());
    const QTextCharFormat keywordFormat = colourFormat(QColor(0, 0, 255));
    const QTextCharFormat dataTypeFormat = colourFormat(QColor(255, 0, 0));
    getWord(text);
    for (const WordSpan& word : m_words) {
        const QString upper = word.text.toUpper();
        if (keywords.contains(upper))
            paint(word.start, word.length, keywordFormat);
        else if (dataTypes.contains(upper))
            paint(word.start, word.length, dataTypeFormat);
    }

    // Comments last: a keyword inside one ends green.
    const QTextCharFormat comment = commentFormat();
    for (const Span& span : blockComments(text))
        paint(span.start, span.length, comment);
    for (const Span& span : lineComments(text))
        paint(span.start, span.length, comment);

    cursor.endEditBlock();
    // A new cursor stands at position 0, so the box's caret goes to the start and its selection is
    // dropped.
    QTextCursor caret(richStr.document());
    richStr.setTextCursor(caret);
    richStr.setCurrentCharFormat(plain);
}
