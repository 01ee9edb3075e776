// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace db {
class Recordset;
}

namespace widgets {
class FlexGrid;
}

namespace monitors {

// The row of a monitor grid the window acts on: the highlighted one, the one whose details the
// window shows and the one its commands (Kill) name. The user moves it with a click or a key,
// and a click on it again asks for its details anew. A refill keeps it on the row whose key
// cells hold what its own held, or leaves none current when no row does; a sort by the header
// leaves it on the same row.
class CurrentRow : public QObject {
    Q_OBJECT
public:
    CurrentRow(widgets::FlexGrid& grid, QList<int> keyColumns);

    widgets::FlexGrid& grid() const { return m_grid; }
    // The current row below the header; -1 when none is.
    int row() const;
    // Makes `row` current as a click would.
    void setRow(int row);
    // Fills the grid from `rs`, the current row kept on its key.
    void refill(const db::Recordset& rs);
    // The grid lost its rows (a failed fill): none is current.
    void clear();

signals:
    // The user made `row` current, or clicked it again.
    void moved(int row);
    // A refill found no row for the current one, which is gone.
    void lost();

private:
    QStringList keyAt(int row) const;
    // Highlights the first row holding `key`; with none, no row. False then.
    bool highlight(const QStringList& key);
    void onCurrentChanged(int row);
    void onClicked(int row);
    void forget();

    widgets::FlexGrid& m_grid;
    QList<int> m_keyColumns;
    QStringList m_key;     // the current row's key cells; empty while none is current
    int m_rowAtPress = -1; // the current row when the mouse went down
    bool m_placing = false; // the window, not the user, moves the highlight
};

} // namespace monitors
