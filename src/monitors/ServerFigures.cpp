// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/ServerFigures.h"

#include "core/FillRoutines.h"
#include "db/Recordset.h"

#include <QRegularExpression>

namespace monitors {

namespace {

// Writes the v$sysstat queries of the monitors and turns what comes back into text for display. An
// alias is looked up in this table, and the name found goes into the SQL as a quoted literal while
// the alias becomes the column name. On the way back, figureText takes the first value of a result
// and rounds it through roundHalfEven, or gives a reason in place of a figure. The remaining
// functions stand apart: a verdict on backups, line ends, and recordsets built in memory. No state
// is kept between calls.
constexpr Statistic statistics[] = {
    {"Physical_reads", "physical reads"},
    {"Physical_writes", "physical writes"},
    {"Redo_writes", "redo writes"},
    {"Block_gets", "db block gets"},
    {"Consistent_gets", "consistent gets"},
    {"Block_changes", "db block changes"},
    {"Consistent_changes", "consistent changes"},
    {"Execute", "execute count"},
    {"Hard_parse", "parse count (hard)"},
    {"Parse", "parse count (total)"},
    {"Calls", "user calls"},
    {"Commit", "user commits"},
    {"Rollbacks", "user rollbacks"},
    {"Redo_size", "redo size"},
    {"Redo_wastage", "redo wastage"},
    {"CPU", "CPU used by this session"},
};

// A quote inside the text is doubled, so it's becomes 'it''s' and the literal does not end early.
// The replacement works on a copy because replace changes its string in place.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Adds one unit in the last place of a string of digits; returns whether it carried out.
bool incrementDigits(QString& digits)
{
    // Works from the right: 129 turns its 9 into 0, raises the 2 and stops at 130. 999 becomes 000
    // and returns true, which leaves the leading 1 to the caller.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = QLatin1Char('0');
    }
    return true;
}

} // namespace

QString statisticName(const QString& alias)
{
    for (const Statistic& s : statistics) {
        if (alias.compare(QLatin1String(s.alias), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.name);
    }
    return {};
}

// An unknown alias still adds an empty literal, so the list keeps one entry for each alias.
QString statisticNameList(const QStringList& aliases)
{
    QStringList names;
    for (const QString& alias : aliases)
        names << literal(statisticName(alias));
    return names.join(QLatin1Char(','));
}

// Needs at least one alias, since with none the select list is empty. The sum has no GROUP BY, so
// one row comes back even when no name matches; the sums are then NULL and nvl makes them 0.
QString sysstatColumnsSql(const QStringList& aliases)
{
    QStringList columns;
    for (const QString& alias : aliases)
        columns << QStringLiteral("nvl(sum(decode(name,%1,value,0)),0) %2").arg(literal(statisticName(alias)), alias);
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from v$sysstat where name in (")
           + statisticNameList(aliases) + QLatin1Char(')');
}

// Rounds the digits as text, which keeps binary floating point from shifting a tie. For 9.995 at 2
// places the kept digits are 999, the dropped 5 is a tie and the last 9 is odd, so they carry to
// 000, gain a 1 and read 10.00. Here places must be 0 or more; figureText handles negative values
// itself.
QString roundHalfEven(const QString& decimal, int places)
{
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(decimal.trimmed());
    // The pattern also matches an empty text, a lone minus and a lone point, so at least one digit
    // is required as well.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return decimal;
    const QString sign = m.captured(1);
    QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    const QString fraction = m.captured(3);
    // A short fraction is not padded with zeros: 1.5 at 2 places stays 1.5, while .5 gains its
    // leading zero.
    if (fraction.size() <= places)
        return sign + whole + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);

    QString kept = whole + fraction.left(places);
    const QChar first = fraction[places];
    // A nonzero digit after the first dropped one puts the value above the tie, so 0.1251 at 2
    // places gives 0.13 where 0.125 gives 0.12.
    const bool beyond = fraction.mid(places + 1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool lastOdd = (kept.back().unicode() - '0') % 2 == 1;
    const bool up = first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyond || lastOdd));
    if (up && incrementDigits(kept))
        kept.prepend(QLatin1Char('1'));
    whole = kept.left(kept.size() - places);
    QString text = whole;
    if (places > 0)
        text += QLatin1Char('.') + kept.right(places);
    // A negative number that rounds to nothing loses its sign: -0.004 at 2 places reads 0.00.
    const bool zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (zero ? QString() : sign) + text;
}

FigureText figureText(const db::Recordset& rs, int places)
{
    if (rs.rowCount() == 0 || rs.fieldCount() == 0)
        return {{}, QStringLiteral("The query returned no row.")};
    const QVariant& value = rs.value(0, 0);
    if (db::isNull(value))
        return {{}, QStringLiteral("The server returned no value (NULL).")};
    QString text = Module1::valueText(value);
    const bool floating = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    // roundHalfEven would hand back exponent text such as 1e-05 unrounded. The fixed form with 15
    // decimals is also what shows when places is negative.
    if (floating && text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        text = QString::number(value.toDouble(), 'f', 15); // rounding works on plain decimals
    return {places < 0 ? text : roundHalfEven(text, places), {}};
}

FigureText figureText(const db::Error& error)
{
    return {{}, error.description()};
}

// The spread is minimum minus maximum, so it is 0 when all change numbers agree and negative
// otherwise. A value that does not convert to a number counts as a hot backup.
QString backupVerdict(const QVariant& checkpointSpread)
{
    if (db::isNull(checkpointSpread))
        return QStringLiteral("No backup");
    bool ok = false;
    const double spread = checkpointSpread.toDouble(&ok);
    return ok && spread == 0 ? QStringLiteral("Cold Backup") : QStringLiteral("Online / Hot Backup");
}

QString toLfLineEnds(QString text)
{
    // The pairs must go first; otherwise the CR of each pair would become a line feed of its own
    // and double the line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::unique_ptr<db::Recordset> copyResult(const db::Recordset& rs)
{
    auto copy = std::make_unique<db::Recordset>();
    // The fields are laid out before open, and each row is then written between addNew and update.
    for (const db::FieldInfo& field : rs.fields())
        copy->appendField(field);
    copy->open();
    for (qsizetype row = 0; row < rs.rowCount(); ++row) {
        copy->addNew();
        for (int i = 0; i < rs.fieldCount(); ++i)
            copy->setValue(i, rs.value(row, i));
        copy->update();
    }
    return copy;
}

std::unique_ptr<db::Recordset> resultOf(const QStringList& fields, const QList<QVariantList>& rows)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const QString& name : fields)
        rs->appendField({name, db::DataType::VarChar, 255});
    // Each field is declared VarChar whatever its values hold. A row shorter than the field list
    // leaves its last fields unset, and values beyond the list are dropped.
    rs->open();
    for (const QVariantList& values : rows) {
        rs->addNew();
        for (int i = 0; i < values.size() && i < fields.size(); ++i)
            rs->setValue(i, values[i]);
        rs->update();
    }
    return rs;
}

} // namespace monitors
