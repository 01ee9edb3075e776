// SPDX-License-Identifier: GPL-3.0-or-later
// Users, tablespaces, rollback segments, profiles, consumer groups, contexts, jobs,
// sequences and database links. Most of these read DBA views in both forms.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// Builds the text of the dictionary queries behind the browser's user, storage, job, sequence and
// link details. Each builder takes a Query and returns one finished SELECT with the name already
// in it; nothing is run here. Where a query exists in two forms, q.pick gets the DBA text first
// and the ALL text second. The kRecipes table pairs each builder with its SqlCatalogue member and
// object list, and userAndStorageRecipes hands that table out as the only way in.
QString userDetails(const Query& q)
{
    // The (+) keeps a user who owns nothing, and count(b.object_id) skips the null row this join
    // makes, so such a user shows 0 where count(*) would show 1. A column added to the select list
    // must also go into the group by.
    return R"sql( select a.profile"Profile", a.account_status"Account Status", a.default_tablespace"Default Tablespace", a.temporary_tablespace"Temp Tablespace", count (b.object_id) "Number of Objects Owned" from dba_users a, dba_objects b where a.username = b.owner(+) and a.username = ')sql"
           + q.name
           + "'  group by a.profile, a.account_status, a.default_tablespace,a.temporary_tablespace";
}

// Roles, system and object privileges in one grid; the branches fill what they lack with
// 'N/A'.
QString userPrivileges(const Query& q)
{
    // Union All matches columns by position, so each branch must give the same nine in the same
    // order; the headings come from the first branch, which puts privileges under granted_role.
    // The grantee filter stands outside and so covers the three branches. Sorting by type
    // downwards lists SYS PRIVILEGE, then ROLE, then OBJECT PRIVILEGE.
    return "select * from ( select 'ROLE' type, grantee, 'N/A' grantor, granted_role, 'N/A' "
           "object, admin_option, default_role, 'N/A' grantable, 'N/A' hierarchy from "
           "dba_role_privs  Union All  select 'SYS PRIVILEGE' type, grantee, 'N/A' grantor, "
           "privilege, 'N/A' object, admin_option, 'N/A' default_role, 'N/A' grantable, 'N/A' "
           "hierarchy from dba_sys_privs  Union All  select 'OBJECT PRIVILEGE' type, grantee, "
           "grantor, privilege, owner || '.' || table_name object , 'N/A' admin_option, 'N/A' "
           "default_role, grantable, hierarchy  from dba_tab_privs  )  where grantee = '"
           + q.name + "'  order by 1 desc";
}

// The chart binds to the same text: the label column first, the value second.
QString userObjectCounts(const Query& q)
{
    // An owner without objects gives no rows at all rather than a zero, because of the group by.
    // The ALL form counts only what the login user may see, so its numbers can be lower.
    return "SELECT object_type, count(*) Object_count FROM "
           + q.pick("SYS.dba_objects", "SYS.all_objects") + " WHERE owner = '" + q.name
           + "' group by object_type order by object_type asc";
}

QString tablespaceDetails(const Query& q)
{
    // The raw string lets the quoted headings stand without escapes. It ends just after the
    // opening quote of the literal, and the piece after the name closes it.
    return R"sql(select tablespace_name "Tablespace", block_size "Block Size", initial_extent "Initial Extent", next_extent "Next Extent", min_extents "Min Extents", max_extents "Max Extents", pct_increase "% Increase", min_extlen "Min Extlen", status "Status", contents "Contents", logging "Logging", extent_management "Extent Management", allocation_type "Allocation Type", plugged_in "Plugged In", segment_space_management "Segment Space Management"  from SYS.DBA_TABLESPACES where tablespace_name = ')sql"
           + q.name + "'";
}

QString rollbackSegmentDetails(const Query& q)
{
    return R"sql(select owner "Owner", tablespace_name "Tablespace", initial_extent "Initial Extent", next_extent "Next Extent", min_extents "Minimum # Extents", max_extents "Max # Extents", pct_increase "% Increase", status "Status", instance_num "Instance #", relative_fno "Relative FNO" from SYS.DBA_ROLLBACK_SEGS where segment_name = ')sql"
           + q.name + "'";
}

