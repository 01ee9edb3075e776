// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/EditorTarget.h"

#include "platform/CodeEditor.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace sqleditor {

// The result is true only when the text was handed to the control. A null target, a read-only one
// or another kind of widget gives false and is left unchanged.
bool insertIntoTarget(QWidget* target, const QString& text, ColourAfter after)
{
    if (auto* code = qobject_cast<platform::CodeEditor*>(target)) {
        if (code->isReadOnly())
            return false;
        code->insertAtCaret(text);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        if (rich->isReadOnly())
            return false;
        // The colour must be set before inserting, because insertPlainText uses the current
        // character format. The second setTextColor decides the colour of what is typed next.
        rich->setTextColor(insertedNameColor);
        rich->insertPlainText(text);
        rich->setTextColor(after == ColourAfter::Black ? QColor(Qt::black) : insertedNameColor);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        if (plain->isReadOnly())
            return false;
        plain->insertPlainText(text);
        return true;
    }
    return false;
}

void dropSelection(QWidget* target)
{
    if (auto* code = qobject_cast<platform::CodeEditor*>(target)) {
        // Putting the caret back where it already stands is what clears the selection here.
        code->setCaretPosition(code->caretPosition());
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        QTextCursor cursor = rich->textCursor();
        cursor.clearSelection();
        // textCursor returns a copy, so clearing its selection has no effect on screen until it is
        // set back.
        rich->setTextCursor(cursor);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        QTextCursor cursor = plain->textCursor();
        cursor.clearSelection();
        plain->setTextCursor(cursor);
    }
}

QPoint popupPositionAtCaret(QWidget* target)
{
    if (auto* code = qobject_cast<QsciScintilla*>(target)) {
        const long position = code->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        const int x = int(code->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
        const int y = int(code->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
        // Adding the line height puts the popup below the caret's line instead of over it: with y
        // at 40 and a height of 16, it opens at 56.
        const int lineHeight = int(code->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL, 0L));
        return code->viewport()->mapToGlobal(QPoint(x, y + lineHeight));
    }
    if (auto* rich = qobject_cast<QTextEdit*>(target))
        return rich->viewport()->mapToGlobal(rich->cursorRect().bottomLeft());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        return plain->viewport()->mapToGlobal(plain->cursorRect().bottomLeft());
    // Any other widget gives its own top-left corner, and a null target gives the point (0, 0).
    return target ? target->mapToGlobal(QPoint(0, 0)) : QPoint();
}

} // namespace sqleditor
