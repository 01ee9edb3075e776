// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QString>

namespace browser {

// The DDL texts the detail panes show, as the DDL generator class gives them. The browser
// does not build the generator itself (it lives in a library above it); the program hands it
// one. Each operation writes `str` only when it has a text to give.
class DdlGenerator {
public:
    // Virtual, so that a generator deleted through a pointer to this interface runs its own
    // destructor.
    virtual ~DdlGenerator() = default;

    // As `str` may be left untouched, a caller that reuses one string has to clear it first, or
    // the text of the previous object can pass for this one's. The same holds for the operations
    // below.
    virtual void crTableStr(const QString& tabschema, const QString& tabName, QString& str,
                            const db::ConnectionPtr& conn, const QString& storeflag) const = 0;
    virtual void crIndexStr(const QString& tabschema, const QString& indexName, QString& str,
                            const db::ConnectionPtr& conn, const QString& storeflag) const = 0;
    // The three constraint operations take the constraint's name where the others take the
    // object's, and they have no storeflag.
    virtual void crPKConstraintStr(const QString& tabschema, const QString& name, QString& str,
                                   const db::ConnectionPtr& conn) const = 0;
    virtual void crUKConstraintStr(const QString& tabschema, const QString& name, QString& str,
                                   const db::ConnectionPtr& conn) const = 0;
    virtual void crFKConstraintStr(const QString& tabschema, const QString& name, QString& str,
                                   const db::ConnectionPtr& conn) const = 0;
    virtual void crTableGrant(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& conn) const = 0;
    virtual void crViewStr(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& conn) const = 0;
    virtual void crFunctionStr(const QString& tabschema, const QString& tabName, QString& str,
                               const db::ConnectionPtr& conn) const = 0;
    virtual void crProcedureStr(const QString& tabschema, const QString& tabName, QString& str,
                                const db::ConnectionPtr& conn) const = 0;
    virtual void crPackageStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& conn) const = 0;
    virtual void crTriggerStr(const QString& tabschema, const QString& tabName, QString& str,
                              const db::ConnectionPtr& conn) const = 0;
    virtual void crTypeStr(const QString& tabschema, const QString& tabName, QString& str,
                           const db::ConnectionPtr& conn) const = 0;
    // The only operation with a body: a generator that has no sequence text need not override it,
    // and the caller's `str` then stays as it was.
    virtual void crSequenceStr(const QString& tabschema, const QString& tabName, QString& str,
                               const db::ConnectionPtr& conn) const
    {
        // The default uses none of its parameters, and these lines keep the compiler from warning
        // about that.
        Q_UNUSED(tabschema);
        Q_UNUSED(tabName);
        Q_UNUSED(str);
        Q_UNUSED(conn);
    }
    // The object type is a parameter here, so one operation can serve several types. It comes
    // before the schema, and since all four texts are QString, arguments given in the order of the
    // other operations plus a type would still compile.
    virtual void crMDObjectSchema(const QString& objType, const QString& tabschema, const QString& tabName,
                                  QString& str, const db::ConnectionPtr& conn) const = 0;
};

} // namespace browser
