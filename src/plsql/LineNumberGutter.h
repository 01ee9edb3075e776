// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextEdit;

namespace plsql {

// The line numbers beside a rich-text box: from its first visible line, at most 101 of them,
// each level with its line. Repaints when the box scrolls, resizes or changes.
class LineNumberGutter : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberGutter(QTextEdit& box, QWidget* parent = nullptr);

    // 1-based number of the box's first visible line, and the number of its lines.
    int GetFirstVisibleLine() const;
    int GetTotalLines() const;
    // The numbers a repaint writes.
    QList<int> shownNumbers() const;

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextEdit& m_box;
    QColor m_foreColor;
    QColor m_backColor;
};

} // namespace plsql
