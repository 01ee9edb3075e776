// SPDX-License-Identifier: GPL-3.0-or-later
// Java objects, directories, operators, libraries, queues, clusters, policies, index
// types, dimensions, summaries, external tables and queue tables.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// Every column of one dictionary view for one object of the schema.
QString allColumnsOf(const Query& q, const char* dbaView, const char* allView,
                     const char* nameColumn)
{
    // Works only for views that have an owner column. The view and column names are pasted as they
    // are and must be fixed texts; only the schema and name are quoted values. With "SELECT *" the
    // columns shown follow the server's own view definition.
    return "SELECT * from " + q.pick(dbaView, allView) + " where owner = '" + q.schema
           + "' and " + QLatin1String(nameColumn) + " = '" + q.name + "'";
}

// One query serves the different Java kinds. The condition on q.javaKind is needed because a
// source and a class, for instance, may share a name within one schema.
QString javaObjectDetails(const Query& q)
{
    return R"sql(select owner "Owner", object_name "Object Name", subobject_name "Sub Object name", created "Created", last_ddl_time "Last DDL Time", timestamp "Timestamp", status "Status", temporary "Temporary", generated "Generated", secondary "Secondary")sql"
           + q.pick("  from sys.dba_objects where owner = '", "  from sys.all_objects where owner = '")
           + q.schema + "' and object_type = '" + q.javaKind + "' and object_name = '" + q.name
           + "'";
}

// There is no owner condition, since directories belong to SYS and the browsed schema would
// normally match nothing. That is also why allColumnsOf cannot be used.
QString directoryDetails(const Query& q)
{
    return "SELECT * from " + q.pick("SYS.dba_directories", "SYS.all_directories") + " where directory_name = '"
           + q.name + "'";
}

// An operator has a row for each of its bindings, so an operator bound to two functions gives two
// rows.
QString operatorBindings(const Query& q)
{
    return allColumnsOf(q, "SYS.dba_opbindings", "SYS.all_opbindings", "operator_name");
}

// Returns the arguments of all bindings of the operator together; the binding number in each row
// tells which binding an argument belongs to.
QString operatorArguments(const Query& q)
{
    return allColumnsOf(q, "SYS.dba_oparguments", "SYS.all_oparguments", "operator_name");
}

QString libraryDetails(const Query& q)
{
    return R"sql(SELECT owner "Owner", file_spec "External Libraries", dynamic "Dynamic", status "Status")sql"
           + q.pick(" FROM SYS.dba_LIBRARIES WHERE owner = '",
                    " FROM SYS.ALL_LIBRARIES WHERE owner = '")
           + q.schema + "' and library_name = '" + q.name + "'";
}

// The loader enlarges the tenth row, the comment.
QString queueDetails(const Query& q)
{
    // The position of user_comment matters: it must stay tenth in this select list, because the
    // loader finds the comment by its place. A column added before it would make the loader
    // enlarge another one.
    return R"sql(SELECT owner "Owner", queue_table "Queue Table", qid "Queue ID", queue_type "Type of Queue", max_retries "Max Retries", retry_delay "Retry Delay", enqueue_enabled "Enqueue Enabled (Y/N)", dequeue_enabled "Dequeue Enabled (Y/N)", retention "Retention", user_comment "Queue Comment")sql"
           + q.pick(" from SYS.dba_QUEUES WHERE owner = '", " from SYS.ALL_QUEUES WHERE owner = '")
           + q.schema + "' and name = '" + q.name + "'";
}

