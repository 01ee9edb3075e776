// SPDX-License-Identifier: GPL-3.0-or-later
// The object list queries. Each returns object_name, and status (or partitioned and
// iot_type for tables and indexes) where the list shows a mark for it.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// First strip

QString tableList(const Query& q)
{
    // Servers up to 8 report no index-organized tables.
    return "Select table_name object_name,partitioned, "
           + q.since9("nvl(iot_type,'NO') iot_type", "'NO' iot_type") + " from "
           + q.pick("sys.dba_tables", "sys.all_tables") + "  where owner = '" + q.schema
           + "' order by 1 asc";
}

// The view dictionary has no status column, so it is taken from the matching object row. The
// condition on object_type keeps out namesakes of another type, such as a trigger called like the
// view, which would otherwise add a second row.
QString viewList(const Query& q)
{
    return "Select a.view_name object_name, b.status from "
           + q.pick("sys.dba_views", "sys.all_views")
           + " a, sys.all_objects b   where a.owner = '" + q.schema
           + "' and a.owner = b.owner and a.view_name = b.object_name and b.object_type = "
             "'VIEW' order by 1 asc";
}

// The status column carries the owner here, not a validity.
QString synonymList(const Query& q)
{
    return "Select synonym_name object_name, owner status from "
           + q.pick("sys.dba_synonyms", "sys.all_synonyms") + " where owner IN ('" + q.schema
           + "') order by 1 asc";
}

// Only standalone functions have an object row of this type; those inside packages do not appear.
QString functionList(const Query& q)
{
    return "Select object_name, status  from " + q.pick("SYS.dba_OBJECTS", "SYS.ALL_OBJECTS")
           + " where owner = '" + q.schema + "' and object_type = 'FUNCTION' order by 1 asc";
}

// The constant iot_type gives indexes the same three columns as tableList, so both results have
// one shape.
QString indexList(const Query& q)
{
    return "Select index_name object_name, partitioned, 'NO' iot_type from "
           + q.pick("sys.dba_indexes", "sys.all_indexes") + "  where owner = '" + q.schema
           + "' order by 1 asc";
}

