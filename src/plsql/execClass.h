// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>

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
    };

    // The block for member procName of package pkgName owned by pkgOwner. No argument rows
    // (the member is gone): retStr is left as it was.
    void executePackage(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                        const db::ConnectionPtr& dbcon, QString& retStr) const;
    // The block for the stand-alone procedure procName owned by procOwner.
    void executeProcedure(const QString& procOwner, const QString& procName, const db::ConnectionPtr& dbcon,
                          QString& retStr) const;

    // The layouts themselves. objectType is the owning object's type ("PACKAGE" calls the
    // member through its owner and package).
    static QString packageBlock(const QString& pkgOwner, const QString& pkgName, const QString& procName,
                                const QString& objectType, const QList<Argument>& args);
    static QString procedureBlock(const QString& procOwner, const QString& procName, const QList<Argument>& args);
};
