// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

class QAbstractItemModel;
class QObject;

namespace describe {

// A column of the dictionary's column list.
struct DataColumn {
    QString name;
    QString dataType;
};

// The SELECT of a data pane: the displayable columns in their order, owner and object as
// identifiers; CLOB columns only where `withClob`. None when no column can be shown.
std::optional<QString> dataSelectSql(const QString& owner, const QString& objectName,
                                     const QList<DataColumn>& columns, bool withClob);

// Shows the date and time values of `source` as "DD-MMM-YYYY" (05-Jan-2004).
QAbstractItemModel* dayDateModel(QAbstractItemModel* source, QObject* parent);

} // namespace describe
