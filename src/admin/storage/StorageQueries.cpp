// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/StorageQueries.h"

namespace admin::storage {
namespace {

// Data and temporary files, free bytes per file, auto-extend entries, the open files and the
// block size; the files listed are those v$datafile knows by number.
const QString fileSources = QStringLiteral(
    " from (select file_id,status,blocks,bytes, file_name, increment_by,tablespace_name from sys.dba_data_files"
    " union select file_id,status,blocks,bytes, file_name, increment_by,tablespace_name from sys.dba_temp_files) d,"
    " (select file_id,sum(bytes) freebytes From sys.dba_free_space group by file_id) f,"
    " sys.filext$ e, v$datafile v,"
    " (select value blksize from v$parameter  where name = 'db_block_size') b");

const QString fileJoins = QStringLiteral("d.file_id=f.file_id(+) and d.file_id=e.file#(+) and v.file#=d.file_id");

const QString objectSegments =
    QStringLiteral(" from dba_objects o, dba_segments s where o.object_name = s.segment_name and o.owner = s.owner");

} // namespace

QString dataFileSpaceSql()
{
    return QStringLiteral("select tablespace_name Table_Space, d.status, d.blocks,"
                          " round(d.bytes/1000000,2) Total_Space_MB,"
                          " round(decode(d.bytes,0,0,d.bytes-nvl(freebytes,0))/1000000,2) Used_MB,"
                          " round(f.freebytes/1000000,2) freebytes_MB,"
                          " decode(e.file#,null,'No','Yes') Auto_Extend,"
                          " d.increment_by*blksize/(1024*1024) increment_by_MB, File_Name")
        + fileSources + QStringLiteral(" where ") + fileJoins + QStringLiteral(" order by 1 asc");
}

QString tablespaceSummarySql()
{
    return QStringLiteral("select tbl.tablespace_name Table_Space, tbl.status, tbl.extent_management,"
                          " tbl.segment_space_management, tbl.contents, tbl.logging,"
                          " sum(round(d.bytes/1000000,2)) Total_Space_MB,"
                          " sum(round(decode(d.bytes,0,0,d.bytes-nvl(freebytes,0))/1000000,2)) Used_MB,"
                          " sum(round(f.freebytes/1000000,2)) freebytes_MB")
        + fileSources + QStringLiteral(", sys.dba_tablespaces tbl where tbl.tablespace_name = d.tablespace_name and ")
        + fileJoins
        + QStringLiteral(" group by tbl.tablespace_name,tbl.status, tbl.extent_management,"
                         " tbl.segment_space_management,tbl.contents, tbl.logging order by 1 asc");
}

BoundQuery objectsBySchemaQuery(bool allSchemas, const QString& schema)
{
    const QString columns = QStringLiteral(
        "object_type \"Object Type\", object_name \"Object Name\", tablespace_name \"Tablespace\","
        " sum(bytes)/(1024*1024) \"Space used (MB)\"");
    if (allSchemas)
        return {QStringLiteral("select s.owner \"Owner\", ") + columns + objectSegments
                    + QStringLiteral(" group by s.owner, object_type, object_name, tablespace_name"
                                     " order by s.owner, object_type, object_name"),
                {}};
    return {QStringLiteral("select ") + columns + objectSegments
                + QStringLiteral(" and s.owner = :owner group by object_type, object_name, tablespace_name"
                                 " order by object_type, object_name"),
            {{QStringLiteral("owner"), schema}}};
}

BoundQuery objectsByTablespaceQuery(const QString& tablespace)
{
    return {QStringLiteral("select object_type \"Object Type\", object_name \"Object Name\","
                           " tablespace_name \"Tablespace\", sum(bytes)/(1024*1024) \"Space used (MB)\","
                           " extents, blocks")
                + objectSegments
                + QStringLiteral(" and tablespace_name = :tablespace"
                                 " group by object_type, object_name, tablespace_name, extents, blocks"
                                 " order by object_type, object_name"),
            {{QStringLiteral("tablespace"), tablespace}}};
}

BoundQuery segmentTypesQuery(bool allSchemas, const QString& schema)
{
    if (allSchemas)
        return {QStringLiteral("select s.owner \"Owner\", segment_type \"Object Type\","
                               " sum(bytes)/(1024*1024) \"Space used (MB)\" from dba_segments s"
                               " group by s.owner, segment_type order by s.owner, segment_type"),
                {}};
    return {QStringLiteral("select segment_type \"Object Type\", sum(bytes)/(1024*1024) \"Space used (MB)\""
                           " from dba_segments s where owner = :owner group by segment_type order by segment_type"),
            {{QStringLiteral("owner"), schema}}};
}

} // namespace admin::storage
