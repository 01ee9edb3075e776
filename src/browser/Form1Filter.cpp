// SPDX-License-Identifier: GPL-3.0-or-later
// The Filter command of the object toolbars: the list of a type narrowed by name until the
// filters are cleared.
#include "Form1.h"

#include "browser/frmFilterObject.h"
#include "core/StartupSettings.h"
#include "platform/Ui.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>

using browser::ObjectType;

namespace {

// A type's filtered list query around its name condition; the schema is bound as :owner.
struct FilterQuery {
    ObjectType type;
    const char* base; // ALL_ form; the DBA_ form reads the same views under sys.dba_
    // Carries the name column and the word before it. It is " AND ..." where base already has a
    // WHERE and " WHERE ..." for tablespaces and rollback segments, whose base has none.
    const char* joiner;
    // Follows the name condition, so a GROUP BY belongs here and not in base: for packages it has
    // to come after the complete WHERE clause.
    const char* tailWithCondition;
    const char* tailWithout;
};

// The first column is aliased object_name in every entry, and "order by 1" sorts on it. A base
// without :owner lists objects that belong to no schema, such as tablespaces. The %1 in the table
// entry is filled in by filteredListQuery.
constexpr FilterQuery filterQueries[] = {
    {ObjectType::Table,
     "Select table_name object_name,partitioned, %1 iot_type from sys.all_tables  where owner = :owner ",
     " AND table_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::View,
     "Select a.view_name object_name, b.status from sys.all_views a, sys.all_objects b   where a.owner = :owner "
     "and a.owner = b.owner and a.view_name = b.object_name and b.object_type = 'VIEW'",
     " AND view_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Function,
     "Select object_name, status  from SYS.ALL_OBJECTS where owner = :owner and object_type = 'FUNCTION' ",
     " AND object_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Index,
     "Select index_name object_name, partitioned, 'NO' iot_type from sys.all_indexes  where owner = :owner ",
     " AND index_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Trigger, "SELECT trigger_name object_name, status FROM SYS.ALL_TRIGGERS where owner = :owner ",
     " AND trigger_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Sequence,
     "Select sequence_name object_name,decode(cache_size,0,'NOCACHE','CACHE') status from sys.all_sequences  "
     "where sequence_owner = :owner ",
     " AND sequence_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Tablespace, "select tablespace_name object_name, contents status from SYS.DBA_TABLESPACES ",
     " WHERE tablespace_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Procedure,
     "Select object_name,status from sys.all_objects where owner = :owner and object_type = 'PROCEDURE' ",
     " AND object_name ", " order by 1 asc ", "  order by 1 asc "},
    {ObjectType::Package,
     "select object_name,min(status) status from SYS.ALL_OBJECTS where owner = :owner and object_type IN "
     "( 'PACKAGE','PACKAGE BODY') ",
     " AND object_name ", " group by object_name order by 1 asc ", "  group by object_name order by 1 asc "},
    {ObjectType::DbLink,
     "SELECT db_link object_name, owner status from sys.all_db_links where owner IN ('PUBLIC',:owner) ",
     " AND db_link ", "  order by 1 asc ", "   order by 1 asc "},
    {ObjectType::Type,
     "SELECT a.type_name object_name, b.status from SYS.ALL_TYPES a, sys.all_objects b where a.owner = :owner "
     "and a.owner = b.owner and a.type_name = b.object_name and b.object_type = 'TYPE' ",
     " AND type_name ", "  order by 1 asc ", "   order by 1 asc "},
    {ObjectType::RollbackSegment, "select segment_name object_name, status from SYS.DBA_ROLLBACK_SEGS ",
     " WHERE segment_name ", "  order by 1 asc ", "   order by 1 asc "},
};

// Null for types without an entry. Synonym is one of them, because filterList puts that query
// together itself.
const FilterQuery* filterQueryOf(ObjectType type)
{
    for (const FilterQuery& query : filterQueries) {
        if (query.type == type)
            return &query;
    }
    return nullptr;
}

QString dictionaryForm(QString sql)
{
    // The match ignores case because the queries write both sys.all_ and SYS.ALL_:
    // "SYS.ALL_OBJECTS" becomes "sys.dba_OBJECTS". Queries already written for SYS.DBA_ views
    // contain no match and pass unchanged.
    if (Module1::settings.dba != 0)
        sql.replace(QStringLiteral("sys.all_"), QStringLiteral("sys.dba_"), Qt::CaseInsensitive);
    return sql;
}

} // namespace

