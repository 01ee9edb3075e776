// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Types.h"

#include <QAbstractTableModel>
#include <QString>

namespace db {
class AsyncQuery;
class Recordset;
}

namespace browser {

// The rows of a Data tab, read-only. The query runs off the window thread: the first rows show
// when they arrive, the rest as the view scrolls; deleting the model stops a running fetch.
class DataTabModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    DataTabModel(const db::ConnectionPtr& conn, const QString& sql, qsizetype maxRecords, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void failed(const QString& description);

private:
    void opened();
    void rowsArrived();

    db::AsyncQuery* m_query;
    db::Recordset* m_rows = nullptr; // the query's, once opened
    qsizetype m_shown = 0;           // rows the view has been told of
};

} // namespace browser
