// SPDX-License-Identifier: GPL-3.0-or-later
#include "plsql/LineNumberGutter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace plsql {

namespace {

// Paints line numbers beside a text box, taking every position from the box itself. A scroll or a
// change in the number of blocks triggers a repaint, which starts at the block under the top of
// the box's viewport and walks on block by block. The constant caps both that walk and the list
// shownNumbers() returns.
constexpr int maxNumbers = 101;

} // namespace

LineNumberGutter::LineNumberGutter(QTextEdit& box, QWidget* parent)
    : QWidget(parent)
    , m_box(box)
    , m_foreColor(palette().color(QPalette::WindowText))
    , m_backColor(palette().color(QPalette::Button))
{
    connect(m_box.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(m_box.document(), &QTextDocument::blockCountChanged, this, [this] { update(); });
}

int LineNumberGutter::GetFirstVisibleLine() const
{
    // One pixel down: the top edge itself belongs to the line above.
    return m_box.cursorForPosition(QPoint(0, 1)).blockNumber() + 1;
}

int LineNumberGutter::GetTotalLines() const
{
    return m_box.document()->blockCount();
}

QList<int> LineNumberGutter::shownNumbers() const
{
    QList<int> numbers;
    const int first = GetFirstVisibleLine();
    // With first = 40 and 500 lines in the box, last is min(40 + 101 - 1, 500) = 140, which makes
    // 101 numbers.
    const int last = std::min(first + maxNumbers - 1, GetTotalLines());
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

void LineNumberGutter::setForeColor(const QColor& color)
{
    m_foreColor = color;
    update();
}

void LineNumberGutter::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void LineNumberGutter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    painter.setPen(m_foreColor);
    painter.setFont(m_box.font());
    const int first = GetFirstVisibleLine();
    // Each number level with its line: the box's viewport offset, scroll position and layout.
    const int top = m_box.viewport()->mapTo(parentWidget(), QPoint(0, 0)).y() - mapTo(parentWidget(), QPoint(0, 0)).y();
    const int scroll = m_box.verticalScrollBar()->value();
    const auto* layout = m_box.document()->documentLayout();
    const int lineHeight = painter.fontMetrics().height();
    // Blocks count from 0, while the first visible line counts from 1.
    QTextBlock block = m_box.document()->findBlockByNumber(first - 1);
    for (int n = 0; n < maxNumbers && block.isValid(); ++n, block = block.next()) {
        // The layout gives tops in document coordinates: with top = 2, a block at 300 and a scroll
        // of 280, the number lands at y = 22. A block partly scrolled out gets a negative y and is
        // clipped.
        const int y = top + int(layout->blockBoundingRect(block).top()) - scroll;
        if (y > height())
            break;
        painter.drawText(QRect(0, y, width() - 2, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QLatin1Char(' ') + QString::number(block.blockNumber() + 1));
    }
}

} // namespace plsql
