// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodeEditor.h"

#include "platform/TextReplacement.h"
#include "platform/TextRoom.h"
#include "platform/Ui.h"

#include <Qsci/qscilexersql.h>

#include <QAccessible>
#include <QColor>
#include <QFile>
#include <QFontDatabase>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Oracle identifiers may contain '$' and '#' (V$SESSION): whole-word search, double-click
// selection and completion must treat them as part of the word.
constexpr const char* kWordCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$#";

class OracleSqlLexer final : public QsciLexerSQL {
public:
    using QsciLexerSQL::QsciLexerSQL;
    const char* wordCharacters() const override { return kWordCharacters; }
};

int searchFlags(bool caseSensitive, bool wholeWord)
{
    return (caseSensitive ? QsciScintillaBase::SCFIND_MATCHCASE : 0)
        | (wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
}

// Only the pair CR LF is changed: "a\r\nb" becomes "a\nb", while a CR standing alone stays in the
// text.
QString withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString decodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Older files were written in the Windows code page; decoding them as UTF-8 would turn
    // their accented letters into replacement characters, and the next save would lose them.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Latin-1 gives every byte a character, so the second decoding cannot fail. It covers the
    // whole file again: one lone byte E9 before a space makes all of it Latin-1, and that byte
    // becomes "é".
    return text;
}

// Works on one UTF-16 unit at a time, so "Ab1" becomes "aB1" and the number of units stays the
// same. The UTF-8 length may still change, which is why callers measure the converted bytes.
QString swappedCase(QString text)
{
    for (QChar& c : text)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return text;
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString());
}

} // namespace

// The cast is valid for any int, as the enum's underlying type is int; the switch then lets
// through only the listed values. 102 gives an empty result, and so do the line-mark codes 250,
// 251 and 253, which belong to executeLineMarkCommand(). A new enumerator needs a case both here
// and in executeCommand().
std::optional<EditorCommand> editorCommandFromCode(int code)
{
    switch (static_cast<EditorCommand>(code)) {
    case EditorCommand::Undo:
    case EditorCommand::Redo:
    case EditorCommand::DeleteToLineEnd:
    case EditorCommand::DeleteLine:
    case EditorCommand::SplitLine:
    case EditorCommand::UpperCase:
    case EditorCommand::SwapWordCase:
    case EditorCommand::CopyLine:
    case EditorCommand::DeleteWord:
    case EditorCommand::DeleteToWordEnd:
    case EditorCommand::DeleteToWordStart:
    case EditorCommand::SwapLines:
    case EditorCommand::MarkWord:
    case EditorCommand::MarkLine:
    case EditorCommand::CutLine:
    case EditorCommand::GotoLine:
        return static_cast<EditorCommand>(code);
    }
    return std::nullopt;
}

CodeEditor::CodeEditor(QWidget* parent)
    : QsciScintilla(parent)
{
    // The rest of the class hands text to the control as UTF-8 and counts its positions in bytes
    // of it, so the control must be in UTF-8 mode.
    setUtf8(true);
    // Lines typed by the user then end in LF too, like the text that loadFile() puts in.
    setEolMode(EolUnix);
    // Keeps caretPosition() and setCaretPosition() from scanning the whole document.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(SC_LINECHARACTERINDEX_UTF16));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* lexer = new OracleSqlLexer(this);
    lexer->setDefaultFont(fixed);
    lexer->setFont(fixed);
    setLexer(lexer);
    // The control's own word searches use this list, so wordAtCaret() and whole-word matching take
    // V$SESSION as one word.
    SendScintilla(SCI_SETWORDCHARS, 0UL, kWordCharacters); // the lexer's list only reaches QScintilla

    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginsFont(fixed);
    // The width is measured from the sample text in the margin's font, so the font has to be set
    // first. It has room for five digits.
    setMarginWidth(0, QStringLiteral("00000"));
}

CodeEditor::~CodeEditor() = default;

