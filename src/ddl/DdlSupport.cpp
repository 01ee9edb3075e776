// SPDX-License-Identifier: GPL-3.0-or-later
#include "DdlSupport.h"

#include "core/ErrorText.h"
#include "db/Types.h"
#include "platform/Ui.h"

#include <QMetaType>

#include <cmath>

namespace ddl::detail {

std::unique_ptr<db::Recordset> dictionary(const db::ConnectionPtr& conn, const QString& sql,
                                          const Module1::BindValues& binds)
{
    return Module1::openQuery(sql, conn, binds);
}

QString text(const QVariant& value)
{
    if (db::isNull(value))
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Dictionary numbers are whole; large ones (MAXVALUE of a sequence) must not turn
        // into exponent notation.
        if (std::floor(number) == number)
            return QString::number(number, 'f', 0);
        return QString::number(number, 'g', 17);
    }
    return value.toString();
}

QString trimBlanks(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first) == u' ')
        ++first;
    while (last > first && value.at(last - 1) == u' ')
        --last;
    return value.mid(first, last - first);
}

QString withCrLf(QString value)
{
    return value.replace(u'\n', crlf);
}

QString quoteLiteralBody(QString value)
{
    return value.replace(u'\'', QStringLiteral("''"));
}

int serverMajorVersion(const db::Connection& conn)
{
    const QString version = conn.property(QStringLiteral("DBMS VERSION")).toString();
    const qsizetype dot = version.indexOf(u'.');
    bool ok = false;
    const int major = dot < 0 ? 0 : version.left(dot).trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("The server version \"%1\" cannot be read.").arg(version));
    return major;
}

std::optional<QString> serverDdl(const db::ConnectionPtr& conn, const QString& objType, const QString& name,
                                 const std::optional<QString>& schema)
{
    Module1::BindValues binds{{QStringLiteral("objtype"), objType}, {QStringLiteral("name"), name}};
    QString sql = QStringLiteral("select dbms_metadata.get_ddl(:objtype, :name) from dual");
    if (schema) {
        sql = QStringLiteral("select dbms_metadata.get_ddl(:objtype, :name, :owner) from dual");
        binds.append({QStringLiteral("owner"), *schema});
    }
    const auto rs = dictionary(conn, sql, binds);
    if (rs->rowCount() == 0 || db::isNull(rs->value(0, 0)))
        return std::nullopt;
    return text(rs->value(0, 0));
}

void showError(const std::exception& error)
{
    Module1::showError(nullptr, error);
}

void appendValueLine(QString& out, const db::Recordset& rs, const QString& prefix, const QString& field,
                     const QString& lead)
{
    if (isNull(rs, 0, field))
        return;
    out += lead + prefix + text(rs, 0, field) + crlf;
}

} // namespace ddl::detail
