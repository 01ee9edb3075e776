// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompareMembers.h"

#include <array>
#include <stdexcept>

namespace compare {
namespace {

// Underlines are runs of "-" as long as their heading, keeping a leading blank.
Cell cellOf(const QString& heading, int width, const QString& field = {})
{
    QString underline(heading.size(), QLatin1Char('-'));
    if (heading.startsWith(QLatin1Char(' ')))
        underline[0] = QLatin1Char(' ');
    return Cell{heading, underline, width, field};
}

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

DiffMember objects()
{
    const QString head = s("SELECT distinct object_type, object_name from sys.all_objects where owner = ");
    return {s("OBJECTS IN "),
            s("OBJECTS IN "),
            {head, s(" order by 1, 2")},
            {head, s(" order by 1,2")},
            {s("object_type"), s("object_name")},
            {cellOf(s("SCHEMA"), 40), cellOf(s("OBJECT TYPE"), 40, s("object_type")),
             cellOf(s("OBJECT NAME"), 40, s("object_name"))},
            {}};
}

DiffMember columns()
{
    const QString head = s("SELECT distinct table_name, column_name from sys.all_tab_columns where owner = ");
    return {s(" TABLE.COLUMNS IN "),
            s(" TABLE.COLUMNS IN "),
            {head, s(" order by 1, 2")},
            {head, s(" order by 1,2 ")},
            {s("table_name"), s("column_name")},
            {cellOf(s("SCHEMA"), 40), cellOf(s("TABLE NAME"), 32, s("table_name")),
             cellOf(s("COLUMN NAME"), 32, s("column_name"))},
            {}};
}

DiffMember columnDetails()
{
    const QString select = s("SELECT distinct table_name, column_name, data_type, nvl(data_length,0) data_length, ");
    const QString rest = s("nvl(data_precision,0) data_precision, nvl(data_scale,0) data_scale from sys.all_tab_columns "
                           "where owner = ");
    return {s(" TABLE.COLUMNS DETAILS IN "),
            s("TABLE.COLUMNS DETAILS IN "),
            {select + s(" ") + rest, s(" order by 1, 2,3,4 ")},
            {select + rest, s(" order by 1,2,3,4 ")},
            {s("table_name"), s("column_name"), s("data_type"), s("data_length"), s("data_precision"),
             s("data_scale")},
            {cellOf(s("SCHEMA"), 40), cellOf(s("TABLE NAME"), 32, s("table_name")),
             cellOf(s("COLUMN NAME"), 32, s("column_name")), cellOf(s("DATA TYPE"), 20, s("data_type")),
             cellOf(s("DATA LENGTH"), 10, s("data_length")), cellOf(s("DATA PECISION"), 10, s("data_precision")),
             cellOf(s("DATA SCALE"), 10, s("data_scale"))},
            {}};
}

DiffMember constraints()
{
    const QString head = s("SELECT distinct table_name, constraint_name, constraint_type from sys.all_constraints "
                           "where owner = ");
    return {s(" TABLE.CONSTRAINTS IN "),
            s(" TABLE.CONSTRAINTS IN "),
            {head, s(" order by 1, 2,3")},
            {head, s(" order by 1,2,3 ")},
            {s("table_name"), s("constraint_name"), s("constraint_type")},
            {cellOf(s("SCHEMA"), 40), cellOf(s("TABLE NAME"), 32, s("table_name")),
             cellOf(s("CONSTRAINT NAME"), 32, s("constraint_name")),
             cellOf(s("CONSTRAINT TYPE"), 32, s("constraint_type"))},
            {}};
}

DiffMember indexes()
{
    const QString head = s("SELECT distinct table_name, index_name, index_type, table_owner from sys.all_indexes "
                           "where owner = ");
    return {s(" TABLE.INDEXES IN "),
            s(" TABLE.INDEXES IN "),
            {head, s(" order by 1, 2,3,4 ")},
            {head, s(" order by 1,2,3,4 ")},
            {s("table_name"), s("index_name"), s("index_type"), s("table_owner")},
            {cellOf(s(" INDEX SCHEMA"), 40), cellOf(s("TABLE SCHEMA"), 32, s("table_owner")),
             cellOf(s("TABLE NAME"), 32, s("table_name")), cellOf(s("INDEX NAME"), 32, s("index_name")),
             cellOf(s("INDEX TYPE"), 32, s("index_type"))},
            s("table_owner")};
}

DiffMember triggers()
{
    const QString head = s("SELECT distinct table_name, trigger_name, trigger_type, table_owner, base_object_type "
                           "from sys.all_triggers where owner = ");
    return {s(" TABLE.TRIGGERS IN "),
            s(" TABLE.TRIGGERS IN "),
            {head, s(" order by 1, 2,3,4,5  ")},
            {head, s(" order by 1,2,3,4,5 ")},
            {s("table_name"), s("trigger_name"), s("trigger_type"), s("table_owner"), s("base_object_type")},
            {cellOf(s(" TRIGGER SCHEMA"), 40), cellOf(s("TABLE OWNER"), 32, s("table_owner")),
             cellOf(s("TABLE NAME"), 32, s("table_name")), cellOf(s("BASE OBJECT TYPE"), 32, s("base_object_type")),
             cellOf(s("TRIGGER NAME"), 32, s("trigger_name")), cellOf(s("TRIGGER TYPE"), 32, s("trigger_type"))},
            s("table_owner")};
}

DiffMember grants()
{
    const QString head = s("SELECT distinct grantee, table_name, privilege, grantable from sys.dba_tab_privs "
                           "where owner = ");
    return {s(" TABLE.GRANTS IN "),
            s(" TABLE.GRANTS IN "),
            {head, s(" order by 1, 2,3,4  ")},
            {head, s(" order by 1,2,3,4 ")},
            {s("table_name"), s("privilege"), s("grantable"), s("grantee")},
            {cellOf(s("TABLE OWNER"), 32), cellOf(s("TABLE NAME"), 32, s("table_name")),
             cellOf(s("GRANTEE"), 32, s("grantee")), cellOf(s("PRIVILEGE"), 32, s("privilege")),
             cellOf(s("GRANTABLE"), 32, s("grantable"))},
            {}};
}

// Stand-alone procedures and functions print the same cells under their own names.
QList<Cell> routineCells(const QString& kind)
{
    return {cellOf(QLatin1Char(' ') + kind + s(" SCHEMA"), 40), cellOf(kind + s(" NAME"), 32, s("object_name")),
            cellOf(s("OVERLOAD"), 32, s("overload")),          cellOf(s("ARGUMENT NAME"), 32, s("argument_name")),
            cellOf(s("POSITION"), 32, s("position")),          cellOf(s("DATA TYPE"), 32, s("data_type")),
            cellOf(s("IN OUT"), 32, s("in_out"))};
}

const QStringList routineFields{s("object_name"), s("overload"), s("argument_name"), s("position"),
                                s("data_type"),   s("in_out")};

// The units come from ALL_OBJECTS and their arguments are joined to them: from Oracle 12.1.0.2
// on ALL_ARGUMENTS has no row for a unit without arguments. Positions sort as numbers.
OwnerQuery routineQuery(const char* objectType, const char* position)
{
    return {s("select  b.OBJECT_NAME, nvl(a.OVERLOAD,'NULL') overload, a.ARGUMENT_NAME, ") + s(position)
                + s(" position, a.DATA_TYPE, a.IN_OUT from all_objects b, all_arguments a "
                    "where a.OBJECT_ID(+) = b.OBJECT_ID and b.OBJECT_TYPE = '")
                + s(objectType) + s("' and b.owner = "),
            s(" order by 1, 2, a.POSITION")};
}

DiffMember procedures()
{
    const OwnerQuery query = routineQuery("PROCEDURE", "a.POSITION");
    return {s(" PROCEDURES IN "), s(" PROCEDURES IN "), query, query, routineFields, routineCells(s("PROCEDURE")), {}};
}

// Only the return value (position 0) reads RETURNS; OUT arguments keep their position, so
// two of them that trade places still show as a difference.
DiffMember functions()
{
    const OwnerQuery query = routineQuery("FUNCTION", "decode(a.POSITION,0,'RETURNS',a.POSITION)");
    return {s(" FUNCTIONS IN "), s(" FUNCTIONS IN "), query, query, routineFields, routineCells(s("FUNCTION")), {}};
}

// Package members from ALL_PROCEDURES (one row per member and overload), their arguments joined
// by subprogram.
DiffMember packages()
{
    const OwnerQuery query{
        s("select  p.OBJECT_NAME package_name, p.PROCEDURE_NAME object_name, nvl(p.OVERLOAD,'NULL') overload, "
          "a.ARGUMENT_NAME, a.POSITION position, a.DATA_TYPE, a.IN_OUT from all_procedures p, all_arguments a "
          "where a.OBJECT_ID(+) = p.OBJECT_ID and a.SUBPROGRAM_ID(+) = p.SUBPROGRAM_ID "
          "and p.OBJECT_TYPE = 'PACKAGE' and p.PROCEDURE_NAME is not null and p.owner = "),
        s(" order by 1, 2, 3, a.POSITION")};
    return {s(" PACKAGES IN "),
            s(" PACKAGES IN "),
            query,
            query,
            {s("package_name"), s("object_name"), s("overload"), s("argument_name"), s("position"), s("data_type"),
             s("in_out")},
            {cellOf(s(" PACKAGE SCHEMA"), 40), cellOf(s("PACKAGE NAME"), 32, s("package_name")),
             cellOf(s("PROC_FUNC NAME"), 32, s("object_name")), cellOf(s("OVERLOAD"), 32, s("overload")),
             cellOf(s("ARGUMENT NAME"), 32, s("argument_name")), cellOf(s("POSITION"), 32, s("position")),
             cellOf(s("DATA TYPE"), 32, s("data_type")), cellOf(s("IN OUT"), 32, s("in_out"))},
            {}};
}

// Indexed by Report, from Report::Objects on.
const std::array<DiffMember, 10>& diffMembers()
{
    static const std::array<DiffMember, 10> members{objects(),  columns(), columnDetails(), constraints(),
                                                    indexes(),  triggers(), grants(),       procedures(),
                                                    functions(), packages()};
    return members;
}

} // namespace

bool isCountReport(Report report)
{
    return report == Report::ObjectCount || report == Report::CountByType;
}

const DiffMember& diffMember(Report report)
{
    if (isCountReport(report))
        throw std::invalid_argument("not a difference report");
    return diffMembers().at(std::size_t(int(report) - int(Report::Objects)));
}

const CountQueries& countQueries(Report report)
{
    static const CountQueries objectCount{
        {s("SELECT count(*) cnt from sys.all_objects where owner = "), s(" order by 1")},
        {s("SELECT count(*) cnt from sys.all_objects where owner = "), s(" order by 1 ")}};
    static const CountQueries countByType{
        {s("SELECT object_type, count(*) cnt from sys.all_objects where owner = "),
         s(" group by object_type order by 1")},
        {s("SELECT object_type,  count(*) cnt from sys.all_objects where owner = "),
         s(" group by object_type order by 1 ")}};
    if (report == Report::ObjectCount)
        return objectCount;
    if (report == Report::CountByType)
        return countByType;
    throw std::invalid_argument("not a count report");
}

} // namespace compare
