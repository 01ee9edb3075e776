// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FillRoutines.h"

#include <QString>

// The statements of the storage manager. User-typed names travel as bind values.
namespace admin::storage {

struct BoundQuery {
    QString sql;
    Module1::BindValues binds;
};

// Free space per data or temporary file, and summed per tablespace (megabytes of 1000000 bytes;
// a file's increment in megabytes of 1048576).
QString dataFileSpaceSql();
QString tablespaceSummarySql();

// Space per object of one schema (or of every schema), per object of one tablespace, and per
// segment type of one schema (or of every schema), in megabytes of 1048576 bytes.
BoundQuery objectsBySchemaQuery(bool allSchemas, const QString& schema);
BoundQuery objectsByTablespaceQuery(const QString& tablespace);
BoundQuery segmentTypesQuery(bool allSchemas, const QString& schema);

inline const QString schemaListSql = QStringLiteral("SELECT  username FROM sys.all_users order by username ASC");
inline const QString tablespaceListSql =
    QStringLiteral("SELECT  tablespace_name FROM sys.dba_tablespaces order by tablespace_name ASC");

} // namespace admin::storage
