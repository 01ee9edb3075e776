// SPDX-License-Identifier: GPL-3.0-or-later
#include "CreateTableStatement.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ddl {

namespace {

// Turns the texts of the create-table dialog into a CREATE TABLE statement and the COMMENT
// statements that go with it. statementOf checks and appends in one pass, in clause order:
// columns, keys, tablespace, block options, storage. The helpers throw Refusal at the first bad
// input, and createTableStatement turns that into a returned message, while commentStatements lets
// it through to its caller. Nothing here touches a connection or keeps state between calls.
QString tr(const char* text)
{
    return QCoreApplication::translate("ddl::CreateTableStatement", text);
}

// The enumerator is the array index, so storageCount has to follow any change to Storage.
const QString& value(const TableDefinition& d, Storage box)
{
    return d.storage[std::size_t(box)];
}

// Blank and Default both mean that the clause is left out and the server decides. The comparison
// is case-sensitive, so default in lower case counts as a value.
bool isSet(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String("Default");
}

// A unit is needed once an extent size is typed (the box opens with "Default").
bool lacksUnit(const QString& size, const QString& unit)
{
    return unit.isEmpty() && size != QLatin1String("Default") && !size.isEmpty();
}

// The word keeps its trailing space as the gap before the number; piece trims it when it names the
// box to sqlInteger.
struct Piece {
    Storage box;
    const char* word;
};

// These stand on their own after the tablespace, while those of storagePieces go inside the
// parentheses of STORAGE. Moving an entry from one table to the other changes where its clause is
// written.
const Piece blockPieces[] = {
    {Storage::PctFree, "PCTFREE "},
    {Storage::PctUsed, "PCTUSED "},
    {Storage::IniTrans, "INITRANS "},
    {Storage::MaxTrans, "MAXTRANS "},
};

const Piece storagePieces[] = {
    {Storage::Initial, "INITIAL "},   {Storage::Next, "NEXT "},
    {Storage::MinExtents, "MINEXTENTS "}, {Storage::MaxExtents, "MAXEXTENTS "},
    {Storage::PctIncrease, "PCTINCREASE "}, {Storage::FreeLists, "FREELISTS "},
};

// Callers test isSet first. Only the two extent sizes carry a unit: 64 with the unit K gives
// "INITIAL 64  K".
QString piece(const TableDefinition& d, const Piece& p)
{
    QString text = QLatin1String(p.word) + sqlInteger(value(d, p.box), QLatin1String(p.word).trimmed());
    if (p.box == Storage::Initial)
        text += QStringLiteral("  ") + d.initialUnit;
    else if (p.box == Storage::Next)
        text += QStringLiteral("  ") + d.nextUnit;
    return text;
}

bool isOneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (word == QLatin1String(w))
            return true;
    }
    return false;
}

// A type word the user typed or picked: words, digits and a parenthesised size, never a
// second clause.
QString typeWord(const TableColumn& c)
{
    // TIMESTAMP(6) WITH TIME ZONE passes, as words may follow the size. A comma outside the
    // parentheses fails, so VARCHAR2(10), B INT cannot bring in a second column.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_ ]*(\\([0-9, ]+\\)[A-Za-z ]*)?$"));
    if (!word.match(c.dataType.trimmed()).hasMatch())
        throw Refusal(tr("The column %1 has no valid data type: %2").arg(c.name.trimmed(), c.dataType));
    return c.dataType;
}

