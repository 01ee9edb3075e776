// SPDX-License-Identifier: GPL-3.0-or-later
// A table's constraints, index columns, foreign keys and triggers, and the details of
// triggers, indexes and constraints.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// The constraint toolbar takes the constraint and table names from the first two columns.
QString tableConstraints(const Query& q)
{
    return R"sql(select t.constraint_name "Constraint Name", t.table_name "Table Name", decode(t.constraint_type,'P','PRIMARY KEY','U','UNIQUE KEY','R','FOREIGN KEY','C','CHECK') "Constraint Type", c.column_name "Column Name", c.position "Position", search_condition from )sql"
           + q.pick("SYS.dba_CONSTRAINTS t, SYS.dba_CONS_COLUMNS c",
                    "SYS.ALL_CONSTRAINTS t, SYS.ALL_CONS_COLUMNS c")
           + " where t.owner = c.owner and t.table_name = c.table_name and t.constraint_name = "
             "c.constraint_name and t.owner = '"
           + q.schema + "' and t.table_name = '" + q.name + "' order by c.position ";
}

// The index toolbar takes the index owner and name from the first two columns; indexes
// that other schemas own on the table are listed with their owner.
QString tableIndexColumns(const Query& q)
{
    return R"sql(SELECT index_owner "Index Owner", index_name "Index Name", table_owner "Table Owner", table_name "Table Name", Column_Name "Column Name", column_position "Column Position", column_length "Column Length", )sql"
           + q.since9(R"sql(char_length "Char Length", descend "Descend" from )sql",
                      R"sql(descend "Descend" from )sql")
           + (q.dba ? q.since9("SYS.dba_IND_COLUMNS", "SYS.DBA_IND_COLUMNS")
                    : QStringLiteral("SYS.ALL_IND_COLUMNS"))
           + " where table_owner = '" + q.schema + "' and table_name = '" + q.name + "'";
}

// The referenced key is looked up under its own owner (a key of another schema is found,
// a namesake in the table's schema is not), and each foreign-key column is paired with
// the key column at the same position.
QString tableReferences(const Query& q)
{
    return R"sql(select p.table_name "PK Table Name", p.constraint_name "Primary Key", pc.column_name "PK Column Name", pc.position "PK Column Position", f.constraint_name "Foreign Key", fc.column_name "FK Column Name" from )sql"
           + q.pick("SYS.dba_CONSTRAINTS f, SYS.dba_CONSTRAINTS p, SYS.dba_CONS_COLUMNS pc, "
                    "SYS.dba_CONS_COLUMNS fc",
                    "SYS.ALL_CONSTRAINTS f, SYS.ALL_CONSTRAINTS p, SYS.ALL_CONS_COLUMNS pc, "
                    "SYS.ALL_CONS_COLUMNS fc")
           + " where pc.owner = p.owner and pc.constraint_name = p.constraint_name and "
             "pc.table_name = p.table_name and p.constraint_name = f.r_constraint_name and "
             "p.owner = f.r_owner and fc.owner = f.owner and fc.constraint_name = "
             "f.constraint_name and fc.table_name = f.table_name and fc.position = pc.position "
             "and f.table_name = '"
           + q.name + "' and f.owner = '" + q.schema + "'";
}

// The trigger grid takes the trigger name from the first column.
QString tableTriggers(const Query& q)
{
    return R"sql(SELECT trigger_name "Trigger Name", trigger_type "Type", triggering_event "Event", when_clause "When Clause", status "Status" from )sql"
           + q.pick("SYS.dba_TRIGGERS", "SYS.ALL_TRIGGERS") + " where owner = '" + q.schema
           + "' and table_owner = '" + q.schema + "' and table_name = '" + q.name + "'";
}

QString triggerDetails(const Query& q)
{
    return R"sql(SELECT table_name "Table Name", table_owner "Table Owner", column_name "Column Name", referencing_names "Referencing Names", when_clause "When Clause", status "Status")sql"
           + q.pick("  From SYS.dba_TRIGGERS where owner = '",
                    "  From SYS.ALL_TRIGGERS where owner = '")
           + q.schema + "' and trigger_name = '" + q.name + "'";
}

QString indexDetails(const Query& q)
{
    return "select * from " + q.pick("SYS.dba_INDEXES", "SYS.ALL_INDEXES")
           + " where index_name = '" + q.name + "' and owner = '" + q.schema + "'";
}

QString indexSummary(const Query& q)
{
    return R"sql(select index_type "Index Type", uniqueness "Uniqueness", distinct_keys "No. of Distinct Keys", status "Status" from )sql"
           + q.pick("dba_indexes", "all_indexes") + " where index_name = '" + q.name
           + "' and owner = '" + q.schema + "'";
}

QString indexPartitions(const Query& q)
{
    return "SELECT * from " + q.pick("sys.dba_ind_partitions", "sys.all_ind_partitions")
           + " where index_owner = '" + q.schema + "' and index_name = '" + q.name + "'";
}

QString constraintDetails(const Query& q)
{
    return "SELECT * from " + q.pick("SYS.dba_CONSTRAINTS", "SYS.ALL_CONSTRAINTS")
           + " where owner = '" + q.schema + "' and constraint_name = '" + q.name + "'";
}

QString constraintColumns(const Query& q)
{
    return "SELECT * from " + q.pick("sys.dba_CONS_COLUMNS", "sys.ALL_CONS_COLUMNS")
           + " where owner = '" + q.schema + "' and constraint_name = '" + q.name
           + "' ORDER BY position asc";
}

constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::tableConstraints, ObjectList::Table, tableConstraints},
    {&SqlCatalogue::tableIndexColumns, ObjectList::Table, tableIndexColumns},
    {&SqlCatalogue::tableReferences, ObjectList::Table, tableReferences},
    {&SqlCatalogue::tableTriggers, ObjectList::Table, tableTriggers},
    {&SqlCatalogue::triggerDetails, ObjectList::Trigger, triggerDetails},
    {&SqlCatalogue::indexDetails, ObjectList::Index, indexDetails},
    {&SqlCatalogue::indexSummary, ObjectList::Index, indexSummary},
    {&SqlCatalogue::indexPartitions, ObjectList::Index, indexPartitions},
    {&SqlCatalogue::constraintDetails, ObjectList::Constraint, constraintDetails},
    {&SqlCatalogue::constraintColumns, ObjectList::Constraint, constraintColumns},
};

} // namespace

std::span<const Recipe> structureRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
