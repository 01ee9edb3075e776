// SPDX-License-Identifier: GPL-3.0-or-later
#include "admin/storage/StorageQueries.h"

namespace admin::storage {
namespace {

// Two megabytes on purpose: the free-space figures of the files and tablespaces are decimal
// (1000000 bytes, rounded to 2 decimals); a file's increment and the space of segments are
// binary (1024*1024 bytes), not rounded.
const QString decimalMb = QStringLiteral("1000000");
const QString binaryMb = QStringLiteral("(1024*1024)");

// Data and temporary files with their free bytes: data files from DBA_DATA_FILES and
// DBA_FREE_SPACE, temporary files from DBA_TEMP_FILES and V$TEMP_SPACE_HEADER (their numbers
// are not data-file numbers, so each kind is matched with its own). Auto-extension comes from
// the file views themselves, the block size from the file's tablespace.
const QString fileSources = QStringLiteral(
    " from (select 'DATA' kind, file_id, status, blocks, bytes, file_name, autoextensible, increment_by,"
    " tablespace_name from sys.dba_data_files"
    " union all select 'TEMP' kind, file_id, status, blocks, bytes, file_name, autoextensible, increment_by,"
    " tablespace_name from sys.dba_temp_files) d,"
    " (select 'DATA' kind, file_id, sum(bytes) freebytes from sys.dba_free_space group by file_id"
    " union all select 'TEMP' kind, file_id, sum(bytes_free) freebytes from v$temp_space_header group by file_id) f,"
    " sys.dba_tablespaces tbl");

const QString fileJoins = QStringLiteral(
    "d.kind = f.kind(+) and d.file_id = f.file_id(+) and tbl.tablespace_name = d.tablespace_name");

// A segment is one object or one partition of it: its type folds partitions into the object's
// type, so each partition counts once and an object's partitions add up under its name.
const QString segmentObjectType = QStringLiteral(
    "decode(s.segment_type, 'TABLE PARTITION', 'TABLE', 'TABLE SUBPARTITION', 'TABLE',"
    " 'INDEX PARTITION', 'INDEX', 'INDEX SUBPARTITION', 'INDEX', 'LOB PARTITION', 'LOBSEGMENT',"
    " 'LOB SUBPARTITION', 'LOBSEGMENT', s.segment_type)");

} // namespace

QString dataFileSpaceSql()
{
    // A file without free space shows no free figure (NULL), and all of it as used.
    return QStringLiteral("select d.tablespace_name Table_Space, d.status, d.blocks,")
        + QStringLiteral(" round(d.bytes/%1,2) Total_Space_MB,"
                         " round((d.bytes-nvl(f.freebytes,0))/%1,2) Used_MB,"
                         " round(f.freebytes/%1,2) freebytes_MB,"
                         " decode(d.autoextensible,'YES','Yes','No') Auto_Extend,"
                         " d.increment_by*tbl.block_size/%2 increment_by_MB, d.file_name File_Name")
              .arg(decimalMb, binaryMb)
        + fileSources + QStringLiteral(" where ") + fileJoins + QStringLiteral(" order by 1 asc, d.file_name");
}

QString tablespaceSummarySql()
{
    // Summed in bytes, rounded once; a tablespace none of whose files has free space shows NULL.
    return QStringLiteral("select tbl.tablespace_name Table_Space, tbl.status, tbl.extent_management,"
                          " tbl.segment_space_management, tbl.contents, tbl.logging,")
        + QStringLiteral(" round(sum(d.bytes)/%1,2) Total_Space_MB,"
                         " round(sum(d.bytes-nvl(f.freebytes,0))/%1,2) Used_MB,"
                         " round(sum(f.freebytes)/%1,2) freebytes_MB")
              .arg(decimalMb)
        + fileSources + QStringLiteral(" where ") + fileJoins
        + QStringLiteral(" group by tbl.tablespace_name, tbl.status, tbl.extent_management,"
                         " tbl.segment_space_management, tbl.contents, tbl.logging order by 1 asc");
}

BoundQuery objectsBySchemaQuery(bool allSchemas, const QString& schema)
{
    const QString columns = segmentObjectType
        + QStringLiteral(" \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
                         " sum(s.bytes)/%1 \"Space used (MB)\"")
              .arg(binaryMb);
    const QString groups = QStringLiteral(" group by s.owner, ") + segmentObjectType
        + QStringLiteral(", s.segment_name, s.tablespace_name");
    if (allSchemas)
        return {QStringLiteral("select s.owner \"Owner\", ") + columns + QStringLiteral(" from dba_segments s")
                    + groups + QStringLiteral(" order by 1, 2, 3"),
                {}};
    return {QStringLiteral("select ") + columns + QStringLiteral(" from dba_segments s where s.owner = :owner")
                + groups + QStringLiteral(" order by 1, 2"),
            {{QStringLiteral("owner"), schema}}};
}

BoundQuery objectsByTablespaceQuery(const QString& tablespace)
{
    return {QStringLiteral("select ") + segmentObjectType
                + QStringLiteral(" \"Object Type\", s.segment_name \"Object Name\", s.tablespace_name \"Tablespace\","
                                 " sum(s.bytes)/%1 \"Space used (MB)\", sum(s.extents) extents,"
                                 " sum(s.blocks) blocks from dba_segments s where s.tablespace_name = :tablespace"
                                 " group by s.owner, ")
                      .arg(binaryMb)
                + segmentObjectType + QStringLiteral(", s.segment_name, s.tablespace_name order by 1, 2"),
            {{QStringLiteral("tablespace"), tablespace}}};
}

BoundQuery segmentTypesQuery(bool allSchemas, const QString& schema)
{
    if (allSchemas)
        return {QStringLiteral("select s.owner \"Owner\", s.segment_type \"Object Type\","
                               " sum(s.bytes)/%1 \"Space used (MB)\" from dba_segments s"
                               " group by s.owner, s.segment_type order by 1, 2")
                    .arg(binaryMb),
                {}};
    return {QStringLiteral("select s.segment_type \"Object Type\", sum(s.bytes)/%1 \"Space used (MB)\""
                           " from dba_segments s where s.owner = :owner group by s.segment_type order by 1")
                .arg(binaryMb),
            {{QStringLiteral("owner"), schema}}};
}

} // namespace admin::storage
