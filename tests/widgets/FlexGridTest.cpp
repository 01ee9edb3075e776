// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using widgets::FlexGrid;

namespace {

// Drives FlexGrid through its cell setters and reads the result back through textMatrix, the Qt
// model and the view's geometry. The plain tests work on a grid of their own, while the ShownGrid
// tests first build a visible one, since clicks, scrolling and frozen panes need real positions.
// Sizes go in as twips and Qt's own accessors answer in pixels, so expected values are converted
// between the two.
QStringList column(const FlexGrid& grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

// A shown grid of 3 columns: a fixed header row and `dataRows` rows "r<row>c<col>".
class ShownGrid : public ::testing::Test {
protected:
    // Sets the shape before the texts, because a text written outside the grid is ignored. One row
    // is added for the header, so data rows count from 1. It returns void because the fatal
    // assertion at its end needs that, and a failure there leaves only this method, not the
    // calling test.
    void build(int dataRows, int cols = 3)
    {
        grid.resize(300, 200);
        grid.setCols(cols);
        grid.setRows(dataRows + 1);
        grid.setFixedRows(1);
        // A new grid has one fixed column; with none, column 0 is a data column that scrolls and
        // can be clicked like the others.
        grid.setFixedCols(0);
        for (int c = 0; c < cols; ++c) {
            grid.setColWidth(c, 1500);
            grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
            for (int r = 1; r <= dataRows; ++r)
                grid.setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        }
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // The widget showing the cell area at a viewport point: a frozen pane or the viewport.
    QWidget* cellWidgetAt(const QPoint& viewportPos)
    {
        // The viewport may sit inside a frame, so its coordinates are shifted into the grid's
        // before the lookup.
        const QPoint inGrid = grid.viewport()->mapTo(&grid, viewportPos);
        QWidget* child = grid.childAt(inGrid);
        return child ? child : grid.viewport();
    }

    void pressAt(const QPoint& viewportPos)
    {
        QWidget* target = cellWidgetAt(viewportPos);
        // The point goes by way of the grid, the common ancestor of the viewport and a pane laid
        // over it, because mapFrom() accepts only an ancestor of the target.
        const QPoint local = target->mapFrom(&grid, grid.viewport()->mapTo(&grid, viewportPos));
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
    }

    // GoogleTest makes a new fixture object for each test, so no shape, text or scroll position
    // carries over.
    FlexGrid grid;
};

} // namespace

TEST(Twips, ConvertWithTheScreensLogicalDpi)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // An inch is 1440 twips, so at 96 dpi this gives 96 pixels, or 15 twips to the pixel.
    EXPECT_EQ(widgets::twipsToPixels(1440), qRound(dpi));
    EXPECT_EQ(widgets::pixelsToTwips(qRound(dpi)), 1440);
    EXPECT_EQ(widgets::twipsToPixels(0), 0);
}

TEST(FlexGrid, StartsLikeTheClassicControl)
{
    FlexGrid grid;
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
}

TEST(FlexGrid, ResizingKeepsTheTextsThatStillFit)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));

    // Narrowing to 2 columns drops column 2 for good; widening to 4 then adds empty columns. The
    // rows go from 3 to 2 to 5 in the same way.
    grid.setCols(2);
    grid.setCols(4);
    grid.setRows(2);
    grid.setRows(5);

    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.model()->columnCount(), 4);
    EXPECT_EQ(grid.textMatrix(1, 1), "1,1");
    EXPECT_EQ(grid.textMatrix(1, 2), "");   // dropped with column 2, not brought back
    EXPECT_EQ(grid.textMatrix(2, 0), "");   // dropped with row 2
    EXPECT_EQ(grid.textMatrix(9, 9), "");   // outside the grid
    // A write outside the grid neither fails nor makes the grid grow.
    grid.setTextMatrix(9, 9, "ignored");
    EXPECT_EQ(grid.rows(), 5);
}

