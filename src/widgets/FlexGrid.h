// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace widgets {

class FlexGridModel;

// A grid of texts that behaves like the classic flexible grid: rows and columns counted from
// 0, the first fixedRows() rows and fixedCols() columns frozen and painted as header cells,
// a current cell (row(), col()) through which single cells are read, written and formatted,
// and sizes in twips. Qt's own header sections stay hidden.
class FlexGrid : public QTableView {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int rows() const;
    void setRows(int count);
    int cols() const;
    void setCols(int count);
    int fixedRows() const;
    void setFixedRows(int count);
    int fixedCols() const;
    void setFixedCols(int count);

    // The current cell; out-of-range values are ignored.
    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);

    // Of the current cell.
    QString text() const;
    void setText(const QString& text);
    Qt::Alignment cellAlignment() const;
    void setCellAlignment(Qt::Alignment alignment);
    bool cellFontBold() const;
    void setCellFontBold(bool bold);

    // Any cell; reading outside the grid gives an empty text, writing there does nothing.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Sizes in twips (these hide QTableView's pixel-based functions of the same names).
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // Empties every cell's text and format; the numbers of rows and columns stay.
    void clear();

    // While off, cell writes are not painted one by one; switching it on repaints once.
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

    // Sorts the rows below the fixed rows by one column: cells holding numbers compare as
    // numbers, other cells as text (numbers before text when ascending).
    void sortRows(int col, Qt::SortOrder order);

    // The row or column under a point of the viewport (pixels), frozen cells and scrolling
    // taken into account; -1 beyond the last one.
    int rowUnder(int y) const;
    int colUnder(int x) const;

signals:
    // A click on any cell, fixed ones included.
    void cellClicked(int row, int col);
    // Any mouse press on the cells, after the pressed cell became current; x and y in twips
    // from the top-left corner of the cell area.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    QTableView* makePane();
    bool isPaneViewport(const QObject* object) const;
    void syncPaneSizes();
    void layoutPanes();
    int frozenHeight() const;
    int frozenWidth() const;
    void pressAt(const QPoint& viewportPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void resizeRowPixels(int row, int pixels);

    FlexGridModel* m_model;
    // Frozen bands over the viewport: the fixed rows, the fixed columns and their corner.
    QTableView* m_top = nullptr;
    QTableView* m_left = nullptr;
    QTableView* m_corner = nullptr;
    int m_row = 0;
    int m_col = 0;
    bool m_redraw = true;
};

// Switches a grid's redraw off for a scope and restores it after.
class RedrawPause {
public:
    explicit RedrawPause(FlexGrid& grid) : m_grid(grid), m_was(grid.redraw()) { grid.setRedraw(false); }
    ~RedrawPause() { m_grid.setRedraw(m_was); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    FlexGrid& m_grid;
    bool m_was;
};

} // namespace widgets