void CodeEditor::showPlainText()
{
    // The lexer is a child of the editor and would live as long as it does, so it is detached
    // first and then deleted. On a second call there is none, and deleting null does nothing.
    QsciLexer* colouring = lexer();
    setLexer(nullptr);
    delete colouring;
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // From here on appendText() asks the room before it writes, and the room reaches the text
    // through this callback to write().
    m_room = std::make_unique<TextRoom>(*this, [this](const QByteArray& text) { write(text); });
}

void CodeEditor::insertAtCaret(const QString& text)
{
    replaceSelectedText(text);
}

bool CodeEditor::replaceSelection(const QString& text)
{
    if (!hasSelectedText() || isReadOnly())
        return false;
    replaceSelectedText(text);
    return true;
}

bool CodeEditor::hasSelectedText() const
{
    // The control answers 1 when the selection is empty and 0 when some text is selected.
    return SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
}

int CodeEditor::caretPosition() const
{
    return static_cast<int>(utf16Index(SendScintilla(SCI_GETCURRENTPOS)));
}

void CodeEditor::setCaretPosition(int position)
{
    // Going to a position also drops the selection and scrolls the caret into view.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(bytePosition(position)));
}

int CodeEditor::currentLine() const
{
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
}

QString CodeEditor::lineText(int line) const
{
    QString content = text(line);
    while (content.endsWith(u'\n') || content.endsWith(u'\r'))
        content.chop(1);
    return content;
}

void CodeEditor::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open the file"), path, file.errorString());
    // The file is read in full before the editor is touched, so a failure up to here throws with
    // the present text still in place.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Cannot read the file"), path, file.errorString());

    setText(withLineFeeds(decodeFileText(bytes)));
    // Emptied after setText(), or Undo could bring back the text that was there before the file
    // was loaded.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
    setCaretPosition(0);
}

void CodeEditor::saveFile(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot save the file"), path, file.errorString());
    const QByteArray bytes = withLineFeeds(text()).toUtf8();
    // A short write (disk full, file size limit) sets no error: compare the count, and leave
    // the old file in place by not committing.
    if (file.write(bytes) != bytes.size())
        fail(QStringLiteral("Cannot save the file"), path, QStringLiteral("not all of the text could be written"));
    // The new content takes the old file's place only at this point. A QSaveFile destroyed without
    // a commit throws its temporary file away, which is what the exceptions above rely on.
    if (!file.commit())
        fail(QStringLiteral("Cannot save the file"), path, file.errorString());
    // The text counts as saved only after the commit; a failed save leaves it marked as modified.
    setModified(false);
}

bool CodeEditor::findText(const QString& text, bool caseSensitive, bool wholeWord, bool forward)
{
    if (text.isEmpty())
        return false;
    // Starting at the far edge of the selection keeps a repeated search from finding the same
    // match again. With the first "ab" of "ab ab" selected (0 to 2), a forward search starts at 2
    // and selects 3 to 5. A backward search runs from the selection's start down to 0.
    const long from = SendScintilla(forward ? SCI_GETSELECTIONEND : SCI_GETSELECTIONSTART);
    const long to = forward ? SendScintilla(SCI_GETLENGTH) : 0;
    const long found = findInRange(text.toUtf8(), searchFlags(caseSensitive, wholeWord), from, to);
    if (found < 0)
        return false;
    // A match may lie in a folded line, which has to be opened before the selection can be seen.
    SendScintilla(SCI_ENSUREVISIBLE, SendScintilla(SCI_LINEFROMPOSITION, found));
    // findInRange() left the match as the target, so the target's end is the match's end. When
    // nothing is found, the selection stays as it was.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(found), SendScintilla(SCI_GETTARGETEND));
    return true;
}

