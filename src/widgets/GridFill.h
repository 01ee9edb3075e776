// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class QTableView;

namespace widgets {

// Gives every row of a result grid the height of one line of its font, fixed: the view then
// places rows by arithmetic and never measures them, whatever the number of rows.
void setFixedRowHeight(QTableView& view);

// How often a grid that fills with a whole result shows the rows that arrived: a few times a
// second, not at each block, since every showing lays the view out again and would otherwise
// cost more than reading the rows. Rows that arrive between showings are shown by a timer an
// interval after the last showing, so none wait for the next block, however slow it is.
class FillPace {
public:
    static constexpr qint64 intervalMs = 100;

    // `show` shows the rows that arrived (and their count).
    explicit FillPace(std::function<void()> show);

    // Rows arriving from now on wait for the next showing, an interval from now.
    void restart();
    // Rows arrived: shown now when an interval has passed since the last showing, else when it has.
    void rowsArrived();
    // Shows the rows at once: the fill ended, or stopped.
    void showNow();

private:
    std::function<void()> m_show;
    QElapsedTimer m_shown;
    QTimer m_due;
};

} // namespace widgets
