// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridSql.h"

#include "core/SqlRoutines.h"

#include <algorithm>

namespace datatools {

namespace {

// Builds the SQL text of the data grids and reads their column lists back. columnItems turns the
// rows of columnQuery's result into SELECT items, dropping types the grid kind does not list, and
// columnList joins them for the SELECT builders, which add the row number, source, condition and
// order. In the other direction, splitColumnItems cuts a list into items and textShownColumn
// recognises those that show a column through to_char. The two directions must agree: a change to
// the to_char item written here has to remain readable there. Nothing here runs a statement.
const QStringList tableTypes = {
    QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("NUMBER"), QStringLiteral("DATE"),
    QStringLiteral("REAL"),     QStringLiteral("FLOAT"), QStringLiteral("LONG"), QStringLiteral("DOUBLE"),
    QStringLiteral("INTEGER"),  QStringLiteral("CLOB"),
};
// As the table's types, but without FLOAT. The comparison is exact and case-sensitive, and a
// column of an unlisted type is left out of the grid unless it is a timestamp.
const QStringList viewTypes = {
    QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"),   QStringLiteral("NUMBER"),  QStringLiteral("DATE"),
    QStringLiteral("REAL"),     QStringLiteral("DOUBLE"), QStringLiteral("LONG"),    QStringLiteral("INTEGER"),
    QStringLiteral("CLOB"),
};
// Narrower again: FLOAT, LONG and CLOB are all left out.
const QStringList mviewTypes = {
    QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"),   QStringLiteral("NUMBER"), QStringLiteral("DATE"),
    QStringLiteral("REAL"),     QStringLiteral("DOUBLE"), QStringLiteral("INTEGER"),
};

const QStringList& typesOf(GridKind kind)
{
    switch (kind) {
    case GridKind::Table: return tableTypes;
    case GridKind::View: return viewTypes;
    case GridKind::MaterializedView: return mviewTypes;
    }
    return tableTypes;
}

bool isTimestamp(const QString& type)
{
    const qsizetype at = type.indexOf(QLatin1String("TIMESTAMP"));
    // The word may start at any of the first nine characters, so "TIMESTAMP(6)" matches at 0.
    return at >= 0 && at < 9;
}

// The alias stays as the grids always wrote it unless the name would not survive unquoted.
QString timestampAlias(const QString& name)
{
    // At most 27 characters of the name and 3 of suffix, so the alias never exceeds 30. Names that
    // share their first 27 characters get the same alias.
    const QString alias = name.left(27).trimmed() + QStringLiteral("_TS");
    // Plain means an ASCII letter first, then ASCII letters, digits, _, $ or #. A column named "A
    // B" gives "A B_TS", whose blank forces quoting.
    const bool plain = !alias.isEmpty() && alias[0].isLetter() && alias[0].unicode() < 128
        && std::all_of(alias.cbegin(), alias.cend(), [](QChar c) {
               return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_') || c == QLatin1Char('$')
                   || c == QLatin1Char('#');
           });
    return plain ? alias : Module1::quoteIdentifier(alias);
}

QString conditionPart(const QString& condition, const QString& lead)
{
    // Blank text yields nothing at all, so no WHERE is left without a condition. Other text
    // follows the lead untrimmed: "ID = 5" becomes "  WHERE ID = 5".
    return condition.trimmed().isEmpty() ? QString() : lead + condition;
}

QString selectList(const QString& columnList, RowId rowId)
{
    return rowId == RowId::With ? columnList + QStringLiteral(",ROWID") : columnList;
}

QString orderPart(const QString& order, const QString& lead)
{
    return order.trimmed().isEmpty() ? QString() : lead + order;
}

} // namespace

QString columnQuery(int dba)
{
    // Only the dictionary view's name is put into the text; table and owner are bound, so they
    // must match the dictionary's spelling, case included.
    return QStringLiteral("SELECT column_name, data_type from %1 where table_name = :table_name and owner = :owner "
                          "order by column_id asc")
        .arg(dba != 0 ? QStringLiteral("SYS.DBA_TAB_COLUMNS") : QStringLiteral("SYS.ALL_TAB_COLUMNS"));
}

QStringList columnItems(const QList<ColumnRow>& columns, GridKind kind)
{
    QStringList items;
    const QStringList& types = typesOf(kind);
    for (const ColumnRow& column : columns) {
        const QString name = Module1::quoteIdentifier(column.name);
        if (types.contains(column.dataType)) {
            items << name;
        } else if (isTimestamp(column.dataType)) {
            // The closing parenthesis belongs to this piece in both cases. For a TIMESTAMP column
            // N a view's item reads " to_char( N) N_TS ", while the table grid has a comma and the
            // format before the parenthesis.
            const QString format = kind == GridKind::Table
                ? QLatin1Char(',') + Module1::timestampTextFormat(column.dataType) + QStringLiteral(") ")
                : QStringLiteral(") ");
            items << QStringLiteral(" to_char( ") + name + format + timestampAlias(column.name) + QLatin1Char(' ');
        }
    }
    return items;
}

QString columnList(const QList<ColumnRow>& columns, GridKind kind)
{
    return columnItems(columns, kind).join(QLatin1Char(','));
}

namespace {

// Where the first character of `stops` stands at or after `from`, outside quotes and outside
// parentheses opened after `from`; -1 when there is none. A ')' that closes nothing opened here
// is a stop only when `stops` holds it.
qsizetype topLevelIndex(const QString& text, qsizetype from, QLatin1String stops)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes only the same quote character ends them. A doubled quote closes and
        // reopens at once, so the comma in 'it''s, so' is still passed over.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth > 0) {
            // Only a parenthesis opened during this scan is closed here; at depth 0 a ')' falls
            // through to the stop test.
            --depth;
        } else if (depth == 0 && stops.contains(c)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QStringList splitColumnItems(const QString& list)
{
    QStringList items;
    qsizetype start = 0;
    // Each search starts just past the last comma. "ID,to_char(T,'a,b') X,N" gives three items,
    // because the commas in the call are at depth 1. The text after the last comma is added below,
    // so "A," gives "A" and an empty item.
    for (qsizetype comma = 0; (comma = topLevelIndex(list, start, QLatin1String(","))) >= 0; start = comma + 1)
        items << list.mid(start, comma - start).trimmed();
    items << list.mid(start).trimmed();
    return items;
}

namespace {

// Where the text's first comma or closing parenthesis outside quotes and inner parentheses
// stands at or after `from`; -1 when there is none.
qsizetype argumentEnd(const QString& text, qsizetype from)
{
    // When the scan starts just inside a call, the first ')' found at depth 0 is the call's own.
    return topLevelIndex(text, from, QLatin1String(",)"));
}

bool isQuotedLiteral(const QString& text)
{
    if (text.size() < 2 || !text.startsWith(QLatin1Char('\'')) || !text.endsWith(QLatin1Char('\'')))
        return false;
    // Inside, quotes come in doubled pairs only.
    const QString inside = text.mid(1, text.size() - 2);
    // Any quote left once the pairs are gone means the literal ended early: 'it''s' passes, while
    // 'a' || 'b' fails.
    return !QString(inside).remove(QStringLiteral("''")).contains(QLatin1Char('\''));
}

} // namespace

std::optional<TextShownColumn> textShownColumn(const QString& item)
{
    static const QString head = QStringLiteral("to_char(");
    const QString text = item.trimmed();
    if (!text.startsWith(head, Qt::CaseInsensitive))
        return std::nullopt;
    // For "to_char( T,'DD') T_TS" the head is 8 characters long and the comma stands at 10, so
    // characters 8 and 9 trim to T. The format then runs from 11 up to the ')' at 15. What follows
    // that parenthesis, such as the alias, is not looked at.
    const qsizetype columnEnd = argumentEnd(text, head.size());
    if (columnEnd < 0)
        return std::nullopt;
    TextShownColumn shown{text.mid(head.size(), columnEnd - head.size()).trimmed(), {}};
    // An opening parenthesis means an expression such as nvl(T,U) rather than a column.
    if (shown.column.isEmpty() || shown.column.contains(QLatin1Char('(')))
        return std::nullopt;
    if (text[columnEnd] == QLatin1Char(',')) {
        const qsizetype formatEnd = argumentEnd(text, columnEnd + 1);
        // Stopping at a comma means a third argument, which TextShownColumn has no place for.
        if (formatEnd < 0 || text[formatEnd] != QLatin1Char(')'))
            return std::nullopt;
        shown.format = text.mid(columnEnd + 1, formatEnd - columnEnd - 1).trimmed();
        if (!isQuotedLiteral(shown.format))
            return std::nullopt;
    }
    return shown;
}

QString qualified(const GridQuery& query)
{
    // The schema goes in as given, and only the object name is quoted here; a schema that needs
    // quotes must arrive with them.
    return query.schema + QLatin1Char('.') + Module1::quoteIdentifier(query.object);
}

QString tableSelect(const QString& columnList, const GridQuery& query, RowId rowId)
{
    // The row number takes field 0, so the first listed column is field 1. Oracle assigns rownum
    // before it sorts, so with an order the numbers need not run 1, 2, 3 down the grid.
    return QStringLiteral("SELECT rownum Row#,") + selectList(columnList, rowId) + QStringLiteral(" FROM ") + qualified(query)
        + conditionPart(query.condition, QStringLiteral("  WHERE ")) + orderPart(query.order, QStringLiteral(" "));
}

QString viewSelect(const QString& columnList, const GridQuery& query)
{
    return QStringLiteral("SELECT rownum row#, ") + columnList + QStringLiteral(" FROM ") + qualified(query)
        + conditionPart(query.condition, QStringLiteral("  WHERE ")) + orderPart(query.order, QStringLiteral("  "));
}

QString materializedViewSelect(const QString& columnList, const GridQuery& query)
{
    // The condition and order in the query are ignored, and with no row number the first listed
    // column is field 0.
    return QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + qualified(query);
}

QString chosenColumnsSelect(const QString& columns, const GridQuery& query, RowId rowId)
{
    // Here rownum has no alias, but it still takes field 0, so the chosen columns start at field
    // 1.
    return QStringLiteral("SELECT rownum,") + selectList(columns, rowId) + QStringLiteral(" FROM ") + qualified(query)
        + conditionPart(query.condition, QStringLiteral("  WHERE ")) + orderPart(query.order, QStringLiteral(" "));
}

QString tableFilterSelect(const QString& columnList, const GridQuery& query, RowId rowId, LeadColumn lead)
{
    // Without the row number each listed column moves down one field: the first is field 0 instead
    // of 1. Code that finds fields by position must use the same choice.
    const QString select =
        lead == LeadColumn::RowNumber ? QStringLiteral("SELECT rownum row#,") : QStringLiteral("SELECT ");
    return select + selectList(columnList, rowId) + QStringLiteral(" FROM ") + qualified(query)
        + conditionPart(query.condition.trimmed(), QStringLiteral("  WHERE "))
        + orderPart(query.order, QStringLiteral("  "));
}

QString viewFilterSelect(const QString& columnList, const GridQuery& query, LeadColumn lead)
{
    const QString select =
        lead == LeadColumn::RowNumber ? QStringLiteral("SELECT rownum row#, ") : QStringLiteral("SELECT ");
    return select + columnList + QStringLiteral(" FROM ") + qualified(query)
        + conditionPart(query.condition.trimmed(), QStringLiteral(" WHERE "))
        + orderPart(query.order, QStringLiteral("  "));
}

QString recordCountSql(const GridQuery& query)
{
    // It takes the same condition as the grid's SELECT, so the count is of the rows that condition
    // lets through.
    return QStringLiteral("SELECT count(*) cnt  FROM ") + qualified(query)
        + conditionPart(query.condition, QStringLiteral("  WHERE "));
}

} // namespace datatools