int CodeEditor::replaceAll(const QString& find, const QString& with, bool caseSensitive, bool wholeWord)
{
    if (find.isEmpty() || isReadOnly())
        return 0;
    // The control tells its listeners of every change at a cost that grows with the text, so
    // the matches are found first and all of them replaced in one change.
    const QByteArray what = find.toUtf8();
    const int flags = searchFlags(caseSensitive, wholeWord);
    const long length = SendScintilla(SCI_GETLENGTH);
    std::vector<TextReplacement::Match> matches;
    // Each search goes on after the last match, never inside it.
    for (long from = 0; findInRange(what, flags, from, length) >= 0;) {
        // The search text is not empty, so each match moves the start on by at least one byte and
        // the loop ends. In "aaa" a search for "aa" finds 0 to 2, then looks from 2 and finds no
        // more.
        from = SendScintilla(SCI_GETTARGETEND);
        matches.emplace_back(SendScintilla(SCI_GETTARGETSTART), from);
    }
    const QByteArray replacement = with.toUtf8();
    const TextReplacement replacing(std::move(matches), replacement.size());
    if (replacing.count() == 0)
        return 0;
    // Only the stretch from the first match's start to the last one's end is rebuilt; the text
    // outside it is not touched.
    const auto start = static_cast<unsigned long>(replacing.start());
    const long size = replacing.end() - replacing.start();
    // The range pointer leads into the control's own buffer and holds only until the text changes,
    // so the new stretch is built in a separate byte array before anything is replaced.
    const QByteArray replaced = replacing.replaced(
        QByteArrayView(reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, start, size)), size),
        replacement);

    // The selection and the top line stay on the text they were on.
    const long anchor = replacing.moved(SendScintilla(SCI_GETANCHOR));
    // These positions are read before the change and shifted by the matches in front of them. If
    // one byte at 0 is replaced by three, a caret at 5 belongs at 7 afterwards.
    const long caret = replacing.moved(SendScintilla(SCI_GETCURRENTPOS));
    // Visible lines and document lines differ once lines are folded or wrapped, so the top line is
    // kept as a text position and turned back into a visible line at the end.
    const long topLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const long top = replacing.moved(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(topLine)));

    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, start, replacing.end());
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(replaced.size()), replaced.constData());
    endUndoAction();

    // Setting the anchor and the caret this way does not scroll, so the first visible line set
    // next is the one that stays.
    SendScintilla(SCI_SETANCHOR, static_cast<unsigned long>(anchor));
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(caret));
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  SendScintilla(SCI_VISIBLEFROMDOCLINE, SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(top))));
    return int(replacing.count());
}

void CodeEditor::executeCommand(EditorCommand command)
{
    switch (command) {
    case EditorCommand::Undo:
        undo();
        return;
    case EditorCommand::Redo:
        redo();
        return;
    case EditorCommand::DeleteToLineEnd:
        SendScintilla(SCI_DELLINERIGHT);
        return;
    case EditorCommand::DeleteLine:
        SendScintilla(SCI_LINEDELETE);
        return;
    case EditorCommand::SplitLine:
        SendScintilla(SCI_NEWLINE);
        return;
    case EditorCommand::UpperCase:
        // This acts on the selection; with nothing selected the text stays as it is.
        SendScintilla(SCI_UPPERCASE);
        return;
    case EditorCommand::SwapWordCase:
        swapWordCase();
        return;
    case EditorCommand::CopyLine:
        SendScintilla(SCI_LINECOPY);
        return;
    case EditorCommand::DeleteWord:
        deleteWord();
        return;
    case EditorCommand::DeleteToWordEnd:
        // Stops at the end of the word and leaves the blanks after it.
        SendScintilla(SCI_DELWORDRIGHTEND);
        return;
    case EditorCommand::DeleteToWordStart:
        SendScintilla(SCI_DELWORDLEFT);
        return;
    case EditorCommand::SwapLines:
        SendScintilla(SCI_LINETRANSPOSE);
        return;
    case EditorCommand::MarkWord: {
        const auto [start, end] = wordAtCaret();
        // The range is empty when the caret touches no word, and the present selection is then
        // left alone.
        if (start < end)
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
        return;
    }
    case EditorCommand::MarkLine:
        markLine();
        return;
    case EditorCommand::CutLine:
        SendScintilla(SCI_LINECUT);
        return;
    case EditorCommand::GotoLine:
        gotoLine();
        return;
    }
}

// --- SQL editor operations

