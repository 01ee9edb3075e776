// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/CurrentRow.h"

#include "core/FillRoutines.h"
#include "widgets/FlexGrid.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTimer>

namespace monitors {

// Keeps track of the grid's current row by the text of its key cells in m_key, not by its number,
// so the row can be found again after a refill or a sort. Moves by the user arrive through
// currentRowChanged and repeated clicks through cellClicked; both store the key and then emit
// moved. Moves that the class makes itself run under m_placing, which makes onCurrentChanged
// ignore them. An empty m_key means that no row is current, whatever the grid highlights.
CurrentRow::CurrentRow(widgets::FlexGrid& grid, QList<int> keyColumns)
    : QObject(&grid), m_grid(grid), m_keyColumns(std::move(keyColumns))
{
    // The grid reports a press before the view moves its current cell, so the row read here
    // tells a click on the current row from one that moves it.
    connect(&grid, &widgets::FlexGrid::mouseDown, this,
            [this] { m_rowAtPress = m_grid.selectionModel()->currentIndex().row(); });
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current.isValid() ? current.row() : -1); });
    connect(&grid, &widgets::FlexGrid::cellClicked, this, [this](int row, int) { onClicked(row); });
}

int CurrentRow::row() const
{
    const int row = m_grid.row();
    return !m_key.isEmpty() && row >= m_grid.fixedRows() && row < m_grid.rows() ? row : -1;
}

void CurrentRow::setRow(int row)
{
    if (row < m_grid.fixedRows() || row >= m_grid.rows())
        return;
    {
        // Without the guard onCurrentChanged would emit moved too, and one call would report the
        // row twice.
        const QScopedValueRollback placing(m_placing, true);
        m_grid.setCurrentIndex(m_grid.model()->index(row, m_grid.col()));
        m_grid.setRow(row);
    }
    m_key = keyAt(row);
    emit moved(row);
}

void CurrentRow::refill(const db::Recordset& rs)
{
    const QStringList key = m_key;
    bool kept = false;
    {
        const QScopedValueRollback placing(m_placing, true);
        Module1::popGridFromResult(m_grid, rs);
        kept = highlight(key);
    }
    if (!key.isEmpty() && !kept)
        forget();
}

void CurrentRow::clear()
{
    {
        const QScopedValueRollback placing(m_placing, true);
        highlight({});
    }
    if (!m_key.isEmpty())
        forget();
}

QStringList CurrentRow::keyAt(int row) const
{
    QStringList cells;
    for (int column : m_keyColumns)
        cells << m_grid.textMatrix(row, column);
    return cells;
}

bool CurrentRow::highlight(const QStringList& key)
{
    // An empty key skips the search, which is how clear() gets the highlight removed.
    for (int row = m_grid.fixedRows(); !key.isEmpty() && row < m_grid.rows(); ++row) {
        if (keyAt(row) == key) {
            m_grid.setCurrentIndex(m_grid.model()->index(row, m_grid.col()));
            m_grid.setRow(row);
            return true;
        }
    }
    m_grid.selectionModel()->clearCurrentIndex();
    m_grid.clearSelection();
    m_grid.setRow(0);
    return false;
}

void CurrentRow::onCurrentChanged(int row)
{
    if (m_placing)
        return;
    if (row < m_grid.fixedRows()) {
        // A press on the header sorts the rows and takes the highlight; it goes back to the
        // current row once the press has been handled.
        if (!m_key.isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                // The key may be gone or a body row highlighted by the time the timer fires; then
                // there is nothing to put back.
                if (m_key.isEmpty() || m_grid.row() >= m_grid.fixedRows())
                    return;
                const QScopedValueRollback placing(m_placing, true);
                if (!highlight(m_key))
                    forget();
            });
        }
        return;
    }
    m_key = keyAt(row);
    emit moved(row);
}

void CurrentRow::onClicked(int row)
{
    // With row 3 current, a press on row 3 stores 3 and the click emits moved again. A press on
    // row 5 also stores 3, so its click does nothing here: onCurrentChanged has reported that
    // move.
    const bool again = row == m_rowAtPress;
    m_rowAtPress = -1;
    if (again && row >= m_grid.fixedRows() && row < m_grid.rows()) {
        m_key = keyAt(row);
        emit moved(row);
    }
}

void CurrentRow::forget()
{
    // Cleared before the signal, so a slot that asks for row() gets -1.
    m_key.clear();
    emit lost();
}

} // namespace monitors
