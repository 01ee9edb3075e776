// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

class QTextEdit;

// One recorded change of a rich-text editor, taken right after it. Only the changed part of
// the text is kept: at ChangeStart, Removed was replaced by Inserted.
class UndoElement {
public:
    qint32 SelStart = 0; // characters before the caret
    qint32 TextLen = 0;
    qint32 ChangeStart = 0;
    QString Removed;
    QString Inserted;
};

namespace plsql {

// The undo and redo lists of one rich-text box. Undo and Redo restore the text of a recorded
// state exactly, replacing only the part that differs, so the formatting of the rest of the
// text stays. The history keeps the text once and each change by its difference, so its
// memory grows with what was typed, not with the length of the text times the keys.
class RichTextHistory {
public:
    // Appends the box's state and empties the redo list; nothing while Undo or Redo is
    // editing the box, or when the text is the last state's (a colour change).
    void takeSnapshot(const QTextEdit& box);
    // Back to the previous state; false when there is none.
    bool Undo(QTextEdit& box);
    // Forward to the state Undo took back last; false when there is none.
    bool Redo(QTextEdit& box);

    const std::vector<UndoElement>& undoList() const { return m_undoList; }
    const std::vector<UndoElement>& redoList() const { return m_redoList; }
    // Characters the history holds: the recorded text and every change kept for undo and redo.
    qsizetype heldCharacters() const;

private:
    void restore(QTextEdit& box, const QString& target);

    std::vector<UndoElement> m_undoList;
    std::vector<UndoElement> m_redoList;
    QString m_text; // the text of the last state of m_undoList
    bool m_undoRecording = true;
};

} // namespace plsql
