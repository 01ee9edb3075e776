// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlexGrid.h"

#include "FlexGridModel.h"
#include "Twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace widgets {

namespace {

// A new grid looks like the classic control's: two rows, two columns, one of each fixed.
constexpr int initialRows = 2;
constexpr int initialCols = 2;
constexpr int initialColWidthTwips = 960;

// The grid and its panes all pass through here, so they start with the same section sizes and
// scroll units; a cell of a pane would otherwise not line up with the cell it covers.
void configureHeaders(QTableView& view, int rowHeight, int colWidth)
{
    for (QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    view.verticalHeader()->setDefaultSectionSize(rowHeight);
    view.horizontalHeader()->setDefaultSectionSize(colWidth);
    // With per-pixel scrolling the scroll bar values are pixels, which ensureVisible() counts on
    // when it adds pixel distances to them.
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Scrolls so that [pos, pos + size) lies in the part of the viewport not under a frozen band.
void ensureVisible(QScrollBar* bar, int pos, int size, int frozen, int extent)
{
    // `pos` is relative to the viewport, so it already includes the scrolling. With a band of 40
    // pixels, a cell at 10 lies partly under it: the bar goes back by 30 and the cell lands at 40.
    // With an extent of 200, a cell at 190 of size 30 ends 20 too far, so the bar advances by 20.
    // A cell at 60 of size 300 overshoots by 160, but the bar advances only by 60 - 40 = 20: its
    // start stays in view beside the band.
    if (pos < frozen)
        bar->setValue(bar->value() - (frozen - pos));
    else if (pos + size > extent)
        bar->setValue(bar->value() + std::min(pos + size - extent, pos - frozen));
}

} // namespace

// The order matters: the panes take over this view's model, selection model and default section
// sizes, so these come first. The connections follow once there are panes to pass sizes and
// scrolling to, and the first rows and columns come last.
FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    // 240 twips are 12 points, too low for a larger font, so a row is never created lower than a
    // line of text plus 4 pixels.
    const int rowHeight = std::max(twipsToPixels(240), fontMetrics().height() + 4);
    configureHeaders(*this, rowHeight, twipsToPixels(initialColWidthTwips));
    m_model->setFixedBrushes(palette().button(), palette().buttonText());

    m_top = makePane();
    m_left = makePane();
    m_corner = makePane();

    // The link goes one way, from the grid to the panes. The top band follows only sideways and
    // the left band only up and down; the corner never scrolls.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_top->horizontalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_left->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The top pane runs across all columns and needs each new width. The other two show only fixed
    // columns, so a later column's width is not passed to them; syncPaneSizes() makes up for that
    // if the column is fixed afterwards.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        m_top->setColumnWidth(col, size);
        if (col < fixedCols()) {
            m_left->setColumnWidth(col, size);
            m_corner->setColumnWidth(col, size);
        }
        layoutPanes();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        m_left->setRowHeight(row, size);
        // Only a fixed row changes the height of a band. Leaving out the layout for the others
        // keeps sizing many rows cheap.
        if (row < fixedRows()) {
            m_top->setRowHeight(row, size);
            m_corner->setRowHeight(row, size);
            layoutPanes();
        }
    });
    // Mouse and keyboard moves of the view's current index carry m_row and m_col along. An invalid
    // index leaves them where they were, so the current cell outlives a cleared selection.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) {
            m_row = current.row();
            m_col = current.column();
        }
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    viewport()->installEventFilter(this);

    // The model is sized directly, as m_row and m_col are still 0 and need no clamping; the two
    // calls below copy the sizes to the panes and lay them out.
    m_model->setRows(initialRows);
    m_model->setCols(initialCols);
    setFixedRows(1);
    setFixedCols(1);
}

FlexGrid::~FlexGrid()
{
    // The panes share this view's selection model; let them go first. Their viewports stop
    // reaching the filter before any of them goes: a pane's destruction sends events through
    // the filter, which would otherwise look at the panes already deleted.
    viewport()->removeEventFilter(this);
    for (QTableView* pane : {m_corner, m_left, m_top})
        pane->viewport()->removeEventFilter(this);
    delete m_corner;
    delete m_left;
    delete m_top;
}

