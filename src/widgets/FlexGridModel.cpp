// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlexGridModel.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace widgets {

// Stores the grid's texts in one row-major vector and the formats apart from it, alignments in a
// hash and bold cells in a set, both keyed by row and column, so that unformatted cells take no
// entry. The view reads cells through data() and flags(), while the setters check the range before
// they write. The vector's length must stay rows times columns, so a resize changes both between
// Qt's begin and end calls. Other changes end in cellChanged() or allChanged(), which hold their
// signals back while notification is off.
int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int col = index.column();
    if (!index.isValid() || !contains(row, col))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_text[size_t(offset(row, col))];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(row, col));
    case Qt::FontRole:
        if (bold(row, col)) {
            // Only the weight is set; Qt's delegate takes the family and size from the view's
            // font.
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return isFixed(row, col) ? QVariant(m_fixedBackground) : QVariant();
    case Qt::ForegroundRole:
        return isFixed(row, col) ? QVariant(m_fixedForeground) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells stay out of the selection; being enabled, they are not drawn greyed out.
    if (isFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FlexGridModel::setRows(int count)
{
    count = std::max(count, 0);
    if (count == m_rows)
        return;
    // Rows are added at the end of row-major storage, so existing cells keep their places. Going
    // from 2 to 5 rows announces rows 2 to 4, both included; with 3 columns the vector grows from
    // 6 to 15 texts.
    if (count > m_rows) {
        beginInsertRows({}, m_rows, count - 1);
        // The product is taken in qsizetype because rows times columns can exceed an int.
        m_text.resize(size_t(qsizetype(count) * m_cols));
        m_rows = count;
        endInsertRows();
        return;
    }
    beginRemoveRows({}, count, m_rows - 1);
    m_text.resize(size_t(qsizetype(count) * m_cols));
    m_rows = count;
    // Without this, a row removed and later added again would come back empty but with its old
    // alignment and bold.
    dropFormats([count](int row, int) { return row < count; });
    endRemoveRows();
}

void FlexGridModel::setCols(int count)
{
    count = std::max(count, 0);
    if (count == m_cols)
        return;
    // Row-major storage: a new width means new rows of cells, copied once.
    auto relayout = [this, count] {
        std::vector<QString> cells(size_t(qsizetype(m_rows) * count));
        // Only columns present in both layouts are moved. Going from 3 to 2 columns, row 1 moves
        // from offset 3 to offset 2 and its third text is dropped.
        const int kept = std::min(count, m_cols);
        for (int r = 0; r < m_rows; ++r) {
            auto from = m_text.begin() + offset(r, 0);
            std::move(from, from + kept, cells.begin() + qsizetype(r) * count);
        }
        m_text = std::move(cells);
        m_cols = count;
    };
    if (count > m_cols) {
        beginInsertColumns({}, m_cols, count - 1);
        relayout();
        endInsertColumns();
        return;
    }
    beginRemoveColumns({}, count, m_cols - 1);
    relayout();
    dropFormats([count](int, int col) { return col < count; });
    endRemoveColumns();
}

// Negative counts become 0, but there is no upper limit: the counts may exceed the grid's size,
// and a grid that grows later then gets its further fixed cells.
void FlexGridModel::setFixed(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == m_fixedRows && cols == m_fixedCols)
        return;
    m_fixedRows = rows;
    m_fixedCols = cols;
    allChanged();
}

QString FlexGridModel::text(int row, int col) const
{
    return contains(row, col) ? m_text[size_t(offset(row, col))] : QString();
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    if (!contains(row, col))
        return;
    m_text[size_t(offset(row, col))] = text;
    cellChanged(row, col);
}

Qt::Alignment FlexGridModel::alignment(int row, int col) const
{
    return m_alignment.value(key(row, col), defaultAlignment);
}

void FlexGridModel::setAlignment(int row, int col, Qt::Alignment alignment)
{
    if (!contains(row, col))
        return;
    // The default is stored as a missing entry, which alignment() reads back as the default.
    if (alignment == defaultAlignment)
        m_alignment.remove(key(row, col));
    else
        m_alignment.insert(key(row, col), alignment);
    cellChanged(row, col);
}

bool FlexGridModel::bold(int row, int col) const
{
    return m_bold.contains(key(row, col));
}

void FlexGridModel::setBold(int row, int col, bool bold)
{
    if (!contains(row, col))
        return;
    if (bold)
        m_bold.insert(key(row, col));
    else
        m_bold.remove(key(row, col));
    cellChanged(row, col);
}

void FlexGridModel::clearCells()
{
    std::fill(m_text.begin(), m_text.end(), QString());
    m_alignment.clear();
    m_bold.clear();
    allChanged();
}

namespace {

// A cell as the generic sort sees it: a number when the whole text reads as one. Texts are
// folded once here, so the comparisons of a long sort stay plain code-unit comparisons.
struct SortKey {
    bool numeric = false;
    double number = 0;
    QString folded;
    QString text;
};

// A text counts as a number only as a whole: " 12 " gives 12, while "12a" and an empty text stay
// texts. The C locale makes the decimal sign a point on every desktop.
SortKey sortKey(const QString& text)
{
    SortKey key;
    key.number = QLocale::c().toDouble(QStringView(text).trimmed(), &key.numeric);
    if (!key.numeric) {
        key.folded = text.toCaseFolded();
        key.text = text;
    }
    return key;
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.numeric && b.numeric)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.numeric != b.numeric)
        return a.numeric ? -1 : 1;
    // Case decides only between texts that are otherwise equal: "abc" and "ABC" fold to the same
    // text, and the plain comparison then puts "ABC" first.
    const int folded = a.folded.compare(b.folded);
    return folded != 0 ? folded : a.text.compare(b.text);
}

} // namespace

