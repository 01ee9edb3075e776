// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <vector>

class QKeyEvent;
class QTextEdit;

namespace platform {
class CodeEditor;
}

// Text at the caret, shared by the SQL and PL/SQL editors. Offsets count UTF-16 code units
// from the start of the text; the caret offset is the number of characters before the caret.
// The editors keep LF line ends, so a line break is one character.
namespace sqleditor {

// The class of the last key an editor saw; the word and paragraph scans step back by the
// window's correction for it, so a scan after a typed delimiter starts on that delimiter.
enum class KeyClass : int { Other = 0, Space, Tab, OpenParen, CloseParen, Enter, Backspace, Delete };

using KeyCorrection = std::array<int, 8>; // indexed by KeyClass

// The SQL editor's table: one step back after a blank, Tab, "(", ")" or Enter (its line end
// is one LF here), none after any other key.
inline constexpr KeyCorrection sqlEditorKeyCorrection{0, 1, 1, 1, 1, 1, 0, 0};

// "(" and ")" count by the character they type, whatever the keyboard layout; with Ctrl or
// Alt held every key is Other.
KeyClass keyClassOf(const QKeyEvent& event);

// The word around the caret: forward to a line end, Tab, blank, "(", ")" or "'", back to those
// or a comma. Dots belong to the word, so owner.table.column is one word.
QString wordAtCaret(const QString& text, int caretOffset, int correction);
// The run of word characters that ends with the character before the caret (a dot included).
QString wordEndingAtCaret(const QString& text, int caretOffset);
// The character before the caret; empty at the start of the text.
QString charBeforeCaret(const QString& text, int caretOffset);
// The statement around the caret: the text between the empty lines (two line ends in a row)
// before and after it; a line holding only blanks separates nothing.
QString paragraphAtCaret(const QString& text, int caretOffset, int correction);

// The word at the caret for editors that colour words as they are typed: only line ends,
// Tab, blank and parentheses delimit it.
struct WordBounds {
    int start = 0;  // offset of its first character
    int length = 0;
    QString word;
};
WordBounds wordBoundsAtCaret(const QString& text, int caretOffset, int correction);

// The caret's line and column of a rich-text or plain-text box, both counted from 1.
int CurrentLine(const QTextEdit& box);
int CurrentColumn(const QTextEdit& box);

// One element per line and one before: element 0 is 0, element k the offset just behind
// line k (its line end included). A final line end starts one more, empty line.
std::vector<int> lineOffsets(const QString& text);

// The table that `name` (an alias, or a name written after another in a FROM, UPDATE or
// DELETE clause) stands for in `statement`, upper case; empty when the statement names none.
QString tableForName(const QString& statement, const QString& name);

// The text operations over one code editor, with the class of the last key typed in it.
class EditorText {
public:
    EditorText(platform::CodeEditor* editor, const KeyCorrection& corrections)
        : m_editor(editor)
        , m_corrections(corrections)
    {
    }

    // Call from the editor's key-press handling (an event filter) for every key.
    void recordKeyClass(const QKeyEvent& event) { m_lastKeyClass = keyClassOf(event); }
    KeyClass lastKeyClass() const { return m_lastKeyClass; }

    int caretOffset() const;
    QString GetCurrentWord2() const;
    QString GetCurrentWord3() const;
    QString GetCurrentParagraph() const;
    QString getCurrentChar() const;
    WordBounds wordBounds(int savedCaretOffset) const;

private:
    int correction() const { return m_corrections.at(std::size_t(m_lastKeyClass)); }

    platform::CodeEditor* m_editor;
    KeyCorrection m_corrections;
    KeyClass m_lastKeyClass = KeyClass::Other;
};

} // namespace sqleditor
