// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timestamp.h"

namespace db {

namespace {

// 29 February of a year that Oracle's Julian calendar makes a leap year and QDate does not.
// Oracle numbers the years BC as astronomers do but without a year 0, so -4 is a leap year.
bool isJulianLeapDay(int year, int month, int day)
{
    return month == 2 && day == 29 && year != 0 && year < 1582 && year % 4 == 0 && !QDate::isLeapYear(year);
}

} // namespace

CalendarDay Timestamp::calendarDay() const
{
    CalendarDay day;
    dateTime.date().getDate(&day.year, &day.month, &day.day);
    if (julianLeapDay)
        day.day = 29;
    return day;
}

Timestamp timestamp(const QDateTime& dateTime, int subMillisecond)
{
    return {dateTime, dateTime.time().msec() * 1000000 + subMillisecond};
}

Timestamp utcTimestamp(const QDate& date, int hour, int minute, int second, int nanoseconds)
{
    // QDateTime would take an hour it has not for midnight.
    const QTime time(hour, minute, second, nanoseconds / 1000000);
    if (!time.isValid() || nanoseconds < 0)
        return {};
    return {QDateTime(date, time, Qt::UTC), nanoseconds};
}

Timestamp utcTimestamp(int year, int month, int day, int hour, int minute, int second, int nanoseconds)
{
    if (!isJulianLeapDay(year, month, day))
        return utcTimestamp(QDate(year, month, day), hour, minute, second, nanoseconds);
    Timestamp stamp = utcTimestamp(QDate(year, 2, 28), hour, minute, second, nanoseconds);
    stamp.julianLeapDay = stamp.isValid();
    return stamp;
}

bool holdsTimestamp(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == qMetaTypeId<Timestamp>();
}

Timestamp timestampOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return timestamp(value.toDateTime());
    if (value.typeId() == qMetaTypeId<Timestamp>())
        return value.value<Timestamp>();
    return {};
}

QVariant toVariant(const Timestamp& stamp)
{
    if (stamp.subMillisecond() == 0 && !stamp.julianLeapDay)
        return QVariant(stamp.dateTime);
    return QVariant::fromValue(stamp);
}

} // namespace db
