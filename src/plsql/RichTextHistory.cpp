// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/RichTextHistory.h"

#include <QTextCursor>
#include <QTextEdit>

namespace plsql {

namespace {

// The part of `from` that differs from `to`: the characters both share at the start and,
// of the rest, at the end.
struct Difference {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

Difference differenceOf(const QString& from, const QString& to)
{
    const qsizetype shorter = std::min(from.size(), to.size());
    Difference d;
    while (d.prefix < shorter && from.at(d.prefix) == to.at(d.prefix))
        ++d.prefix;
    // The suffix may use only what the prefix left of the shorter text, so the two never overlap:
    // "aa" to "aaa" gives prefix 2 and suffix 0, hence nothing removed and "a" inserted.
    while (d.suffix < shorter - d.prefix && from.at(from.size() - 1 - d.suffix) == to.at(to.size() - 1 - d.suffix))
        ++d.suffix;
    return d;
}

QString middle(const QString& text, const Difference& d)
{
    return text.mid(d.prefix, text.size() - d.prefix - d.suffix);
}

} // namespace

void RichTextHistory::takeSnapshot(const QTextEdit& box)
{
    if (!m_undoRecording)
        return;
    QString text = box.toPlainText();
    const auto selStart = qint32(box.textCursor().position());
    // The first state is a baseline with an empty difference. Undo needs two elements, so it never
    // takes this one off the list.
    if (m_undoList.empty()) {
        m_undoList.push_back(UndoElement{selStart, qint32(text.size()), 0, {}, {}});
        m_text = std::move(text);
        return;
    }
    if (m_text == text)
        return;
    // The redo offsets fit only the text that Undo left, so a new change makes them unusable.
    m_redoList.clear();
    const Difference d = differenceOf(m_text, text);
    m_undoList.push_back(
        UndoElement{selStart, qint32(text.size()), qint32(d.prefix), middle(m_text, d), middle(text, d)});
    m_text = std::move(text);
}

bool RichTextHistory::Undo(QTextEdit& box)
{
    if (m_undoList.size() < 2 || !m_undoRecording)
        return false;
    const UndoElement& last = m_undoList.back();
    QString previous = m_text;
    // Reverses the recorded change: "abc" to "abXc" was kept as start 2, Removed empty, Inserted
    // "X", so one character at 2 is replaced by nothing.
    previous.replace(last.ChangeStart, last.Inserted.size(), last.Removed);
    restore(box, previous);
    m_text = std::move(previous);
    // `last` refers to the element moved from here, so its strings must be used before this line.
    m_redoList.push_back(std::move(m_undoList.back()));
    m_undoList.pop_back();
    return true;
}

bool RichTextHistory::Redo(QTextEdit& box)
{
    if (m_redoList.empty() || !m_undoRecording)
        return false;
    const UndoElement& next = m_redoList.back();
    QString redone = m_text;
    redone.replace(next.ChangeStart, next.Removed.size(), next.Inserted);
    restore(box, redone);
    m_text = std::move(redone);
    m_undoList.push_back(std::move(m_redoList.back()));
    m_redoList.pop_back();
    return true;
}

qsizetype RichTextHistory::heldCharacters() const
{
    qsizetype held = m_text.size();
    for (const auto* list : {&m_undoList, &m_redoList})
        for (const UndoElement& element : *list)
            held += element.Removed.size() + element.Inserted.size();
    return held;
}

void RichTextHistory::restore(QTextEdit& box, const QString& target)
{
    const QString current = box.toPlainText();
    // Compares with what the box holds now, not with m_text, so the result is `target` even if the
    // box changed without a snapshot.
    const Difference d = differenceOf(current, target);
    const QString inserted = middle(target, d);

    // insertText changes the document, and a change handler that calls takeSnapshot meanwhile must
    // find recording off; otherwise the restore would be recorded as a new edit and the redo list
    // emptied.
    m_undoRecording = false;
    QTextCursor cursor(box.document());
    cursor.setPosition(int(d.prefix));
    // Selects just the differing part, which insertText then replaces; an empty `inserted` deletes
    // it.
    cursor.setPosition(int(current.size() - d.suffix), QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    m_undoRecording = true;

    // Text put back is selected, so the user sees it; a single character or line end is not.
    const int start = int(d.prefix);
    const int end = int(d.prefix + inserted.size());
    const bool selectIt = inserted.size() > 1 && inserted != QLatin1String("\n");
    if (selectIt)
        cursor.setPosition(start);
    cursor.setPosition(end, selectIt ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    box.setTextCursor(cursor);
}

} // namespace plsql
