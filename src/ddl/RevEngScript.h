// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

class createObject;

// The widget-free half of reverse engineering: the object types, the query that lists a
// schema's objects, and the assembly of one DDL script from the generator's pieces.
namespace ddl::reveng {

// How the objects of one type are turned into DDL.
enum class Recipe { Table, View, Function, Procedure, Package, Trigger, RollbackSegment, ServerWithOwner, ServerNoOwner };

struct ObjectType {
    const char* key;         // root node key and text of the tree
    const char* dictionary;  // object_type as the dictionary lists it
    Recipe recipe;
    const char* serverType;  // the metadata package's type name, for the two server recipes
};

// The 21 types in the tree's order.
std::span<const ObjectType> objectTypes();
// The type keys in the order a script lists them.
std::span<const char* const> generationOrder();
// The type whose key is `key`; nullptr for none.
const ObjectType* findType(const QString& key);
// The type whose dictionary object_type is `dictionaryType`; nullptr for a type the tree
// does not show (indexes, bodies, partitions ...).
const ObjectType* findDictionaryType(const QString& dictionaryType);

enum class ObjectSource { AllObjects, DbaObjects };

// Lists (object_type, object_name, owner) for the schema bound as :owner, ordered by type
// and name; objects that belong to no schema come with a NULL owner.
QString objectTreeQuery(ObjectSource source);

// One object of the tree: its name as stored and the schema that owns it.
struct Object {
    QString name;
    QString owner;
};

struct Options {
    bool indexes = false;
    bool constraints = false;
    bool grants = false;
    bool storage = false;
    bool comments = false;
};

// Appends the pieces of objects to a script. Each piece is preceded by two CR LF; an empty
// piece adds the two line breaks alone. The string grows by appending only, so a large
// schema costs time in proportion to its text.
class ScriptBuilder {
public:
    ScriptBuilder(const createObject& generator, db::ConnectionPtr connection, Options options);

    // The pieces of every object of the type with this key, in the order given.
    void appendType(const ObjectType& type, const QList<Object>& objects, QString& script) const;
    // The object whose pieces were asked for last, as owner.name (the name alone for an object
    // of no schema): where a Stop ended the script.
    const QString& lastObject() const { return m_lastObject; }

private:
    void appendObject(const ObjectType& type, const Object& object, QString& script) const;
    // Appends the table's pieces; its foreign keys go to `foreignKeys`, for after every table.
    void appendTable(const Object& table, QString& script, QStringList& foreignKeys) const;
    void appendView(const Object& view, QString& script) const;
    void appendComments(const Object& object, QString& script) const;

    void noteObject(const Object& object) const;

    const createObject& m_generator;
    db::ConnectionPtr m_connection;
    Options m_options;
    mutable QString m_lastObject;   // progress only: appending changes the script, not the builder
};

// Adds one piece to the script, in the form SQL*Plus and Tavik's script run both take whole:
// SET lines around a piece whose SQL holds a blank line or an "&", and a SQL statement with an
// inner line ending in ";" ended by a "/" line with SQLTERMINATOR OFF.
void appendPiece(QString& script, const QString& piece);

// Writes the script and a final CR LF as UTF-8 through a temporary file, so a failed write
// leaves the old file as it was. Throws std::runtime_error with a readable text.
void saveScript(const QString& path, const QString& script);

} // namespace ddl::reveng
