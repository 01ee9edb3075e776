// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Recordset.h"

#include <QAbstractTableModel>

#include <memory>

namespace browser {

// The rows of a Data tab, read-only: the first rows at once, the rest as the view scrolls.
class DataTabModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    DataTabModel(db::RecordsetPtr rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    db::RecordsetPtr m_rows;
    qsizetype m_shown = 0; // rows the view has been told of
};

} // namespace browser