void FlexGridModel::sortRows(int col, Qt::SortOrder order)
{
    const int first = m_fixedRows;
    // With fewer than two rows below the fixed ones there is nothing to sort.
    if (col < 0 || col >= m_cols || first >= m_rows - 1)
        return;
    const int count = m_rows - first;
    std::vector<SortKey> keys;
    keys.reserve(size_t(count));
    for (int r = first; r < m_rows; ++r)
        keys.push_back(sortKey(m_text[size_t(offset(r, col))]));
    std::vector<int> sorted(static_cast<size_t>(count));   // sorted[i] = old data row that goes to place i
    std::iota(sorted.begin(), sorted.end(), 0);
    // Rows with equal keys keep their order in both directions, because descending order tests c >
    // 0 instead of reversing the ascending result.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    // The inverse of `sorted`, needed to move the formats. With one fixed row and "b", "c", "a" in
    // rows 1 to 3, sorted is {2, 0, 1}: old row 3 goes to 1, row 1 to 2 and row 2 to 3.
    std::vector<int> newRow(static_cast<size_t>(m_rows));
    std::iota(newRow.begin(), newRow.begin() + first, 0);
    std::vector<QString> cells;
    cells.reserve(m_text.size());
    std::move(m_text.begin(), m_text.begin() + offset(first, 0), std::back_inserter(cells));
    for (int i = 0; i < count; ++i) {
        const int from = first + sorted[size_t(i)];
        newRow[size_t(from)] = first + i;
        auto src = m_text.begin() + offset(from, 0);
        std::move(src, src + m_cols, std::back_inserter(cells));
    }
    m_text = std::move(cells);

    // The formats are rebuilt in new containers, since renaming keys in place could overwrite an
    // entry that has yet to move.
    QHash<quint64, Qt::Alignment> alignment;
    for (auto it = m_alignment.cbegin(); it != m_alignment.cend(); ++it)
        alignment.insert(key(newRow[size_t(keyRow(it.key()))], keyCol(it.key())), it.value());
    m_alignment = std::move(alignment);
    QSet<quint64> bold;
    for (quint64 k : std::as_const(m_bold))
        bold.insert(key(newRow[size_t(keyRow(k))], keyCol(k)));
    m_bold = std::move(bold);
    allChanged();
}

void FlexGridModel::setFixedBrushes(const QBrush& background, const QBrush& foreground)
{
    m_fixedBackground = background;
    m_fixedForeground = foreground;
    allChanged();
}

void FlexGridModel::setNotify(bool on)
{
    // The flag must be set first, or allChanged() would only note the change again. Nothing is
    // sent if nothing changed meanwhile.
    m_notify = on;
    if (on && m_changedWhileQuiet)
        allChanged();
}

void FlexGridModel::cellChanged(int row, int col)
{
    if (!m_notify) {
        // Which cell changed is not kept, so the later signal covers the whole grid.
        m_changedWhileQuiet = true;
        return;
    }
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell);
}

void FlexGridModel::allChanged()
{
    if (!m_notify) {
        m_changedWhileQuiet = true;
        return;
    }
    m_changedWhileQuiet = false;
    // An empty grid has no first or last cell to name in the signal.
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

// Removes the formats of cells for which `keep` is false; the callers cut the texts themselves.
template <typename Keep>
void FlexGridModel::dropFormats(Keep keep)
{
    m_alignment.removeIf([&](QHash<quint64, Qt::Alignment>::iterator it) { return !keep(keyRow(it.key()), keyCol(it.key())); });
    m_bold.removeIf([&](quint64 k) { return !keep(keyRow(k), keyCol(k)); });
}

} // namespace widgets
