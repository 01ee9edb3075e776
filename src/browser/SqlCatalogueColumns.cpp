// SPDX-License-Identifier: GPL-3.0-or-later
// Column lists, a table's dictionary row and histograms, a synonym's row, and the data
// queries that read an object itself.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// The loaders size the grid columns by position, so the select items keep their order.
QString tableColumns(const Query& q)
{
    return R"sql(select col.column_name "Column Name" , col.data_type "Datatype", col.data_length "Length", col.data_precision "Precision", col.data_scale "Scale", nullable  "Null",col.data_default "Default", atc.comments "Comments" from )sql"
           + q.pick("SYS.DBA_TAB_COLUMNS col, SYS.DBA_COL_COMMENTS atc",
                    "SYS.ALL_TAB_COLUMNS col, SYS.ALL_COL_COMMENTS atc")
           + " WHERE col.owner = atc.owner and col.table_name = atc.table_name and "
             "col.column_name = atc.column_name and col.table_name = '"
           + q.name + "' and col.owner = '" + q.schema + "' order by col.column_id asc";
}

// Views and materialized views have neither nullability nor defaults to show.
QString viewColumns(const Query& q)
{
    return R"sql(select col.column_name "Column Name", col.data_type "Datatype", col.data_length "Length", col.data_precision "Precision", col.data_scale "Scale", atc.comments "Comments" from )sql"
           + q.pick("SYS.dba_TAB_COLUMNS col, SYS.dba_COL_COMMENTS atc",
                    "SYS.ALL_TAB_COLUMNS col, SYS.ALL_COL_COMMENTS atc")
           + " WHERE col.owner = atc.owner and col.table_name = atc.table_name and "
             "col.column_name = atc.column_name and col.table_name = '"
           + q.name + "' and col.owner = '" + q.schema + "' order by col.column_id asc";
}

QString mviewColumns(const Query& q)
{
    return viewColumns(q);
}

QString tableDetails(const Query& q)
{
    return "SELECT * from " + q.pick("SYS.dba_TABLES", "SYS.ALL_TABLES") + " where owner = '"
           + q.schema + "' and table_name = '" + q.name + "'";
}

QString tableHistograms(const Query& q)
{
    // The endpoint number is shown as text; it sorts by the view's own column so that
    // endpoint 10 follows endpoint 9.
    return "SELECT column_name, endpoint_actual_value,to_char(endpoint_number) "
           "endpoint_number,to_char(endpoint_value) endpoint_value from "
           + q.pick("dba_histograms", "all_histograms") + " where owner = '" + q.schema
           + "' and table_name = '" + q.name
           + q.pick("'  order by 1,dba_histograms.endpoint_number",
                    "' order by 1,all_histograms.endpoint_number");
}

QString synonymDetails(const Query& q)
{
    // The synonym of the owner bound as :owner, the schema or PUBLIC as the list shows it. The
    // code tab reads table_owner, table_name and "Object Type" of its row.
    return R"sql(Select a.*, o.object_type  "Object Type" from )sql"
           + q.pick("sys.dba_SYNONYMS a, sys.dba_objects o", "sys.ALL_SYNONYMS a, sys.all_objects o")
           + " where a.table_owner = o.owner(+) and a.table_name = o.object_name(+) and a.owner = :owner"
             " and a.synonym_name =  '"
           + q.name + "'";
}

// The data queries are the same in both forms. The data grids replace the first three
// with the statement they run until the next build.

QString tableData(const Query& q)
{
    return "Select * from " + q.schemaId + "." + q.nameId;
}

QString viewData(const Query& q)
{
    return "SELECT * from " + q.schemaId + "." + q.nameId;
}

QString mviewData(const Query& q)
{
    return "SELECT * from " + q.schemaId + "." + q.nameId;
}

QString publicSynonymData(const Query& q)
{
    return "Select * from " + q.nameId;
}

QString synonymData(const Query& q)
{
    return "Select * from " + q.schemaId + "." + q.nameId;
}

constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::tableColumns, ObjectList::Table, tableColumns},
    {&SqlCatalogue::tableDetails, ObjectList::Table, tableDetails},
    {&SqlCatalogue::tableHistograms, ObjectList::Table, tableHistograms},
    {&SqlCatalogue::tableData, ObjectList::Table, tableData},
    {&SqlCatalogue::viewColumns, ObjectList::View, viewColumns},
    {&SqlCatalogue::viewData, ObjectList::View, viewData},
    {&SqlCatalogue::mviewColumns, ObjectList::MaterializedView, mviewColumns},
    {&SqlCatalogue::mviewData, ObjectList::MaterializedView, mviewData},
    {&SqlCatalogue::synonymDetails, ObjectList::Synonym, synonymDetails},
    {&SqlCatalogue::publicSynonymData, ObjectList::Synonym, publicSynonymData},
    {&SqlCatalogue::synonymData, ObjectList::Synonym, synonymData},
};

} // namespace

std::span<const Recipe> columnRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