// The queue table that holds the queue; the loader enlarges the eleventh row.
QString queueStorageTable(const Query& q)
{
    // The name at hand is that of the queue, so the subquery first finds its queue table, and the
    // outer query then reads that table's record. The owner is tested on both levels, which keeps
    // the subquery to a single row, as "=" requires. If no such queue exists, the result is empty.
    // user_comment must stay eleventh for the loader.
    return R"sql(SELECT owner "Owner", queue_table "Queue Table", type "Type", object_type "Object Type", sort_order "Sort Order", recipients "Recipients", message_grouping "Message Grouping", compatible "Compatible", primary_instance "Primary Instance", secondary_instance "Secondary Instance", user_comment "Queue Table Comment")sql"
           + q.pick(" from SYS.dba_QUEUE_TABLES where owner = '",
                    " from SYS.ALL_QUEUE_TABLES where owner = '")
           + q.schema
           + q.pick("' and queue_table = (SELECT queue_table FROM SYS.dba_QUEUES WHERE name = '",
                    "' and queue_table = (SELECT queue_table FROM SYS.ALL_QUEUES WHERE name = '")
           + q.name + "'  and owner = '" + q.schema + "')";
}

QString clusterDetails(const Query& q)
{
    return allColumnsOf(q, "sys.dba_clusters", "sys.all_clusters", "cluster_name");
}

// Tree mode shows only the protected objects and the policy's group and package.
QString policyDetails(const Query& q)
{
    // Several rows can come back, one for each object the policy protects. The choice by q.oneName
    // changes the columns only; the view and the conditions are the same in both modes.
    return (q.oneName ? QStringLiteral("SELECT object_owner,object_name,policy_group,package from ")
                      : QStringLiteral("SELECT * from "))
           + q.pick("SYS.dba_policies", "SYS.all_policies") + " where pf_owner='" + q.schema
           + "' and policy_name = '" + q.name + "'";
}

// Both conditions on b carry the (+) mark. Dropping it from either one would make the join an
// inner join again and lose index types without a comment.
QString indexTypeDetails(const Query& q)
{
    // The outer join keeps an index type that has no comment.
    return "SELECT a.*, b.comments from "
           + q.pick("sys.dba_indextypes  a, sys.dba_indextype_comments b",
                    "sys.all_indextypes  a, sys.all_indextype_comments b")
           + " where a.owner = b.owner(+) and a.indextype_name = b.indextype_name(+) and "
             "a.owner = '"
           + q.schema + "' and a.indextype_name = '" + q.name + "'";
}

QString indexTypeOperators(const Query& q)
{
    return allColumnsOf(q, "sys.dba_indextype_operators", "sys.all_indextype_operators",
                        "indextype_name");
}

QString dimensionDetails(const Query& q)
{
    return allColumnsOf(q, "SYS.dba_DIMENSIONS", "SYS.ALL_DIMENSIONS", "dimension_name");
}

// Levels are matched by owner, dimension and level name together, since two dimensions may use the
// same level name. A level whose key has two columns gives two rows, with key_position 1 and 2,
// and the sort keeps them together in key order.
QString dimensionLevels(const Query& q)
{
    return "SELECT a.level_name,a.detailobj_owner object_owner,a.detailobj_name "
           "object_name,b.column_name,b.key_position from "
           + q.pick("sys.dba_dim_levels a, sys.dba_dim_level_key b",
                    "sys.all_dim_levels a, sys.all_dim_level_key b")
           + " where a.owner =  b.owner and a.dimension_name = b.dimension_name and "
             "a.level_name = b.level_name and a.owner = '"
           + q.schema + "' and a.dimension_name = '" + q.name
           + "' order by a.level_name,b.key_position";
}

// Each row is one step from a child level to its parent. A hierarchy from day to month to year
// gives two rows: day to month at position 1, then month to year at position 2. Sorting by
// hierarchy first keeps the steps of different hierarchies apart.
QString dimensionHierarchies(const Query& q)
{
    return "SELECT hierarchy_name, child_level_name,position, parent_level_name from "
           + q.pick("sys.dba_dim_child_of", "sys.all_dim_child_of") + " where owner = '"
           + q.schema + "' and dimension_name = '" + q.name
           + "' order by hierarchy_name,position";
}

QString summaryDetails(const Query& q)
{
    return allColumnsOf(q, "sys.dba_summaries", "sys.all_summaries", "summary_name");
}

