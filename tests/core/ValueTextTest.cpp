// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ValueText.h"
#include "db/Timestamp.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Module1;

namespace {

// One row of a test table: write appends the text under test to the string it is given, and text
// is exactly what it must have appended. Hiding the call behind std::function lets one table mix
// value types, fraction modes and formatting functions.
struct TextCase {
    const char* name;
    std::function<void(QString&)> write;
    QString text;
};

// Every case appends behind text already on the line, as a row being built has.
void expectTexts(std::initializer_list<TextCase> cases)
{
    // The check is an EXPECT, so a failing row does not stop the rows after it, and the trace puts
    // the row's name into the failure message, including failures raised inside write itself.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh prefix. A function that assigned or cleared instead of
        // appending would lose the "a,", and a row expecting empty text passes when the line is
        // still exactly "a,".
        QString line = QStringLiteral("a,");
        c.write(line);
        EXPECT_EQ(line, QStringLiteral("a,") + c.text);
    }
}

// The lambda runs later, inside expectTexts, when this function's parameter no longer exists, so
// the value must be captured by copy. The same holds for the helpers below.
auto date(QDate value)
{
    return [value](QString& out) { appendDateText(out, value); };
}

auto time(QTime value, Fraction fraction)
{
    return [value, fraction](QString& out) { appendTimeText(out, value, fraction); };
}

auto stamp(QDateTime value, Fraction fraction)
{
    return [value, fraction](QString& out) { appendDateTimeText(out, value, fraction); };
}

// Takes db::Timestamp rather than QDateTime because QDateTime resolves no finer than a
// millisecond, while these rows check digits down to the nanosecond.
auto wholeStamp(db::Timestamp value, Fraction fraction)
{
    return [value, fraction](QString& out) { appendTimestampText(out, value, fraction); };
}

auto shortest(double value)
{
    return [value](QString& out) { appendShortestText(out, value); };
}

// Goes through a different function than shortest and gives other text for the same double: 1e15
// is "1e+15" there and "1000000000000000" here.
auto number(double value)
{
    return [value](QString& out) { appendNumberText(out, value); };
}

// The QVariant parameter lets rows pass dates, numbers, text or bytes directly; the type stored in
// the variant then decides the format.
auto shown(QVariant value)
{
    return [value](QString& out) { appendDisplayText(out, value); };
}

