// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/EditorText.h"

#include "platform/CodeEditor.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace sqleditor {

namespace {

bool isLineOrBlank(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\t' || c == u' ';
}

// Ends a word in both directions.
bool endsWord(QChar c)
{
    return isLineOrBlank(c) || c == u'(' || c == u')' || c == u'\'';
}

// Ends a word going back: a comma belongs to what follows a word, not to the word.
bool startsWord(QChar c)
{
    return endsWord(c) || c == u',';
}

// The text from position `from` (counted from 1) up to, not including, `to`.
QString slice(const QString& text, qsizetype from, qsizetype to)
{
    // Positions count from 1 and `mid` from 0, hence `from - 1`: in "ab cd", from 4 to 6 gives
    // mid(3, 2), "cd". Bounds that meet or cross give an empty text.
    return to > from ? text.mid(from - 1, to - from) : QString();
}

qsizetype scanStart(int caretOffset, int correction)
{
    // The offset plus 1 is the position of the character behind the caret; a correction of 1 moves
    // back onto the character just typed. At offset 0 that would be position 0, so the result is
    // held at 1, which keeps `text.at(p - 1)` in range.
    return std::max<qsizetype>(1, qsizetype(caretOffset) + 1 - correction);
}

} // namespace

KeyClass keyClassOf(const QKeyEvent& event)
{
    // Shift is not in the mask, because many keyboard layouts need it to type a parenthesis.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyClass::Other;
    switch (event.key()) {
    case Qt::Key_Space:
        return KeyClass::Space;
    case Qt::Key_Tab:
        return KeyClass::Tab;
    case Qt::Key_ParenLeft:
        return KeyClass::OpenParen;
    case Qt::Key_ParenRight:
        return KeyClass::CloseParen;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyClass::Enter;
    case Qt::Key_Backspace:
        return KeyClass::Backspace;
    case Qt::Key_Delete:
        return KeyClass::Delete;
    default:
        return KeyClass::Other;
    }
}

// Runs forward from the scan start to a delimiter, then back from there to the word's beginning.
// In "from emp e" with the caret at 7 and no correction, p stops at 9 and q at 5, which gives
// "emp". After a typed blank, "emp " has the caret at 4: a correction of 1 starts on the blank and
// still finds "emp", where a start at 5 would find nothing.
QString wordAtCaret(const QString& text, int caretOffset, int correction)
{
    const qsizetype length = text.size();
    qsizetype p = scanStart(caretOffset, correction);
    while (p <= length && !endsWord(text.at(p - 1)))
        ++p;
    qsizetype q = p - 1;
    while (q >= 1 && q <= length && !startsWord(text.at(q - 1))) // q > length: caret past the end
        --q;
    // With the caret past the end, q is still p - 1 here, so the slice is empty.
    return slice(text, q + 1, p);
}

QString wordEndingAtCaret(const QString& text, int caretOffset)
{
    // An offset outside the text is moved to its nearest end, so the backward loop reads valid
    // characters. No key correction applies here: the word ends exactly at the caret, whatever
    // follows it.
    const qsizetype end = std::clamp<qsizetype>(caretOffset, 0, text.size());
    qsizetype q = end;
    while (q >= 1 && !startsWord(text.at(q - 1)))
        --q;
    return slice(text, q + 1, end + 1);
}

QString charBeforeCaret(const QString& text, int caretOffset)
{
    if (caretOffset < 1 || caretOffset > text.size())
        return {};
    return text.mid(caretOffset - 1, 1);
}

// First finds the separator at or after the scan start, then the one before it. In "a\n\nb\n\nc"
// with the caret at 3 and no correction, e stops at 5 and b at 3, the second line end of the
// earlier pair, so the result is "b".
QString paragraphAtCaret(const QString& text, int caretOffset, int correction)
{
    const qsizetype length = text.size();
    auto separatorAt = [&text, length](qsizetype first) { // two line ends at first, first + 1
        return first >= 1 && first + 1 <= length && text.at(first - 1) == u'\n' && text.at(first) == u'\n';
    };
    qsizetype e = scanStart(caretOffset, correction);
    while (e <= length && !separatorAt(e))
        ++e;
    // A caret past the end starts the scan beyond length + 1; without this cap the backward scan
    // would begin outside the text.
    e = std::min(e, length + 1);
    qsizetype b = e - 1;
    while (b >= 2 && !separatorAt(b - 1))
        --b;
    // b below 2 means that no separator was met going back, so the statement starts with the text.
    const qsizetype first = b >= 2 ? b + 1 : 1;
    return slice(text, first, e);
}

