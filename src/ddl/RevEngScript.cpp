// SPDX-License-Identifier: GPL-3.0-or-later
#include "RevEngScript.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "createObject.h"
#include "db/Recordset.h"
#include "db/ScriptUnits.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ddl::reveng {
namespace {

using enum Recipe;

// Builds one DDL script out of the pieces that the generator writes for single dictionary objects.
// The two tables below give each type's recipe and its place in the script, and the queries list
// the objects and a table's indexes and constraints. ScriptBuilder picks the generator call by
// recipe and hands the text to appendPiece, which passes it through runnableWhole before adding
// it, so that SQL*Plus runs it unchanged. Foreign keys are held back until the last table of a
// call is written. saveScript finally writes the finished text to disk.
constexpr ObjectType types[] = {
    {"Table", "TABLE", Table, ""},
    {"View", "VIEW", View, ""},
    {"Trigger", "TRIGGER", Trigger, ""},
    {"Function", "FUNCTION", Function, ""},
    {"Procedure", "PROCEDURE", Procedure, ""},
    {"Package", "PACKAGE", Package, ""},
    {"Type", "TYPE", ServerWithOwner, "TYPE"},
    {"Materialized View", "MATERIALIZED VIEW", ServerWithOwner, "MATERIALIZED_VIEW"},
    {"Operator", "OPERATOR", ServerWithOwner, "OPERATOR"},
    {"Context", "CONTEXT", ServerNoOwner, "CONTEXT"},
    {"Rollback Segment", "ROLLBACK SEGMENT", RollbackSegment, ""},
    {"Directory", "DIRECTORY", ServerNoOwner, "DIRECTORY"},
    {"Library", "LIBRARY", ServerWithOwner, "LIBRARY"},
    {"Profile", "PROFILE", ServerNoOwner, "PROFILE"},
    {"Cluster", "CLUSTER", ServerWithOwner, "CLUSTER"},
    {"Database Link", "DATABASE LINK", ServerWithOwner, "DB_LINK"},
    {"IndexType", "INDEXTYPE", ServerWithOwner, "INDEXTYPE"},
    {"Sequence", "SEQUENCE", ServerWithOwner, "SEQUENCE"},
    {"Synonym", "SYNONYM", ServerWithOwner, "SYNONYM"},
    {"Queue", "QUEUE", ServerWithOwner, "AQ_QUEUE"},
    {"Tablespace", "TABLESPACE", ServerNoOwner, "TABLESPACE"},
};

// These are the same 21 keys as in the table above, in script order instead of tree order. The
// strings must match the keys letter for letter, because findType compares them exactly and gives
// nullptr for a key it does not know. A new type needs an entry in both arrays.
constexpr const char* order[] = {
    "Table",  "Function", "Procedure",   "Package", "Trigger", "View",     "Rollback Segment",
    "Cluster", "Operator", "Queue",       "Directory", "Library", "Context", "Profile",
    "Sequence", "Synonym", "Type", "Materialized View", "IndexType", "Database Link", "Tablespace",
};

// The schema's own objects, every operator and the public database links.
const QString allObjectsQuery = QStringLiteral(
    "SELECT distinct upper(object_type) object_type, object_name, owner from sys.all_objects where owner = :owner "
    "UNION SELECT distinct upper(object_type) object_type, object_name, owner from sys.all_objects "
    "where object_type in ('ROLLBACK SEGMENT','PROFILE','OPERATOR') "
    "UNION SELECT distinct upper(object_type) object_type, object_name, owner from sys.all_objects "
    "where owner = 'PUBLIC' and object_type in ('DATABASE LINK') order by 1,2,3");

// As above from the DBA views, with the rollback segments, tablespaces and profiles.
const QString dbaObjectsQuery = QStringLiteral(
    "SELECT distinct upper(object_type) object_type, object_name, owner from sys.dba_objects where owner = :owner "
    "UNION SELECT distinct upper(object_type) object_type, object_name, owner from sys.dba_objects "
    "where object_type in ('OPERATOR') "
    "UNION SELECT distinct upper(object_type) object_type, object_name, owner from sys.dba_objects "
    "where owner = 'PUBLIC' and object_type in ('DATABASE LINK') "
    "UNION SELECT 'ROLLBACK SEGMENT' object_type, segment_name object_name, NULL owner from dba_rollback_segs "
    "UNION SELECT 'TABLESPACE' object_type, tablespace_name object_name, NULL owner from dba_tablespaces "
    "UNION SELECT 'PROFILE' object_type, profile object_name, NULL owner from dba_profiles order by 1,2,3");

// The table's indexes and constraints; always the ALL_ views, whichever list built the tree.
const QString tableIndexesQuery = QStringLiteral(
    "SELECT distinct index_name from SYS.ALL_INDEXES where owner = :owner and table_name = :name "
    "and table_owner = :owner");
// appendTable reads these columns by position, 0 for the name and 1 for the type letter, so their
// order matters.
const QString tableConstraintsQuery = QStringLiteral(
    "SELECT distinct constraint_name, constraint_type from SYS.ALL_CONSTRAINTS where owner = :owner "
    "and table_name = :name");

// The script uses CR LF on every platform; saveScript opens its file without text mode, so the
// pair is written as it stands.
const QString crlf = QStringLiteral("\r\n");

// The keys must match the :owner and :name placeholders of the two table queries above.
Module1::BindValues ownerAndName(const Object& object)
{
    return {{QStringLiteral("owner"), object.owner}, {QStringLiteral("name"), object.name}};
}

// A NULL column becomes an empty string.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A blank line inside the text; blank lines before or after it do not count.
bool hasBlankLine(QStringView text)
{
    // The carriage return belongs in the set because the generator's lines may end in CR LF:
    // "A\r\n\r\nB" matches at "\n\r\n". Being static, the pattern is built once and serves all
    // later calls.
    static const QRegularExpression blankLine(QStringLiteral("\n[ \t\r]*\n"));
    return text.trimmed().contains(blankLine);
}

// Where the line of the unit's first character starts, within the unit: the SET line that
// goes before the statement stands on a line of its own.
qsizetype firstLineStart(const QString& piece, const db::ScriptUnit& unit)
{
    // First skip the white space in front of the statement, then walk back to the start of that
    // line, but never past the unit's own start. In "A;\nB" the second unit starts at 2, its first
    // character is at 3 and the result is 3. In "A; B" no line break is found, so the result is
    // the unit's start, 2.
    qsizetype at = unit.start;
    while (at < unit.end && piece.at(at).isSpace())
        ++at;
    while (at > unit.start && piece.at(at - 1) != u'\n')
        --at;
    return at;
}

// Without this, white space after the statement could leave an empty line before the "/", and
// SQL*Plus takes an empty line as the end of the statement's input.
QString trimmedEnd(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The generator's text as SQL*Plus runs it, and so does Tavik's own script run, which skips the
// SET lines. A SQL statement that SQL*Plus would end early at an inner line's ";" is ended by a
// "/" line with no ";" recognised; blank lines inside a statement and "&" (which SQL*Plus reads
// as a substitution variable, even in a literal) are made plain text around the piece.
QString runnableWhole(const QString& piece)
{
    // `copied` marks how much of the piece is already in `text`. Units that need no change are not
    // copied one by one; they go along with the next slice or with the rest after the loop, so
    // comments and spacing between units survive.
    QString text;
    qsizetype copied = 0;
    bool blankLines = false;
    for (const db::ScriptUnit& unit : db::scriptUnits(piece)) {
        // SQL*Plus reads a PL/SQL unit up to its "/" line, so inner semicolons and blank lines do
        // no harm there and the unit stays as it is.
        if (unit.kind != db::ScriptUnit::Kind::Sql)
            continue;
        const QStringView statement = unit.text(piece);
        // Only noted here, since the blank-line setting goes around the whole piece once, after
        // the loop. This has to come before the `continue` below, or statements that do not end
        // early would not be counted.
        blankLines = blankLines || hasBlankLine(statement);
        if (!Module1::sqlPlusEndsEarly(statement))
            continue;
        const qsizetype lineStart = firstLineStart(piece, unit);
        text += QStringView(piece).sliced(copied, lineStart - copied);
        // Happens when the statement shares its line with the end of the one before, as in "A; B":
        // the SET line would otherwise be glued to that text.
        if (lineStart > 0 && piece.at(lineStart - 1) != u'\n')
            text += crlf;
        const QString body = QStringView(piece).sliced(lineStart, unit.end - lineStart).toString();
        // The body leaves out the closing ";" because, with the terminator off, SQL*Plus would
        // send it to the server as part of the statement. The "/" on its own line runs the
        // statement instead.
        text += Module1::sqlPlusWrapped(trimmedEnd(body) + crlf + u'/', Module1::noStatementTerminator);
        // Steps over the ";" that the "/" replaces. For "A 'x;\ny';" the unit ends at 8, so
        // copying goes on at 9; a unit without a terminator has nothing to step over.
        copied = unit.ended ? unit.end + 1 : unit.end;
    }
    text += QStringView(piece).sliced(copied);
    if (blankLines)
        text = Module1::sqlPlusWrapped(text, Module1::blankLinesInStatements);
    // This looks at the whole text, PL/SQL and comments included, because SQL*Plus looks for
    // substitution variables there too.
    if (text.contains(u'&'))
        text = Module1::sqlPlusWrapped(text, Module1::plainAmpersands);
    return text;
}

} // namespace

// The span points into static storage, so it stays valid for the whole run, as do the pointers
// that the two find functions return.
std::span<const ObjectType> objectTypes()
{
    return types;
}

std::span<const char* const> generationOrder()
{
    return order;
}

const ObjectType* findType(const QString& key)
{
    const auto* found = std::ranges::find_if(types, [&](const ObjectType& type) { return key == QLatin1String(type.key); });
    return found == std::end(types) ? nullptr : found;
}

// The comparison is case-sensitive and the table holds upper-case names; the object queries apply
// upper() to object_type to match.
const ObjectType* findDictionaryType(const QString& dictionaryType)
{
    const auto* found = std::ranges::find_if(
        types, [&](const ObjectType& type) { return dictionaryType == QLatin1String(type.dictionary); });
    return found == std::end(types) ? nullptr : found;
}

QString objectTreeQuery(ObjectSource source)
{
    return source == ObjectSource::AllObjects ? allObjectsQuery : dbaObjectsQuery;
}

void appendPiece(QString& script, const QString& piece)
{
    // The line breaks come first so that the piece, or a SET line at its head, starts on a fresh
    // line even when the text before it has no final line break.
    script += crlf;
    script += crlf;
    script += runnableWhole(piece);
}

// The generator is held by reference and must outlive the builder; the connection is the builder's
// own copy of the pointer.
ScriptBuilder::ScriptBuilder(const createObject& generator, db::ConnectionPtr connection, Options options)
    : m_generator(generator)
    , m_connection(std::move(connection))
    , m_options(options)
{
}

void ScriptBuilder::appendType(const ObjectType& type, const QList<Object>& objects, QString& script) const
{
    // Keys are held back only within one call, so all tables that refer to each other must be
    // passed in the same list.
    if (type.recipe == Table) {
        // A foreign key needs its parent table: every key follows the last table.
        QStringList foreignKeys;
        for (const Object& table : objects) {
            noteObject(table);
            appendTable(table, script, foreignKeys);
        }
        for (const QString& key : std::as_const(foreignKeys))
            appendPiece(script, key);
        return;
    }
    for (const Object& object : objects) {
        noteObject(object);
        appendObject(type, object, script);
    }
}

// Called before the object's text is generated, so if the generator throws, lastObject() names the
// object in progress and not the last one finished. HR and EMP give "HR.EMP"; a tablespace USERS
// with no owner gives "USERS".
void ScriptBuilder::noteObject(const Object& object) const
{
    m_lastObject = object.owner.isEmpty() ? object.name : object.owner + QLatin1Char('.') + object.name;
}

void ScriptBuilder::appendObject(const ObjectType& type, const Object& object, QString& script) const
{
    // Every call starts from an empty text: an object without source gives an empty piece,
    // never the text of the object before it.
    QString piece;
    switch (type.recipe) {
    case Table:
        appendType(type, {object}, script);
        return;
    // A view has several pieces and appendView adds them itself, so this case returns instead of
    // reaching the appendPiece at the end.
    case View:
        appendView(object, script);
        return;
    case Function:
        m_generator.crFunctionStr(object.owner, object.name, piece, m_connection);
        break;
    case Procedure:
        m_generator.crProcedureStr(object.owner, object.name, piece, m_connection);
        break;
    case Package:
        m_generator.crPackageStr(object.owner, object.name, piece, m_connection);
        break;
    case Trigger:
        m_generator.crTriggerStr(object.owner, object.name, piece, m_connection);
        break;
    case RollbackSegment:
        m_generator.crRBS(object.owner, object.name, piece, m_connection);
        break;
    // The server's type name can differ from the dictionary's: a DATABASE LINK is asked for as
    // DB_LINK and a QUEUE as AQ_QUEUE.
    case ServerWithOwner:
        m_generator.crMDObjectSchema(QLatin1String(type.serverType), object.owner, object.name, piece, m_connection);
        break;
    case ServerNoOwner:
        m_generator.crMDObjectNoSchema(QLatin1String(type.serverType), object.owner, object.name, piece,
                                       m_connection);
        break;
    }
    appendPiece(script, piece);
}

void ScriptBuilder::appendTable(const Object& table, QString& script, QStringList& foreignKeys) const
{
    // The generator takes any non-empty flag as a request for storage clauses; the same flag
    // serves the table and its indexes.
    const QString storeflag = m_options.storage ? QStringLiteral("Y") : QString();
    QString piece;
    m_generator.crTableStr(table.owner, table.name, piece, m_connection, storeflag);
    appendPiece(script, piece);
    if (m_options.comments)
        appendComments(table, script);
    if (m_options.indexes) {
        const auto indexes = Module1::openQuery(tableIndexesQuery, m_connection, ownerAndName(table));
        for (qsizetype row = 0; row < indexes->rowCount(); ++row) {
            // The generator leaves the string alone when it has no text to give, so without
            // clearing it the previous index would be written a second time.
            piece.clear();
            m_generator.crIndexStr(table.owner, textOf(indexes->value(row, 0)), piece, m_connection, storeflag);
            appendPiece(script, piece);
        }
    }
    if (m_options.constraints) {
        const auto constraints = Module1::openQuery(tableConstraintsQuery, m_connection, ownerAndName(table));
        for (qsizetype row = 0; row < constraints->rowCount(); ++row) {
            const QString name = textOf(constraints->value(row, 0));
            const QString kind = textOf(constraints->value(row, 1));
            piece.clear();
            // The type letters are the dictionary's: R for a foreign key, P for a primary key, U
            // for a unique key. A foreign key goes to the caller's list and adds nothing here.
            // Another letter, such as C for a check, calls no generator, and its empty piece adds
            // only the two line breaks.
            if (kind == u'R') {
                m_generator.crFKConstraintStr(table.owner, name, piece, m_connection);
                foreignKeys.append(piece);
                continue;
            }
            if (kind == u'P')
                m_generator.crPKConstraintStr(table.owner, name, piece, m_connection);
            else if (kind == u'U')
                m_generator.crUKConstraintStr(table.owner, name, piece, m_connection);
            appendPiece(script, piece);
        }
    }
    if (m_options.grants) {
        piece.clear();
        m_generator.crTableGrant(table.owner, table.name, piece, m_connection);
        appendPiece(script, piece);
    }
    // An empty piece sets the objects apart: with the two breaks before the next piece, four CR LF
    // follow the table's last text.
    appendPiece(script, {});
}

void ScriptBuilder::appendView(const Object& view, QString& script) const
{
    QString piece;
    m_generator.crViewStr(view.owner, view.name, piece, m_connection);
    appendPiece(script, piece);
    if (m_options.comments)
        appendComments(view, script);
    if (m_options.grants) {
        // Object grants on views are listed in the same dictionary views as those on tables, so
        // the table operation serves here as well.
        piece.clear();
        m_generator.crTableGrant(view.owner, view.name, piece, m_connection);
        appendPiece(script, piece);
    }
    appendPiece(script, {});
}

void ScriptBuilder::appendComments(const Object& object, QString& script) const
{
    QString piece;
    m_generator.crTableComment(object.owner, object.name, piece, m_connection);
    appendPiece(script, piece);
    piece.clear();
    m_generator.crTableColComment(object.owner, object.name, piece, m_connection);
    appendPiece(script, piece);
}

void saveScript(const QString& path, const QString& script)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    {
        // The stream lives in its own block so that it is flushed and gone before the commit.
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        out << script << crlf;
        out.flush();
        // After cancelWriting the commit below fails, so a stream error ends in the same exception
        // as a disk error and the old file stays.
        if (out.status() != QTextStream::Ok)
            file.cancelWriting();
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace ddl::reveng
