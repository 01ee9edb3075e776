// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataTabModel.h"

#include "core/FillRoutines.h"

namespace browser {

namespace {
constexpr qsizetype kFetchBlock = 100;
}

DataTabModel::DataTabModel(db::RecordsetPtr rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
    , m_shown(m_rows->rowCount())
{
}

int DataTabModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
}

int DataTabModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows->fieldCount();
}

QVariant DataTabModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Module1::valueText(m_rows->value(index.row(), index.column()), QStringLiteral("NULL"));
}

QVariant DataTabModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_rows->fieldCount() ? m_rows->field(section).name : QVariant();
}

bool DataTabModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_rows->isComplete();
}

void DataTabModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    m_rows->fetchMore(kFetchBlock);
    const qsizetype now = m_rows->rowCount();
    if (now <= m_shown)
        return;
    // The view learns of the new rows only here, so it never reads past what it was told.
    beginInsertRows({}, int(m_shown), int(now - 1));
    m_shown = now;
    endInsertRows();
}

} // namespace browser