QString CodeEditor::currentWord() const
{
    // wordAtCaret() would stop at a dot, which is not among the control's word characters, so the
    // line is scanned here with a wider test.
    const int line = currentLine();
    const QString content = lineText(line);
    const long lineStart = utf16Index(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.';
    };
    // Both offsets are in UTF-16 units, so their difference is the caret's column. The clamp keeps
    // it inside the text without the line end, as at() must not be called beyond it.
    qsizetype start = std::clamp<qsizetype>(caretPosition() - lineStart, 0, content.size());
    qsizetype end = start;
    // In "from hr.emp e" with the caret at column 8, the start goes back to 5 and the end goes on
    // to 11, giving "hr.emp". A caret right after a word still finds it, because this loop looks
    // at the character before the caret.
    while (start > 0 && isWordChar(content.at(start - 1)))
        --start;
    while (end < content.size() && isWordChar(content.at(end)))
        ++end;
    return content.mid(start, end - start);
}

void CodeEditor::selectInLine(int line, int first, int last)
{
    // The columns count UTF-16 units while the control selects by bytes, so both ends go through
    // bytePosition(). The control's end is exclusive, hence the 1 added to last: columns 2 to 4
    // select three units.
    const long lineStart = utf16Index(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(bytePosition(lineStart + first)),
                  bytePosition(lineStart + last + 1));
}

void CodeEditor::appendText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // An editor without a room writes at once. In a plain-text pane the room is asked first, and
    // when it answers true nothing is written here.
    if (!m_room || !m_room->holds(bytes))
        write(bytes);
}

void CodeEditor::write(const QByteArray& bytes)
{
    // The control announces every insert to the accessibility layer by counting the characters
    // in front of it, so each append would cost as much as all the text before it. The insert is
    // announced here from the line index instead, and only while an assistive tool listens. As
    // with the control's own append, the undo history is cleared: no copy of the text is kept.
    const long end = SendScintilla(SCI_GETLENGTH);
    // The states changed below are saved first and put back after the append, so a read-only pane
    // is read-only again afterwards.
    const bool readOnly = isReadOnly();
    const long events = SendScintilla(SCI_GETMODEVENTMASK);
    const long undo = SendScintilla(SCI_GETUNDOCOLLECTION);
    // With no events let through, the base class does not hear of the insert either, which is why
    // textChanged() is emitted by hand at the end.
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    // The control refuses an append while the document is read-only.
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    // Undo steps recorded earlier would no longer fit a text that grew while collection was off,
    // so they are dropped before it is turned on again.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(undo));
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(events));
    if (QAccessible::isActive()) {
        // The end was taken before the append, so it is now the place where the new text begins.
        QAccessibleTextInsertEvent inserted(this, static_cast<int>(utf16Index(end)), QString::fromUtf8(bytes));
        QAccessible::updateAccessibility(&inserted);
    }
    // The room is told of every append made here, including those it did not ask for itself.
    if (m_room)
        m_room->appended(bytes);
    emit textChanged();
}

// --- end SQL editor operations

std::pair<long, long> CodeEditor::wordAtCaret() const
{
    const auto caret = static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS));
    // The last argument limits the search to word characters, so both ends equal the caret when it
    // touches no word. In "v$session" a caret at 3 gives 0 to 9. The results are byte positions,
    // which text(start, end) also expects.
    return {SendScintilla(SCI_WORDSTARTPOSITION, caret, 1L), SendScintilla(SCI_WORDENDPOSITION, caret, 1L)};
}

void CodeEditor::swapWordCase()
{
    const auto [start, end] = wordAtCaret();
    if (start == end || isReadOnly())
        return;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const QByteArray swapped = swappedCase(text(static_cast<int>(start), static_cast<int>(end))).toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(swapped.size()), swapped.constData());
    // The caret goes back to the byte position it had, since replacing the word may have moved it.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

void CodeEditor::deleteWord()
{
    const auto [start, end] = wordAtCaret();
    if (start < end && !isReadOnly())
        SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
}

