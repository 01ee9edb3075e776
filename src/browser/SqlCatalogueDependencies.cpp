// SPDX-License-Identifier: GPL-3.0-or-later
// What an object references (uses) and what references it (used by).
#include "browser/SqlCatalogueRecipes.h"

namespace browser::catalogue {

namespace {

// Both directions are read from one view, one row per dependent and referenced pair. The "uses"
// queries match name and owner and return the referenced_ columns; the "used by" queries match
// referenced_name and referenced_owner and return the dependent's own columns. Callers paste this
// result straight after "from " and supply the space before "where" themselves, so it has to stay
// a bare view name.
QString dependencies(const Query& q)
{
    return q.pick("SYS.dba_DEPENDENCIES", "SYS.ALL_DEPENDENCIES");
}

// There is no condition on referenced_type, so dependents of any object with this name in the
// schema are listed. For EMP in SCOTT the text ends in: where referenced_name = 'EMP' and
// referenced_owner = 'SCOTT'.
QString tableUsedBy(const Query& q)
{
    return "SELECT Owner, name, Type, referenced_link_name, dependency_type from "
           + dependencies(q) + " where referenced_name = '" + q.name
           + "' and referenced_owner = '" + q.schema + "'";
}

// The referenced_ columns get the same captions as the dependent's columns in viewUsedBy, so both
// directions show the same headings in the same order.
QString viewUses(const Query& q)
{
    return R"sql(SELECT Referenced_Owner  "Owner" , Referenced_name  "Name" , referenced_Type  "Type" , referenced_link_name "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where name = '" + q.name + "' and owner = '" + q.schema + "'";
}

QString viewUsedBy(const Query& q)
{
    return R"sql(SELECT Owner  "Owner" , name "Name" , Type "Type" , referenced_link_name "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where referenced_name = '" + q.name
           + "' and referenced_owner = '" + q.schema + "'";
}

QString mviewUses(const Query& q)
{
    return R"sql(SELECT Referenced_Owner  "Owner" , Referenced_name  "Name" , referenced_Type  "Type" , referenced_link_name  "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where name = '" + q.name + "' and owner = '" + q.schema + "'";
}

// Same match as viewUsedBy: the name and owner alone decide, not the referenced type.
QString mviewUsedBy(const Query& q)
{
    return R"sql(SELECT Owner  "Owner" , name "Name" , Type "Type" , referenced_link_name "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where referenced_name = '" + q.name
           + "' and referenced_owner = '" + q.schema + "' ";
}

QString procedureUses(const Query& q)
{
    return R"sql(SELECT Referenced_Owner  "Owner" , Referenced_name  "Name" , referenced_Type  "Type" , referenced_link_name  "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where name = '" + q.name + "' and owner = '" + q.schema + "'";
}

QString procedureUsedBy(const Query& q)
{
    return R"sql(SELECT Owner  "Owner" , name  "Name" , Type "Type" , referenced_link_name  "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where referenced_name = '" + q.name
           + "' and referenced_owner = '" + q.schema + "'";
}

// A package's references are those of its body.
QString packageUses(const Query& q)
{
    return R"sql(SELECT Referenced_Owner  "Owner" , Referenced_name  "Name" , referenced_Type  "Type" , referenced_link_name  "Link Name" , dependency_type  "Depedency" from )sql"
           + dependencies(q) + " where name = '" + q.name + "' and owner = '" + q.schema
           + "' and type = 'PACKAGE BODY'";
}

// Other objects reference the package spec, never its body.
QString packageUsedBy(const Query& q)
{
    return R"sql(SELECT Owner  "Owner" , name "Name" , Type "Type" , referenced_link_name  "Link Name" , dependency_type  "Dependency" from )sql"
           + dependencies(q) + " where referenced_name = '" + q.name
           + "' and referenced_owner = '" + q.schema + "' and referenced_type = 'PACKAGE'";
}

// Each entry ties a catalogue member to the function that makes its text and to the list whose
// object name ends up in q.name. A function left out of this table is never reached through
// dependencyRecipes().
constexpr Recipe kRecipes[] = {
    {&SqlCatalogue::tableUsedBy, ObjectList::Table, tableUsedBy},
    {&SqlCatalogue::viewUses, ObjectList::View, viewUses},
    {&SqlCatalogue::viewUsedBy, ObjectList::View, viewUsedBy},
    {&SqlCatalogue::mviewUses, ObjectList::MaterializedView, mviewUses},
    {&SqlCatalogue::mviewUsedBy, ObjectList::MaterializedView, mviewUsedBy},
    {&SqlCatalogue::procedureUses, ObjectList::Procedure, procedureUses},
    {&SqlCatalogue::procedureUsedBy, ObjectList::Procedure, procedureUsedBy},
    {&SqlCatalogue::packageUses, ObjectList::Package, packageUses},
    {&SqlCatalogue::packageUsedBy, ObjectList::Package, packageUsedBy},
};

} // namespace

// The span points at an array with static storage, so it stays valid for the whole run, and its
// length follows the table.
std::span<const Recipe> dependencyRecipes()
{
    return kRecipes;
}

} // namespace browser::catalogue
