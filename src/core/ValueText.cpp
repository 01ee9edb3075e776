// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueText.h"

#include "db/Timestamp.h"
#include "db/Types.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Module1 {

namespace {

// Writes `value` backwards from `end` with at least `width` digits (zeros in front); returns
// where the digits begin.
char16_t* putDigits(char16_t* end, quint64 value, int width)
{
    // The lowest digit comes out first, so digits are placed from the right, and the caller must
    // provide room in front of end. The body runs at least once, so 0 still gives a digit. With
    // width 3, 7 gives "007" and 12345 keeps all five digits.
    char16_t* at = end;
    do {
        *--at = char16_t(u'0' + value % 10);
        value /= 10;
        --width;
    } while (value != 0 || width > 0);
    return at;
}

void append(QString& out, const char16_t* begin, const char16_t* end)
{
    out.append(reinterpret_cast<const QChar*>(begin), end - begin);
}

// Room for "-2147483648-12-31 23:59:59.999", the longest stamp a QDateTime holds.
constexpr int stampChars = 32;

// Builds the date from its last character to its first and returns where it begins, so a caller
// can go on to the left. The year gets at least four digits with the sign in front: -44 becomes
// "-0044".
char16_t* putDate(char16_t* end, int year, int month, int day)
{
    char16_t* at = putDigits(end, quint64(day), 2);
    *--at = u'-';
    at = putDigits(at, quint64(month), 2);
    *--at = u'-';
    // Widening to 64 bits first keeps std::abs defined for the smallest int, whose magnitude does
    // not fit in an int.
    at = putDigits(at, quint64(std::abs(qint64(year))), 4);
    if (year < 0)
        *--at = u'-';
    return at;
}

char16_t* putDate(char16_t* end, const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    return putDate(end, year, month, day);
}

// The stamp's own day, a Julian leap day as its 29 February.
char16_t* putDate(char16_t* end, const db::Timestamp& stamp)
{
    const db::CalendarDay day = stamp.calendarDay();
    return putDate(end, day.year, day.month, day.day);
}

// Writes from the right: fraction, seconds, minutes, hours. For 01:02:03.045, msecs is 3723045, so
// milliseconds is 45 and becomes ".045"; seconds is 3723, which gives 3, then 62 % 60 = 2, then 1.
char16_t* putTime(char16_t* end, const QTime& time, Fraction fraction)
{
    const int msecs = time.msecsSinceStartOfDay();
    const int milliseconds = msecs % 1000;
    char16_t* at = end;
    if (fraction == Fraction::Always || (fraction == Fraction::WhenNonZero && milliseconds != 0)) {
        at = putDigits(at, quint64(milliseconds), 3);
        *--at = u'.';
    }
    const int seconds = msecs / 1000;
    at = putDigits(at, quint64(seconds % 60), 2);
    *--at = u':';
    at = putDigits(at, quint64(seconds / 60 % 60), 2);
    *--at = u':';
    return putDigits(at, quint64(seconds / 3600), 2);
}

void appendLatin1(QString& out, const char* begin, const char* end)
{
    out.append(QLatin1StringView(begin, end - begin));
}

// The texts QString::number gives for values without digits; false for any other value.
bool appendSpecial(QString& out, double value)
{
    if (std::isnan(value))
        out.append(QLatin1StringView("nan"));
    else if (std::isinf(value))
        out.append(value < 0 ? QLatin1StringView("-inf") : QLatin1StringView("inf"));
    else if (value == 0)
        out.append(u'0');   // -0 too
    else
        return false;
    return true;
}

// The shortest digits that read back as the value, which is finite and not 0.
struct Digits {
    // The shortest form of a double has at most 17 digits, so 20 places are enough. The text has
    // no terminator; count gives its length. 1234.5 is held as "12345" with exponent 3.
    char text[20];
    int count = 0;
    int exponent = 0;   // of the first digit
    bool negative = false;
};

// Called without a precision, std::to_chars gives the shortest form that reads back exactly; the
// sign and the point are then stripped. The loop stops only at "e", which the texts for nan and
// infinity lack, so callers handle those values first.
Digits shortestDigits(double value)
{
    Digits digits;
    char scientific[32];   // "-d.ddde+XX"
    const char* const end =
        std::to_chars(std::begin(scientific), std::end(scientific), value, std::chars_format::scientific).ptr;
    const char* at = scientific;
    digits.negative = *at == '-';
    if (digits.negative)
        ++at;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits.text[digits.count++] = *at;
    }
    // std::from_chars accepts a leading minus but no plus, so the exponent of "e+03" has to be
    // read from its first digit.
    std::from_chars(at + 1 + (at[1] == '+'), end, digits.exponent);
    return digits;
}