namespace browser {

// The filtered list query of a type for a name filter; empty for a type without one.
QString filteredListQuery(ObjectType type, const NameFilter& filter, int serverMajorVersion)
{
    const FilterQuery* query = filterQueryOf(type);
    if (!query)
        return {};
    QString sql = QLatin1String(query->base);
    // The table query is the one with a %1 to replace. A major version of 8 or less, which
    // includes the 0 passed when there is no connection, gets the constant 'NO' in place of the
    // iot_type column; version 19 gets nvl(iot_type,'NO').
    if (type == ObjectType::Table)
        sql = sql.arg(serverMajorVersion > 8 ? QStringLiteral("nvl(iot_type,'NO')") : QStringLiteral("'NO'"));
    sql = dictionaryForm(sql);
    // Without a name condition the statement has no :pattern, and fillObjectList then binds none.
    if (filter.option == NameFilter::None)
        return sql + QLatin1String(query->tailWithout);
    // The pattern travels as a bind value and not as text in the statement. For a function the
    // result is the base, " AND object_name ", "LIKE :pattern ESCAPE '\'" and the ORDER BY. The
    // backslash lets a pattern match a literal % or _.
    return sql + QLatin1String(query->joiner) + QStringLiteral("LIKE :pattern ESCAPE '\\'")
        + QLatin1String(query->tailWithCondition);
}

} // namespace browser

void Form1::filterList(ObjectType type)
{
    // Points into m_listFilters, so what is stored there outlives this call. Types without a
    // filter slot have nothing to filter.
    browser::ListFilter* slot = listFilter(type);
    if (!slot)
        return;
    // Built apart from the slot, so that cancelling either dialog leaves the filter in force
    // untouched.
    browser::ListFilter filtered;
    filtered.owner = schemaText();
    if (type == ObjectType::Synonym) {
        browser::frmSynonymFilter dialog(this);
        dialog.setSchema(schemaText());
        // Acceptance alone is not enough: the dialog's own cancel flag is checked as well.
        if (platform::ui::showModal(dialog) != QDialog::Accepted || dialog.cncCondition())
            return;
        filtered.condition = dialog.strCondition();
        filtered.pattern = dialog.pattern();
        // The condition is appended without a joiner, so it has to bring its own WHERE. The switch
        // to the DBA_ view is made before that, which keeps it from altering the condition's text.
        filtered.query = dictionaryForm(QStringLiteral("Select synonym_name object_name, owner status from sys.all_synonyms  "))
            + QLatin1Char(' ') + filtered.condition;
    } else {
        browser::frmFilterObject dialog(this);
        // Shows the condition now in force, which is why the condition text is kept beside the
        // query and the pattern.
        dialog.setStr(slot->condition);
        if (platform::ui::showModal(dialog) != QDialog::Accepted || dialog.cnc())
            return;
        const browser::NameFilter name = dialog.filter();
        filtered.condition = dialog.strCondition();
        filtered.pattern = browser::namePattern(name);
        filtered.query = browser::filteredListQuery(type, name, connection() ? connection()->majorVersion() : 0);
    }
    *slot = filtered;
    // Set after the dialog has closed, so the wait cursor covers the query and not the user's
    // input.
    widgets::WaitCursor wait;
    // The statement and the filter come from the same slot, which makes fillObjectList attach the
    // owner and pattern binds. Later refreshes find the stored query through listStatement.
    fillObjectList(type, slot->query, slot);
}
