// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace db {
class Error;
class Recordset;
}

namespace monitors {

// A v$sysstat statistic under the alias a query gives it. Statistics are looked up by name:
// their numbers differ from one server release to the next.
struct Statistic {
    const char* alias;
    const char* name;
};

// The v$sysstat name behind an alias of the server monitor ("Physical_reads" -> "physical
// reads"); empty for an alias it does not know.
QString statisticName(const QString& alias);

// "select nvl(sum(decode(name,'physical reads',value,0)),0) Physical_reads, ... from v$sysstat
// where name in (...)": one column per alias, a statistic the server lacks counting 0.
QString sysstatColumnsSql(const QStringList& aliases);

// "'db block gets','consistent gets'": the names of the aliases as a list of literals.
QString statisticNameList(const QStringList& aliases);

// A number's decimal text rounded to `places` decimals, a tie going to the even digit
// ("0.125" -> "0.12", "0.375" -> "0.38"). Text that is not a plain decimal number comes back
// unchanged.
QString roundHalfEven(const QString& decimal, int places);

// What a box of a figure shows: the text, and the reason when it shows nothing.
struct FigureText {
    QString text;
    QString reason;
};
// A figure's first column of the first row, rounded to `places` (or as is when places < 0).
// No row or NULL shows nothing, with the reason.
FigureText figureText(const db::Recordset& rs, int places);
FigureText figureText(const db::Error& error);

// The last-backup verdict from min - max of the data files' checkpoint change numbers of
// their latest backups: "Cold Backup" when all are equal, "No backup" when there is none.
QString backupVerdict(const QVariant& checkpointSpread);

// Every CR LF, then every lone CR, as LF.
QString toLfLineEnds(QString text);

// A copy of the rows of a result (all of them, in the result's order) that the caller keeps.
std::unique_ptr<db::Recordset> copyResult(const db::Recordset& rs);

// A result from field names and rows of values, for figures worked out here.
std::unique_ptr<db::Recordset> resultOf(const QStringList& fields, const QList<QVariantList>& rows);

} // namespace monitors
