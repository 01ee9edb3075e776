// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridModel.h"

#include "core/ErrorText.h"
#include "core/ValueText.h"
#include "db/Recordset.h"
#include "db/DateText.h"

#include <QBrush>
#include <QColor>

#include <limits>

namespace datatools {

namespace {

// Shows the rows of a db::Recordset in a grid and puts typed cells back into it. bind attaches the
// recordset and sets m_shown, the row count views are told; later changes to m_shown go through
// matchRowCount or beginAddedRow, which announce the rows. A typed cell passes through setData
// into the recordset's current record, and its row stays tinted while the recordset has pending
// changes. After a write, a delete or a fetch, the caller must use one of the resync methods or
// showFetchedRows, or views keep the old count.
const QColor pendingTint(255, 250, 205);
const QColor failedTint(255, 205, 205);

} // namespace

GridModel::GridModel(QObject* parent)
    : widgets::RecordsetModel(&Module1::displayText, parent)
{
}

void GridModel::bind(db::Recordset* rs, bool editable, QSet<int> readOnly)
{
    m_rs = rs;
    // Without a recordset this is false, so setData can test m_editable alone before it uses m_rs.
    m_editable = editable && rs;
    m_readOnly = std::move(readOnly);
    m_adding = false;
    m_failedRow = -1;
    // The reset below makes views ask for the row count: it must already be the new one.
    m_shown = recordsetRows();
    setRecordset(rs);
}

int GridModel::recordsetRows() const
{
    // The cap leaves room for the added row: 2147483647 rows count as 2147483646, and one more
    // still fits an int.
    return m_rs ? int(std::min<qsizetype>(m_rs->rowCount(), std::numeric_limits<int>::max() - 1)) : 0;
}

void GridModel::resync()
{
    matchRowCount();
    // With no rows there is no valid first or last cell to report.
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, columnCount() - 1));
}

void GridModel::resyncRow(int row)
{
    matchRowCount();
    if (row >= 0 && row < m_shown)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::showFetchedRows()
{
    // A view refreshes the open editor of any cell whose data changed, dropping what was typed.
    matchRowCount();
}

void GridModel::matchRowCount()
{
    // This comes before the count. With 10 rows and an added one, m_shown is 11. Once that row is
    // written and the recordset counts 11, wanted is 11 and nothing moves; if it was dropped,
    // wanted is 10 and row 10 goes.
    if (m_adding && m_rs && !m_rs->hasPendingChanges())
        m_adding = false; // written (now a row of the recordset) or dropped
    const int wanted = recordsetRows() + (m_adding ? 1 : 0);
    if (wanted > m_shown) {
        beginInsertRows({}, m_shown, wanted - 1);
        m_shown = wanted;
        endInsertRows();
    } else if (wanted < m_shown) {
        // Rows leave at the end whichever record was deleted, so rows further up may now hold
        // other records; resync repaints them for that reason.
        beginRemoveRows({}, wanted, m_shown - 1);
        m_shown = wanted;
        endRemoveRows();
    }
}

void GridModel::beginAddedRow()
{
    // One added row at a time: a second call changes nothing. The row lasts past the next
    // matchRowCount only if the recordset has pending changes by then.
    if (!m_rs || m_adding)
        return;
    m_adding = true;
    beginInsertRows({}, m_shown, m_shown);
    ++m_shown;
    endInsertRows();
}

bool GridModel::isAddedRow(int row) const
{
    return m_adding && row == m_shown - 1;
}

bool GridModel::isPendingRow(int row) const
{
    if (!m_rs || !m_rs->hasPendingChanges())
        return false;
    // While a row is being added, it alone is pending, wherever the recordset's position stands.
    return isAddedRow(row) || (!m_adding && row == m_rs->position());
}

int GridModel::pendingRow() const
{
    if (m_adding)
        return m_shown - 1;
    // Unlike isPendingRow, this does not ask whether anything is pending: it gives the current
    // position even for an unchanged record.
    return m_rs ? int(m_rs->position()) : -1;
}

bool GridModel::isDateField(int column) const
{
    return m_rs && column >= 0 && column < m_rs->fieldCount() && db::isDateTimeType(m_rs->field(column).type);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QString GridModel::dateText(const QVariant& value)
{
    // The day the date editor shows, so a Julian leap day (29-FEB-1500) shows as well.
    const db::Timestamp stamp = value.typeId() == QMetaType::QDate ? db::utcTimestamp(value.toDate(), 0, 0, 0, 0)
                                                                   : db::timestampOf(value);
    return db::dayMonthYearText(stamp).section(QLatin1Char(' '), 0, 0);
}

QVariant GridModel::fieldValue(const QVariant& typed)
{
    // Only a text of length zero becomes NULL; a text of blanks is kept as typed.
    if (typed.typeId() == QMetaType::QString && typed.toString().isEmpty())
        return {};
    return typed;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!m_rs || !index.isValid() || index.row() >= m_shown)
        return {};
    const int row = index.row();
    const int field = index.column();
    if (role == Qt::BackgroundRole) {
        // A failed row that is no longer pending loses the red tint even if m_failedRow still
        // names it.
        if (row == m_failedRow && isPendingRow(row))
            return QBrush(failedTint);
        return isPendingRow(row) ? QVariant(QBrush(pendingTint)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The pending row is read as the current record, which holds the typed values; an added row
    // has no index among the recordset's rows yet.
    const QVariant& value = isPendingRow(row) ? m_rs->value(field) : m_rs->value(qsizetype(row), field);
    const bool date = db::isDateTimeType(m_rs->field(field).type);
    if (role == Qt::DisplayRole)
        return m_datesByDay && date && !db::isNull(value) ? QVariant(dateText(value)) : shownValue(value);
    // Numbers edit as the text the cell shows ("Nan" too): a spin box would round them to its own decimals.
    if (!date && !db::isNull(value) && value.typeId() != QMetaType::QByteArray)
        return Module1::displayText(value);
    return value;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = widgets::RecordsetModel::flags(index);
    if (m_editable && index.isValid() && !m_readOnly.contains(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_editable || !index.isValid() || m_readOnly.contains(index.column()))
        return false;
    const int row = index.row();
    try {
        // setValue acts on the current record, so the recordset must stand on this row first. A
        // throw from the move ends in editFailed and leaves the cell as it was.
        if (!isAddedRow(row) && row != m_rs->position())
            m_rs->move(row);
        const QVariant stored = isAddedRow(row) ? m_rs->value(index.column()) : m_rs->value(row, index.column());
        const QVariant typed = fieldValue(value);
        // Typing the value it already holds is no edit.
        const bool same = db::isNull(typed) || db::isNull(stored)
            ? db::isNull(typed) == db::isNull(stored)
            : (typed.typeId() == QMetaType::QString ? typed.toString() == Module1::displayText(stored)
                                                    : typed == stored);
        // Typing "5" over a stored 5 ends here and leaves the row unpending. A field already
        // changed skips this shortcut, so typing the old value back still replaces the pending
        // one.
        if (!m_rs->isFieldChanged(index.column()) && same)
            return true;
        m_rs->setValue(index.column(), typed);
    } catch (const std::exception& error) {
        emit editFailed(Module1::errorText(error));
        return false;
    }
    // The whole row is repainted because the pending tint covers each of its cells.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

} // namespace datatools