// A pane is a second view on the same model and selection, so texts, formats and the selected cell
// look the same in both. Its model must be set before the shared selection model, because Qt
// accepts a selection model only when it works on the view's own model.
QTableView* FlexGrid::makePane()
{
    auto* pane = new QTableView(this);
    pane->setModel(m_model);
    pane->setSelectionModel(selectionModel());
    configureHeaders(*pane, verticalHeader()->defaultSectionSize(), horizontalHeader()->defaultSectionSize());
    pane->setFrameShape(QFrame::NoFrame);
    // Keyboard input stays with the grid, even after a click on a frozen cell.
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setAutoScroll(false);   // a pane scrolls only with the grid
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setWordWrap(wordWrap());
    pane->setShowGrid(showGrid());
    pane->viewport()->installEventFilter(this);
    // A click on a pane never reaches the grid's own clicked signal, so it is passed on here and
    // listeners need only cellClicked.
    connect(pane, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    pane->hide();
    return pane;
}

bool FlexGrid::isPaneViewport(const QObject* object) const
{
    return object == m_top->viewport() || object == m_left->viewport() || object == m_corner->viewport();
}

int FlexGrid::rows() const
{
    return m_model->rows();
}

// A current row that is cut off moves to the last one left: with m_row at 7, setRows(5) makes it
// 4. For no rows at all the inner max turns -1 into 0, which keeps the clamp's bounds in order;
// m_row is then 0 without a cell, and the model's range check answers for it.
void FlexGrid::setRows(int count)
{
    m_model->setRows(count);
    m_row = std::clamp(m_row, 0, std::max(rows() - 1, 0));
    layoutPanes();
}

int FlexGrid::cols() const
{
    return m_model->cols();
}

void FlexGrid::setCols(int count)
{
    m_model->setCols(count);
    m_col = std::clamp(m_col, 0, std::max(cols() - 1, 0));
    layoutPanes();
}

int FlexGrid::fixedRows() const
{
    return m_model->fixedRows();
}

// The model goes first, because the two calls after it read the new count. The sizes must be
// copied before the layout: a row resized while it was not fixed has never told m_top or m_corner
// its height.
void FlexGrid::setFixedRows(int count)
{
    m_model->setFixed(count, fixedCols());
    syncPaneSizes();
    layoutPanes();
}

int FlexGrid::fixedCols() const
{
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int count)
{
    m_model->setFixed(fixedRows(), count);
    syncPaneSizes();
    layoutPanes();
}

// Moves only the cell that text() and the format functions work on; the view's selection and its
// own current index stay where they are.
void FlexGrid::setRow(int row)
{
    if (row >= 0 && row < rows())
        m_row = row;
}

void FlexGrid::setCol(int col)
{
    if (col >= 0 && col < cols())
        m_col = col;
}

QString FlexGrid::text() const
{
    return m_model->text(m_row, m_col);
}

void FlexGrid::setText(const QString& text)
{
    m_model->setText(m_row, m_col, text);
}

Qt::Alignment FlexGrid::cellAlignment() const
{
    return m_model->alignment(m_row, m_col);
}

void FlexGrid::setCellAlignment(Qt::Alignment alignment)
{
    m_model->setAlignment(m_row, m_col, alignment);
}

bool FlexGrid::cellFontBold() const
{
    return m_model->bold(m_row, m_col);
}

void FlexGrid::setCellFontBold(bool bold)
{
    m_model->setBold(m_row, m_col, bold);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

// Widths are held in whole pixels, so the twips read back may differ slightly from those set.
int FlexGrid::colWidth(int col) const
{
    return pixelsToTwips(columnWidth(col));
}

// A negative width counts as 0. The panes learn the new width through the sectionResized
// connection.
void FlexGrid::setColWidth(int col, int twips)
{
    if (col >= 0 && col < cols())
        setColumnWidth(col, twipsToPixels(std::max(twips, 0)));
}

int FlexGrid::rowHeight(int row) const
{
    return pixelsToTwips(QTableView::rowHeight(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row >= 0 && row < rows())
        resizeRowPixels(row, twipsToPixels(std::max(twips, 0)));
}

void FlexGrid::resizeRowPixels(int row, int pixels)
{
    // A header repositions every later section after a resize while it paints; with painting
    // off it only marks them, so a row-by-row sizing of a long grid stays linear.
    const bool painting = updatesEnabled();
    // Painting is switched back on only if it was on before. During setRedraw(false) it is already
    // off, and enabling it here would end that pause at the first resized row.
    if (painting)
        setUpdatesEnabled(false);
    QTableView::setRowHeight(row, pixels);
    if (painting)
        setUpdatesEnabled(true);
}

void FlexGrid::clear()
{
    m_model->clearCells();
}

// This is a plain flag, not a counter: a repeated call with the same value does nothing, and
// nested pauses work because RedrawPause restores the value it found. Switching on lets the model
// report all held changes as one.
void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    m_model->setNotify(on);
    setUpdatesEnabled(on);
    if (on)
        layoutPanes();
}

// Only texts and cell formats move with the rows. Row heights and the current cell keep their row
// numbers, so row() may name other data afterwards.
void FlexGrid::sortRows(int col, Qt::SortOrder order)
{
    m_model->sortRows(col, order);
}

// Fixed rows are tried first since they cover whatever has scrolled beneath them. With rows of 20
// pixels, one of them fixed, and 40 pixels scrolled, y = 10 gives row 0, where rowAt() alone would
// find row 2; y = 30 is below the band and rowAt() gives row 3.
int FlexGrid::rowUnder(int y) const
{
    if (y < 0)
        return -1;
    int edge = 0;
    for (int r = 0; r < std::min(fixedRows(), rows()); ++r) {
        edge += QTableView::rowHeight(r);
        if (y < edge)
            return r;
    }
    return rowAt(y);
}

int FlexGrid::colUnder(int x) const
{
    if (x < 0)
        return -1;
    int edge = 0;
    for (int c = 0; c < std::min(fixedCols(), cols()); ++c) {
        edge += columnWidth(c);
        // A point on an edge belongs to the next column: with one fixed column of 64 pixels, x =
        // 63 gives 0 and x = 64 goes on to columnAt().
        if (x < edge)
            return c;
    }
    return columnAt(x);
}

int FlexGrid::frozenHeight() const
{
    int height = 0;
    // The model accepts more fixed rows than there are rows, so the count is cut here: 3 fixed
    // rows in a grid of 2 add up two heights.
    for (int r = 0; r < std::min(fixedRows(), rows()); ++r)
        height += QTableView::rowHeight(r);
    return height;
}

int FlexGrid::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < std::min(fixedCols(), cols()); ++c)
        width += columnWidth(c);
    return width;
}