void CodeEditor::markLine()
{
    const auto line = static_cast<unsigned long>(currentLine());
    // The whole line with its line end, so a following cut or copy takes the line as a unit.
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = static_cast<long>(line) + 1 < lines() ? SendScintilla(SCI_POSITIONFROMLINE, line + 1)
                                                           : SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void CodeEditor::gotoLine()
{
    const std::optional<QString> answer =
        ui::inputBox(this, QStringLiteral("Line number:"), QStringLiteral("GoTo Line"),
                     QString::number(currentLine() + 1));
    if (!answer)
        return;
    bool ok = false;
    const int line = answer->trimmed().toInt(&ok);
    // An answer that is no number, or is below 1, leaves the caret where it is without a message.
    if (!ok || line < 1)
        return;
    // The user counts lines from 1 and the control from 0. A number past the end goes to the last
    // line: 500 in a text of 40 lines gives 39.
    const int target = std::min(line, lines()) - 1;
    setCursorPosition(target, 0);
    ensureLineVisible(target);
}

// The match's start, its range left as the target; -1 when there is none.
// A range with from > to searches backwards.
long CodeEditor::findInRange(const QByteArray& utf8, int flags, long from, long to) const
{
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    // The control keeps its search flags between calls, so they are set for each search.
    SendScintilla(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    return SendScintilla(SCI_SEARCHINTARGET, static_cast<uintptr_t>(utf8.size()), utf8.constData());
}

long CodeEditor::utf16Index(long bytePosition) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(bytePosition));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF16)
        + SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), bytePosition);
}

long CodeEditor::bytePosition(long utf16Index) const
{
    const long index = std::max(0L, utf16Index);
    const long line =
        SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(index), SC_LINECHARACTERINDEX_UTF16);
    const long lineIndex =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long offset = index - lineIndex;
    const long position =
        SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart), offset);
    // Scintilla answers 0 for a position beyond the end of the document.
    return position == 0 && offset > 0 ? SendScintilla(SCI_GETLENGTH) : position;
}

// --- line marks and the word at the caret

namespace {
constexpr int lineMarkMarker = 1;
} // namespace

bool CodeEditor::executeLineMarkCommand(int code)
{
    // The marker and its margin are set up on first use, so editors that never mark a line
    // keep a bare margin.
    markerDefine(QsciScintilla::Circle, lineMarkMarker);
    setMarkerBackgroundColor(QColor(0xC0, 0x20, 0x20), lineMarkMarker);
    // The mask has one bit for each marker number, so marker 1 is bit value 2, and margin 1 shows
    // that marker only.
    setMarginMarkerMask(1, 1 << lineMarkMarker);
    setMarginWidth(1, 14);
    setMarginSensitivity(1, false);
    switch (code) {
    case markCaretLineCode:
        // The control can hold the same marker several times on a line and a delete takes one
        // away, so a second mark would outlast one unmark command.
        if (!isLineMarked(currentLine()))
            markerAdd(currentLine(), lineMarkMarker);
        return true;
    case unmarkCaretLineCode:
        markerDelete(currentLine(), lineMarkMarker);
        return true;
    case clearLineMarksCode:
        markerDeleteAll(lineMarkMarker);
        return true;
    default:
        return false;
    }
}

bool CodeEditor::isLineMarked(int line) const
{
    return (markersAtLine(line) & (1 << lineMarkMarker)) != 0;
}

QString CodeEditor::caretWord() const
{
    // The control's word characters have no dot, so in "hr.emp" with the caret in the last part
    // this gives "emp", where currentWord() gives the whole name.
    const auto [start, end] = wordAtCaret();
    if (start >= end)
        return {};
    return text(static_cast<int>(start), static_cast<int>(end));
}

void CodeEditor::moveCaretToLine(int line)
{
    // A line outside the text goes to the nearest one: of 10 lines, -5 gives 0 and 100 gives 9.
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    const int target = std::clamp(line, 0, std::max(0, lines() - 1));
    setCursorPosition(target, 0);
    ensureLineVisible(target);
}
// --- end line marks

} // namespace platform
