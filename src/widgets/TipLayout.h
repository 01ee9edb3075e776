// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <optional>

// The geometry and timing rules of ToolTipClass, free of windows so they can be tested alone.
namespace widgets {

// Rows of the balloon's stem band, and the stem's distance from the window's side.
inline constexpr int stemSize = 17;

// Where a tip goes relative to the cursor (screen pixels).
struct TipPlacement {
    QPoint anchor;
    int stemX = 0; // +17 tip right of the cursor, -17 left of it; 0 for a rectangle
    int stemY = 0; // +17 tip below the cursor (stem on top), -17 above it; 0 for a rectangle
    QRect window;  // the tip window: body plus the stem band of a balloon
};

// Right of the cursor when the body fits before the screen's right edge, else left of it;
// above the cursor unless there is room below and fewer than body height + 20 pixels above.
TipPlacement placeTip(QPoint cursor, QSize body, const QRect& screen, bool balloon);

// The balloon's outline in window pixels: the body with rounded corners and a right-triangle
// stem in the band on the cursor's side. `windowHeight` includes the 17-row stem band.
QRegion balloonRegion(int bodyWidth, int windowHeight, int stemX, int stemY);

// The one-pixel frame along the inside of `shape`.
QRegion frameOf(const QRegion& shape);

// Sizes that the title and text need, and the body they make.
struct TipMeasure {
    QSize content;
    QSize body;
};

// Title bold, text regular; line breaks start new lines, nothing wraps. An empty title is
// measured as one blank and a blank title adds no title margin.
TipMeasure measureTip(const QFont& font, const QString& title, const QString& text, bool hasIcon, int iconSize);

// Where icon, title and text go in the window (top-left corners).
struct TipPositions {
    QRect icon; // empty without an icon
    QPoint title;
    QPoint text;
};

TipPositions tipPositions(const QFont& font, const QString& title, bool hasIcon, int iconSize, int stemY);

// The timing of one stay of the cursor over the owner, counted in timer ticks: the tip
// shows once the cursor has stood still for more than `delay` ticks and goes after `kill`
// further ticks; it does not come back until the cursor has left the owner.
class TipTicker {
public:
    enum class Action {
        None,
        StartTimer, // the cursor entered the owner
        Show,       // create the tip window now
        EndStay,    // the cursor left: stop the timer, destroy the tip, restore the defaults
        Expire,     // kill time reached: destroy the tip, restore the defaults; the timer goes on
    };

    Action mouseMove(bool overOwner);
    Action tick(QPoint cursor, bool overOwner, bool tipExists, int delay, int kill);
    // Forgets the current stay (a new owner is watched).
    void reset();

    bool armed() const { return m_armed; }
    bool shown() const { return m_shown; }
    int count() const { return m_count; }

private:
    bool m_armed = false;
    bool m_shown = false;
    int m_count = 0;
    std::optional<QPoint> m_previous; // cursor positions read at the last two ticks of this stay
    std::optional<QPoint> m_current;
};

} // namespace widgets