QString summaryAggregates(const Query& q)
{
    return allColumnsOf(q, "sys.dba_summary_aggregates", "sys.all_summary_aggregates",
                        "summary_name");
}

// The owner and name conditions refer to the summary, not to the tables it is built on, so detail
// tables of other schemas are included.
QString summaryDetailTables(const Query& q)
{
    return allColumnsOf(q, "sys.dba_summary_detail_tables", "sys.all_summary_detail_tables",
                        "summary_name");
}

QString externalTableDetails(const Query& q)
{
    return allColumnsOf(q, "sys.dba_external_tables", "sys.all_external_tables", "table_name");
}

// An external table that reads two files gives two rows here, while externalTableDetails returns
// one for the table.
QString externalTableLocations(const Query& q)
{
    return allColumnsOf(q, "sys.dba_external_locations", "sys.all_external_locations",
                        "table_name");
}

// The loader enlarges the tenth row, the comment.
QString queueTableDetails(const Query& q)
{
    // user_comment is tenth here but eleventh in queueStorageTable, because the two select lists
    // differ; each has to keep the place the loader expects. Both forms of the last pick begin
    // with the quote that closes the name. The sort in the DBA form has no effect on the single
    // row a queue table gives.
    return "SELECT type, object_type,sort_order, recipients, message_grouping,compatible, "
           "primary_instance, secondary_instance, owner_instance, user_comment from "
           + q.pick("dba_queue_tables", "all_queue_tables") + " where owner = '" + q.schema
           + "' and queue_table = '" + q.name + q.pick("' order by 1 asc", "'");
}

// Entries that share a list are filled from the same selected name: the three Dimension entries
// all describe one dimension. The list given must be the one whose names the query's condition
// expects; a queue name, for example, would find nothing in queueTableDetails.
constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::javaObjectDetails, ObjectList::JavaObject, javaObjectDetails},
    {&SqlCatalogue::directoryDetails, ObjectList::Directory, directoryDetails},
    {&SqlCatalogue::operatorBindings, ObjectList::Operator, operatorBindings},
    {&SqlCatalogue::operatorArguments, ObjectList::Operator, operatorArguments},
    {&SqlCatalogue::libraryDetails, ObjectList::Library, libraryDetails},
    {&SqlCatalogue::queueDetails, ObjectList::Queue, queueDetails},
    {&SqlCatalogue::queueStorageTable, ObjectList::Queue, queueStorageTable},
    {&SqlCatalogue::clusterDetails, ObjectList::Cluster, clusterDetails},
    {&SqlCatalogue::policyDetails, ObjectList::Policy, policyDetails},
    {&SqlCatalogue::indexTypeDetails, ObjectList::IndexType, indexTypeDetails},
    {&SqlCatalogue::indexTypeOperators, ObjectList::IndexType, indexTypeOperators},
    {&SqlCatalogue::dimensionDetails, ObjectList::Dimension, dimensionDetails},
    {&SqlCatalogue::dimensionLevels, ObjectList::Dimension, dimensionLevels},
    {&SqlCatalogue::dimensionHierarchies, ObjectList::Dimension, dimensionHierarchies},
    {&SqlCatalogue::summaryDetails, ObjectList::Summary, summaryDetails},
    {&SqlCatalogue::summaryAggregates, ObjectList::Summary, summaryAggregates},
    {&SqlCatalogue::summaryDetailTables, ObjectList::Summary, summaryDetailTables},
    {&SqlCatalogue::externalTableDetails, ObjectList::ExternalTable, externalTableDetails},
    {&SqlCatalogue::externalTableLocations, ObjectList::ExternalTable, externalTableLocations},
    {&SqlCatalogue::queueTableDetails, ObjectList::QueueTable, queueTableDetails},
};

} // namespace

// Hands out the static array without copying it, so the span may be kept for as long as the
// program runs.
std::span<const Recipe> otherTypeRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