// Unlike wordAtCaret, commas and quotes stay in the word. For "select emp" with the caret at 10
// and no correction, p is 11 and q stops at 7, the blank: start 7, length 3, word "emp".
WordBounds wordBoundsAtCaret(const QString& text, int caretOffset, int correction)
{
    auto delimits = [](QChar c) { return isLineOrBlank(c) || c == u'(' || c == u')'; };
    const qsizetype length = text.size();
    qsizetype p = scanStart(caretOffset, correction);
    while (p <= length && !delimits(text.at(p - 1)))
        ++p;
    qsizetype q = std::min(p - 1, length);
    while (q >= 1 && !delimits(text.at(q - 1)))
        --q;
    WordBounds bounds;
    bounds.start = int(q);              // offset of the character at position q + 1
    bounds.length = int(std::max<qsizetype>(0, p - q - 1));
    bounds.word = slice(text, q + 1, p);
    return bounds;
}

int CurrentLine(const QTextEdit& box)
{
    // A block is a paragraph of the document, so a line wrapped by the box's width still counts as
    // one.
    return box.textCursor().blockNumber() + 1;
}

int CurrentColumn(const QTextEdit& box)
{
    return box.textCursor().positionInBlock() + 1;
}

// "a\nbc" gives 0, 2, 4 and "a\n" gives 0, 2, 2; an empty text gives 0, 0. Line k, counted from 1,
// therefore runs from element k - 1 to element k.
std::vector<int> lineOffsets(const QString& text)
{
    std::vector<int> offsets{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'\n')
            offsets.push_back(int(i + 1));
    offsets.push_back(int(text.size())); // the last line, empty after a final line end
    return offsets;
}

QString tableForName(const QString& statement, const QString& name)
{
    // Only the keywords themselves mark a clause; a name such as DATE_FROM stays whole.
    static const QRegularExpression clauseWords(
        QStringLiteral("(?<![A-Z0-9_$#])(?:FROM|DELETE|UPDATE)(?![A-Z0-9_$#])"));
    QString text = statement.toUpper();
    // One character in place of each keyword lets the backward walk below recognise a clause start
    // by looking at a single character.
    text.replace(clauseWords, QStringLiteral("@"));
    // A name that ends the statement now has a line end behind it, as several frames require.
    text.append(u'\n');
    const QString upperName = name.toUpper();
    if (upperName.isEmpty())
        return {};

    // The name framed by these delimiters; the first frame found anywhere decides.
    static constexpr std::array<std::pair<char16_t, char16_t>, 12> frames{{
        {u' ', u' '}, {u'\n', u'\n'}, {u' ', u','}, {u'\n', u','}, {u'\n', u' '}, {u' ', u'\n'},
        {u' ', u')'}, {u'\t', u' '}, {u'\t', u'\t'}, {u'\t', u','}, {u'\t', u')'}, {u'\t', u'\n'},
    }};
    // The order of the frames decides, not the order in the text: a name between two blanks wins
    // over an earlier one between a blank and a comma.
    qsizetype found = -1;
    for (const auto& [before, after] : frames) {
        found = text.indexOf(QChar(before) + upperName + QChar(after));
        if (found >= 0)
            break;
    }
    if (found < 0)
        return {};

    // `found` is the delimiter before the name, so the text from the last comma or keyword up to
    // it is the table. "select e.x from emp e" becomes "SELECT E.X @ EMP E", and "E" yields "EMP".
    // A name directly after the keyword and a blank has nothing in between and yields an empty
    // text.
    qsizetype start = found;
    while (start > 0 && text.at(start - 1) != u',' && text.at(start - 1) != u'@')
        --start;
    QString table = text.mid(start, found - start);
    table.remove(QRegularExpression(QStringLiteral("[\\r\\n\\t ]")));
    return table;
}

int EditorText::caretOffset() const
{
    return m_editor->caretPosition();
}

QString EditorText::GetCurrentWord2() const
{
    // The correction comes from the last recorded key, so recordKeyClass must have seen that key
    // before this call.
    return wordAtCaret(m_editor->text(), caretOffset(), correction());
}

QString EditorText::GetCurrentWord3() const
{
    return wordEndingAtCaret(m_editor->text(), caretOffset());
}

QString EditorText::GetCurrentParagraph() const
{
    return paragraphAtCaret(m_editor->text(), caretOffset(), correction());
}

QString EditorText::getCurrentChar() const
{
    return charBeforeCaret(m_editor->text(), caretOffset());
}

WordBounds EditorText::wordBounds(int savedCaretOffset) const
{
    return wordBoundsAtCaret(m_editor->text(), savedCaretOffset, correction());
}

} // namespace sqleditor