void appendPlain(QString& out, const Digits& digits)
{
    const char* const text = digits.text;
    // Counts the digits before the decimal point. "123" with exponent -3 gives point -2 and
    // "0.00123"; "12" with exponent 3 gives point 4 and "1200"; "125" with exponent 1 gives point
    // 2 and "12.5". The sign is left to the caller.
    const int point = digits.exponent + 1;
    if (point <= 0) {
        out.append(QLatin1StringView("0."));
        out.resize(out.size() - point, u'0');
        appendLatin1(out, text, text + digits.count);
    } else if (point >= digits.count) {
        appendLatin1(out, text, text + digits.count);
        out.resize(out.size() + point - digits.count, u'0');
    } else {
        appendLatin1(out, text, text + point);
        out.append(u'.');
        appendLatin1(out, text + point, text + digits.count);
    }
}

// "d.ddde+XX", the exponent with at least two digits.
void appendWithExponent(QString& out, const Digits& digits)
{
    out.append(QLatin1Char(digits.text[0]));
    if (digits.count > 1) {
        out.append(u'.');
        appendLatin1(out, digits.text + 1, digits.text + digits.count);
    }
    out.append(digits.exponent < 0 ? QLatin1StringView("e-") : QLatin1StringView("e+"));
    if (std::abs(digits.exponent) < 10)
        out.append(u'0');
    char exponent[8];
    appendLatin1(out, exponent, std::to_chars(std::begin(exponent), std::end(exponent), std::abs(digits.exponent)).ptr);
}

// A NUMBER holds at most 38 digits: a plain text with more places would be zeros that stand in
// for an exponent.
constexpr int numberDigits = 38;

// The zone a stamp carries: its region's name, else its offset from UTC ("+05:30", "-03:00").
void appendZoneText(QString& out, const QDateTime& stamp)
{
    if (stamp.timeSpec() == Qt::TimeZone) {
        const QByteArray id = stamp.timeZone().id();
        if (!id.isEmpty()) {
            out.append(QLatin1StringView(id));
            return;
        }
    }
    const int offset = stamp.offsetFromUtc();
    const int seconds = std::abs(offset);
    char16_t text[16];
    char16_t* const end = std::end(text);
    char16_t* at = end;
    // Seconds appear only when the offset has them: 19800 gives just "+05:30". The sign goes in
    // last because the text is built from the right.
    if (seconds % 60 != 0) {
        at = putDigits(at, quint64(seconds % 60), 2);
        *--at = u':';
    }
    at = putDigits(at, quint64(seconds / 60 % 60), 2);
    *--at = u':';
    at = putDigits(at, quint64(seconds / 3600), 2);
    *--at = offset < 0 ? u'-' : u'+';
    append(out, at, end);
}

int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

} // namespace

void appendDateText(QString& out, const QDate& date)
{
    if (!date.isValid())
        return;
    char16_t text[stampChars];
    char16_t* const end = std::end(text);
    append(out, putDate(end, date), end);
}

void appendTimeText(QString& out, const QTime& time, Fraction fraction)
{
    if (!time.isValid())
        return;
    char16_t text[stampChars];
    char16_t* const end = std::end(text);
    append(out, putTime(end, time, fraction), end);
}

void appendDateTimeText(QString& out, const QDateTime& stamp, Fraction fraction)
{
    if (!stamp.isValid())
        return;
    char16_t text[stampChars];
    char16_t* const end = std::end(text);
    char16_t* at = putTime(end, stamp.time(), fraction);
    *--at = u' ';
    append(out, putDate(at, stamp.date()), end);
}

// The clock part is written without a fraction, since QTime stops at milliseconds. The fraction is
// taken from stamp.nanoseconds and appended afterwards, so it can have up to nine digits.
void appendTimestampText(QString& out, const db::Timestamp& stamp, Fraction fraction)
{
    if (!stamp.isValid())
        return;
    char16_t text[stampChars];
    char16_t* const end = std::end(text);
    char16_t* at = putTime(end, stamp.dateTime.time(), Fraction::None);
    *--at = u' ';
    append(out, putDate(at, stamp), end);
    const quint64 nanoseconds = quint64(stamp.nanoseconds);
    if (fraction == Fraction::None || (fraction == Fraction::WhenNonZero && nanoseconds == 0))
        return;
    // Groups of three trailing zeros are dropped, but three digits stay: 120000000 becomes ".120",
    // 123456000 ".123456" and 1500 ".000001500". With Fraction::Always, zero gives ".000".
    int digits = 9;
    quint64 value = nanoseconds;
    while (digits > 3 && value % 1000 == 0) {
        value /= 1000;
        digits -= 3;
    }
    char16_t fractionText[10];
    char16_t* const fractionEnd = std::end(fractionText);
    char16_t* digitsAt = putDigits(fractionEnd, value, digits);
    *--digitsAt = u'.';
    append(out, digitsAt, fractionEnd);
}

