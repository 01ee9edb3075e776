// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Sorting.h"

#include "widgets/FlexGrid.h"
#include "widgets/ListView.h"
#include "widgets/Twips.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Module1;
using widgets::FlexGrid;
using widgets::ListView;

namespace {

// Drives the header-click sort handlers of the grid and the list view and checks the resulting
// cell order. The grid tests press the header either by calling the handler with twip coordinates
// or by a real mouse click, then read the data rows back below the header. The sort direction and
// the last list view column live in variables shared by all widgets, so a sort in one widget
// changes what the next click in another does. Each test therefore starts by resetting the shared
// state it depends on.
QStringList column(const FlexGrid& grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

QStringList texts(const ListView& view, int column = 0)
{
    QStringList result;
    for (int i = 0; i < view.itemCount(); ++i)
        result << view.item(i)->text(column);
    return result;
}

float twips(int pixels)
{
    return float(widgets::pixelsToTwips(pixels));
}

// A grid with a numeric column 0, a text column 1 and a header row; the shared state reset.
class GridSorting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler flips this shared variable after a sort, so a test that leaves it at 2 would
        // make the next one start descending.
        gridSortOrder = 1;
        fill(grid);
        fill(other);
    }

    static void fill(FlexGrid& g)
    {
        g.setCols(2);
        g.setRows(5);
        g.setFixedRows(1);
        g.setFixedCols(0);
        const QStringList numbers = {"10", "9", "100", "NULL"};
        const QStringList words = {"pear", "Apple", "fig", "banana"};
        for (int i = 0; i < numbers.size(); ++i) {
            g.setTextMatrix(i + 1, 0, numbers[i]);
            g.setTextMatrix(i + 1, 1, words[i]);
        }
        // The header row has to be the current one, because a press while a data row is current
        // does not sort.
        g.setRow(0);
    }

    // A press in the header band over the given column.
    void pressHeader(FlexGrid& g, int col)
    {
        const int x = g.columnViewportPosition(col) + 3;
        sortGridOnHeaderClick(g, gridSortOrder, twips(x), twips(2));
    }

    FlexGrid grid;
    FlexGrid other;
};

} // namespace

TEST_F(GridSorting, NumbersSortAsNumbersAndTextAsText)
{
    pressHeader(grid, 0);
    // As text, "10" and "100" would come before "9"; "NULL" is no number and ends up last.
    EXPECT_EQ(column(grid, 0), QStringList({"9", "10", "100", "NULL"}));
    EXPECT_EQ(grid.col(), 0);

    grid.setRow(0);
    pressHeader(grid, 1);   // the second sort anywhere is descending
    EXPECT_EQ(column(grid, 1), QStringList({"pear", "fig", "banana", "Apple"}));
    EXPECT_EQ(grid.textMatrix(0, 0), "");   // the header row stays
}

TEST_F(GridSorting, TheDirectionAlternatesAcrossGrids)
{
    pressHeader(grid, 1);
    EXPECT_EQ(gridSortOrder, 2);
    EXPECT_EQ(column(grid, 1), QStringList({"Apple", "banana", "fig", "pear"}));

    pressHeader(other, 1);
    EXPECT_EQ(gridSortOrder, 1);
    EXPECT_EQ(column(other, 1), QStringList({"pear", "fig", "banana", "Apple"}));
}

TEST_F(GridSorting, PressesOutsideTheHeaderBandDoNothing)
{
    // The qualified call gives the height from the Qt base class in pixels, the unit twips()
    // expects. Two pixels more puts the press just below the header band.
    const int rowHeight = grid.QTableView::rowHeight(0);
    sortGridOnHeaderClick(grid, gridSortOrder, twips(3), twips(rowHeight + 2));
    // Now the position is inside the band, but row 3 is current, which alone is enough to stop the
    // sort.
    grid.setRow(3);
    sortGridOnHeaderClick(grid, gridSortOrder, twips(3), twips(2));

    EXPECT_EQ(gridSortOrder, 1);
    EXPECT_EQ(column(grid, 0), QStringList({"10", "9", "100", "NULL"}));
}

