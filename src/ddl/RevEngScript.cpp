// SPDX-License-Identifier: GPL-3.0-or-later
#include "RevEngScript.h"

#include "core/FillRoutines.h"
#include "createObject.h"
#include "db/Recordset.h"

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
const QString tableConstraintsQuery = QStringLiteral(
    "SELECT distinct constraint_name, constraint_type from SYS.ALL_CONSTRAINTS where owner = :owner "
    "and table_name = :name");

const QString crlf = QStringLiteral("\r\n");

Module1::BindValues ownerAndName(const Object& object)
{
    return {{QStringLiteral("owner"), object.owner}, {QStringLiteral("name"), object.name}};
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// SQL*Plus ends a SQL statement at a blank line unless told otherwise; a view's stored query
// may hold one (even inside a literal), so such a statement runs with blank lines allowed.
QString runnableWhole(const QString& statement)
{
    static const QRegularExpression blankLine(QStringLiteral("\n[ \t\r]*\n"));
    if (!statement.contains(blankLine))
        return statement;
    return QStringLiteral("SET SQLBLANKLINES ON") + crlf + statement + crlf + QStringLiteral("SET SQLBLANKLINES OFF");
}

} // namespace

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
    script += crlf;
    script += crlf;
    script += piece;
}

ScriptBuilder::ScriptBuilder(const createObject& generator, db::ConnectionPtr connection, Options options)
    : m_generator(generator)
    , m_connection(std::move(connection))
    , m_options(options)
{
}

void ScriptBuilder::appendType(const ObjectType& type, const QList<Object>& objects, QString& script) const
{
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
    case ServerWithOwner:
        m_generator.crMDObjectSchema(QLatin1String(type.serverType), object.owner, object.name, piece, m_connection);
        // A materialized view's query is stored as written, blank lines and all.
        if (type.recipe == ServerWithOwner && QLatin1String(type.serverType) == QLatin1String("MATERIALIZED_VIEW"))
            piece = runnableWhole(piece);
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
    const QString storeflag = m_options.storage ? QStringLiteral("Y") : QString();
    QString piece;
    m_generator.crTableStr(table.owner, table.name, piece, m_connection, storeflag);
    appendPiece(script, piece);
    if (m_options.comments)
        appendComments(table, script);
    if (m_options.indexes) {
        const auto indexes = Module1::openQuery(tableIndexesQuery, m_connection, ownerAndName(table));
        for (qsizetype row = 0; row < indexes->rowCount(); ++row) {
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
    appendPiece(script, {});
}

void ScriptBuilder::appendView(const Object& view, QString& script) const
{
    QString piece;
    m_generator.crViewStr(view.owner, view.name, piece, m_connection);
    appendPiece(script, runnableWhole(piece));
    if (m_options.comments)
        appendComments(view, script);
    if (m_options.grants) {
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
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        out << script << crlf;
        out.flush();
        if (out.status() != QTextStream::Ok)
            file.cancelWriting();
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace ddl::reveng
