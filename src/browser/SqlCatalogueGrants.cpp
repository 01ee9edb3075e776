// SPDX-License-Identifier: GPL-3.0-or-later
// The object privileges granted on one object. Servers above 8 add the Hierarchy column.
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// Tables, views and materialized views: every column captioned.
QString captionedGrants(const Query& q)
{
    // The first and last pick must choose the same form: the DBA view calls the schema column
    // owner, the ALL view table_schema. The "from" sits inside since9 because Hierarchy is the
    // last column before it; both forms have to end with it. Raw literals keep the double quotes
    // of the captions readable.
    return R"sql(SELECT grantor "Grantor" , grantee "Grantee" )sql"
           + q.pick(R"sql(,owner "Table Schema" )sql",
                    R"sql(,table_schema "Table Schema" )sql")
           + R"sql(,table_name "Table Name" ,privilege "Privilege" ,Grantable "Grantable" )sql"
           + q.since9(R"sql(,Hierarchy  "Hierarchy" from )sql", R"sql( from )sql")
           + q.pick("SYS.dba_TAB_PRIVS where owner = '",
                    "SYS.ALL_TAB_PRIVS where table_schema = '")
           + q.schema + "' and table_name = '" + q.name + "'";
}

// The other object types: bare column names, the schema column named after the type.
QString shortGrants(const Query& q, const char* schemaColumn)
{
    // The space after "owner" and "table_schema" turns schemaColumn into a column alias: for a
    // sequence read from the ALL view this gives "table_schema Sequence_schema,privilege". The
    // alias is pasted unquoted, so it must be a plain identifier. table_name holds the object's
    // name whatever its type.
    return "SELECT grantor, grantee," + q.pick("owner ", "table_schema ")
           + QLatin1String(schemaColumn) + ",privilege ,Grantable"
           + q.since9(",Hierarchy from ", " from ")
           + q.pick("SYS.dba_TAB_PRIVS where owner = '",
                    "SYS.ALL_TAB_PRIVS where table_schema = '")
           + q.schema + "' and table_name = '" + q.name + "'";
}

QString tableGrants(const Query& q)
{
    return captionedGrants(q);
}

QString viewGrants(const Query& q)
{
    return captionedGrants(q);
}

QString mviewGrants(const Query& q)
{
    return captionedGrants(q);
}

QString sequenceGrants(const Query& q)
{
    return shortGrants(q, "Sequence_schema");
}

QString triggerGrants(const Query& q)
{
    return shortGrants(q, "Trigger_schema");
}

// functionGrants calls this too, so a change to the alias also changes the heading for functions.
QString typeGrants(const Query& q)
{
    return shortGrants(q, "Type_schema");
}

QString procedureGrants(const Query& q)
{
    return shortGrants(q, "Procedure_schema");
}

QString packageGrants(const Query& q)
{
    return shortGrants(q, "Package_schema");
}

// Functions share the texts of types, schema column name included.
QString functionGrants(const Query& q)
{
    return typeGrants(q);
}

// The list in each entry decides whose name the query gets. Functions need their own entry
// although their text is that of types, because their name comes from the function list.
constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::tableGrants, ObjectList::Table, tableGrants},
    {&SqlCatalogue::viewGrants, ObjectList::View, viewGrants},
    {&SqlCatalogue::mviewGrants, ObjectList::MaterializedView, mviewGrants},
    {&SqlCatalogue::sequenceGrants, ObjectList::Sequence, sequenceGrants},
    {&SqlCatalogue::triggerGrants, ObjectList::Trigger, triggerGrants},
    {&SqlCatalogue::typeGrants, ObjectList::Type, typeGrants},
    {&SqlCatalogue::procedureGrants, ObjectList::Procedure, procedureGrants},
    {&SqlCatalogue::packageGrants, ObjectList::Package, packageGrants},
    {&SqlCatalogue::functionGrants, ObjectList::Function, functionGrants},
};

} // namespace

std::span<const Recipe> grantRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
