// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/RichTextOps.h"

#include <QSet>
#include <QStringList>

namespace plsql {

namespace {

// Colours the keywords and data types of a rich-text box and prefixes the lines of a given text.
// For colouring, highlightBlock cuts a block into words at the delimiters, keywordGroup looks each
// one up in two constant word sets, and keywordColour turns the group number into a colour. The
// indent and comment functions are separate from this and return a changed copy of their argument.
const QSet<QString>& dataTypes()
{
    static const QSet<QString> words{QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("DATE"),
                                     QStringLiteral("INTEGER")};
    return words;
}

const QSet<QString>& keywords()
{
    static const QSet<QString> words = [] {
        const QStringList list = QStringLiteral(
            "SELECT FROM WHERE HAVING ORDER BY GROUP BEGIN END PROCEDURE FUNCTION PACKAGE NULL CREATE IS IN NOT IF "
            "FOR LOOP OR AND TYPE JAVA DATABASE LINK VIEW TABLE SYNONYM SEQUENCE MATERIALIZED SNAPSHOT SCHEMA "
            "ROLLBACK SEGMENT TABLESPACE STORAGE PCTFREE PCTUSED FREELISTS EXTENT FIRST NEXT LOGGING NOLOGGING "
            "PARTITION REPLACE THEN WHILE DO INITRANS GROUPS MAXTRANS PCTINCREASE MAXEXTENTS INITEXTENT MINEXTENTS "
            "INITIAL FREELIST BUFFER_POOL POOLS OUT ELSIF BODY ON BFILE AS OPEN INSERT UPDATE")
                                     .split(QLatin1Char(' '));
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return words;
}

bool isDelimiter(QChar c)
{
    // Other punctuation stays part of the word, so "END;" is looked up with its semicolon, matches
    // nothing and keeps the default colour.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char(' ')
        || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QChar::ParagraphSeparator;
}

} // namespace

int keywordGroup(const QString& word)
{
    const QString upper = word.toUpper();
    if (dataTypes().contains(upper))
        return 1;
    if (keywords().contains(upper))
        return 6;
    return 0;
}

QColor keywordColour(int group)
{
    switch (group) {
    case 1: return QColor(255, 0, 0);
    case 6: return QColor(0, 0, 255);
    default: return QColor(0, 0, 0);
    }
}

KeywordHighlighter::KeywordHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

void KeywordHighlighter::highlightBlock(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && isDelimiter(text.at(at)))
            ++at;
        qsizetype end = at;
        while (end < text.size() && !isDelimiter(text.at(end)))
            ++end;
        // Empty when the block ends in delimiters, as `at` has then reached the end of the text.
        if (end > at) {
            const int group = keywordGroup(text.mid(at, end - at));
            if (group != 0)
                setFormat(int(at), int(end - at), keywordColour(group));
        }
        at = end;
    }
}

QString indentLines(const QString& text)
{
    QString indented = text;
    // Only line ends inside the text are handled here; the first line gets its blanks below. "a\n"
    // therefore ends with three blanks after its line end, and an empty text becomes three blanks.
    indented.replace(QLatin1Char('\n'), QStringLiteral("\n   "));
    return QStringLiteral("   ") + indented;
}

QString commentText(const QString& text)
{
    QString commented = text;
    commented.replace(QLatin1Char('\n'), QStringLiteral("\n--"));
    return QStringLiteral("--") + commented;
}

} // namespace plsql
