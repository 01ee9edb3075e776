// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSql.h"

#include "DdlSupport.h"

namespace ddl {

QString sqlString(const QString& value)
{
    return u'\'' + detail::quoteLiteralBody(value) + u'\'';
}

QString quotedPassword(const QString& password)
{
    QString body = password;
    body.replace(u'"', QStringLiteral("\"\""));
    return u'"' + body + u'"';
}

} // namespace ddl
