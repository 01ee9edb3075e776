// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

namespace db {

// A timestamp with its whole fraction of a second. QDateTime stops at the millisecond; Oracle's
// TIMESTAMP(9) goes to the nanosecond, so the digits past the millisecond ride beside it.
// A value whose fraction fits milliseconds travels as a plain QDateTime; toVariant() picks the form.
struct Timestamp {
    QDateTime dateTime;      // to the millisecond, in the value's own zone or offset (UTC when it has none)
    int nanoseconds = 0;     // the whole fraction of the second, 0 .. 999,999,999; dateTime's msecs agree

    bool isValid() const { return dateTime.isValid(); }
    // The digits past the millisecond, 0 .. 999,999.
    int subMillisecond() const { return nanoseconds % 1000000; }
    friend bool operator==(const Timestamp& a, const Timestamp& b)
    {
        return a.nanoseconds == b.nanoseconds && a.dateTime == b.dateTime
            && a.dateTime.offsetFromUtc() == b.dateTime.offsetFromUtc();
    }
};

// The stamp made of `dateTime` (its milliseconds included) and the nanoseconds that follow them.
Timestamp timestamp(const QDateTime& dateTime, int subMillisecond = 0);
// The wall-clock fields with the whole fraction, in UTC: what the driver hands over for a
// TIMESTAMP or DATE column.
Timestamp utcTimestamp(const QDate& date, int hour, int minute, int second, int nanoseconds);

// A QDateTime or a Timestamp.
bool holdsTimestamp(const QVariant& value);
// The stamp a QDateTime or Timestamp value holds; invalid for any other value.
Timestamp timestampOf(const QVariant& value);
// A QDateTime when the fraction fits milliseconds, else the Timestamp itself.
QVariant toVariant(const Timestamp& stamp);

} // namespace db

Q_DECLARE_METATYPE(db::Timestamp)