TEST(FlexGrid, CurrentCellReadsAndFormatsOneCell)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    // Row and column together choose the current cell, (2, 1), which setText and the cell format
    // setters below act on.
    grid.setRow(2);
    grid.setCol(1);
    grid.setText("value");
    grid.setCellAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.setCellFontBold(true);

    EXPECT_EQ(grid.textMatrix(2, 1), "value");
    const QModelIndex cell = grid.model()->index(2, 1);
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());
    const QModelIndex other = grid.model()->index(2, 2);
    EXPECT_EQ(other.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    // A cell without a format of its own gives no font at all, which leaves the view to use its
    // default.
    EXPECT_FALSE(other.data(Qt::FontRole).isValid());

    grid.setRow(7);   // out of range: ignored
    EXPECT_EQ(grid.row(), 2);
}

TEST(FlexGrid, FixedCellsArePaintedAsHeadersAndCannotBeSelected)
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    const auto* model = grid.model();
    // (0, 2) is fixed only by its row and (2, 0) only by its column, so each rule is checked
    // alone.
    for (const auto& [r, c] : {std::pair{0, 2}, std::pair{2, 0}}) {
        EXPECT_TRUE(model->index(r, c).data(Qt::BackgroundRole).isValid());
        EXPECT_FALSE(model->flags(model->index(r, c)).testFlag(Qt::ItemIsSelectable));
    }
    EXPECT_FALSE(model->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model->flags(model->index(1, 1)).testFlag(Qt::ItemIsSelectable));
}

TEST(FlexGrid, SizesAreInTwips)
{
    FlexGrid grid;
    grid.setColWidth(1, 1500);
    grid.setRowHeight(1, 1000);
    EXPECT_EQ(grid.columnWidth(1), widgets::twipsToPixels(1500));
    // The qualified call reaches Qt's height in pixels, since FlexGrid's own rowHeight() answers
    // in twips.
    EXPECT_EQ(grid.QTableView::rowHeight(1), widgets::twipsToPixels(1000));
    EXPECT_EQ(grid.colWidth(1), widgets::pixelsToTwips(widgets::twipsToPixels(1500)));
    // Heights are held in whole pixels, so a size may come back changed: at 96 dpi, 1000 twips
    // round to 67 pixels, which read back as 1005.
    EXPECT_EQ(grid.rowHeight(1), widgets::pixelsToTwips(widgets::twipsToPixels(1000)));
}

TEST(FlexGrid, ClearEmptiesTextsAndFormatsButKeepsTheShape)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(3);
    grid.setTextMatrix(3, 2, "x");
    grid.setRow(3);
    grid.setCol(2);
    grid.setCellFontBold(true);

    grid.clear();

    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.textMatrix(3, 2), "");
    EXPECT_FALSE(grid.cellFontBold());
}

TEST(FlexGrid, SortRowsComparesNumbersAsNumbersAndKeepsTheHeader)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(6);
    grid.setFixedCols(0);
    const QStringList values = {"10", "9", "beta", "Alpha", "-1.5"};
    grid.setTextMatrix(0, 0, "Header");
    for (int i = 0; i < values.size(); ++i) {
        grid.setTextMatrix(i + 1, 0, values[i]);
        // Column 1 records each row's place before the sort, so it shows afterwards where every
        // row came from.
        grid.setTextMatrix(i + 1, 1, QString::number(i));
    }
    grid.setRow(2);   // "9": bold, so formats must move with their row
    grid.setCol(1);
    grid.setCellFontBold(true);

    grid.sortRows(0, Qt::AscendingOrder);
    // Numbers go by value and stand before the texts: 9 comes before 10, which a text comparison
    // would reverse.
    EXPECT_EQ(column(grid, 0), QStringList({"Header", "-1.5", "9", "10", "Alpha", "beta"}));
    EXPECT_EQ(column(grid, 1), QStringList({"", "4", "1", "0", "3", "2"}));
    EXPECT_TRUE(grid.model()->index(2, 1).data(Qt::FontRole).value<QFont>().bold());

    grid.sortRows(0, Qt::DescendingOrder);
    // Descending reverses the data rows, texts now before numbers, while the fixed header stays on
    // top.
    EXPECT_EQ(column(grid, 0), QStringList({"Header", "beta", "Alpha", "10", "9", "-1.5"}));
}

