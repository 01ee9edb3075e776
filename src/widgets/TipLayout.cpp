// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TipLayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace widgets {
namespace {

// Pixels cut from the body's corners, row by row from the edge inward.
constexpr std::array<int, 5> topLeftCorner = {5, 4, 2, 1, 1};
constexpr std::array<int, 5> otherCorner = {5, 3, 2, 1, 1};

// Halves round to even, as the layout rules ask.
int roundEven(double value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

QSize textSize(const QFont& font, bool bold, const QString& text)
{
    QFont face = font;
    face.setBold(bold);
    return QFontMetrics(face).size(Qt::TextExpandTabs, text);
}

QString measuredTitle(const QString& title)
{
    // An empty string would have no width; a blank gives the title line a size even without a
    // title.
    return title.isEmpty() ? QStringLiteral(" ") : title;
}

bool isBlank(const QString& title)
{
    return title.trimmed().isEmpty();
}

} // namespace

TipPlacement placeTip(QPoint cursor, QSize body, const QRect& screen, bool balloon)
{
    TipPlacement placement;
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();

    if (screenRight >= cursor.x() + body.width()) {
        placement.anchor.setX(cursor.x() + 1);
        placement.stemX = stemSize;
    } else {
        placement.anchor.setX(cursor.x() - body.width());
        placement.stemX = -stemSize;
    }
    // Above is preferred: with a body 60 high and the screen's top at 0, a cursor at y 500 leaves
    // 420 and the tip goes above, though there is room below. At y 50 the result is -30, so it
    // goes below.
    if (screenBottom >= cursor.y() + body.height() && cursor.y() - body.height() - 20 < screen.y()) {
        placement.anchor.setY(cursor.y() + 1);
        placement.stemY = stemSize;
    } else {
        placement.anchor.setY(cursor.y() - body.height());
        placement.stemY = -stemSize;
    }
    if (!balloon) {
        placement.stemX = 0;
        placement.stemY = 0;
    }
    // The sideways shift brings the stem's straight side next to the cursor. For a cursor at (100,
    // 50) and a 200 by 60 body placed right and below, the anchor is (101, 51) and the window
    // starts at (84, 68), 77 high.
    placement.window = QRect(placement.anchor.x() - placement.stemX, placement.anchor.y() + placement.stemY,
                             body.width(), body.height() + std::abs(placement.stemY));
    return placement;
}

QRegion balloonRegion(int bodyWidth, int windowHeight, int stemX, int stemY)
{
    const int bodyHeight = windowHeight - stemSize;
    // A stem on top pushes the body down by the band's height; otherwise the body starts at row 0
    // and the band lies under it.
    const int bodyTop = stemY > 0 ? stemSize : 0;
    const int bodyBottom = bodyTop + bodyHeight - 1;

    QRegion shape(0, bodyTop, bodyWidth, bodyHeight);
    for (int row = 0; row < static_cast<int>(otherCorner.size()); ++row) {
        shape -= QRegion(0, bodyTop + row, topLeftCorner[row], 1);
        shape -= QRegion(bodyWidth - otherCorner[row], bodyTop + row, otherCorner[row], 1);
        shape -= QRegion(0, bodyBottom - row, otherCorner[row], 1);
        shape -= QRegion(bodyWidth - otherCorner[row], bodyBottom - row, otherCorner[row], 1);
    }

    // Row r of the band counts from the row farthest from the body; it keeps r + 1 columns
    // beside the stem's straight side.
    for (int r = 0; r < stemSize; ++r) {
        const int y = stemY > 0 ? r : windowHeight - 1 - r;
        // Only one edge of the stem slopes. Going left in a body 200 wide, row 0 covers column 182
        // and row 16 covers 166 to 182, so the right edge stays straight.
        const int left = stemX > 0 ? 18 : bodyWidth - 18 - r;
        shape += QRegion(left, y, r + 1, 1);
    }
    return shape;
}

QRegion frameOf(const QRegion& shape)
{
    // A pixel is inner only if its left, right, upper and lower neighbours also belong to the
    // shape. A 10 by 4 rectangle has an 8 by 2 inner part, which leaves 24 frame pixels.
    const QRegion inner = shape & shape.translated(1, 0) & shape.translated(-1, 0) & shape.translated(0, 1)
                          & shape.translated(0, -1);
    return shape - inner;
}

TipMeasure measureTip(const QFont& font, const QString& title, const QString& text, bool hasIcon, int iconSize)
{
    QSize content;
    const QSize titleSize = textSize(font, true, measuredTitle(title));
    content.setHeight(titleSize.height());
    content.setWidth(titleSize.width());
    // The icon adds to both directions. A title of 80 by 15 with an icon of 16 makes 121 by 31; a
    // text of 150 by 30 then makes the content 150 by 61 and the body 170 by 74.
    if (hasIcon) {
        content.rwidth() += iconSize + 25;
        content.rheight() += iconSize;
    }
    const QSize textPart = textSize(font, false, text);
    content.rheight() += textPart.height();
    content.setWidth(std::max(content.width(), textPart.width()));

    const QSize body(content.width() + 20, content.height() + (isBlank(title) ? 0 : 13));
    return {content, body};
}

TipPositions tipPositions(const QFont& font, const QString& title, bool hasIcon, int iconSize, int stemY)
{
    TipPositions positions;
    const int bodyTop = stemY > 0 ? stemY : 0;
    const bool blank = isBlank(title);

    if (hasIcon) {
        positions.icon = QRect(12, bodyTop + 8, iconSize, iconSize);
        positions.title = QPoint(20 + bodyTop + iconSize, bodyTop + 1 + roundEven(iconSize / 2.0));
    } else {
        positions.title = QPoint(10, bodyTop + 6);
    }

    const int titleHeight = textSize(font, false, measuredTitle(title)).height();
    // The 5 added below cancels the 5 taken off for a blank title. Without an icon and with a
    // title height of 15, the text starts 23 below the body's top under a title, and 8 below it
    // (7.5 rounded) under a blank one.
    const double above = blank ? titleHeight / 2.0 - 5 : titleHeight + (hasIcon ? iconSize : 3);
    const int besideIcon = hasIcon && blank ? iconSize : 0;
    positions.text = QPoint(10, roundEven(bodyTop + above + besideIcon + 5));
    return positions;
}

TipTicker::Action TipTicker::mouseMove(bool overOwner)
{
    if (!overOwner) {
        // If the cursor returns before that tick, the stay goes on with its count and shown state
        // intact.
        m_armed = false; // the next tick ends the stay
        return Action::None;
    }
    if (m_armed)
        return Action::None;
    m_armed = true;
    return Action::StartTimer;
}

TipTicker::Action TipTicker::tick(QPoint cursor, bool overOwner, bool tipExists, int delay, int kill)
{
    if (m_armed && !m_shown) {
        m_previous = m_current;
        m_current = cursor;
        // On the first tick there is no earlier position, so nothing is counted. With a delay of
        // 2, ticks 2 and 3 count to 2 and tick 4 shows the tip; any movement starts the count
        // again.
        if (m_current == m_previous) {
            if (++m_count > delay) {
                m_count = 0;
                m_shown = true;
                return Action::Show;
            }
        } else {
            m_count = 0;
        }
    }
    if (!overOwner) {
        // The next stay counts afresh, also when the cursor comes back to the same pixel.
        reset();
        return Action::EndStay;
    }
    // After Show the same counter, set back to 0, measures the tip's life. With a kill of 3, the
    // next three ticks count up and the fourth returns Expire.
    if (m_count < kill) {
        if (m_armed && tipExists)
            ++m_count;
        return Action::None;
    }
    return Action::Expire;
}

void TipTicker::reset()
{
    *this = TipTicker();
}

} // namespace widgets
