// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateText.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace db {

namespace {

constexpr std::array<QLatin1StringView, 12> monthNames = {
    QLatin1StringView("JAN"), QLatin1StringView("FEB"), QLatin1StringView("MAR"), QLatin1StringView("APR"),
    QLatin1StringView("MAY"), QLatin1StringView("JUN"), QLatin1StringView("JUL"), QLatin1StringView("AUG"),
    QLatin1StringView("SEP"), QLatin1StringView("OCT"), QLatin1StringView("NOV"), QLatin1StringView("DEC")};

constexpr int firstYear = -4712;

// The groups of the numeric form, in the order the parts stand in the text; the date's two
// separators are alike.
enum IsoPart { IsoYear = 1, IsoSeparator, IsoMonth, IsoDay, IsoHour, IsoMinute, IsoSecond, IsoFraction, IsoOffset };

// The year a ReadingYear gives; 0 while none is in force.
std::atomic<int> givenYear{0};

const QRegularExpression& isoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(-?\d{4})([-/.])(\d{1,2})\2(\d{1,2}))"                              // the day
        R"((?:(?:[Tt]|\s+)(\d{1,2})(?::(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,9}))?)?)?)"  // its time
        R"((?:\s*(Z|[+-]\d{2}(?::?\d{2})?))?)?\s*$)"));                               // an offset
    return pattern;
}

int monthNumber(QStringView name)
{
    for (std::size_t month = 0; month < monthNames.size(); ++month) {
        if (name.compare(monthNames[month], Qt::CaseInsensitive) == 0)
            return int(month) + 1;
    }
    return 0;
}

int number(const QRegularExpressionMatch& match, int group)
{
    return match.capturedView(group).toInt();
}

// A year of one or two digits as Oracle's RR format reads it: while the current year ends in
// 00-49, 00-49 lie in its century and 50-99 in the one before; while it ends in 50-99, 00-49 lie
// in the next century and 50-99 in its own. A year written with three or four digits, or with a
// sign, is the year written.
int typedYear(QStringView digits, int currentYear)
{
    const int year = digits.toInt();
    if (digits.size() > 2 || digits.startsWith(QLatin1Char('-')))
        return year;
    const int currentCentury = currentYear - currentYear % 100;
    const bool currentLate = currentYear % 100 >= 50;
    if (year < 50)
        return currentCentury + year + (currentLate ? 100 : 0);
    return currentCentury + year - (currentLate ? 0 : 100);
}

// Nanoseconds of a fraction's digits: ".5" is 500,000,000.
int nanosecondsOf(QStringView digits)
{
    int nanoseconds = digits.toInt();
    for (qsizetype places = digits.size(); places < 9; ++places)
        nanoseconds *= 10;
    return nanoseconds;
}

std::optional<Timestamp> stampOf(int year, int month, int day, int hour, int minute, int second, int nanoseconds)
{
    // QDate refuses the year 0, as Oracle does.
    const Timestamp stamp = utcTimestamp(year, month, day, hour, minute, second, nanoseconds);
    if (!stamp.isValid() || year < firstYear)
        return std::nullopt;
    return stamp;
}

} // namespace

QString notADateMessage(const QString& text, const QString& what)
{
    const QString given = what.isEmpty() ? QStringLiteral("The text \"%1\"").arg(text)
                                         : QStringLiteral("The text \"%1\" given for %2").arg(text, what);
    if (hasZoneOffset(text))
        return given
            + QStringLiteral(" has a time zone offset, and a DATE holds no zone: type the date and time alone.");
    return given + QStringLiteral(" is not a date.");
}

int readingYear()
{
    const int given = givenYear.load();
    return given != 0 ? given : QDate::currentDate().year();
}

ReadingYear::ReadingYear(int year)
    : m_previous(givenYear.exchange(year))
{
}

ReadingYear::~ReadingYear()
{
    givenYear.store(m_previous);
}

const QRegularExpression& dayMonthYearPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})-([A-Za-z]{3})-(-?\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    return pattern;
}

QString dayMonthYearText(const Timestamp& stamp)
{
    if (!stamp.isValid())
        return {};
    const CalendarDay day = stamp.calendarDay();
    const QTime time = stamp.dateTime.time();
    return QStringLiteral("%1-%2-%3%4 %5:%6:%7")
        .arg(day.day, 2, 10, QLatin1Char('0'))
        .arg(monthNames[std::size_t(day.month - 1)])
        .arg(day.year < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(day.year), 4, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

std::optional<Timestamp> parseTimestamp(QStringView text, int currentYear)
{
    if (const QRegularExpressionMatch named = dayMonthYearPattern().match(text); named.hasMatch())
        return stampOf(typedYear(named.capturedView(3), currentYear), monthNumber(named.capturedView(2)),
                       number(named, 1), number(named, 4), number(named, 5), number(named, 6), 0);
    const QRegularExpressionMatch iso = isoPattern().match(text);
    if (!iso.hasMatch() || iso.hasCaptured(IsoOffset))
        return std::nullopt;
    return stampOf(number(iso, IsoYear), number(iso, IsoMonth), number(iso, IsoDay), number(iso, IsoHour),
                   number(iso, IsoMinute), number(iso, IsoSecond), nanosecondsOf(iso.capturedView(IsoFraction)));
}

bool hasZoneOffset(QStringView text)
{
    const QRegularExpressionMatch iso = isoPattern().match(text);
    return iso.hasCaptured(IsoOffset) && parseTimestamp(text.first(iso.capturedStart(IsoOffset)));
}

QVariant typedDateValue(DataType type, const QVariant& value, const QString& what)
{
    const bool stamp = type == DataType::Date || type == DataType::DBTimeStamp;
    if ((!stamp && type != DataType::DBDate) || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return {};   // the empty text is NULL, as on the server
    const std::optional<Timestamp> typed = parseTimestamp(text);
    if (typed && stamp)
        return toVariant(*typed);
    // A day has no time of day to keep.
    if (!typed || typed->dateTime.time() != QTime(0, 0) || typed->nanoseconds != 0)
        throw Error(notADateMessage(text, what));
    return typed->julianLeapDay ? toVariant(*typed) : QVariant(typed->dateTime.date());
}

} // namespace db