QString profileDetails(const Query& q)
{
    // DBA_PROFILES holds one row for each resource limit, so one profile fills several rows.
    return "SELECT * from SYS.DBA_PROFILES WHERE profile = '" + q.name + "'";
}

QString consumerGroupDetails(const Query& q)
{
    return "SELECT * from SYS.DBA_RSRC_CONSUMER_GROUPS where consumer_group = '" + q.name + "'";
}

QString consumerGroupPrivileges(const Query& q)
{
    return "SELECT * from sys.dba_rsrc_consumer_group_privs where granted_group = '" + q.name
           + "'";
}

QString contextDetails(const Query& q)
{
    return "SELECT * from sys.dba_context  where  namespace = '" + q.name + "'";
}

// The job number stands unquoted; the builder pastes only whole numbers.
QString jobDetails(const Query& q)
{
    // Both conditions must hold: a job number listed under another schema_user gives no row.
    return "Select * from sys.dba_jobs where schema_user = '" + q.schema + "' and job = " + q.name;
}

QString jobRunning(const Query& q)
{
    // Matched by number alone, since this view has no schema column; a job that is not running at
    // the moment gives no row.
    return "Select * from sys.dba_jobs_running where job = " + q.name;
}

QString sequenceDetails(const Query& q)
{
    // The first decode shows NONE when max_value equals q.noMaximum, which goes into the SQL as it
    // stands, without quotes. Its first result is text, so Oracle returns real maxima as text too.
    // The flag decodes turn N into NO and let a Y through unchanged.
    return R"sql(select sequence_owner "Owner", min_value "Minimum Value", decode(max_value,)sql" + q.noMaximum
           + R"sql(,'NONE',max_value) "Maximum Value", increment_by "Increment", decode(cycle_flag,'N','NO',cycle_flag) "Cycle(Y/N)", decode(order_flag,'N','NO',order_flag) "Order (Y/N)", cache_size "Cache", last_number "Next Value")sql"
           + q.pick("   from SYS.dba_SEQUENCES where sequence_name = '",
                    "   from SYS.ALL_SEQUENCES where sequence_name = '")
           + q.name + "' and sequence_owner = '" + q.schema + "'";
}

// The link of the owner bound as :owner: the schema and PUBLIC may both have one of the name.
QString dbLinkDetails(const Query& q)
{
    // Both forms keep the :owner placeholder, so the same bind serves whichever one pick returns.
    return R"sql(select owner "Owner", db_link "DB Link", username "Connect User", host "Target", created "Create Date")sql"
           + q.pick("  from SYS.dba_DB_LINKS where owner = :owner and db_link = '",
                    "  from SYS.ALL_DB_LINKS where owner = :owner and db_link = '")
           + q.name + "'";
}

// One row per query: the SqlCatalogue member, the object list it belongs to and the builder. A
// list can have several rows, as User has three and Job two, so the list alone does not identify a
// query. A new builder takes effect through this table only once it has a row here.
constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::userDetails, ObjectList::User, userDetails},
    {&SqlCatalogue::userPrivileges, ObjectList::User, userPrivileges},
    {&SqlCatalogue::userObjectCounts, ObjectList::User, userObjectCounts},
    {&SqlCatalogue::tablespaceDetails, ObjectList::Tablespace, tablespaceDetails},
    {&SqlCatalogue::rollbackSegmentDetails, ObjectList::RollbackSegment, rollbackSegmentDetails},
    {&SqlCatalogue::profileDetails, ObjectList::Profile, profileDetails},
    {&SqlCatalogue::consumerGroupDetails, ObjectList::ConsumerGroup, consumerGroupDetails},
    {&SqlCatalogue::consumerGroupPrivileges, ObjectList::ConsumerGroup, consumerGroupPrivileges},
    {&SqlCatalogue::contextDetails, ObjectList::Context, contextDetails},
    {&SqlCatalogue::jobDetails, ObjectList::Job, jobDetails},
    {&SqlCatalogue::jobRunning, ObjectList::Job, jobRunning},
    {&SqlCatalogue::sequenceDetails, ObjectList::Sequence, sequenceDetails},
    {&SqlCatalogue::dbLinkDetails, ObjectList::DbLink, dbLinkDetails},
};

} // namespace

// The span points into a static array, so it stays valid for the whole run and copies nothing.
std::span<const Recipe> userAndStorageRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