TEST(FlexGrid, RowsSizedOneByOneWhileShownKeepEveryHeightAndText)
{
    // Sized and filled cell by cell with painting on, as a window does it (its speed is in
    // bench/monitors).
    FlexGrid grid;
    grid.resize(400, 300);
    grid.show();
    const int rows = 2'000;
    grid.setCols(1);
    grid.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // Odd rows get 300 twips and even rows 600, so a height given to the wrong neighbour shows
        // up.
        grid.setRowHeight(r, r % 2 ? 300 : 600);
        grid.setTextMatrix(r, 0, QString::number(r));
    }
    // Lets pending layout and paint events run before the geometry is read.
    QCoreApplication::processEvents();
    for (const int r : {1, 2, rows / 2, rows - 1, rows}) {
        EXPECT_EQ(grid.rowHeight(r), r % 2 ? 300 : 600) << "row " << r;
        EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r));
    }
    // Every row stands below the ones before it: 1,000 short rows and 999 tall ones above the last.
    const int shortRow = grid.QTableView::rowHeight(1);
    EXPECT_EQ(grid.QTableView::rowHeight(2), 2 * shortRow);
    // Taking the difference of two positions cancels any scroll offset. At 96 dpi the rows are 20
    // and 40 pixels high, so it is 1,000 * 20 + 999 * 40 = 59,960.
    EXPECT_EQ(grid.rowViewportPosition(rows) - grid.rowViewportPosition(1), (rows / 2) * shortRow + (rows / 2 - 1) * 2 * shortRow);
}

TEST_F(ShownGrid, ClicksReportTheCellUnderThePointerIncludingTheFixedRow)
{
    build(5);
    QSignalSpy clicks(&grid, &FlexGrid::cellClicked);
    QSignalSpy presses(&grid, &FlexGrid::mouseDown);
    const int rowHeight = grid.QTableView::rowHeight(0);
    const int colWidth = grid.columnWidth(0);

    pressAt(QPoint(colWidth + 5, 3));   // header band, column 1
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    EXPECT_EQ(clicks[0][1].toInt(), 1);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 1);
    ASSERT_EQ(presses.count(), 1);
    // Argument 3 of mouseDown is the vertical position in twips, so 3 pixels become 45 at 96 dpi.
    EXPECT_EQ(presses[0][3].toFloat(), float(widgets::pixelsToTwips(3)));

    // Rows 0 and 1 lie above this point, so 3 pixels further down is inside row 2.
    pressAt(QPoint(5, 2 * rowHeight + 3));   // data row 2, column 0
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[1][0].toInt(), 2);
    EXPECT_EQ(clicks[1][1].toInt(), 0);
    EXPECT_EQ(grid.row(), 2);
}

TEST_F(ShownGrid, FixedRowsStayInPlaceWhileTheGridScrolls)
{
    // 200 rows and 6 columns of 1500 twips overflow the 300 by 200 pixel grid both ways, which
    // gives both scroll bars a range.
    build(200, 6);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // Scrolling by exactly one column width brings column 1 to the left edge.
    grid.horizontalScrollBar()->setValue(grid.columnWidth(0));
    QCoreApplication::processEvents();

    // The top band still shows the header row, under the scrolled-to column.
    EXPECT_EQ(grid.rowUnder(2), 0);
    EXPECT_EQ(grid.colUnder(2), 1);
    QSignalSpy clicks(&grid, &FlexGrid::cellClicked);
    // A click on the frozen band must report the header row and the scrolled column, not the data
    // row hidden beneath it.
    pressAt(QPoint(2, 2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    EXPECT_EQ(clicks[0][1].toInt(), 1);
    // Below the band: a row near the end.
    EXPECT_GT(grid.rowUnder(grid.QTableView::rowHeight(0) + 2), 150);
}

TEST_F(ShownGrid, RedrawOffDefersPaintingUntilSwitchedOn)
{
    build(3);
    {
        // The pause lasts as long as this object, so the closing brace switches redrawing back on.
        widgets::RedrawPause pause(grid);
        EXPECT_FALSE(grid.redraw());
        EXPECT_FALSE(grid.updatesEnabled());
        grid.setTextMatrix(1, 1, "changed");
    }
    EXPECT_TRUE(grid.redraw());
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "changed");
}
