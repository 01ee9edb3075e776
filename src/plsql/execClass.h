// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>

#include <stdexcept>

// Builds an anonymous block that declares one variable per argument of a stored procedure,
// sets each to NULL and calls the procedure with them.
class execClass {
public:
    // One argument as the dictionary describes it; NULL columns are empty texts.
    struct Argument {
        QString name;
        QString dataType;
        QString dataLength;
        bool isResult = false; // position 0: a function's return value
        // The named type of an object, collection or record argument (TYPE_OWNER, TYPE_NAME,
        // TYPE_SUBNAME): a schema type, or a type declared in the package TYPE_NAME.
        QString typeOwner;
        QString typeName;
        QString typeSubname;
    };

    // An argument no PL/SQL variable can be declared for (a record or collection the dictionary
    // names no type of): no block is written, the text says which argument and why.
    class Undeclarable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The block for member procName of package pkgName owned by pkgOwner. No argument rows
    // (the member is gone): retStr is left as it was.
    void executePackage(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                        const db::ConnectionPtr& dbcon, QString& retStr) const;
    // The block for the stand-alone procedure procName owned by procOwner.
    void executeProcedure(const QString& procOwner, const QString& procName, const db::ConnectionPtr& dbcon,
                          QString& retStr) const;

    // Object, collection, record, REF and opaque (XMLTYPE, ANYDATA) kinds of the dictionary's
    // DATA_TYPE: PL/SQL has no word for them, a variable takes the argument's named type, and no
    // scalar bind can carry them.
    static bool isComposite(const QString& dataType);

    // The layouts themselves; they throw Undeclarable rather than write a block the server
    // cannot compile. objectType is the owning object's type ("PACKAGE" calls the
    // member through its owner and package).
    static QString packageBlock(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                                const QString& objectType, const QList<Argument>& args);
    static QString procedureBlock(const QString& procOwner, const QString& procName, const QList<Argument>& args);
};
