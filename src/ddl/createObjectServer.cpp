// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"
#include "createObject.h"

#include "core/StoppedAction.h"

using namespace ddl::detail;

namespace {

// The server's text with its terminators, or " " when the server has none or fails in any way (unknown
// type, missing object or privilege, no DBMS_METADATA): these panes never report.
QString serverTextOrBlank(const db::ConnectionPtr& conn, const QString& objType, const QString& name,
                          const std::optional<QString>& schema)
{
    try {
        if (const auto ddl = serverDdl(conn, objType, name, schema); ddl && !ddl->trimmed().isEmpty())
            return terminatedServerDdl(*ddl);
    } catch (const std::exception& error) {
        // A failure is the same as no text; a Stop ends the caller's whole action.
        if (Module1::isStopped(error))
            throw;
    }
    return QStringLiteral(" ");
}

} // namespace

void createObject::crRBS(const QString& /*tabschema*/, const QString& tabName, QString& str,
                         const db::ConnectionPtr& dbdatabase) const
{
    str = serverTextOrBlank(dbdatabase, QStringLiteral("ROLLBACK_SEGMENT"), tabName, std::nullopt);
}

void createObject::crMDObjectSchema(const QString& objType, const QString& tabschema, const QString& tabName,
                                    QString& str, const db::ConnectionPtr& dbdatabase) const
{
    str = serverTextOrBlank(dbdatabase, objType, tabName, tabschema);
}

void createObject::crMDObjectNoSchema(const QString& objType, const QString& /*tabschema*/, const QString& tabName,
                                      QString& str, const db::ConnectionPtr& dbdatabase) const
{
    str = serverTextOrBlank(dbdatabase, objType, tabName, std::nullopt);
}