// A trigger's status in this view is ENABLED or DISABLED, not the VALID or INVALID that the lists
// based on the objects view return.
QString triggerList(const Query& q)
{
    return "SELECT trigger_name object_name, status FROM "
           + q.pick("SYS.dba_TRIGGERS", "SYS.ALL_TRIGGERS") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

// The status is derived from the cache size: 0 gives NOCACHE, any other value, say 20, gives
// CACHE. Each form runs up to the opening quote of the owner, so the schema must follow directly.
// These views name the owner column sequence_owner.
QString sequenceList(const Query& q)
{
    return q.pick("Select sequence_name object_name, decode(cache_size,0,'NOCACHE','CACHE') "
                  "status from sys.dba_sequences  where sequence_owner = '",
                  "Select sequence_name object_name,decode(cache_size,0,'NOCACHE','CACHE') "
                  "status from sys.all_sequences  where sequence_owner = '")
           + q.schema + "' order by 1 asc";
}

// Users belong to no schema, so q.schema is not used. In the DBA form any account status other
// than exactly OPEN becomes LOCKED, for example EXPIRED. ALL_USERS has no account status, hence
// the constant NA, which keeps the two columns the same in both forms.
QString userList(const Query& q)
{
    return q.pick("select username object_name, decode(account_status,'OPEN','OPEN','LOCKED') "
                  "status from SYS.dba_USERS order by 1 asc",
                  "select username object_name, 'NA' status  from SYS.ALL_USERS order by 1 asc");
}

// Reads the DBA view whatever q.dba says, as there is no ALL_ counterpart. The status column holds
// the kind of contents, such as PERMANENT or TEMPORARY.
QString tablespaceList(const Query&)
{
    return QStringLiteral("select tablespace_name object_name, contents status from "
                          "SYS.DBA_TABLESPACES order by 1 asc");
}

QString procedureList(const Query& q)
{
    return "Select object_name,status from " + q.pick("sys.dba_objects", "sys.all_objects")
           + " where owner = '" + q.schema
           + "' and object_type = 'PROCEDURE' order by object_name asc";
}

// The grouping is what merges the header row and the body row. With a VALID header and an INVALID
// body the minimum is INVALID; a package without a body keeps the status of its header.
QString packageList(const Query& q)
{
    // One row per package; "INVALID" sorts before "VALID", so a package whose header or body is broken shows it.
    return "select object_name,min(status) status from "
           + q.pick("SYS.dba_OBJECTS", "SYS.ALL_OBJECTS") + " where owner = '" + q.schema
           + "' and object_type IN ( 'PACKAGE','PACKAGE BODY') group by object_name order by "
             "object_name asc";
}

// Written out apart from javaObjectList: it has no "order by", so the rows come in whatever order
// the server returns them.
QString javaClassList(const Query& q)
{
    return "select object_name from " + q.pick("sys.dba_objects", "sys.all_objects")
           + " where owner = '" + q.schema + "' and object_type = 'JAVA CLASS'";
}

// The kind is pasted between quotes without escaping, so callers must pass a fixed text. It has to
// equal the stored object_type exactly, upper case and inner space included, or the list is empty.
QString javaObjectList(const Query& q, const char* kind)
{
    return "SELECT object_name from " + q.pick("SYS.dba_OBJECTS", "SYS.ALL_OBJECTS")
           + " where object_type = '" + QLatin1String(kind) + "' and owner = '" + q.schema
           + "' order by 1 asc";
}

QString javaDataList(const Query& q)
{
    return javaObjectList(q, "JAVA DATA");
}

QString javaResourceList(const Query& q)
{
    return javaObjectList(q, "JAVA RESOURCE");
}

QString javaSourceList(const Query& q)
{
    return javaObjectList(q, "JAVA SOURCE");
}

QString mviewList(const Query& q)
{
    return "Select mview_name object_name from " + q.pick("sys.dba_mviews", "sys.all_mviews")
           + " where owner = '" + q.schema + "' order by 1 asc";
}

// Public links are listed along with those of the schema, and the owner returned as status tells
// them apart. For SCOTT the condition is owner IN ('PUBLIC','SCOTT'); a name that exists in both
// places gives two rows.
QString dbLinkList(const Query& q)
{
    return "SELECT db_link object_name, owner status from "
           + q.pick("sys.dba_db_links", "sys.all_db_links") + " where owner IN ('PUBLIC','"
           + q.schema + "') order by 1 asc";
}

// The pick supplies both views with their aliases a and b, which the rest of the text relies on.
// Matching object_type 'TYPE' leaves out the 'TYPE BODY' row, which would list a type with a body
// twice.
QString typeList(const Query& q)
{
    return "SELECT a.type_name object_name, b.status from "
           + q.pick("SYS.dba_TYPES a, sys.dba_objects b", "SYS.ALL_TYPES a, sys.all_objects b")
           + " where a.owner = '" + q.schema
           + "' and a.owner = b.owner and a.type_name = b.object_name and b.object_type = "
             "'TYPE' order by 1 asc";
}

// Rollback segments are listed for the whole database, from the DBA view in either mode, so the
// query argument is unused.
QString rollbackSegmentList(const Query&)
{
    return QStringLiteral(
        "select segment_name object_name, status from SYS.DBA_ROLLBACK_SEGS order by 1 asc");
}

// Second strip

// Directories and contexts all belong to SYS: every schema lists those the user can see.
QString directoryList(const Query& q)
{
    return "SELECT directory_name object_name from " + q.pick("SYS.dba_directories", "SYS.all_directories")
           + " order by 1 asc";
}

QString operatorList(const Query& q)
{
    return "SELECT operator_name object_name from "
           + q.pick("SYS.dba_operators", "SYS.all_operators") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

QString libraryList(const Query& q)
{
    return "SELECT library_name object_name from "
           + q.pick("SYS.dba_libraries", "SYS.all_libraries") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

QString queueList(const Query& q)
{
    return "SELECT name object_name from " + q.pick("SYS.dba_queues", "SYS.all_queues")
           + " where owner = '" + q.schema + "' order by 1 asc";
}

QString clusterList(const Query& q)
{
    return "SELECT cluster_name object_name from "
           + q.pick("sys.dba_clusters", "sys.all_clusters") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

// The status is the raw one-letter code of the dictionary, for example P for a primary key or R
// for a foreign key; no decoding takes place here.
QString constraintList(const Query& q)
{
    return "SELECT constraint_name object_name, constraint_type status from "
           + q.pick("SYS.dba_CONSTRAINTS", "SYS.ALL_CONSTRAINTS") + " where owner = '"
           + q.schema + "' order by constraint_name asc";
}

// A policy has a row for each object it protects, so "distinct" is needed: one policy name set on
// three tables would otherwise be listed three times. policyDetails filters on pf_owner as well,
// so a name picked here is found there.
QString policyList(const Query& q)
{
    // Policies belong to the schema that owns their policy function.
    return "SELECT distinct policy_name object_name from "
           + q.pick("SYS.dba_policies", "SYS.all_policies") + "  where pf_owner= '" + q.schema
           + "' order by 1 asc";
}

QString contextList(const Query& q)
{
    return "SELECT object_name from " + q.pick("SYS.dba_OBJECTS", "SYS.ALL_OBJECTS")
           + " where object_type = 'CONTEXT' order by 1 asc";
}

// A group can have a pending definition beside its active one, which gives two rows with the same
// name; "distinct" merges them.
QString consumerGroupList(const Query&)
{
    return QStringLiteral("SELECT distinct consumer_group object_name from "
                          "SYS.DBA_RSRC_CONSUMER_GROUPS order by 1 asc");
}

QString indexTypeList(const Query& q)
{
    return "SELECT object_name from " + q.pick("SYS.dba_OBJECTS", "SYS.ALL_OBJECTS")
           + " where object_type = 'INDEXTYPE' and owner = '" + q.schema + "' order by 1 asc";
}

// Jobs have no name, so the job number stands in as object_name, and the detail queries receive
// that number as q.name. Being numeric, it sorts 9 before 10. The schema is matched against
// schema_user, and sys.dba_jobs is read in both modes.
QString jobList(const Query& q)
{
    return "SELECT job object_name from sys.dba_jobs where schema_user = '" + q.schema
           + "' order by 1 asc";
}

// The view has one row per resource limit of a profile, so without "distinct" each profile would
// repeat once for every limit.
QString profileList(const Query&)
{
    return QStringLiteral(
        "SELECT distinct profile object_name from SYS.DBA_PROFILES order by 1 asc");
}

QString dimensionList(const Query& q)
{
    return "SELECT dimension_name object_name from "
           + q.pick("SYS.dba_DIMENSIONS", "SYS.ALL_DIMENSIONS") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

QString summaryList(const Query& q)
{
    return "Select summary_name object_name from "
           + q.pick("sys.dba_Summaries", "sys.all_Summaries") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

// The constant NA fills the status column, as no state is read for external tables. The rows are
// not sorted.
QString externalTableList(const Query& q)
{
    return "SELECT table_name object_name, 'NA' status from "
           + q.pick("sys.dba_external_tables", "sys.all_external_tables") + " where owner = '"
           + q.schema + "'";
}

// Unlike most queries here, the view names carry no SYS prefix, so the server resolves them
// through its public synonyms.
QString queueTableList(const Query& q)
{
    return "SELECT queue_table object_name, 'NA' status from "
           + q.pick("dba_queue_tables", "all_queue_tables") + " where owner = '" + q.schema
           + "' order by 1 asc";
}

// The second field is empty throughout because a list query needs no object picked beforehand: the
// functions above read at most the schema and the two mode flags, never q.name. A recipe that used
// the name would have to state its list here.
constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::tableList, std::nullopt, tableList},
    {&SqlCatalogue::viewList, std::nullopt, viewList},
    {&SqlCatalogue::synonymList, std::nullopt, synonymList},
    {&SqlCatalogue::functionList, std::nullopt, functionList},
    {&SqlCatalogue::indexList, std::nullopt, indexList},
    {&SqlCatalogue::triggerList, std::nullopt, triggerList},
    {&SqlCatalogue::sequenceList, std::nullopt, sequenceList},
    {&SqlCatalogue::userList, std::nullopt, userList},
    {&SqlCatalogue::tablespaceList, std::nullopt, tablespaceList},
    {&SqlCatalogue::procedureList, std::nullopt, procedureList},
    {&SqlCatalogue::packageList, std::nullopt, packageList},
    {&SqlCatalogue::javaClassList, std::nullopt, javaClassList},
    {&SqlCatalogue::javaDataList, std::nullopt, javaDataList},
    {&SqlCatalogue::javaResourceList, std::nullopt, javaResourceList},
    {&SqlCatalogue::javaSourceList, std::nullopt, javaSourceList},
    {&SqlCatalogue::mviewList, std::nullopt, mviewList},
    {&SqlCatalogue::dbLinkList, std::nullopt, dbLinkList},
    {&SqlCatalogue::typeList, std::nullopt, typeList},
    {&SqlCatalogue::rollbackSegmentList, std::nullopt, rollbackSegmentList},
    {&SqlCatalogue::directoryList, std::nullopt, directoryList},
    {&SqlCatalogue::operatorList, std::nullopt, operatorList},
    {&SqlCatalogue::libraryList, std::nullopt, libraryList},
    {&SqlCatalogue::queueList, std::nullopt, queueList},
    {&SqlCatalogue::clusterList, std::nullopt, clusterList},
    {&SqlCatalogue::constraintList, std::nullopt, constraintList},
    {&SqlCatalogue::policyList, std::nullopt, policyList},
    {&SqlCatalogue::contextList, std::nullopt, contextList},
    {&SqlCatalogue::consumerGroupList, std::nullopt, consumerGroupList},
    {&SqlCatalogue::indexTypeList, std::nullopt, indexTypeList},
    {&SqlCatalogue::jobList, std::nullopt, jobList},
    {&SqlCatalogue::profileList, std::nullopt, profileList},
    {&SqlCatalogue::dimensionList, std::nullopt, dimensionList},
    {&SqlCatalogue::summaryList, std::nullopt, summaryList},
    {&SqlCatalogue::externalTableList, std::nullopt, externalTableList},
    {&SqlCatalogue::queueTableList, std::nullopt, queueTableList},
};

} // namespace

// The entries are exposed as a view of the static array, so nothing is copied and the caller owns
// nothing.
std::span<const Recipe> objectListRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
