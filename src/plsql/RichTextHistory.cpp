// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/RichTextHistory.h"

#include <QTextCursor>
#include <QTextEdit>

namespace plsql {

void RichTextHistory::takeSnapshot(const QTextEdit& box)
{
    if (!m_undoRecording)
        return;
    QString text = box.toPlainText();
    if (!m_undoList.empty() && m_undoList.back().Text == text)
        return;
    m_redoList.clear();
    const auto length = qint32(text.size());
    m_undoList.push_back(UndoElement{qint32(box.textCursor().position()), length, std::move(text)});
}

bool RichTextHistory::Undo(QTextEdit& box)
{
    if (m_undoList.size() < 2 || !m_undoRecording)
        return false;
    restore(box, m_undoList[m_undoList.size() - 2].Text);
    m_redoList.push_back(std::move(m_undoList.back()));
    m_undoList.pop_back();
    return true;
}

bool RichTextHistory::Redo(QTextEdit& box)
{
    if (m_redoList.empty() || !m_undoRecording)
        return false;
    restore(box, m_redoList.back().Text);
    m_undoList.push_back(std::move(m_redoList.back()));
    m_redoList.pop_back();
    return true;
}

void RichTextHistory::restore(QTextEdit& box, const QString& target)
{
    const QString current = box.toPlainText();
    const qsizetype shorter = std::min(current.size(), target.size());
    qsizetype prefix = 0;
    while (prefix < shorter && current.at(prefix) == target.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && current.at(current.size() - 1 - suffix) == target.at(target.size() - 1 - suffix))
        ++suffix;
    const QString inserted = target.mid(prefix, target.size() - prefix - suffix);

    m_undoRecording = false;
    QTextCursor cursor(box.document());
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(current.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    m_undoRecording = true;

    // Text put back is selected, so the user sees it; a single character or line end is not.
    const int start = int(prefix);
    const int end = int(prefix + inserted.size());
    if (inserted.size() > 1 && inserted != QLatin1String("\n"))
        cursor.setPosition(start);
    cursor.setPosition(end, inserted.size() > 1 && inserted != QLatin1String("\n") ? QTextCursor::KeepAnchor
                                                                                     : QTextCursor::MoveAnchor);
    box.setTextCursor(cursor);
}

} // namespace plsql
