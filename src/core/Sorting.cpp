// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sorting.h"

#include "ErrorText.h"

#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

namespace Module1 {

// Sorts a grid or a list view when a column header is clicked, keeping what one click must tell
// the next outside both functions. The grid handler reads its direction from the caller's `order`
// and flips it after the sort, so a sort that throws leaves the direction as it was. The list-view
// handler compares the clicked column with the shared previous one to decide whether to turn the
// view's own order.
void sortGridOnHeaderClick(widgets::FlexGrid& grid, qint32& order, float x, float y)
{
    try {
        if (grid.row() > 1 || y >= float(grid.rowHeight(grid.row())))
            return;
        // The column under the pointer, wherever the grid is scrolled; right of the last
        // column the current one stays.
        const int col = grid.colUnder(widgets::twipsToPixels(qRound(x)));
        if (col >= 0)
            grid.setCol(col);
        if (order == 1 || order == 2)
            grid.sortRows(grid.col(), order == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
        // Every value but 1 becomes 1: an order of 0 sorts nothing on this click and ascending on
        // the next.
        order = order == 1 ? 2 : 1;
    } catch (const std::exception& e) {
        Module1::showError(&grid, e);
    }
}

void sortListViewOnColumnClick(widgets::ListView& listView, int column)
{
    try {
        listView.setSorted(true);
        listViewSortColumns.current = column;
        if (listViewSortColumns.current == listViewSortColumns.previous) {
            listView.setSortOrder(listView.sortOrder() == Qt::DescendingOrder ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder);
        }
        listView.setSortKey(listViewSortColumns.current);
        listViewSortColumns.previous = listViewSortColumns.current;
    } catch (const std::exception& e) {
        Module1::showError(&listView, e);
    }
}

} // namespace Module1
