// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

class QTableView;

namespace widgets {

// Gives every row of a result grid the height of one line of its font, fixed: the view then
// places rows by arithmetic and never measures them, whatever the number of rows.
void setFixedRowHeight(QTableView& view);

// How often a grid that fills with a whole result shows the rows that arrived: a few times a
// second, not at each block, since every showing lays the view out again and would otherwise
// cost more than reading the rows. Whoever paces also shows the last rows at once.
class FillPace {
public:
    static constexpr qint64 intervalMs = 100;

    // Rows arriving from now on wait for the next showing, an interval from now.
    void restart() { m_shown.start(); }
    // An interval has passed since restart(), or it was never called.
    bool isDue() const { return !m_shown.isValid() || m_shown.hasExpired(intervalMs); }

private:
    QElapsedTimer m_shown;
};

} // namespace widgets
