// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

namespace db {

// A day as Oracle numbers it: the year (negative BC, never 0), the month and the day.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// A timestamp with its whole fraction of a second. QDateTime stops at the millisecond; Oracle's
// TIMESTAMP(9) goes to the nanosecond, so the digits past the millisecond ride beside it.
// A value whose fraction fits milliseconds travels as a plain QDateTime; toVariant() picks the form.
//
// Dates are their fields: the QDate of a stamp has the year, month and day the driver gave.
// Oracle reckons days before 15 October 1582 by the Julian calendar, in which every fourth year
// has a 29 February (1500, 1300, -4 ...); QDate's proleptic Gregorian calendar lacks that day in
// the century years and in the years BC Oracle counts as leap years. Such a stamp holds its 28
// February with julianLeapDay set. That is the narrowest form that keeps the day: every other day
// keeps the QDate the driver's fields make, and these few keep the time, fraction and zone
// handling of any stamp. Readers ask calendarDay() for the day; the row store keeps such a stamp
// as it came; it orders after every stamp of the 28th and before the 1st of March.
struct Timestamp {
    QDateTime dateTime;      // to the millisecond, in the value's own zone or offset (UTC when it has none)
    int nanoseconds = 0;     // the whole fraction of the second, 0 .. 999,999,999; dateTime's msecs agree
    bool julianLeapDay = false;   // the day is 29 February, the one after dateTime's

    bool isValid() const { return dateTime.isValid(); }
    // The digits past the millisecond, 0 .. 999,999.
    int subMillisecond() const { return nanoseconds % 1000000; }
    // The day as Oracle has it: dateTime's, or 29 February for a Julian leap day.
    CalendarDay calendarDay() const;
    friend bool operator==(const Timestamp& a, const Timestamp& b)
    {
        return a.nanoseconds == b.nanoseconds && a.julianLeapDay == b.julianLeapDay && a.dateTime == b.dateTime
            && a.dateTime.offsetFromUtc() == b.dateTime.offsetFromUtc();
    }
};

// The stamp made of `dateTime` (its milliseconds included) and the nanoseconds that follow them.
Timestamp timestamp(const QDateTime& dateTime, int subMillisecond = 0);
// The wall-clock fields with the whole fraction, in UTC: what the driver hands over for a
// TIMESTAMP or DATE column. Invalid when they are no day or no time of day.
Timestamp utcTimestamp(const QDate& date, int hour, int minute, int second, int nanoseconds);
// The same from the day's fields, 29 February of a Julian leap year before 1582 among them;
// invalid when they are no day Oracle has.
Timestamp utcTimestamp(int year, int month, int day, int hour, int minute, int second, int nanoseconds);

// A QDateTime or a Timestamp.
bool holdsTimestamp(const QVariant& value);
// The stamp a QDateTime or Timestamp value holds; invalid for any other value.
Timestamp timestampOf(const QVariant& value);
// A QDateTime when the fraction fits milliseconds and the day is one QDate has, else the Timestamp itself.
QVariant toVariant(const Timestamp& stamp);

} // namespace db

Q_DECLARE_METATYPE(db::Timestamp)
