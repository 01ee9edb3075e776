// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RecordsetModel.h"

#include "db/Recordset.h"

#include <QSet>

#include <limits>

namespace widgets {

namespace {

// Adapts a borrowed recordset to Qt's table interface, keeping its own titles and row count. That
// count, not the recordset's, is what views are told and what bounds cell reads, so it changes
// only inside the begin/end calls that announce it. setRecordset starts afresh, and rowsArrived
// extends the table after a fetch.
int clampedRows(const db::Recordset* rs)
{
    return rs ? int(std::min<qsizetype>(rs->rowCount(), std::numeric_limits<int>::max())) : 0;
}

} // namespace

RecordsetModel::RecordsetModel(CellText cellText, QObject* parent)
    : QAbstractTableModel(parent)
    , m_cellText(cellText)
{
}

QStringList RecordsetModel::uniqueNames(const QStringList& names)
{
    QStringList unique;
    QSet<QString> taken;
    unique.reserve(names.size());
    for (QString name : names) {
        // Checking again after each suffix matters: for ID, ID_1, ID the third name first becomes
        // ID_1, which is taken, and ends as ID_1_1.
        while (taken.contains(name))
            name += QStringLiteral("_1");
        taken.insert(name);
        unique.append(name);
    }
    return unique;
}

void RecordsetModel::setRecordset(const db::Recordset* rs)
{
    beginResetModel();
    m_rs = rs;
    QStringList names;
    if (rs)
        for (const db::FieldInfo& field : rs->fields())
            names.append(field.name);
    m_titles = uniqueNames(names);
    m_rows = clampedRows(rs);
    endResetModel();
}

void RecordsetModel::rowsArrived()
{
    const int now = clampedRows(m_rs);
    // Only growth is announced here; a recordset that was replaced needs setRecordset.
    if (now <= m_rows)
        return;
    // The range is inclusive: growing from 100 to 150 rows announces 100 to 149.
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    // Rows already fetched but not yet announced stay hidden.
    if (!m_rs || !index.isValid() || index.row() >= m_rows)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant& value = m_rs->value(index.row(), index.column());
    return role == Qt::DisplayRole ? shownValue(value) : value;
}

QVariant RecordsetModel::shownValue(const QVariant& value) const
{
    // NULL is handled here, so the callback gets only valid values.
    if (!value.isValid())
        return value;
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(binary %1 bytes)").arg(value.toByteArray().size());
    return m_cellText(value);
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? QVariant(m_titles.at(section)) : QVariant();
    return section + 1;
}

} // namespace widgets