// A character length, in bytes or with the semantics the user gives (10 CHAR).
QString lengthOf(const TableColumn& c)
{
    // The space before the unit is required: 10 and 10 char pass, 10CHAR is refused.
    static const QRegularExpression length(QStringLiteral("^[0-9]+( +(BYTE|CHAR))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!length.match(c.size.trimmed()).hasMatch())
        throw Refusal(tr("Size of the column %1 must be a whole number.").arg(c.name.trimmed()));
    return c.size.trimmed();
}

// The column's text and the separator that follows it. An unknown type word is written as
// typed and left to the server, so no typed column drops out of the table unnoticed.
std::pair<QString, QString> columnText(const TableColumn& c)
{
    const QString head = sqlName(c.name, tr("column name")) + QStringLiteral("  ") + typeWord(c);
    const QString defaultClause =
        c.defaultValue.trimmed().isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue.trimmed();
    // Lowered only for the comparison; head keeps the spelling the user gave. A type typed with
    // its size, such as varchar2(10), matches none of the words and is written as it stands,
    // without reading the size box.
    const QString word = c.dataType.trimmed().toLower();
    if (isOneOf(word, {"char", "float", "raw", "urowid", "varchar2", "nchar", "nvarchar2"}))
        return {head + QStringLiteral("( ") + lengthOf(c) + u')' + defaultClause, QStringLiteral(",")};
    // A blank precision gives a plain NUMBER. Precision 10 with a blank scale gives "( 10, 0 )",
    // and with scale 2 it gives "( 10,2)".
    if (word == QLatin1String("number")) {
        const QString what = tr("Precision of the column %1").arg(c.name.trimmed());
        if (c.precision.trimmed().isEmpty())
            return {head + defaultClause, QStringLiteral(", ")};
        if (c.scale.trimmed().isEmpty())
            return {head + QStringLiteral("( ") + sqlInteger(c.precision, what) + QStringLiteral(", 0 ") + u')'
                        + defaultClause,
                    QStringLiteral(", ")};
        return {head + QStringLiteral("( ") + sqlInteger(c.precision, what) + u','
                    + sqlInteger(c.scale, tr("Scale of the column %1").arg(c.name.trimmed()), true) + u')'
                    + defaultClause,
                QStringLiteral(", ")};
    }
    return {head + defaultClause, QStringLiteral(",")};
}

// BUFFER_POOL takes one of three keywords, never a name.
QString bufferPool(const QString& text)
{
    const QString word = text.trimmed().toUpper();
    if (!isOneOf(word, {"DEFAULT", "KEEP", "RECYCLE"}))
        throw Refusal(tr("The buffer pool must be DEFAULT, KEEP or RECYCLE."));
    return word;
}

QString statementOf(const TableDefinition& d)
{
    // Both units are checked before any text is built, so a missing unit is reported ahead of
    // column errors.
    if (lacksUnit(value(d, Storage::Initial), d.initialUnit))
        throw Refusal(tr("Select units for Initial extent size "));
    if (lacksUnit(value(d, Storage::Next), d.nextUnit))
        throw Refusal(tr("Select units for Next extent size "));

    QString columns;
    QString separator;
    for (const TableColumn& c : d.columns) {
        if (c.dataType.trimmed().isEmpty()) {
            // A named column without a type would otherwise vanish from the table.
            if (!c.name.trimmed().isEmpty())
                throw Refusal(tr("The column %1 has no data type.").arg(c.name.trimmed()));
            // A row with neither name nor type is an unused grid row.
            continue;
        }
        auto [text, next] = columnText(c);
        // The separator written here is the one the previous column returned. It is empty for the
        // first column, and the last column's is never used, so the list has no stray comma at
        // either end.
        columns += separator + text;
        separator = next;
    }
    if (columns.isEmpty())
        throw Refusal(tr("No columns have been defined"));

    // The parenthesis opened here stays open for the key clauses and is closed after them.
    QString sql = QStringLiteral("CREATE TABLE ") + qualifiedTable(d) + QStringLiteral("( ") + columns;
    QStringList keyColumns;
    for (const QString& column : d.keyColumns)
        keyColumns.append(sqlName(column, tr("key column")));
    const QString keyList = u'(' + keyColumns.join(u',') + u')';
    const bool hasForeignKey = !d.foreignKeyClause.trimmed().isEmpty();
    // For the key columns A and B and the key name PK_T this adds ", CONSTRAINT PK_T PRIMARY KEY
    // (A,B)". Without a name the server names the constraint itself.
    if (!d.keyColumns.isEmpty()) {
        sql += d.keyName.isEmpty() ? QStringLiteral(", PRIMARY KEY ")
                                   : QStringLiteral(", CONSTRAINT ") + sqlName(d.keyName, tr("primary key name"))
                                         + QStringLiteral(" PRIMARY KEY ");
        sql += keyList;
        if (hasForeignKey)
            sql += QStringLiteral(", ") + d.foreignKeyClause;
    } else if (hasForeignKey) {
        // The foreign key clause goes in as the other dialog built it, without passing through
        // sqlName.
        sql += u',' + d.foreignKeyClause;
    }
    sql += u')';

    if (!d.tablespace.isEmpty())
        sql += QStringLiteral(" TABLESPACE ") + sqlName(d.tablespace, tr("tablespace"), d.tablespaceCase);
    for (const Piece& p : blockPieces) {
        if (isSet(value(d, p.box)))
            sql += QStringLiteral("  ") + piece(d, p);
    }

    // A buffer pool or a single set storage box is enough to open the STORAGE clause.
    bool anyStorage = !d.bufferPool.isEmpty();
    for (const Piece& p : storagePieces)
        anyStorage = anyStorage || isSet(value(d, p.box));
    if (anyStorage) {
        sql += QStringLiteral(" STORAGE ( ");
        for (const Piece& p : storagePieces) {
            if (isSet(value(d, p.box)))
                sql += u' ' + piece(d, p) + u' ';
        }
        if (!d.bufferPool.trimmed().isEmpty())
            sql += QStringLiteral("  BUFFER_POOL ") + bufferPool(d.bufferPool) + u' ';
        sql += u')';
    }
    return sql;
}

} // namespace

QString qualifiedTable(const TableDefinition& d)
{
    return sqlName(d.schema, tr("table schema"), d.schemaCase) + u'.' + sqlName(d.table, tr("table name"));
}

std::variant<QString, BuildRefusal> createTableStatement(const TableDefinition& d)
{
    try {
        // Only Refusal becomes a message; any other exception passes to the caller.
        return statementOf(d);
    } catch (const Refusal& refusal) {
        return BuildRefusal{refusal.message()};
    }
}

QStringList commentStatements(const TableDefinition& d)
{
    QStringList statements;
    // Worked out even when there is nothing to comment on, so a bad schema or table name throws in
    // that case too.
    const QString table = qualifiedTable(d);
    if (!d.comment.trimmed().isEmpty())
        statements.append(QStringLiteral("COMMENT ON TABLE ") + table + QStringLiteral(" IS ") + sqlString(d.comment));
    for (const TableColumn& c : d.columns) {
        // A row without a type is no column of the table, so a comment on it would name something
        // that does not exist.
        if (!c.comment.trimmed().isEmpty() && !c.dataType.trimmed().isEmpty())
            statements.append(QStringLiteral("COMMENT ON COLUMN ") + table + u'.' + sqlName(c.name, tr("column name"))
                              + QStringLiteral(" IS ") + sqlString(c.comment));
    }
    return statements;
}

} // namespace ddl
