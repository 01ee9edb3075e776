// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QSet>

#include <vector>

namespace widgets {

// The cells of a FlexGrid: a flat row-major vector of texts plus sparse per-cell alignment
// and bold flags. Resizing costs the cells of the new shape, never a model reset.
class FlexGridModel final : public QAbstractTableModel {
public:
    explicit FlexGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void setRows(int count);
    void setCols(int count);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixed(int rows, int cols);
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    bool contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    Qt::Alignment alignment(int row, int col) const;
    void setAlignment(int row, int col, Qt::Alignment alignment);
    bool bold(int row, int col) const;
    void setBold(int row, int col, bool bold);
    void clearCells();
    void sortRows(int col, Qt::SortOrder order);

    void setFixedBrushes(const QBrush& background, const QBrush& foreground);
    // While off, cell changes are collected and announced once when it is switched on.
    void setNotify(bool on);

    static constexpr Qt::Alignment defaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int keyRow(quint64 k) { return int(k >> 32); }
    static int keyCol(quint64 k) { return int(k & 0xffffffffu); }
    qsizetype offset(int row, int col) const { return qsizetype(row) * m_cols + col; }
    void cellChanged(int row, int col);
    void allChanged();
    template <typename Keep> void dropFormats(Keep keep);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<QString> m_text;
    QHash<quint64, Qt::Alignment> m_alignment;   // only cells that differ from the default
    QSet<quint64> m_bold;
    QBrush m_fixedBackground;
    QBrush m_fixedForeground;
    bool m_notify = true;
    bool m_changedWhileQuiet = false;
};

} // namespace widgets