// The success flag is checked inside the lambda, so this helper suits accepted values only.
// Rejected types need a direct call, as at the end of the integer test.
auto integer(QVariant value)
{
    return [value](QString& out) { EXPECT_TRUE(appendIntegerText(out, value)); };
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(ValueText, DatesHaveAtLeastFourYearDigitsAndASignBeforeYearOne)
{
    // QDate has no year 0, so year -1 is 1 BC and is written as -0001 without shifting. The sign
    // does not count towards the four digits: -44 gives "-0044". Longer years are not cut, up to
    // both ends of int; the lowest is spelled -2147483647 - 1 because 2147483648 does not fit an
    // int literal. Invalid dates, such as 29 February 2023, append nothing.
    expectTexts({
        {"ordinary", date(QDate(2024, 2, 29)), "2024-02-29"},
        {"year 1", date(QDate(1, 1, 1)), "0001-01-01"},
        {"year 999", date(QDate(999, 12, 31)), "0999-12-31"},
        {"year 1000", date(QDate(1000, 10, 9)), "1000-10-09"},
        {"year 9999", date(QDate(9999, 12, 31)), "9999-12-31"},
        {"year 10000", date(QDate(10000, 1, 1)), "10000-01-01"},
        {"last year", date(QDate(2147483647, 12, 31)), "2147483647-12-31"},
        {"1 BC", date(QDate(-1, 12, 31)), "-0001-12-31"},
        {"44 BC", date(QDate(-44, 3, 15)), "-0044-03-15"},
        {"12345 BC", date(QDate(-12345, 6, 7)), "-12345-06-07"},
        {"first year", date(QDate(-2147483647 - 1, 1, 1)), "-2147483648-01-01"},
        {"invalid", date(QDate()), ""},
        {"no such day", date(QDate(2023, 2, 29)), ""},
    });
}

TEST(ValueText, TimesShowMillisecondsAsAsked)
{
    // Dropping the fraction cuts and does not round: 23:59:59.999 becomes 23:59:59, not the next
    // day's midnight. Milliseconds are padded to three digits, so 50 gives ".050" and 9 gives
    // ".009". Midnight is a valid time and is written out, whereas a default QTime is invalid and
    // appends nothing.
    expectTexts({
        {"midnight", time(QTime(0, 0), Fraction::None), "00:00:00"},
        {"midnight with fraction", time(QTime(0, 0), Fraction::Always), "00:00:00.000"},
        {"midnight when not zero", time(QTime(0, 0), Fraction::WhenNonZero), "00:00:00"},
        {"last millisecond", time(QTime(23, 59, 59, 999), Fraction::Always), "23:59:59.999"},
        {"milliseconds dropped", time(QTime(23, 59, 59, 999), Fraction::None), "23:59:59"},
        {"padded parts", time(QTime(9, 5, 7, 9), Fraction::WhenNonZero), "09:05:07.009"},
        {"tens of milliseconds", time(QTime(12, 0, 0, 50), Fraction::Always), "12:00:00.050"},
        {"invalid", time(QTime(), Fraction::Always), ""},
    });
}

TEST(ValueText, StampsShowTheirOwnZonesClock)
{
    // Clocks here jump from 02:00 to 03:00 on 31 March 2024, so 02:30 on that day does not exist
    // and its row expects empty text. The named-zone rows need the system's time zone data.
    const QTimeZone vienna(QByteArray("Europe/Vienna"));
    // The clock reading is written as stored, with neither a conversion to UTC nor a zone suffix.
    // The offset row is 01:30 at -05:30, which is 07:00 UTC, yet the text must stay 01:30:00.
    expectTexts({
        {"whole seconds", stamp(QDateTime(QDate(2005, 1, 5), QTime(10, 30), Qt::UTC), Fraction::WhenNonZero),
         "2005-01-05 10:30:00"},
        {"midnight", stamp(QDateTime(QDate(2005, 1, 5), QTime(0, 0), Qt::UTC), Fraction::WhenNonZero),
         "2005-01-05 00:00:00"},
        {"milliseconds", stamp(QDateTime(QDate(2005, 1, 5), QTime(10, 30, 1, 250), Qt::UTC), Fraction::WhenNonZero),
         "2005-01-05 10:30:01.250"},
        {"before year 1", stamp(QDateTime(QDate(-4712, 1, 1), QTime(0, 0, 0, 5), Qt::UTC), Fraction::WhenNonZero),
         "-4712-01-01 00:00:00.005"},
        {"after year 9999", stamp(QDateTime(QDate(12345, 3, 15), QTime(12, 0), Qt::UTC), Fraction::Always),
         "12345-03-15 12:00:00.000"},
        {"offset", stamp(QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60)),
                         Fraction::None),
         "2024-03-31 01:30:00"},
        {"named zone", stamp(QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59), vienna), Fraction::None),
         "2024-07-01 23:59:59"},
        {"hour the clocks skip", stamp(QDateTime(QDate(2024, 3, 31), QTime(2, 30), vienna), Fraction::None), ""},
        {"null", stamp(QDateTime(), Fraction::Always), ""},
    });
}

TEST(ValueText, StampsKeepTheirWholeFractionInGroupsOfThreeDigits)
{
    const QDate day(2024, 2, 29);
    // Fixes the clock at 10:30:00 so that the rows differ only in their nanoseconds.
    const auto utc = [day](int nanoseconds) { return db::utcTimestamp(day, 10, 30, 0, nanoseconds); };
    // The fraction takes 3, 6 or 9 digits, the fewest groups that lose nothing: 120000000 ns gives
    // ".120", 123456000 gives ".123456" and 1000 gives ".000001". Always adds ".000" when there is
    // no fraction but does not lengthen one that exists. None cuts, so 999999999 ns stays at
    // second 00. In the offset row the 125 ms of the QDateTime and the extra 250 ns join to
    // ".125000250".
    expectTexts({
        {"no fraction", wholeStamp(utc(0), Fraction::WhenNonZero), "2024-02-29 10:30:00"},
        {"no fraction, always", wholeStamp(utc(0), Fraction::Always), "2024-02-29 10:30:00.000"},
        {"milliseconds", wholeStamp(utc(120000000), Fraction::WhenNonZero), "2024-02-29 10:30:00.120"},
        {"microseconds", wholeStamp(utc(123456000), Fraction::WhenNonZero), "2024-02-29 10:30:00.123456"},
        {"one microsecond", wholeStamp(utc(1000), Fraction::Always), "2024-02-29 10:30:00.000001"},
        {"nanoseconds", wholeStamp(utc(123456789), Fraction::WhenNonZero), "2024-02-29 10:30:00.123456789"},
        {"last nanosecond", wholeStamp(utc(999999999), Fraction::None), "2024-02-29 10:30:00"},
        {"before year 1", wholeStamp(db::utcTimestamp(QDate(-4712, 1, 1), 0, 0, 0, 5), Fraction::WhenNonZero),
         "-4712-01-01 00:00:00.000000005"},
        {"offset", wholeStamp(db::timestamp(QDateTime(day, QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 3600), 250),
                              Fraction::WhenNonZero),
         "2024-02-29 01:30:00.125000250"},
        {"null", wholeStamp(db::Timestamp{}, Fraction::Always), ""},
    });
}

