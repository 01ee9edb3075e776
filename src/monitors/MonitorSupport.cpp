// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/MonitorSupport.h"

#include "core/ErrorText.h"
#include "db/Recordset.h"
#include "db/Types.h"
#include "platform/Ui.h"

#include <QRegularExpression>

#include <algorithm>

namespace monitors {

// Holds the session, latch and file I/O logic for monitor windows. Cell texts become a SessionKey
// only when both are usable numbers, and the session statements are built from the key's integers,
// never from cell text. Latch and I/O rows are reduced in memory to lists of Figure, and
// figuresResult turns such a list into a recordset, so that it can be shown like the result of a
// query.
std::optional<qint32> wholeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    // Ten digits can still be too large: 2147483647 converts, while 2147483648 matches the pattern
    // but overflows qint32 and gives no value.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<SessionKey> sessionKeyFrom(const QString& sidText, const QString& serialText)
{
    const auto sid = wholeNumber(sidText);
    const auto serial = wholeNumber(serialText);
    // Zero is refused like text that is no number, so "0" and "15" give no key. The optionals are
    // read only after both are known to hold a value.
    if (!sid || !serial || *sid == 0 || *serial == 0)
        return std::nullopt;
    return SessionKey{*sid, *serial};
}

QString selectSessionFirstText()
{
    return QStringLiteral("Select a session first.");
}

QString currentSqlTextSql(SessionKey key)
{
    // The sid and serial number pick the session, and its sql_address leads to the pieces of the
    // statement. Sorting by piece lets them be joined in the order they arrive.
    return QStringLiteral("SELECT sql_text from sys.V_$SQLTEXT_WITH_NEWLINES sq, v$session s WHERE s.serial# = ")
           + QString::number(key.serial) + QStringLiteral(" and s.sid = ") + QString::number(key.sid)
           + QStringLiteral(" and sq.address = s.sql_address order by piece asc");
}

// Oracle reuses the sid of an ended session, so the serial number goes along to keep a stale grid
// row from ending a newer session.
QString killSessionSql(SessionKey key)
{
    return QStringLiteral("Alter system kill session '%1,%2'").arg(key.sid).arg(key.serial);
}

bool confirmKill(SessionKey key, QWidget* parent)
{
    using namespace platform::ui;
    const QString question = QStringLiteral("Are you sure you want to terminate Session id = %1 Serial# = %2")
                                 .arg(key.sid)
                                 .arg(key.serial);
    return msgBox(parent, question, Buttons::YesNo, Icon::Question, QStringLiteral("Kill Session")) == Answer::Yes;
}

void showKilled(SessionKey key, QWidget* parent)
{
    using namespace platform::ui;
    msgBox(parent, QStringLiteral("Session %1 successfully terminated").arg(key.sid), Buttons::Ok, Icon::Information);
}

void killSession(qint32 sid, qint32 serial, const db::ConnectionPtr& conn, QWidget* parent)
{
    const SessionKey key{sid, serial};
    if (!confirmKill(key, parent))
        return;
    try {
        // A missing connection is raised as an error so that it takes the same way to the error
        // box as a statement the server refuses.
        if (!conn)
            throw db::Error(QStringLiteral("Operation is not allowed when the object is closed."));
        conn->execute(killSessionSql(key));
    } catch (const std::exception& e) {
        Module1::showError(parent, e);
        // Leaves before showKilled, so success is reported only after the statement has run.
        return;
    }
    showKilled(key, parent);
}

QString latchTotalsSql()
{
    // Each group is chosen by name prefix: decode counts a latch's figure when the prefix matches
    // and 0 otherwise, so one pass gives every total. The length in substr must equal that of the
    // text compared, such as 13 for 'library cache'. Group gets and misses include the immediate
    // ones, while latch_gets and latch_misses do not.
    return QStringLiteral(
        "select sum(gets) latch_gets, sum(misses) latch_misses, sum(sleeps) latch_sleeps,"
        " sum(misses-spin_gets) spin_misses,"
        " sum(decode(substr(name,1,13),'library cache',gets+immediate_gets,0)) lib_cache_latch_gets,"
        " sum(decode(substr(name,1,4),'redo',gets+immediate_gets,0)) redo_latch_gets,"
        " sum(decode(substr(name,1,12),'cache buffer',gets+immediate_gets,0)) buffer_latch_gets,"
        " sum(decode(substr(name,1,13),'library cache',misses+immediate_misses,0)) lib_cache_latch_misses,"
        " sum(decode(substr(name,1,4),'redo',misses+immediate_misses,0)) redo_latch_misses,"
        " sum(decode(substr(name,1,12),'cache buffer',misses+immediate_misses,0)) buffer_latch_misses,"
        " sum(decode(substr(name,1,13),'library cache',sleeps,0)) lib_cache_latch_sleeps,"
        " sum(decode(substr(name,1,4),'redo',sleeps,0)) redo_latch_sleeps,"
        " sum(decode(substr(name,1,12),'cache buffer',sleeps,0)) buffer_latch_sleeps"
        " from sys.v_$latch");
}

namespace {

QVariant percent(const QVariant& part, const QVariant& whole)
{
    // A missing figure or a zero divisor gives an invalid value: 5 of 200 is 2.5, but 5 of 0 has
    // no percentage.
    if (!part.isValid() || !whole.isValid() || whole.toDouble() == 0)
        return {};
    return part.toDouble() / whole.toDouble() * 100;
}

} // namespace

QList<Figure> latchSummary(const db::Recordset& totals)
{
    // Without a totals row the list is empty, which figuresResult accepts.
    if (totals.rowCount() == 0)
        return {};
    auto v = [&totals](const char* field) { return totals.value(0, QString::fromLatin1(field)); };
    // Sleep percentages divide by gets, as the miss percentages do, and not by misses: 1000 gets,
    // 20 misses and 5 sleeps show 2 and 0.5.
    return {
        {QStringLiteral("latch_gets"), v("latch_gets")},
        {QStringLiteral("latch_misses"), v("latch_misses")},
        {QStringLiteral("latch_sleeps"), v("latch_sleeps")},
        {QStringLiteral(" Latch Miss % "), percent(v("latch_misses"), v("latch_gets"))},
        {QStringLiteral(" Latch Sleep % "), percent(v("latch_sleeps"), v("latch_gets"))},
        {QStringLiteral("spin_misses"), v("spin_misses")},
        {QStringLiteral("lib_cache_latch_gets"), v("lib_cache_latch_gets")},
        {QStringLiteral("redo_latch_gets"), v("redo_latch_gets")},
        {QStringLiteral("buffer_latch_gets"), v("buffer_latch_gets")},
        {QStringLiteral("lib_cache_latch_misses"), v("lib_cache_latch_misses")},
        {QStringLiteral("Lib Cache Latch Miss %"), percent(v("lib_cache_latch_misses"), v("lib_cache_latch_gets"))},
        {QStringLiteral("redo_latch_misses"), v("redo_latch_misses")},
        {QStringLiteral("Redo Latch Miss %"), percent(v("redo_latch_misses"), v("redo_latch_gets"))},
        {QStringLiteral("buffer_latch_misses"), v("buffer_latch_misses")},
        {QStringLiteral("Buffer Cache Latch Miss %"), percent(v("buffer_latch_misses"), v("buffer_latch_gets"))},
        {QStringLiteral("lib_cache_latch_sleeps"), v("lib_cache_latch_sleeps")},
        {QStringLiteral("Lib_Cache_Sleep_%"), percent(v("lib_cache_latch_sleeps"), v("lib_cache_latch_gets"))},
        {QStringLiteral("redo_latch_sleeps"), v("redo_latch_sleeps")},
        {QStringLiteral("Redo_Latch_Sleeps_%"), percent(v("redo_latch_sleeps"), v("redo_latch_gets"))},
        {QStringLiteral("buffer_latch_sleeps"), v("buffer_latch_sleeps")},
        {QStringLiteral("Cache_Buffer_Sleeps_%"), percent(v("buffer_latch_sleeps"), v("buffer_latch_gets"))},
    };
}

std::unique_ptr<db::Recordset> figuresResult(const QList<Figure>& figures, const QString& noValueText)
{
    auto rs = std::make_unique<db::Recordset>();
    for (const Figure& figure : figures)
        rs->appendField({figure.name, db::DataType::Double, 40});
    rs->open();
    // No figures give an open recordset without fields or rows, not one with a blank row.
    if (figures.isEmpty())
        return rs;
    rs->addNew();
    for (int i = 0; i < figures.size(); ++i) {
        const QVariant& value = figures[i].value;
        // The replacement text is used only when the caller gave one; otherwise the invalid value
        // itself is stored.
        rs->setValue(i, value.isValid() || noValueText.isEmpty() ? value : QVariant(noValueText));
    }
    rs->update();
    return rs;
}

std::optional<IoFigures> ioFigures(const db::Recordset& files)
{
    // Also keeps the plain average further down from dividing by zero rows.
    if (files.rowCount() == 0)
        return std::nullopt;
    auto sum = [&files](const char* field) {
        double total = 0;
        // An invalid cell converts to 0 and so adds nothing.
        for (qsizetype row = 0; row < files.rowCount(); ++row)
            total += files.value(row, QString::fromLatin1(field)).toDouble();
        return total;
    };
    auto extreme = [&files](const char* field, bool highest) {
        std::optional<double> best;
        for (qsizetype row = 0; row < files.rowCount(); ++row) {
            const QVariant value = files.value(row, QString::fromLatin1(field));
            // Skipped because it would convert to 0 and win every minimum.
            if (!value.isValid())
                continue;
            const double v = value.toDouble();
            if (!best || (highest ? v > *best : v < *best))
                best = v;
        }
        // Hundredths of a second become milliseconds, so 3 turns into 30. When no file has a value
        // the result stays invalid and does not pose as 0.
        return best ? QVariant(*best * 10) : QVariant();
    };
    // Each file's average I/O time counts by the number of its reads and writes.
    double weighted = 0;
    double plain = 0;
    double operations = 0;
    for (qsizetype row = 0; row < files.rowCount(); ++row) {
        const double count = files.value(row, QStringLiteral("phyrds")).toDouble()
                             + files.value(row, QStringLiteral("phywrts")).toDouble();
        const double average = files.value(row, QStringLiteral("avgiotim")).toDouble();
        weighted += average * count;
        plain += average;
        operations += count;
    }
    // A file with 90 operations averaging 2 and one with 10 averaging 12 give (180 + 120) / 100 =
    // 3, where the plain mean would be 7. The plain mean serves only when no file had any
    // operation and the weights add up to zero.
    const double average = operations > 0 ? weighted / operations : plain / double(files.rowCount());
    IoFigures figures;
    figures.io = {{QStringLiteral("phyrds"), sum("phyrds")},
                  {QStringLiteral("phywrts"), sum("phywrts")},
                  {QStringLiteral("phyblkrd"), sum("phyblkrd")},
                  {QStringLiteral("phyblkwrt"), sum("phyblkwrt")}};
    figures.timing = {{QStringLiteral("avgiotim"), average * 10},
                      {QStringLiteral("miniotim"), extreme("miniotim", false)},
                      {QStringLiteral("maxiortm"), extreme("maxiortm", true)},
                      {QStringLiteral("maxiowtm"), extreme("maxiowtm", true)}};
    return figures;
}

} // namespace monitors