void appendIntegerText(QString& out, qint64 value)
{
    char text[24];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    appendLatin1(out, text, result.ptr);
}

void appendIntegerText(QString& out, quint64 value)
{
    char text[24];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    appendLatin1(out, text, result.ptr);
}

// Returns false and leaves out untouched when the type is not a listed integer, so the caller can
// try another form. Unsigned types go their own way because large 64-bit values would not fit in a
// qint64.
bool appendIntegerText(QString& out, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        appendIntegerText(out, qint64(value.toLongLong()));
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        appendIntegerText(out, quint64(value.toULongLong()));
        return true;
    default:
        return false;
    }
}

// Takes the shorter of the plain and the exponent form, and the plain one on a tie. 10000 needs
// five characters either way and stays "10000"; 100000 needs six against five and becomes "1e+05".
void appendShortestText(QString& out, double value)
{
    if (appendSpecial(out, value))
        return;
    const Digits digits = shortestDigits(value);
    if (digits.negative)
        out.append(u'-');
    // Plain form: the digits with the point `point` places from their front.
    const int point = digits.exponent + 1;
    // The three cases match those of appendPlain: 0.001 has point -2 and one digit, so 2 + 2 + 1 =
    // 5. The sign is in neither count, as it would add the same to both.
    const int plainChars = point <= 0 ? 2 - point + digits.count : point >= digits.count ? point : digits.count + 1;
    const int exponentChars = digits.count + (digits.count > 1 ? 1 : 0) + 2
        + std::max(2, decimalDigits(std::abs(digits.exponent)));
    if (plainChars <= exponentChars)
        appendPlain(out, digits);
    else
        appendWithExponent(out, digits);
}

// Unlike appendShortestText, keeps the plain form up to numberDigits places even when the exponent
// form is shorter, and capitalises the texts for nan and infinity.
void appendNumberText(QString& out, double value)
{
    if (std::isnan(value)) {
        out.append(QLatin1StringView("Nan"));
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? QLatin1StringView("-Inf") : QLatin1StringView("Inf"));
        return;
    }
    if (value == 0) {
        out.append(u'0');   // -0 too
        return;
    }
    const Digits digits = shortestDigits(value);
    if (digits.negative)
        out.append(u'-');
    // The places from the first digit to the last, or to the point when the digits end before it.
    const int point = digits.exponent + 1;
    // 1e37 has point 38 and is written out in full; 1e38 has point 39 and becomes "1e+38". For
    // 0.001, one digit and point -2 give 3 places.
    const int places = point <= 0 ? digits.count - point : std::max(point, digits.count);
    if (places <= numberDigits)
        appendPlain(out, digits);
    else
        appendWithExponent(out, digits);
}

void appendStampText(QString& out, const db::Timestamp& stamp)
{
    if (!stamp.isValid())
        return;
    const QDateTime& clock = stamp.dateTime;
    const bool zoned = clock.timeSpec() == Qt::OffsetFromUTC || clock.timeSpec() == Qt::TimeZone;
    // A stamp at midnight with no fraction and no zone is shown as a date alone. With a zone the
    // time stays, so the zone text does not follow a bare date.
    if (!zoned && stamp.nanoseconds == 0 && clock.time() == QTime(0, 0)) {
        char16_t text[stampChars];
        char16_t* const end = std::end(text);
        append(out, putDate(end, stamp), end);
        return;
    }
    appendTimestampText(out, stamp, Fraction::WhenNonZero);
    if (zoned) {
        out.append(u' ');
        appendZoneText(out, clock);
    }
}

// The order of the tests matters: nulls add nothing and leave first, and timestamps are recognised
// by db::holdsTimestamp before the switch looks at the type.
void appendDisplayText(QString& out, const QVariant& value)
{
    if (db::isNull(value))
        return;
    if (db::holdsTimestamp(value)) {
        appendStampText(out, db::timestampOf(value));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        appendNumberText(out, value.toDouble());
        return;
    case QMetaType::QDate:
        appendDateText(out, value.toDate());
        return;
    case QMetaType::QTime:
        appendTimeText(out, value.toTime(), Fraction::WhenNonZero);
        return;
    case QMetaType::QByteArray:
        // Each byte becomes two hexadecimal digits: the bytes 10 and 255 give "0AFF".
        out.append(QLatin1StringView(value.toByteArray().toHex().toUpper()));
        return;
    default:
        if (!appendIntegerText(out, value))
            out.append(value.toString());
        return;
    }
}

QString displayText(const QVariant& value)
{
    QString text;
    appendDisplayText(text, value);
    return text;
}

} // namespace Module1
