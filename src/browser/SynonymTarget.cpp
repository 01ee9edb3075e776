// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/SynonymTarget.h"

#include "core/FillRoutines.h"
#include "core/SqlRoutines.h"
#include "db/Recordset.h"

#include <QStringList>

namespace browser {

namespace {

const QString targetQuery = QStringLiteral(
    "SELECT table_owner, table_name, db_link from sys.all_synonyms where owner = :owner and synonym_name = :name");

// A link name is database[.domain ...][@qualifier]: each part as an identifier, the
// separators kept, so that a quote in a part cannot end the name.
QString quoteLinkName(const QString& link)
{
    const qsizetype at = link.indexOf(QLatin1Char('@'));
    const auto dotted = [](const QString& text) {
        QStringList parts = text.split(QLatin1Char('.'));
        for (QString& part : parts)
            part = Module1::quoteIdentifier(part);
        return parts.join(QLatin1Char('.'));
    };
    if (at < 0)
        return dotted(link);
    return dotted(link.left(at)) + QLatin1Char('@') + dotted(link.mid(at + 1));
}

} // namespace

std::optional<SynonymTarget> readSynonymTarget(const db::ConnectionPtr& conn, const QString& owner,
                                               const QString& synonym)
{
    const auto rs = Module1::openQuery(targetQuery, conn,
                                       {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), synonym}});
    if (rs->rowCount() == 0)
        return std::nullopt;
    const auto text = [&rs](const char* field) { return Module1::valueText(rs->value(0, QLatin1String(field))); };
    return SynonymTarget{text("table_owner"), text("table_name"), text("db_link")};
}

QString synonymTargetSelect(const SynonymTarget& target)
{
    QString sql = QStringLiteral("Select * from ");
    // A synonym for a remote object may name no owner: the link's user resolves it.
    if (!target.owner.isEmpty())
        sql += Module1::quoteIdentifier(target.owner) + QLatin1Char('.');
    sql += Module1::quoteIdentifier(target.name);
    if (!target.dbLink.isEmpty())
        sql += QLatin1Char('@') + quoteLinkName(target.dbLink);
    return sql;
}

} // namespace browser
