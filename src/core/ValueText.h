// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QDate;
class QDateTime;
class QTime;
class QVariant;

namespace db {
struct Timestamp;
}

// Dates, times and numbers written digit by digit onto the end of a text. Exports and grids
// format every value they show, and going through the locale and calendar for each one costs
// more than the rest of the row; a function that names a Qt call gives the same text as it.
namespace Module1 {

// "yyyy-MM-dd" as QDate::toString gives it: at least four year digits, a "-" before years
// before year 1 ("-0044-03-15"). An invalid date appends nothing.
void appendDateText(QString& out, const QDate& date);

enum class Fraction {
    None,         // "HH:mm:ss"
    Always,       // "HH:mm:ss.zzz"
    WhenNonZero,  // ".zzz" only when the milliseconds are not 0
};
// "HH:mm:ss", with the milliseconds as `fraction` says. An invalid time appends nothing.
void appendTimeText(QString& out, const QTime& time, Fraction fraction);

// "yyyy-MM-dd HH:mm:ss" in the stamp's own zone, with the milliseconds as `fraction` says.
// An invalid stamp appends nothing.
void appendDateTimeText(QString& out, const QDateTime& stamp, Fraction fraction);

// "yyyy-MM-dd HH:mm:ss" in the stamp's own zone (a Julian leap day on its 29 February) with its
// whole fraction: where `fraction` asks for one, the fewest groups of three digits that hold
// every non-zero digit (".123", ".123456", ".123456789"), ".000" for a zero fraction with
// Fraction::Always.
void appendTimestampText(QString& out, const db::Timestamp& stamp, Fraction fraction);

// QString::number(value): the integer in decimal, a "-" before negative values.
void appendIntegerText(QString& out, qint64 value);
void appendIntegerText(QString& out, quint64 value);
// QVariant::toString() of a value that holds an integer (int, short, long long, signed or not):
// its decimal text. False, appending nothing, for any other kind of value.
bool appendIntegerText(QString& out, const QVariant& value);

// QString::number(value, 'g', QLocale::FloatingPointShortest): the fewest digits that read
// back as the same double, in plain or exponent form, whichever is shorter.
void appendShortestText(QString& out, double value);

// The text of a value as every grid and record view shows it, the same in every locale and
// time zone: what the server sent, digit for digit. NULL gives an empty text.
// - numbers as appendNumberText, integers in full; a decimal that came as text as it came
// - date-times as appendStampText; dates "yyyy-MM-dd"; times "HH:mm:ss" with their milliseconds
// - bytes in upper-case hex; any other value its QVariant text
QString displayText(const QVariant& value);
void appendDisplayText(QString& out, const QVariant& value);

// The fewest digits that read back as the same double, plain (no grouping, no exponent) while
// they take at most the 38 digits of a NUMBER ("123456789012.34", "0.000001234"), with an
// exponent beyond ("1e-130", "9.99e+125"); "Nan", "Inf" and "-Inf" as Oracle writes them.
void appendNumberText(QString& out, double value);

// "yyyy-MM-dd HH:mm:ss" in the stamp's own clock with its whole fraction when it is not zero,
// then its zone where it has one (" +05:30", " Europe/Vienna"); a stamp without a zone at
// midnight shows its date alone. An invalid stamp appends nothing.
void appendStampText(QString& out, const db::Timestamp& stamp);

} // namespace Module1
