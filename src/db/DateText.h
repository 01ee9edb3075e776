// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Timestamp.h"
#include "Types.h"

#include <QRegularExpression>
#include <QStringView>

#include <optional>

namespace db {

// "DD-MON-YYYY[ HH:MI[:SS]]", the form the date editor shows a DATE in, with a "-" before a year
// BC; its groups are the day, the month's name, the year, the hour, the minute and the second.
const QRegularExpression& dayMonthYearPattern();

// The year typed dates are read in: the current year, unless a ReadingYear in force gives another.
int readingYear();

// While it lives, typed dates are read as in `year`, on every thread: what a reader of two-digit
// years is given as the current year where it is not given one.
class ReadingYear {
public:
    explicit ReadingYear(int year);
    ~ReadingYear();
    ReadingYear(const ReadingYear&) = delete;
    ReadingYear& operator=(const ReadingYear&) = delete;

private:
    int m_previous;
};

// "DD-MON-YYYY HH:MI:SS" in the stamp's own fields ("29-FEB-2024 13:14:15", "01-JAN--4712
// 00:00:00", "29-FEB-1500 10:00:00"); empty for an invalid stamp.
QString dayMonthYearText(const Timestamp& stamp);

// The stamp a typed date or date-time stands for, read as its fields in UTC and never through
// the desktop's time zone, so no hour is lost to a daylight-saving change:
// - "DD-MON-YYYY[ HH:MI[:SS]]" as the date editor shows it ("31-MAR-2024 02:30:00", "1-jan--4712"),
//   and "DD-MON-RR" as Oracle users type it: a year of one or two digits is read by Oracle's RR
//   rule against currentYear ("31-MAR-24" is 2024 and "01-JAN-75" 1975 in the years 2000-2049),
//   while a year of three or four digits ("01-JAN-024") stays the year written
// - "YYYY-MM-DD[ HH[:MI[:SS[.FFFFFFFFF]]]]" as the grids show it ("-4712-01-02", "2024-03-10
//   02:30:00.123456789"), "/" or "." between the date's parts and "T" before the time also
//   taken, and up to nine digits of a fraction.
// The day lies between 01-JAN--4712 and 31-DEC-9999 (29 February of a Julian leap year before
// 1582 among them); nothing for a text that is no such date. A time followed by an offset ("Z",
// "+05:30") is none either: the stamp is bound as its fields, which hold no zone, so the offset
// would be lost on the way.
std::optional<Timestamp> parseTimestamp(QStringView text, int currentYear = readingYear());

// Whether a text is a date and time in the numeric form followed by an offset ("Z", "+05:30", "-0500").
bool hasZoneOffset(QStringView text);

// What a person reads of a typed text that is no date: the text, and the field or argument it was
// given for (`what`) where there is one; for a date whose time ends with an offset, that a DATE
// holds no zone.
QString notADateMessage(const QString& text, const QString& what);

// The value a text given for a DATE or TIMESTAMP field or parameter stands for: a date-time
// (DataType Date, DBTimeStamp) as its stamp, a day (DBDate) as its QDate, or as its stamp at
// midnight when QDate lacks it (a Julian leap day); the empty text is NULL. Any other value, and a
// value of any other type, comes back as it is. Throws an Error naming `what` (the field or
// argument) and the text when the text is no date of that kind.
QVariant typedDateValue(DataType type, const QVariant& value, const QString& what);

} // namespace db
