// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>


namespace describe {

// A column of the dictionary's column list.
struct DataColumn {
    QString name;
    QString dataType;
};

// The displayable columns in their order as a SELECT list, each name an identifier; CLOB
// columns only where `withClob`. Empty when no column can be shown.
QString dataColumnList(const QList<DataColumn>& columns, bool withClob);
// "SELECT <list> FROM <owner>.<object>", owner and object as identifiers.
QString dataSelectSql(const QString& owner, const QString& objectName, const QString& columnList);

} // namespace describe