// Only the sizes of fixed rows and columns are copied. The row heights of m_left and the column
// widths of m_top need no copy, as the resize connections pass each of those on.
void FlexGrid::syncPaneSizes()
{
    for (int r = 0; r < std::min(fixedRows(), rows()); ++r) {
        const int h = QTableView::rowHeight(r);
        m_top->setRowHeight(r, h);
        m_corner->setRowHeight(r, h);
    }
    for (int c = 0; c < std::min(fixedCols(), cols()); ++c) {
        const int w = columnWidth(c);
        m_left->setColumnWidth(c, w);
        m_corner->setColumnWidth(c, w);
    }
}

void FlexGrid::layoutPanes()
{
    // Qt can call updateGeometries() while the constructor is still setting up the view, before
    // there are panes to place.
    if (!m_top)
        return;
    // The panes are children of the grid, not of its viewport, so they are placed by the
    // viewport's geometry within the grid, frame included. Cutting the bands to that area keeps
    // them off the scroll bars.
    const QRect area = viewport()->geometry();
    const int height = std::min(frozenHeight(), area.height());
    const int width = std::min(frozenWidth(), area.width());
    auto place = [](QTableView* pane, bool shown, const QRect& rect) {
        pane->setVisible(shown && !rect.isEmpty());
        if (shown)
            pane->setGeometry(rect);
    };
    place(m_top, height > 0, QRect(area.x(), area.y(), area.width(), height));
    place(m_left, width > 0, QRect(area.x(), area.y(), width, area.height()));
    place(m_corner, height > 0 && width > 0, QRect(area.x(), area.y(), width, height));
    // All three panes start at the same top-left point. The corner must lie on top, or the
    // scrolled cells of another band would show where fixed rows and columns cross.
    m_corner->raise();
    // A scroll bar cuts a value to its range, so one that arrived before the pane had its present
    // size may have been shortened; it is sent again after the placing.
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutPanes();
}

void FlexGrid::updateGeometries()
{
    // The base class goes first: it may show or hide scroll bars and so change the viewport that
    // layoutPanes() measures.
    QTableView::updateGeometries();
    layoutPanes();
}

// The hint is ignored: each request scrolls just far enough to show the cell. The two directions
// are independent, so a cell in a fixed row can still scroll sideways.
void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    // Frozen cells never scroll in their own direction; other cells are kept clear of the bands.
    if (!index.isValid())
        return;
    if (index.column() >= fixedCols())
        ensureVisible(horizontalScrollBar(), columnViewportPosition(index.column()), columnWidth(index.column()),
                      frozenWidth(), viewport()->width());
    if (index.row() >= fixedRows())
        ensureVisible(verticalScrollBar(), rowViewportPosition(index.row()), QTableView::rowHeight(index.row()),
                      frozenHeight(), viewport()->height());
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    const bool cells = watched == viewport() || isPaneViewport(watched);
    if (cells && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* source = static_cast<QWidget*>(watched);
        // The position is brought from the pressed widget to the grid and then to the viewport's
        // origin, so a press on a pane and one on the grid itself give pressAt() the same
        // coordinates.
        const QPoint pos = source->mapTo(this, press->position().toPoint()) - viewport()->geometry().topLeft();
        pressAt(pos, press->button(), press->modifiers());
    } else if (isPaneViewport(watched) && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));   // the grid scrolls, never a pane alone
        return true;
    }
    // A press is only observed, not consumed: the view that was hit still handles it, selecting
    // and reporting the click after pressAt() has run.
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::pressAt(const QPoint& pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Beside the last column (or below the last row) only the other coordinate moves.
    if (const int row = rowUnder(pos.y()); row >= 0)
        m_row = row;
    if (const int col = colUnder(pos.x()); col >= 0)
        m_col = col;
    // The signal is sent even when the press hit no cell, and after both coordinates are set, so a
    // listener can read row() and col() at once.
    emit mouseDown(button, modifiers, float(pixelsToTwips(pos.x())), float(pixelsToTwips(pos.y())));
}

} // namespace widgets
