// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataTabModel.h"

#include "core/FillRoutines.h"
#include "db/AsyncQuery.h"
#include "db/Recordset.h"

namespace browser {

namespace {
// Shows a query's rows in a table view while they are fetched in blocks of 100. The constructor
// opens the query, opened() resets the model onto its recordset, and further blocks come through
// fetchMore() and are announced by rowsArrived(). The row count given to the view is m_shown and
// not the recordset's own, which may already be larger.
constexpr qsizetype kFetchBlock = 100;
}

DataTabModel::DataTabModel(const db::ConnectionPtr& conn, const QString& sql, qsizetype maxRecords, QObject* parent)
    : QAbstractTableModel(parent)
    , m_query(new db::AsyncQuery(conn, this))
{
    // The signals are connected before open() is called, so an early result or failure is not
    // missed.
    connect(m_query, &db::AsyncQuery::opened, this, &DataTabModel::opened);
    connect(m_query, &db::AsyncQuery::fetched, this, &DataTabModel::rowsArrived);
    connect(m_query, &db::AsyncQuery::failed, this,
            [this](const db::Error& error) { emit failed(error.description()); });
    m_query->open(sql, {.maxRecords = maxRecords, .initialFetch = kFetchBlock});
}

int DataTabModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
}

int DataTabModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->fieldCount();
}

QVariant DataTabModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows)
        return {};
    // The value itself, for views that show a type their own way.
    if (role == Qt::EditRole)
        return m_rows->value(index.row(), index.column());
    if (role != Qt::DisplayRole)
        return {};
    return Module1::valueText(m_rows->value(index.row(), index.column()), QStringLiteral("NULL"));
}

QVariant DataTabModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_rows && section < m_rows->fieldCount() ? m_rows->field(section).name : QVariant();
}

bool DataTabModel::canFetchMore(const QModelIndex& parent) const
{
    // While a request runs the answer is no, so a scrolling view does not stack up requests.
    // fetchMore() does not repeat this test and relies on the view asking here first.
    return !parent.isValid() && m_rows && !m_rows->isComplete() && !m_query->isBusy();
}

void DataTabModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        m_query->fetchMore(kFetchBlock);
}

void DataTabModel::opened()
{
    beginResetModel();
    m_rows = m_query->recordset();
    m_shown = m_rows ? m_rows->rowCount() : 0;
    endResetModel();
}

void DataTabModel::rowsArrived()
{
    // The range is inclusive: with 100 rows shown and 250 now present, rows 100 to 249 are
    // inserted. An arrival without new rows announces nothing.
    const qsizetype now = m_rows ? m_rows->rowCount() : 0;
    if (now <= m_shown)
        return;
    // The view learns of the new rows only here, so it never reads past what it was told.
    beginInsertRows({}, int(m_shown), int(now - 1));
    m_shown = now;
    endInsertRows();
}

} // namespace browser