TEST_F(GridSorting, APressRightOfTheLastColumnSortsByTheCurrentOne)
{
    grid.setCol(1);
    const int right = grid.columnViewportPosition(1) + grid.columnWidth(1) + 20;
    sortGridOnHeaderClick(grid, gridSortOrder, twips(right), twips(2));

    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(gridSortOrder, 2);
    EXPECT_EQ(column(grid, 1), QStringList({"Apple", "banana", "fig", "pear"}));
}

TEST_F(GridSorting, TheColumnUnderThePointerCountsWhateverTheScroll)
{
    grid.setCols(10);
    for (int c = 0; c < 10; ++c)
        grid.setColWidth(c, 1500);
    // Rows 1 to 4 get "4", "3", "2", "1", so an ascending sort of this column must reverse them,
    // while a sort by another column would not be noticed as correct.
    for (int r = 1; r < 5; ++r)
        grid.setTextMatrix(r, 4, QString::number(5 - r));
    grid.resize(250, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Read before any scrolling, the position of column 4 is also the distance to scroll.
    grid.horizontalScrollBar()->setValue(grid.columnViewportPosition(4));
    QCoreApplication::processEvents();

    // Column 4 now stands at the left edge of the cells.
    sortGridOnHeaderClick(grid, gridSortOrder, twips(3), twips(2));

    EXPECT_EQ(grid.col(), 4);
    EXPECT_EQ(column(grid, 4), QStringList({"1", "2", "3", "4"}));
}

TEST_F(GridSorting, AHeaderPressOnTheGridSortsThroughItsMouseDownSignal)
{
    QObject::connect(&grid, &FlexGrid::mouseDown, &grid,
                     [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                         sortGridOnHeaderClick(grid, gridSortOrder, x, y);
                     });
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setRow(3);   // a data row was current before the press

    // The click goes to whichever child widget lies at that point, as a real press would, so the
    // point is mapped from the viewport to the grid and then into that child.
    QWidget* headerBand = grid.childAt(grid.viewport()->mapTo(&grid, QPoint(3, 3)));
    ASSERT_NE(headerBand, nullptr);
    QTest::mouseClick(headerBand, Qt::LeftButton, {},
                      headerBand->mapFrom(&grid, grid.viewport()->mapTo(&grid, QPoint(3, 3))));

    EXPECT_EQ(column(grid, 0), QStringList({"9", "10", "100", "NULL"}));
    EXPECT_EQ(gridSortOrder, 2);
}

TEST(ListViewSorting, ASecondClickOnTheSameColumnReversesTheOrder)
{
    // The remembered column is shared too, and the first click below counts on a fresh start.
    listViewSortColumns = {};
    ListView first;
    ListView second;
    for (ListView* view : {&first, &second}) {
        view->addColumnHeader("A");
        view->addColumnHeader("B");
        view->addItem("b", {"x"});
        view->addItem("a", {"z"});
        view->addItem("c", {"y"});
    }

    sortListViewOnColumnClick(first, 1);   // another column than the last: initial order
    EXPECT_TRUE(first.sorted());
    EXPECT_EQ(texts(first, 1), QStringList({"x", "y", "z"}));

    sortListViewOnColumnClick(first, 1);
    EXPECT_EQ(texts(first, 1), QStringList({"z", "y", "x"}));

    sortListViewOnColumnClick(first, 0);   // another column keeps the order
    EXPECT_EQ(texts(first), QStringList({"c", "b", "a"}));

    // The remembered column is shared: column 0 of another list view reverses its order.
    sortListViewOnColumnClick(second, 0);
    // This view was never clicked, yet column 0 was the last one sorted in the other view, so its
    // first click already reverses.
    EXPECT_EQ(second.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(texts(second), QStringList({"c", "b", "a"}));
    EXPECT_EQ(listViewSortColumns.previous, 0);
}