TEST(ValueText, ShortestNumbersReadBackAndTakeTheShorterForm)
{
    // The digits are the fewest that read back to the same double, which is why 0.1f widened to
    // double shows 0.10000000149011612. Plain and exponent forms are then compared by length:
    // 0.0001 has six characters against five for "1e-04", so the exponent wins, while 0.00012345
    // and 1.2345e-04 both have ten and the plain form is kept. Exponents have at least two digits.
    // Zero and NaN lose their sign.
    expectTexts({
        {"tenth", shortest(0.1), "0.1"},
        {"negative", shortest(-12.5), "-12.5"},
        {"hundred", shortest(100), "100"},
        {"seven digits", shortest(1234567), "1234567"},
        {"third", shortest(1.0 / 3), "0.3333333333333333"},
        {"float widened", shortest(double(0.1f)), "0.10000000149011612"},
        {"above 2^53", shortest(123456789012345678.0), "123456789012345680"},
        {"1e15 is shorter with an exponent", shortest(1e15), "1e+15"},
        {"1e-4 is shorter with an exponent", shortest(0.0001), "1e-04"},
        {"equal lengths stay plain", shortest(0.00012345), "0.00012345"},
        {"small", shortest(1e-5), "1e-05"},
        {"three exponent digits", shortest(-1.5e300), "-1.5e+300"},
        {"smallest", shortest(5e-324), "5e-324"},
        {"largest", shortest(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {"zero", shortest(0.0), "0"},
        {"negative zero", shortest(-0.0), "0"},
        {"not a number", shortest(notANumber), "nan"},
        {"negative not a number", shortest(-notANumber), "nan"},
        {"infinity", shortest(infinity), "inf"},
        {"negative infinity", shortest(-infinity), "-inf"},
    });
}

TEST(ValueText, ShownNumbersKeepEveryDigitPlainWithinANumbersThirtyEightDigits)
{
    // Plain notation holds as long as no more than 38 places are needed on either side of the
    // point. 1.5e37 has 38 digits before it and stays plain, while 1.5e38 needs 39 and switches to
    // an exponent; likewise 1.5e-37 ends at the 38th decimal and 1.5e-38 at the 39th. Non-finite
    // values are capitalised here, unlike the lower-case "nan" and "inf" of the shortest form.
    expectTexts({
        {"money", number(12345.67), "12345.67"},
        {"just under a power of ten", number(99999.99), "99999.99"},
        {"millions", number(1234567.89), "1234567.89"},
        {"hundreds of billions", number(123456789012.34), "123456789012.34"},
        {"tenth", number(0.1), "0.1"},
        {"sum that is not a tenth's multiple", number(0.1 + 0.2), "0.30000000000000004"},
        {"small negative", number(-0.000001234), "-0.000001234"},
        {"ten thousandth", number(0.0001), "0.0001"},
        {"fifteen digits", number(123456789012345.0), "123456789012345"},
        {"sixteen places", number(1e15), "1000000000000000"},
        {"above 2^53", number(123456789012345678.0), "123456789012345680"},
        {"38 places before the point", number(1.5e37), "15000000000000000000000000000000000000"},
        {"39 places before the point", number(1.5e38), "1.5e+38"},
        {"38 places after the point", number(1.5e-37), "0.00000000000000000000000000000000000015"},
        {"39 places after the point", number(1.5e-38), "1.5e-38"},
        {"smallest NUMBER", number(1e-130), "1e-130"},
        {"largest NUMBER", number(9.99e125), "9.99e+125"},
        {"negative beyond", number(-1.25e-200), "-1.25e-200"},
        {"largest double", number(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {"zero", number(0.0), "0"},
        {"negative zero", number(-0.0), "0"},
        {"not a number", number(notANumber), "Nan"},
        {"infinity", number(infinity), "Inf"},
        {"negative infinity", number(-infinity), "-Inf"},
    });
}

TEST(ValueText, ShownStampsKeepTheirFractionAndZone)
{
    const QDate day(2024, 2, 29);
    const QTimeZone vienna(QByteArray("Europe/Vienna"));
    const auto utc = [day](int hour, int nanoseconds) { return db::utcTimestamp(day, hour, 30, 3, nanoseconds); };
    // UTC values carry no zone suffix, a fixed offset adds its signed hours and minutes, and a
    // named zone adds its name. The time is left out only for a UTC midnight without a fraction:
    // one microsecond past midnight, or midnight at -03:00, keeps the full clock. Finer fractions
    // pass through db::toVariant because a plain QDateTime in the variant would hold milliseconds
    // at most.
    expectTexts({
        {"DATE", shown(QDateTime(day, QTime(10, 30, 3), Qt::UTC)), "2024-02-29 10:30:03"},
        {"DATE at midnight", shown(QDateTime(day, QTime(0, 0), Qt::UTC)), "2024-02-29"},
        {"DATE before the calendar change", shown(QDateTime(QDate(1600, 6, 15), QTime(8, 30), Qt::UTC)),
         "1600-06-15 08:30:00"},
        {"DATE before year 1", shown(QDateTime(QDate(-4712, 1, 1), QTime(0, 0), Qt::UTC)), "-4712-01-01"},
        {"milliseconds", shown(QDateTime(day, QTime(10, 30, 3, 120), Qt::UTC)), "2024-02-29 10:30:03.120"},
        {"microseconds", shown(db::toVariant(utc(10, 123456000))), "2024-02-29 10:30:03.123456"},
        {"nanoseconds", shown(db::toVariant(utc(10, 123456789))), "2024-02-29 10:30:03.123456789"},
        {"a fraction at midnight", shown(db::toVariant(db::utcTimestamp(day, 0, 0, 0, 1000))),
         "2024-02-29 00:00:00.000001"},
        {"offset", shown(QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 125), Qt::OffsetFromUTC, 5 * 3600 + 1800)),
         "2024-03-31 01:30:00.125 +05:30"},
        {"offset west", shown(QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600)),
         "2024-02-29 00:00:00 -03:00"},
        {"offset with nanoseconds",
         shown(db::toVariant(db::timestamp(QDateTime(day, QTime(1, 30, 0, 125), Qt::OffsetFromUTC, -(9 * 3600 + 30 * 60)), 250))),
         "2024-02-29 01:30:00.125000250 -09:30"},
        {"named zone", shown(QDateTime(QDate(2024, 7, 1), QTime(12, 0), vienna)), "2024-07-01 12:00:00 Europe/Vienna"},
    });
}

TEST(ValueText, ShownValuesOfEveryOtherKind)
{
    // NULL and empty text both append nothing, so the result cannot tell them apart. The 38-digit
    // number arrives as text and must pass through unchanged, since a double would keep only about
    // 17 of its digits. Bytes become two upper-case hex digits each, with leading zeros: 0x01
    // gives "01".
    expectTexts({
        {"NULL", shown(QVariant()), ""},
        {"smallest integer", shown(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {"largest integer", shown(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {"NUMBER as text", shown(QStringLiteral("-1234567890123456789012345678901234.5678")),
         "-1234567890123456789012345678901234.5678"},
        {"empty text", shown(QString("")), ""},
        {"date", shown(QDate(2024, 2, 29)), "2024-02-29"},
        {"time", shown(QTime(10, 30, 3, 5)), "10:30:03.005"},
        {"bytes", shown(QByteArray("\x01\xAB", 2)), "01AB"},
        {"float", shown(QVariant::fromValue(0.5f)), "0.5"},
    });
    // Unlike the append functions, this one returns the text as a new string; the number format is
    // the same as in the table above.
    EXPECT_EQ(displayText(1234567.89), QStringLiteral("1234567.89"));
}

TEST(ValueText, IntegersOfEveryWidth)
{
    // The unsigned maxima guard against a detour through a narrower or signed type: 4294967295
    // would turn into -1 as an int, and 18446744073709551615 would as a qint64.
    expectTexts({
        {"int", integer(-42), "-42"},
        {"short", integer(QVariant::fromValue(short(-5))), "-5"},
        {"unsigned short", integer(QVariant::fromValue(ushort(65535))), "65535"},
        {"unsigned", integer(4294967295u), "4294967295"},
        {"smallest long long", integer(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {"largest unsigned long long", integer(std::numeric_limits<quint64>::max()), "18446744073709551615"},
        {"zero", integer(0), "0"},
    });
    // All three rejected calls share this string, so the one check at the end proves that none of
    // them appended anything before returning false.
    QString out;
    // The stored type decides, not whether a conversion would work: QVariant could turn "7", 2.0
    // and true into integers, yet each is refused.
    EXPECT_FALSE(appendIntegerText(out, QVariant(QStringLiteral("7"))));
    EXPECT_FALSE(appendIntegerText(out, QVariant(2.0)));
    EXPECT_FALSE(appendIntegerText(out, QVariant(true)));
    EXPECT_EQ(out, QString());
}
