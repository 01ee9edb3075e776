// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace widgets {
class FlexGrid;
class ListView;
} // namespace widgets

namespace Module1 {

// The direction of the next header sort of any grid: 1 ascending, 2 descending. Shared by
// every grid of every window, flipped by each sort.
inline qint32 gridSortOrder = 1;

// The list-view column clicked last (previous) and the one being clicked (current), shared by
// every list view.
struct ListViewSortColumns {
    int previous = 0;
    int current = 0;
};
inline ListViewSortColumns listViewSortColumns;

// For a grid's mouseDown: a press in the header band sorts the data rows by the column under
// the pointer in the direction `order` gives (1 ascending, 2 descending; other values do not
// sort), then flips `order`. x and y are in twips from the cell area's top-left corner.
// Catches and shows its errors.
void sortGridOnHeaderClick(widgets::FlexGrid& grid, qint32& order, float x, float y);

// For a list view's columnClicked (column counted from 0): sorts by that column; a second click
// on the column clicked last reverses the order. Catches and shows its errors.
void sortListViewOnColumnClick(widgets::ListView& listView, int column);

} // namespace Module1
