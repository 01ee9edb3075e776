// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace platform {

class TextRoom;

// The editor's own editing commands, by the numbers the menus send them with.
enum class EditorCommand {
    Undo = 100,
    Redo = 101,
    DeleteToLineEnd = 103,
    DeleteLine = 106,
    SplitLine = 107,
    UpperCase = 108,
    SwapWordCase = 110,
    CopyLine = 111,
    DeleteWord = 112,
    DeleteToWordEnd = 113,
    DeleteToWordStart = 114,
    SwapLines = 117,
    MarkWord = 200,
    MarkLine = 203,
    CutLine = 230,
    GotoLine = 300,
};

// The command a number stands for; empty for numbers that name none.
std::optional<EditorCommand> editorCommandFromCode(int code);

// The code editor of the SQL and PL/SQL panes. Positions are offsets into text() (UTF-16
// code units); line numbers are 0-based. Text is kept with LF line ends.
class CodeEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    // Shows the text as plain fixed-width text, uncoloured, for a pane the program writes into:
    // appendText then takes a text of any size in short steps.
    void showPlainText();

    // Replaces the selection, or inserts at the caret; the caret ends after the text.
    void insertAtCaret(const QString& text);
    // Replaces the selection only; false when nothing is selected or the editor is read-only.
    bool replaceSelection(const QString& text);
    // Asks the control itself: the base class's flag stays set after typing over a selection.
    bool hasSelectedText() const;

    int caretPosition() const;
    void setCaretPosition(int position);
    int currentLine() const;
    QString lineText(int line) const; // without its line end

    // UTF-8 (a file that is not valid UTF-8 is read as Latin-1); CR LF becomes LF.
    // Throw std::runtime_error with a readable text on failure.
    void loadFile(const QString& path);
    // Writes LF line ends through a temporary file, so a failure leaves the old file intact.
    void saveFile(const QString& path);

    // Searches from the caret (after the selection going forward, before it going back)
    // without wrapping, and selects the match.
    bool findText(const QString& text, bool caseSensitive, bool wholeWord, bool forward);
    // Replaces every match in one change of the text, undone in one step; the selection and the
    // lines shown stay on the text they were on. Returns how many were replaced.
    int replaceAll(const QString& find, const QString& with, bool caseSensitive, bool wholeWord);

    // Runs one of the editor's own commands at the caret. A read-only editor runs only
    // those that leave the text alone. GotoLine asks for the line number.
    void executeCommand(EditorCommand command);

    // --- SQL editor operations
    // The word at the caret, running through dots so that an owner-qualified name is one word.
    QString currentWord() const;
    // Selects columns first to last (0-based, last included) of one line.
    void selectInLine(int line, int first, int last);
    // Appends text at the end without moving the caret or scrolling the whole text anew. It costs
    // what the text added costs, not what the text already there does (but for the times the
    // control grows its buffer, which a plain-text pane does away from the window thread: there
    // the text may show a moment later); listeners hear of it through textChanged().
    void appendText(const QString& text);
    // --- end SQL editor operations

    // --- line marks and the word at the caret (debugger views)
    // The line-mark commands by their codes: 250 marks the caret line, 251 removes the caret
    // line's mark, 253 removes every mark. Other codes do nothing; false for them.
    static constexpr int markCaretLineCode = 250;
    static constexpr int unmarkCaretLineCode = 251;
    static constexpr int clearLineMarksCode = 253;
    bool executeLineMarkCommand(int code);
    bool isLineMarked(int line) const;
    // The word the caret stands in or touches ('$' and '#' count as word characters);
    // empty when there is none.
    QString caretWord() const;
    // Moves the caret to the start of a 0-based line and scrolls it into view.
    void moveCaretToLine(int line);
    // --- end line marks

private:
    // The word around the caret as a byte range; empty when the caret touches no word.
    std::pair<long, long> wordAtCaret() const;
    void swapWordCase();
    void deleteWord();
    void markLine();
    void gotoLine();
    long findInRange(const QByteArray& utf8, int flags, long from, long to) const;
    long utf16Index(long bytePosition) const;
    long bytePosition(long utf16Index) const;
    // Appends UTF-8 text at the end (appendText's work once the text may be written).
    void write(const QByteArray& bytes);

    std::unique_ptr<TextRoom> m_room; // a plain-text pane's room to grow
};

} // namespace platform
