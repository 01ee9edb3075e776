// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

#include <optional>

class QWidget;

namespace db {
class Recordset;
}

namespace monitors {

// A session as every statement that targets one names it.
struct SessionKey {
    qint32 sid = 0;
    qint32 serial = 0;
    friend bool operator==(const SessionKey&, const SessionKey&) = default;
};

// A grid cell as a whole number: digits only, no sign, blanks or text around them.
std::optional<qint32> wholeNumber(const QString& text);
// Both cells must be whole numbers above 0; anything else selects no session.
std::optional<SessionKey> sessionKeyFrom(const QString& sidText, const QString& serialText);

// The message for a command that needs a session row.
QString selectSessionFirstText();

// The text of the statement a session runs now, in its pieces ("SQL_TEXT") in order.
QString currentSqlTextSql(SessionKey key);

// "Alter system kill session 'sid,serial'", built from the two numbers only.
QString killSessionSql(SessionKey key);

// Asks "Are you sure you want to terminate Session id = ..."; true for Yes.
bool confirmKill(SessionKey key, QWidget* parent);
// The report of a kill that went through.
void showKilled(SessionKey key, QWidget* parent);
// Asks (confirmKill), ends the session and reports the outcome; a refused statement shows the
// server's text in the error box.
void killSession(qint32 sid, qint32 serial, const db::ConnectionPtr& conn, QWidget* parent);

// The instance's latch totals: gets, misses, sleeps and spin misses, then gets, misses and
// sleeps of the library cache, redo and buffer cache latch groups (one row).
QString latchTotalsSql();

// One name/value line of a summary.
struct Figure {
    QString name;
    QVariant value; // invalid shows as "No Value" where a ratio has nothing to divide by
};
// The latch summary from the totals' row: the totals with the miss and sleep percentages of
// the instance and of each group worked out here, so a group without gets reads "No Value"
// instead of failing the whole summary.
QList<Figure> latchSummary(const db::Recordset& totals);
// Figures as a one-row in-memory result (field names as given), for the shared fills and charts.
std::unique_ptr<db::Recordset> figuresResult(const QList<Figure>& figures, const QString& noValueText = {});

// The I/O of one data file or of the files of one tablespace, from the files' v$filestat rows
// (phyrds, phywrts, phyblkrd, phyblkwrt, avgiotim, miniotim, maxiortm, maxiowtm): reads and
// writes add up; times (hundredths of a second, shown in milliseconds) are the I/O-weighted
// average, the minimum and the maxima over the files.
struct IoFigures {
    QList<Figure> io;
    QList<Figure> timing;
};
std::optional<IoFigures> ioFigures(const db::Recordset& files);

} // namespace monitors
