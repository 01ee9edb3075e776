// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

class QTextEdit;

// One snapshot of a rich-text editor, taken right after a change of its text.
class UndoElement {
public:
    qint32 SelStart = 0; // characters before the caret
    qint32 TextLen = 0;
    QString Text;
};

namespace plsql {

// The undo and redo lists of one rich-text box, as whole-text snapshots. Undo and Redo
// restore a snapshot's text exactly, replacing only the part that differs, so the formatting
// of the rest of the text stays.
class RichTextHistory {
public:
    // Appends the box's state and empties the redo list; nothing while Undo or Redo is
    // editing the box, or when the text is the last snapshot's (a colour change).
    void takeSnapshot(const QTextEdit& box);
    // Back to the previous snapshot; false when there is none.
    bool Undo(QTextEdit& box);
    // Forward to the snapshot Undo took back last; false when there is none.
    bool Redo(QTextEdit& box);

    const std::vector<UndoElement>& undoList() const { return m_undoList; }
    const std::vector<UndoElement>& redoList() const { return m_redoList; }

private:
    void restore(QTextEdit& box, const QString& target);

    std::vector<UndoElement> m_undoList;
    std::vector<UndoElement> m_redoList;
    bool m_undoRecording = true;
};

} // namespace plsql
