// SPDX-License-Identifier: GPL-3.0-or-later
#include "describe/DescribeCatalogue.h"

#include "browser/SqlCatalogue.h"
#include "browser/SqlCatalogueRecipes.h"
#include "core/SqlRoutines.h"

#include <initializer_list>
#include <utility>

namespace describe {

namespace {

// The values of one text, escaped for where they are pasted.
struct Values {
    // Pasted between single quotes that the texts below supply themselves. It is set once per
    // build and shared by the list and detail entries.
    QString owner; // literal text
    // For places where the owner becomes an identifier instead of a literal: synonymDataSql quotes
    // it itself, so the literal form must not be passed there.
    QString rawOwner;
    QString name;  // literal text
    // The object_type value, such as JAVA CLASS, which only the Java detail query uses.
    QString kind;  // literal text
    // The selected name before escaping, for use as an identifier. Like name, it changes from one
    // detail entry to the next.
    QString rawName;
    // Pasted into a decode without quotes around it, so it has to be an expression that SQL can
    // read as it stands.
    QString noMaximum; // a sequence's MAXVALUE when it has none
};

using TextOf = QString (*)(const Values&);

// One row of the tables below: which text of the catalogue it fills, whose selection it depends on
// and how the text is made. A new query needs a member in SqlCatalogue, a row here and a new count
// in the assertions after the tables.
struct Entry {
    // A pointer to member, so that buildSqlCatalogue can fill each text with the same assignment,
    // catalogue.*entry.member.
    QString SqlCatalogue::*member;
    const char* list; // the list naming the object; nullptr for list queries
    // A plain function pointer: the lambdas in the tables can't capture anything, and whatever a
    // text needs must come through Values.
    TextOf text;
};

using Captioned = std::initializer_list<std::pair<const char*, const char*>>;

// Each column piece followed by its caption as a double-quoted alias.
QString columns(Captioned pieces)
{
    QString text;
    // Nothing is put between the pieces, so each one brings its own SELECT, comma and blanks. The
    // pieces "SELECT Owner  " and " , name " with the captions Owner and Name give: SELECT Owner
    // "Owner" , name "Name". The text ends on a quote, so what is appended must start with a blank
    // or a comma.
    for (const auto& [piece, caption] : pieces)
        text += QLatin1String(piece) + u'"' + QLatin1String(caption) + u'"';
    return text;
}

// Needed where a text has no value pasted in: a lambda returning a bare literal would have the
// type const char* and would not convert to TextOf. It also lets a const char* argument be joined
// to a literal, since two char pointers can't be added.
QString q(const char* text)
{
    return QString::fromLatin1(text);
}

// --- shared select lists

const Captioned columnsOfTables = {
    {"select col.column_name ", "Column Name"}, {" , col.data_type ", "Datatype"}, {", col.data_length ", "Length"},
    {", col.data_precision ", "Precision"},     {", col.data_scale ", "Scale"},    {", nullable  ", "Null"},
    {",atc.comments ", "Comments"},
};
// The list for tables without its nullable column; views and materialized views share it. Being at
// namespace scope, the list keeps its underlying array alive for as long as the entries may read
// it.
const Captioned columnsOfViews = {
    {"select col.column_name ", "Column Name"}, {", col.data_type ", "Datatype"}, {", col.data_length ", "Length"},
    {", col.data_precision ", "Precision"},     {", col.data_scale ", "Scale"},   {", atc.comments ", "Comments"},
};

// Completes either column list above, so the aliases col and atc here must stay the ones used
// there. Comments are matched on owner, table and column together, because a column name alone
// occurs in many tables. Sorting by column_id gives the order in which the columns stand in the
// table.
QString columnsTail(const Values& v)
{
    return " from SYS.ALL_TAB_COLUMNS col, SYS.ALL_COL_COMMENTS atc WHERE col.owner = atc.owner and col.table_name = "
           "atc.table_name and col.column_name = atc.column_name and col.table_name = '"
           + v.name + "' and col.owner = '" + v.owner + "' order by col.column_id asc";
}

// Matches TextOf, so the entries for tables, views and materialized views name it directly without
// a lambda. The dictionary view calls the object table_name whatever its kind, so the same
// condition fits all three.
QString grantsCaptioned(const Values& v)
{
    return columns({{"SELECT grantor ", "Grantor"},
                    {" , grantee ", "Grantee"},
                    {" ,table_schema ", "Table Schema"},
                    {" ,table_name ", "Table Name"},
                    {" ,privilege ", "Privilege"},
                    {" ,Grantable ", "Grantable"},
                    {" ,Hierarchy  ", "Hierarchy"}})
           + " from SYS.ALL_TAB_PRIVS where table_schema = '" + v.owner + "' and table_name = '" + v.name + "'";
}

// The form for PL/SQL units, triggers and sequences. The alias follows table_schema and only
// renames that column in the result; it is pasted without quotes, so Oracle returns Package_schema
// as PACKAGE_SCHEMA. The object's name is left out of the columns, as the query is for one object.
QString grantsAliased(const char* alias, const Values& v)
{
    return "SELECT grantor, grantee,table_schema " + q(alias)
           + ",privilege ,Grantable,Hierarchy from SYS.ALL_TAB_PRIVS where table_schema = '" + v.owner
           + "' and table_name = '" + v.name + "'";
}

// Lists what the object depends on. The owner's literal is left open, so end must begin with the
// closing quote and may add conditions after it: "'" alone ends the statement, while "' and type =
// 'PACKAGE BODY'" narrows it to the body. lastCaption heads the dependency_type column.
QString uses(const Values& v, const char* lastCaption, const char* end)
{
    return columns({{"SELECT Referenced_Owner  ", "Owner"},
                    {" , Referenced_name  ", "Name"},
                    {" , referenced_Type  ", "Type"},
                    {" , referenced_link_name ", "Link Name"},
                    {" , dependency_type  ", lastCaption}})
           + " from SYS.ALL_DEPENDENCIES where name = '" + v.name + "' and owner = '" + v.owner + q(end);
}

// The reverse of uses: the object is matched on the referenced side and the rows name the objects
// that depend on it. As there, end has to close the owner's literal.
QString usedBy(const Values& v, const char* end)
{
    return columns({{"SELECT Owner  ", "Owner"},
                    {" , name ", "Name"},
                    {" , Type ", "Type"},
                    {" , referenced_link_name ", "Link Name"},
                    {" , dependency_type  ", "Dependency"}})
           + " from SYS.ALL_DEPENDENCIES where referenced_name = '" + v.name + "' and referenced_owner = '" + v.owner
           + q(end);
}

// --- list queries

const Entry listEntries[] = {
    {&SqlCatalogue::tableListSql, nullptr,
     [](const Values& v) {
         // As in the other list queries, the first column is named object_name whatever the
         // dictionary calls it, so the lists can be read alike. A second column, where there is
         // one, carries a property of the object, here whether the table is partitioned.
         return "Select table_name object_name,partitioned from sys.all_tables  where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::viewListSql, nullptr,
     [](const Values& v) {
         // ALL_VIEWS has no status, so it is taken from ALL_OBJECTS. The condition on object_type
         // keeps the join to the view's own row there, should another kind of object have the same
         // name.
         return "Select a.view_name object_name, b.status from sys.all_views a, sys.all_objects b   where a.owner = '"
                + v.owner
                + "' and a.owner = b.owner and a.view_name = b.object_name and b.object_type = 'VIEW' order by 1 asc";
     }},
    {&SqlCatalogue::synonymListSql, nullptr,
     [](const Values& v) {
         // The status column carries the synonym's owner here, not a state such as VALID.
         return "Select synonym_name object_name, owner status from sys.all_synonyms where owner IN ('" + v.owner
                + "') order by 1 asc";
     }},
    {&SqlCatalogue::functionListSql, nullptr,
     [](const Values& v) {
         // Only standalone functions are found this way; functions inside a package are not
         // objects of their own in ALL_OBJECTS.
         return "Select object_name, status  from SYS.ALL_OBJECTS where owner = '" + v.owner
                + "' and object_type = 'FUNCTION' order by 1 asc";
     }},
    {&SqlCatalogue::indexListSql, nullptr,
     [](const Values& v) {
         return "Select index_name object_name, partitioned from sys.all_indexes  where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::triggerListSql, nullptr,
     [](const Values& v) {
         // The owner is the schema holding the trigger, which may differ from the schema of the
         // table it fires on.
         return "SELECT trigger_name object_name FROM SYS.ALL_TRIGGERS where owner = '" + v.owner + "' order by 1 asc";
     }},
    {&SqlCatalogue::sequenceListSql, nullptr,
     [](const Values& v) {
         // This dictionary view names its owner column sequence_owner, unlike most of the others
         // used here.
         return "Select sequence_name object_name from sys.all_sequences  where sequence_owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::userListSql, nullptr,
     [](const Values&) { return q("select username object_name from SYS.ALL_USERS order by 1 asc"); }},
    {&SqlCatalogue::tablespaceListSql, nullptr,
     [](const Values&) {
         // Tablespaces belong to no schema, so the owner plays no part. The status column carries
         // contents, for example PERMANENT or TEMPORARY. DBA views can be read only with the
         // matching privilege.
         return q("select tablespace_name object_name, contents status from SYS.DBA_TABLESPACES order by 1 asc");
     }},
    {&SqlCatalogue::procedureListSql, nullptr,
     [](const Values& v) {
         return "Select object_name,status from sys.all_objects where owner = '" + v.owner
                + "' and object_type = 'PROCEDURE' order by object_name asc";
     }},
    {&SqlCatalogue::packageListSql, nullptr,
     [](const Values& v) {
         // A package and its body are two objects of one name, and the grouping makes them one
         // row. min works on the text, and INVALID sorts before VALID: a valid specification with
         // an invalid body is listed as INVALID, and VALID appears only when both parts are valid.
         return "select object_name,min(status) status from SYS.ALL_OBJECTS where owner = '" + v.owner
                + "' and object_type IN ( 'PACKAGE','PACKAGE BODY') group by object_name order by object_name asc";
     }},
    {&SqlCatalogue::javaClassListSql, nullptr,
     [](const Values& v) {
         // The four Java lists differ in the object_type they ask for; javaListSql picks the one
         // that belongs to a kind.
         return "select object_name from sys.all_objects where owner = '" + v.owner
                + "' and object_type = 'JAVA CLASS'";
     }},
    {&SqlCatalogue::javaDataListSql, nullptr,
     [](const Values& v) {
         return "SELECT object_name from SYS.ALL_OBJECTS where object_type = 'JAVA DATA' and owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::javaResourceListSql, nullptr,
     [](const Values& v) {
         return "SELECT object_name from SYS.ALL_OBJECTS where object_type = 'JAVA RESOURCE' and owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::javaSourceListSql, nullptr,
     [](const Values& v) {
         return "SELECT object_name from SYS.ALL_OBJECTS where object_type = 'JAVA SOURCE' and owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::mviewListSql, nullptr,
     [](const Values& v) {
         return "Select mview_name object_name from sys.all_mviews where owner = '" + v.owner + "' order by 1 asc";
     }},
    {&SqlCatalogue::dbLinkListSql, nullptr,
     [](const Values& v) {
         // The owner's picture tells a PUBLIC link from the schema's own of the same name.
         return "SELECT db_link object_name, owner status from sys.all_db_links where owner IN ('PUBLIC','" + v.owner
                + "') order by 1 asc";
     }},
    {&SqlCatalogue::typeListSql, nullptr,
     [](const Values& v) {
         // The status comes from ALL_OBJECTS. Asking for TYPE alone leaves out the TYPE BODY row
         // of the same name, which would otherwise list the type twice.
         return "SELECT a.type_name object_name, b.status from SYS.ALL_TYPES a, sys.all_objects b where a.owner = '"
                + v.owner
                + "' and a.owner = b.owner and a.type_name = b.object_name and b.object_type = 'TYPE' order by 1 asc";
     }},
    {&SqlCatalogue::rollbackSegmentListSql, nullptr,
     [](const Values&) { return q("select segment_name object_name from SYS.DBA_ROLLBACK_SEGS order by 1 asc"); }},
    // Directories and contexts all belong to SYS: every owner lists those the user can see.
    {&SqlCatalogue::directoryListSql, nullptr,
     [](const Values&) { return q("SELECT directory_name object_name from SYS.all_directories order by 1 asc"); }},
    {&SqlCatalogue::operatorListSql, nullptr,
     [](const Values& v) {
         return "SELECT operator_name object_name from SYS.all_operators where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::libraryListSql, nullptr,
     [](const Values& v) {
         return "SELECT library_name object_name from SYS.all_libraries where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::queueListSql, nullptr,
     [](const Values& v) {
         return "SELECT name object_name from SYS.all_queues where owner = '" + v.owner + "' order by 1 asc";
     }},
    {&SqlCatalogue::clusterListSql, nullptr,
     [](const Values& v) {
         return "SELECT cluster_name object_name from sys.all_clusters where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::constraintListSql, nullptr,
     [](const Values& v) {
         // The status column carries the one-letter constraint type, such as P for a primary key
         // or R for a foreign key. The table detail query further down spells these letters out.
         return "SELECT constraint_name object_name, constraint_type status from SYS.ALL_CONSTRAINTS where owner = '"
                + v.owner + "' order by constraint_name asc";
     }},
    {&SqlCatalogue::policyListSql, nullptr,
     [](const Values& v) {
         // Owned here means that the schema holds the policy function, not the protected object.
         // One policy name can stand on several objects, hence distinct; policyDetailSql then
         // shows a row for each of them.
         return "SELECT distinct policy_name object_name from SYS.all_policies  where pf_owner= '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::contextListSql, nullptr,
     [](const Values&) {
         return q("SELECT object_name from SYS.ALL_OBJECTS where object_type = 'CONTEXT' order by 1 asc");
     }},
    {&SqlCatalogue::consumerGroupListSql, nullptr,
     [](const Values&) {
         // distinct lists a group once even when the dictionary holds more than one row under its
         // name.
         return q("SELECT distinct consumer_group object_name from SYS.DBA_RSRC_CONSUMER_GROUPS order by 1 asc");
     }},
    {&SqlCatalogue::indexTypeListSql, nullptr,
     [](const Values& v) {
         return "SELECT object_name from SYS.ALL_OBJECTS where object_type = 'INDEXTYPE' and owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::jobListSql, nullptr,
     [](const Values& v) {
         // Jobs are known by number, so object_name holds the job number here.
         return "SELECT job object_name from sys.dba_jobs where schema_user = '" + v.owner + "' order by 1 asc";
     }},
    {&SqlCatalogue::profileListSql, nullptr,
     [](const Values&) { return q("SELECT distinct profile object_name from SYS.DBA_PROFILES order by 1 asc"); }},
    {&SqlCatalogue::dimensionListSql, nullptr,
     [](const Values& v) {
         // The details of a dimension are split over three queries below: the dimension itself,
         // its levels and its hierarchies.
         return "SELECT dimension_name object_name from SYS.ALL_DIMENSIONS where owner = '" + v.owner
                + "' order by 1 asc";
     }},
    {&SqlCatalogue::summaryListSql, nullptr,
     [](const Values& v) {
         return "Select summary_name object_name from sys.all_Summaries where owner = '" + v.owner
                + "' order by 1 asc";
     }},
};

// --- detail queries

// The browser's catalogue already joins a foreign key to its key by the referenced owner and
// by column position; the describe window shows the same text.
QString tableReferences(const Values& v)
{
    // The recipe gets the escaped forms, as it pastes them into literals just like the texts in
    // this table. Only the schema and the name are set; the rest of the query keeps its defaults.
    browser::catalogue::Query query;
    query.schema = v.owner;
    query.name = v.name;
    for (const browser::catalogue::Recipe& recipe : browser::catalogue::structureRecipes()) {
        // The recipe is found by the member it fills in the browser's own catalogue, not by its
        // position, so the recipes there can be reordered freely.
        if (recipe.member == &browser::SqlCatalogue::tableReferences)
            return recipe.text(query);
    }
    // Reached only when the browser has no such recipe; the catalogue's text is then empty.
    return {};
}

// The second field names the list view whose selection supplies the object's name. Entries with
// the same list belong to the same selection, so one selected table fills all the lstTab texts
// together. Each entry writes a different member, so their order has no effect on the result.
const Entry detailEntries[] = {
    // Table
    {&SqlCatalogue::tableColumnsSql, "lstTab", [](const Values& v) { return columns(columnsOfTables) + columnsTail(v); }},
    {&SqlCatalogue::tableIndexColumnsSql, "lstTab",
     [](const Values& v) {
         // One row for each indexed column, so an index over three columns appears three times
         // with positions 1 to 3. The condition is on the table's owner, which also finds indexes
         // that another schema has on the table.
         return columns({{"SELECT index_owner ", "Index Owner"},
                         {" , index_name ", "Index Name"},
                         {" , table_owner ", "Table Owner"},
                         {" , table_name ", "Table Name"},
                         {" , Column_Name ", "Column Name"},
                         {" , column_position ", "Column Position"},
                         {" , column_length ", "Column Length"},
                         {" , char_length ", "Char Length"},
                         {" ,descend  ", "Descend"}})
                + " from SYS.ALL_IND_COLUMNS where table_owner = '" + v.owner + "' and table_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::tableConstraintsSql, "lstTab",
     [](const Values& v) {
         // The decode has no default, so a constraint type outside P, U, R and C gives a null
         // there. A key over two columns gives two rows. Sorting by position puts rows without
         // one, as for check constraints, at the end, since Oracle sorts nulls last in ascending
         // order.
         return columns({{"select t.constraint_name ", "Constraint Name"},
                         {", t.table_name ", "Table Name"},
                         {", decode(t.constraint_type,'P','PRIMARY KEY','U','UNIQUE KEY','R','FOREIGN KEY','C','CHECK') ",
                          "Constraint Type"},
                         {", c.column_name ", "Column Name"},
                         {", c.position ", "Position"}})
                + " from SYS.ALL_CONSTRAINTS t, SYS.ALL_CONS_COLUMNS c where t.owner = c.owner and t.table_name = "
                  "c.table_name and t.constraint_name = c.constraint_name and t.owner = '"
                + v.owner + "' and t.table_name = '" + v.name + "' order by c.position ";
     }},
    {&SqlCatalogue::tableReferencesSql, "lstTab", tableReferences},
    {&SqlCatalogue::tableTriggersSql, "lstTab",
     [](const Values& v) {
         // Both the trigger and its table must belong to the owner, so the rows are the triggers
         // that the table's own schema holds.
         return columns({{"SELECT trigger_name   ", "Trigger Name"},
                         {"  , trigger_type  ", "Type"},
                         {" , triggering_event  ", "Event"},
                         {" , when_clause  ", "When Clause"},
                         {" , status  ", "Status"}})
                + " from SYS.ALL_TRIGGERS where owner = '" + v.owner + "' and table_owner = '" + v.owner
                + "' and table_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::tableGrantsSql, "lstTab", grantsCaptioned},
    {&SqlCatalogue::tableStatisticsSql, "lstTab",
     [](const Values& v) {
         // The statistics, such as the row count, are columns of ALL_TABLES itself, and the
         // headings are the dictionary's own names.
         return "SELECT * from SYS.ALL_TABLES where owner = '" + v.owner + "' and table_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::tableUsedBySql, "lstTab",
     [](const Values& v) {
         // Asks the same as usedBy, but without captions, so the result columns carry the
         // dictionary names.
         return "SELECT Owner, name, Type, referenced_link_name, dependency_type from SYS.ALL_DEPENDENCIES where "
                "referenced_name = '"
                + v.name + "' and referenced_owner = '" + v.owner + "'";
     }},
    // View
    {&SqlCatalogue::viewColumnsSql, "lstView", [](const Values& v) { return columns(columnsOfViews) + columnsTail(v); }},
    {&SqlCatalogue::viewGrantsSql, "lstView", grantsCaptioned},
    {&SqlCatalogue::viewUsesSql, "lstView", [](const Values& v) { return uses(v, "Dependency", "'"); }},
    {&SqlCatalogue::viewUsedBySql, "lstView", [](const Values& v) { return usedBy(v, "'"); }},
    // Materialized view
    {&SqlCatalogue::mviewColumnsSql, "lstMV", [](const Values& v) { return columns(columnsOfViews) + columnsTail(v); }},
    {&SqlCatalogue::mviewGrantsSql, "lstMV", grantsCaptioned},
    {&SqlCatalogue::mviewUsesSql, "lstMV", [](const Values& v) { return uses(v, "Dependency", "'"); }},
    {&SqlCatalogue::mviewUsedBySql, "lstMV", [](const Values& v) { return usedBy(v, "' "); }},
    // Synonym
    {&SqlCatalogue::synonymDetailSql, "lstSyn",
     [](const Values& v) {
         // The owner's synonym, the owner bound as :owner.
         return "Select a.*, o.object_type  \"Object Type\" from sys.ALL_SYNONYMS a, sys.all_objects o where "
                "a.table_owner = o.owner and a.table_name = o.object_name and a.owner = :owner and a.synonym_name =  '"
                + v.name + "'";
     }},
    {&SqlCatalogue::synonymDataSql, "lstSyn",
     [](const Values& v) { return synonymDataSql(v.rawOwner, v.rawName); }},
    // PL/SQL units
    {&SqlCatalogue::functionGrantsSql, "lstFunction", [](const Values& v) { return grantsAliased("Type_schema", v); }},
    {&SqlCatalogue::procedureUsesSql, "lstProcedure", [](const Values& v) { return uses(v, "Dependency", "'"); }},
    {&SqlCatalogue::procedureUsedBySql, "lstProcedure", [](const Values& v) { return usedBy(v, "'"); }},
    {&SqlCatalogue::procedureGrantsSql, "lstProcedure",
     [](const Values& v) { return grantsAliased("Procedure_schema", v); }},
    {&SqlCatalogue::packageUsesSql, "lstPackage",
     [](const Values& v) { return uses(v, "Depedency", "' and type = 'PACKAGE BODY'"); }},
    {&SqlCatalogue::packageUsedBySql, "lstPackage",
     [](const Values& v) { return usedBy(v, "' and referenced_type = 'PACKAGE'"); }},
    {&SqlCatalogue::packageGrantsSql, "lstPackage", [](const Values& v) { return grantsAliased("Package_schema", v); }},
    {&SqlCatalogue::typeGrantsSql, "lstType", [](const Values& v) { return grantsAliased("Type_schema", v); }},
    {&SqlCatalogue::triggerGrantsSql, "lstTrig", [](const Values& v) { return grantsAliased("Trigger_schema", v); }},
    {&SqlCatalogue::triggerDetailSql, "lstTrig",
     [](const Values& v) {
         // Looks the trigger up by its own schema and name; table_owner is shown as a column
         // because the table may belong to another schema.
         return columns({{"SELECT table_name ", "Table Name"},
                         {" , table_owner  ", "Table Owner"},
                         {" , column_name ", "Column Name"},
                         {" , referencing_names ", "Referencing Names"},
                         {" ,when_clause ", "When Clause"},
                         {" , status  ", "Status"}})
                + "  From SYS.ALL_TRIGGERS where owner = '" + v.owner + "' and trigger_name = '" + v.name + "'";
     }},
    // Sequence
    {&SqlCatalogue::sequenceDetailSql, "lstSeq",
     [](const Values& v) {
         // The list is made in two parts because the value for no maximum comes from Values at run
         // time and can't stand in a fixed piece. The second part opens by finishing the decode,
         // which reads decode(max_value, noMaximum,'NONE',max_value) under the caption Maximum
         // Value. A sequence without a limit thus shows NONE, any other its number.
         return columns({{"SELECT sequence_owner ", "Owner"},
                         {" , min_value  ", "Minimum Value"}})
                + " , decode(max_value," + v.noMaximum
                + columns({{",'NONE',max_value)  ", "Maximum Value"},
                           {" , increment_by  ", "Increment"},
                           {" , decode(cycle_flag,'N','NO',cycle_flag)  ", "Cycle(Y/N)"},
                           {" , decode(order_flag,'N','NO',order_flag)  ", "Order (Y/N)"},
                           {" , cache_size ", "Cache"},
                           {" , last_number  ", "Next Value"}})
                + "   from SYS.ALL_SEQUENCES where sequence_name = '" + v.name + "' and sequence_owner = '" + v.owner
                + "'";
     }},
    {&SqlCatalogue::sequenceGrantsSql, "lstSeq", [](const Values& v) { return grantsAliased("Sequence_schema", v); }},
    // User
    {&SqlCatalogue::userDetailSql, "lstUser",
     [](const Values& v) {
         // The outer join keeps a user who owns nothing, and counting b.object_id instead of rows
         // gives that user 0: the one joined row has a null there, which count skips. Each
         // selected column outside the count has to be repeated in the group by. The user is the
         // selected name; the owner is not used.
         return columns({{" select a.profile", "Profile"},
                         {", a.account_status", "Account Status"},
                         {", a.default_tablespace", "Default Tablespace"},
                         {", a.temporary_tablespace", "Temp Tablespace"},
                         {",count (b.object_id) ", "Number of Objects Owned"}})
                + " from dba_users a, dba_objects b where a.username = b.owner(+) and a.username = '" + v.name + "' "
                + " group by a.profile, a.account_status, a.default_tablespace,a.temporary_tablespace";
     }},
    {&SqlCatalogue::userRolesSql, "lstUser",
     [](const Values& v) { return "SELECT * from SYS.dba_role_privs where grantee = '" + v.name + "'"; }},
    {&SqlCatalogue::userObjectCountsSql, "lstUser",
     [](const Values& v) {
         // The selected user stands in the owner condition here, so name is pasted rather than
         // owner.
         return "SELECT object_type, count(*) Object_count FROM SYS.all_objects WHERE owner = '" + v.name
                + "' group by object_type order by object_type asc";
     }},
    // Tablespace, rollback segment
    {&SqlCatalogue::tablespaceDetailSql, "lstTblspace",
     [](const Values& v) {
         // The name alone identifies a tablespace, so there is no owner condition.
         return columns({{"select tablespace_name ", "Tablespace"},
                         {" , block_size ", "Block Size"},
                         {" , initial_extent ", "Initial Extent"},
                         {" , next_extent ", "Next Extent"},
                         {" , min_extents ", "Min Extents"},
                         {" , max_extents ", "Max Extents"},
                         {" ,pct_increase ", "% Increase"},
                         {" , min_extlen ", "Min Extlen"},
                         {" , status ", "Status"},
                         {" , contents ", "Contents"},
                         {" , logging ", "Logging"},
                         {" , extent_management ", "Extent Management"},
                         {" , allocation_type ", "Allocation Type"},
                         {" , plugged_in ", "Plugged In"},
                         {" , segment_space_management ", "Segment Space Management"}})
                + "  from SYS.DBA_TABLESPACES where tablespace_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::rollbackSegmentDetailSql, "lstRBS",
     [](const Values& v) {
         // Owner is only a column to show; the segment is found by its name alone.
         return columns({{"SELECT owner  ", "Owner"},
                         {" , tablespace_name  ", "Tablespace"},
                         {" ,initial_extent  ", "Initial Extent"},
                         {" ,next_extent  ", "Next Extent"},
                         {" ,min_extents  ", "Minimum # Extents"},
                         {" ,max_extents  ", "Max # Extents"},
                         {" ,pct_increase  ", "% Increase"},
                         {" ,status  ", "Status"},
                         {" , instance_num  ", "Instance #"},
                         {" , relative_fno   ", "Relative FNO"}})
                + " from SYS.DBA_ROLLBACK_SEGS where segment_name = '" + v.name + "'";
     }},
    // Index
    {&SqlCatalogue::indexDetailSql, "lstIdx",
     [](const Values& v) {
         return "select * from SYS.ALL_INDEXES where index_name = '" + v.name + "' and owner = '" + v.owner + "'";
     }},
    {&SqlCatalogue::indexStatisticsSql, "lstIdx",
     [](const Values& v) {
         // A short extract of the row that indexDetailSql shows in full, with readable captions.
         return columns({{"select index_type  ", "Index Type"},
                         {" , uniqueness  ", "Uniqueness"},
                         {" , distinct_keys  ", "No. of Distinct Keys"},
                         {" ,status  ", "Status"}})
                + " from all_indexes where index_name = '" + v.name + "' and owner = '" + v.owner + "'";
     }},
    {&SqlCatalogue::indexPartitionsSql, "lstIdx",
     [](const Values& v) {
         // An index that is not partitioned has no rows here, so an empty result is normal.
         return "SELECT * from sys.all_ind_partitions where index_owner = '" + v.owner + "' and index_name = '" + v.name
                + "'";
     }},
    // Database link, Java
    {&SqlCatalogue::dbLinkDetailSql, "lstDbLink",
     [](const Values& v) {
         // The owner stays a bind variable because the list also shows PUBLIC links: the selected
         // link may belong to PUBLIC while v.owner is the schema. Whoever runs this text has to
         // bind :owner with the owner of the selected row.
         return columns({{"SELECT owner ", "Owner"},
                         {" ,db_link ", "DB Link"},
                         {" ,username  ", "Connect User"},
                         {" ,host  ", "Target"},
                         {" , created  ", "Create Date"}})
                + "  from SYS.ALL_DB_LINKS where owner = :owner and db_link = '" + v.name + "'";
     }},
    {&SqlCatalogue::javaObjectDetailSql, "lstJavaClass",
     [](const Values& v) {
         // One entry serves all the Java kinds. The kind is part of the condition because a class
         // and its source can have the same name in one schema.
         return columns({{"select owner  ", "Owner"},
                         {" , object_name  ", "Object Name"},
                         {" ,subobject_name  ", "Sub Object name"},
                         {" , created  ", "Created"},
                         {" , last_ddl_time  ", "Last DDL Time"},
                         {" , timestamp  ", "Timestamp"},
                         {" , status  ", "Status"},
                         {" , temporary  ", "Temporary"},
                         {" ,generated  ", "Generated"},
                         {" ,secondary  ", "Secondary"}})
                + "  from sys.all_objects where owner = '" + v.owner + "' and object_type = '" + v.kind
                + "' and object_name = '" + v.name + "'";
     }},
    // Queue, library
    {&SqlCatalogue::queueDetailSql, "lstQue",
     [](const Values& v) {
         return columns({{"SELECT owner ", "Owner"},
                         {" , queue_table ", "Queue Table"},
                         {" , qid  ", "Queue ID"},
                         {" , queue_type ", "Type of Queue"},
                         {" , max_retries ", "Max Retries"},
                         {" , retry_delay ", "Retry Delay"},
                         {" , enqueue_enabled ", "Enqueue Enabled (Y/N)"},
                         {" , dequeue_enabled  ", "Dequeue Enabled (Y/N)"},
                         {" , retention ", "Retention"},
                         {" , user_comment  ", "Queue Comment"}})
                + " from SYS.ALL_QUEUES WHERE owner = '" + v.owner + "' and name = '" + v.name + "'";
     }},
    {&SqlCatalogue::queueTableDetailSql, "lstQue",
     [](const Values& v) {
         // The selection names a queue, not its table, so the subquery first finds the queue
         // table. It repeats the owner because queues of the same name may exist in other schemas,
         // and the comparison allows only one row.
         return columns({{"SELECT owner ", "Owner"},
                         {" , queue_table  ", "Queue Table"},
                         {" , type ", "Type"},
                         {" , object_type ", "Object Type"},
                         {" , sort_order ", "Sort Order"},
                         {" , recipients ", "Recipients"},
                         {" , message_grouping ", "Message Grouping"},
                         {" , compatible ", "Compatible"},
                         {" , primary_instance ", "Primary Instance"},
                         {" , secondary_instance ", "Secondary Instance"},
                         {" , user_comment  ", "Queue Table Comment"}})
                + " from SYS.ALL_QUEUE_TABLES where owner = '" + v.owner
                + "' and queue_table = (SELECT queue_table FROM SYS.ALL_QUEUES WHERE name = '" + v.name
                + "'  and owner = '" + v.owner + "')";
     }},
    {&SqlCatalogue::libraryDetailSql, "lstLib",
     [](const Values& v) {
         return columns({{"SELECT owner ", "Owner"},
                         {" , file_spec ", "External Libraries"},
                         {" , dynamic ", "Dynamic"},
                         {" , status  ", "Status"}})
                + " FROM SYS.ALL_LIBRARIES WHERE owner = '" + v.owner + "' and library_name = '" + v.name + "'";
     }},
    // Second strip types
    {&SqlCatalogue::directoryDetailSql, "lstDir",
     [](const Values& v) {
         // Selected by name alone, in line with the list, which is not restricted to an owner
         // either.
         return "SELECT * from SYS.all_directories where directory_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::operatorBindingsSql, "lstOper",
     [](const Values& v) {
         // An operator can have several bindings, each with its own row; the next entry lists the
         // arguments that belong to them.
         return "SELECT * from SYS.all_opbindings where owner = '" + v.owner + "' and operator_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::operatorArgumentsSql, "lstOper",
     [](const Values& v) {
         return "SELECT * from SYS.all_oparguments where owner = '" + v.owner + "' and operator_name = '" + v.name
                + "'";
     }},
    {&SqlCatalogue::clusterDetailSql, "lstCluster",
     [](const Values& v) {
         return "SELECT * from sys.all_clusters where owner = '" + v.owner + "' and cluster_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::constraintDetailSql, "lstConstraint",
     [](const Values& v) {
         return "SELECT * from SYS.ALL_CONSTRAINTS where owner = '" + v.owner + "' and constraint_name = '" + v.name
                + "'";
     }},
    {&SqlCatalogue::constraintColumnsSql, "lstConstraint",
     [](const Values& v) {
         // A constraint over several columns gives a row for each, and the position keeps them in
         // the order in which they form the key.
         return "SELECT * from sys.ALL_CONS_COLUMNS where owner = '" + v.owner + "' and constraint_name = '" + v.name
                + "' ORDER BY position asc";
     }},
    {&SqlCatalogue::policyDetailSql, "lstPolicy",
     [](const Values& v) {
         // The owner is matched on pf_owner, as in policyListSql, so that a policy offered by the
         // list is found here. The protected object is given by object_owner and object_name.
         return "SELECT object_owner,object_name,policy_group,package from SYS.all_policies where pf_owner='" + v.owner
                + "' and policy_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::contextDetailSql, "lstContext",
     [](const Values& v) { return "SELECT * from sys.dba_context  where  namespace = '" + v.name + "'"; }},
    {&SqlCatalogue::consumerGroupDetailSql, "lstConsumerGroup",
     [](const Values& v) {
         return "SELECT * from SYS.DBA_RSRC_CONSUMER_GROUPS where consumer_group = '" + v.name + "'";
     }},
    {&SqlCatalogue::consumerGroupGrantsSql, "lstConsumerGroup",
     [](const Values& v) {
         // The group is matched on granted_group; the rows tell who may switch to it.
         return "SELECT * from sys.dba_rsrc_consumer_group_privs where granted_group = '" + v.name + "'";
     }},
    {&SqlCatalogue::indexTypeDetailSql, "lstIndexType",
     [](const Values& v) {
         // The outer join keeps an index type that has no comment row, with a null in comments.
         // Both conditions need the (+) mark: without it on either one, such an index type would
         // drop out of the result.
         return "SELECT a.*, b.comments from sys.all_indextypes  a, sys.all_indextype_comments b where a.owner = "
                "b.owner(+) and a.indextype_name = b.indextype_name(+) and a.owner = '"
                + v.owner + "' and a.indextype_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::indexTypeOperatorsSql, "lstIndexType",
     [](const Values& v) {
         return "SELECT * from sys.all_indextype_operators where owner = '" + v.owner + "' and indextype_name = '"
                + v.name + "'";
     }},
    {&SqlCatalogue::profileDetailSql, "lstProfile",
     [](const Values& v) { return "SELECT * from SYS.DBA_PROFILES WHERE profile = '" + v.name + "'"; }},
    {&SqlCatalogue::dimensionDetailSql, "lstDimension",
     [](const Values& v) {
         return "SELECT * from SYS.ALL_DIMENSIONS where owner = '" + v.owner + "' and dimension_name = '" + v.name
                + "'";
     }},
    {&SqlCatalogue::dimensionLevelsSql, "lstDimension",
     [](const Values& v) {
         // The join gives one row for each key column of a level, so a level keyed on two columns
         // appears twice, with key_position 1 and 2. The final order keeps the rows of a level
         // together. Level names are unique only within a dimension, so the join compares the
         // dimension and its owner as well.
         return "SELECT a.level_name,a.detailobj_owner object_owner,a.detailobj_name object_name,b.column_name,"
                "b.key_position from sys.all_dim_levels a, sys.all_dim_level_key b where a.owner =  b.owner and "
                "a.dimension_name = b.dimension_name and a.level_name = b.level_name and a.owner = '"
                + v.owner + "' and a.dimension_name = '" + v.name + "' order by a.level_name,b.key_position";
     }},
    {&SqlCatalogue::dimensionHierarchiesSql, "lstDimension",
     [](const Values& v) {
         // Each row is one step of a hierarchy, from a child level to its parent. Sorted by
         // position within the hierarchy, the rows can be read as a chain of levels.
         return "SELECT hierarchy_name, child_level_name,position, parent_level_name from sys.all_dim_child_of where "
                "owner = '"
                + v.owner + "' and dimension_name = '" + v.name + "' order by hierarchy_name,position";
     }},
    {&SqlCatalogue::summaryDetailSql, "lstSummary",
     [](const Values& v) {
         return "SELECT * from sys.all_summaries where owner = '" + v.owner + "' and summary_name = '" + v.name + "'";
     }},
    {&SqlCatalogue::summaryAggregatesSql, "lstSummary",
     [](const Values& v) {
         // The three summary queries share the same condition and read three dictionary views: the
         // summary itself, its aggregates and the tables it draws on.
         return "SELECT * from sys.all_summary_aggregates where owner = '" + v.owner + "' and summary_name = '" + v.name
                + "'";
     }},
    {&SqlCatalogue::summaryDetailTablesSql, "lstSummary",
     [](const Values& v) {
         return "SELECT * from sys.all_summary_detail_tables where owner = '" + v.owner + "' and summary_name = '"
                + v.name + "'";
     }},
};

// The two counts make a row added or dropped by accident stop the build; they are to be changed
// together with the tables.
static_assert(std::size(listEntries) == 33);
static_assert(std::size(detailEntries) == 62);
// Ties the tables to the struct: 33 list texts and 62 detail texts make 95, so SqlCatalogue must
// be exactly 95 QStrings in size. A member added without an entry fails here at compile time
// instead of staying empty at run time. This also means that the struct can't hold a member of
// another kind.
static_assert(sizeof(SqlCatalogue) == (std::size(listEntries) + std::size(detailEntries)) * sizeof(QString));

} // namespace

// Takes both names unescaped, because they become identifiers and are quoted here. The catalogue's
// synonym entry calls it with rawOwner and rawName for that reason.
QString synonymDataSql(const QString& owner, const QString& synonym)
{
    // PUBLIC is no schema: its synonyms are named alone.
    const QString schema = owner == QLatin1String("PUBLIC") ? QString() : Module1::quoteIdentifier(owner) + u'.';
    // For owner PUBLIC the schema part is empty and the text selects from the synonym alone; for
    // any other owner it has the form owner, dot, synonym.
    return "Select * from " + schema + Module1::quoteIdentifier(synonym);
}

// Makes a new catalogue from the previous one and the current inputs. The list texts are all
// rebuilt, while a detail text is rebuilt only if its list view has a selection. The previous
// catalogue is not changed, so the caller has to keep the returned one.
SqlCatalogue buildSqlCatalogue(const SqlCatalogue& previous, const CatalogueInputs& inputs)
{
    // Starting from a copy is what lets a detail text survive when its list has no selection;
    // starting from an empty catalogue would blank it.
    SqlCatalogue catalogue = previous;
    Values values;
    values.rawOwner = inputs.owner;
    values.owner = browser::sqlLiteralText(inputs.owner);
    values.kind = browser::sqlLiteralText(inputs.javaKind);
    // The number that stands for no maximum depends on the server's major version, so it is worked
    // out from the version text at each build.
    values.noMaximum = Module1::sequenceNoMaximum(browser::serverMajorVersion(inputs.dbmsVersion));
    // The list texts run before any name is set, so a list entry must not use name or rawName;
    // both are still empty here.
    for (const Entry& entry : listEntries)
        catalogue.*entry.member = entry.text(values);
    for (const Entry& entry : detailEntries) {
        // Two cases count as no selection: the list view is missing from the map, or it is there
        // without a value. The test for the missing key must come first, as the end iterator can't
        // be read.
        const auto found = inputs.selections.constFind(QLatin1String(entry.list));
        if (found == inputs.selections.cend() || !found.value())
            continue; // a list view without selection: the text stays as it was
        // Set again for each entry before its text is made, so a name from the previous list view
        // never gets into the next one's query.
        values.rawName = *found.value();
        values.name = browser::sqlLiteralText(values.rawName);
        catalogue.*entry.member = entry.text(values);
    }
    return catalogue;
}

// Returns a pointer into the catalogue passed in, so that catalogue must outlive the pointer;
// calling this with a temporary would leave it dangling. A kind outside the four gives nullptr,
// which the caller has to check.
const QString* javaListSql(const SqlCatalogue& catalogue, const QString& javaKind)
{
    // Holds pointers to members rather than to texts, so this one static table works for whichever
    // catalogue is passed.
    static const std::pair<const char*, QString SqlCatalogue::*> kinds[] = {
        {"JAVA CLASS", &SqlCatalogue::javaClassListSql},
        {"JAVA DATA", &SqlCatalogue::javaDataListSql},
        {"JAVA RESOURCE", &SqlCatalogue::javaResourceListSql},
        {"JAVA SOURCE", &SqlCatalogue::javaSourceListSql},
    };
    for (const auto& [kind, member] : kinds) {
        // The comparison is exact, including case, so the kind has to be given in capitals as the
        // dictionary writes it.
        if (javaKind == QLatin1String(kind))
            return &(catalogue.*member);
    }
    return nullptr;
}

} // namespace describe
