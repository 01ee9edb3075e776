// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueText.h"

#include "db/Timestamp.h"

#include <QDateTime>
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

char16_t* putDate(char16_t* end, const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    char16_t* at = putDigits(end, quint64(day), 2);
    *--at = u'-';
    at = putDigits(at, quint64(month), 2);
    *--at = u'-';
    at = putDigits(at, quint64(std::abs(qint64(year))), 4);
    if (year < 0)
        *--at = u'-';
    return at;
}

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

// Whether the exact decimal value ends in a 5 just after `digits` significant digits.
bool isExactHalf(double value, int digits)
{
    char next[32];
    char* end = std::to_chars(std::begin(next), std::end(next), value, std::chars_format::scientific, digits).ptr;
    if (*(std::find(next, end, 'e') - 1) != '5')
        return false;
    // Every double's exact decimal value has at most 767 significant digits.
    char exact[800];
    end = std::to_chars(std::begin(exact), std::end(exact), value, std::chars_format::scientific, 780).ptr;
    char* const exponent = std::find(exact, end, 'e');
    char* const half = exact + (exact[0] == '-') + 1 + digits;   // the digit after `digits`, past the point
    return *half == '5' && std::all_of(half + 1, exponent, [](char c) { return c == '0'; });
}

// The shortest digits that read back as the value, which is finite and not 0.
struct Digits {
    char text[20];
    int count = 0;
    int exponent = 0;   // of the first digit
    bool negative = false;
};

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
    std::from_chars(at + 1 + (at[1] == '+'), end, digits.exponent);
    return digits;
}

void appendPlain(QString& out, const Digits& digits)
{
    const char* const text = digits.text;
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

void appendTimestampText(QString& out, const db::Timestamp& stamp, Fraction fraction)
{
    if (!stamp.isValid())
        return;
    appendDateTimeText(out, stamp.dateTime, Fraction::None);
    const quint64 nanoseconds = quint64(stamp.nanoseconds);
    if (fraction == Fraction::None || (fraction == Fraction::WhenNonZero && nanoseconds == 0))
        return;
    int digits = 9;
    quint64 value = nanoseconds;
    while (digits > 3 && value % 1000 == 0) {
        value /= 1000;
        digits -= 3;
    }
    char16_t text[10];
    char16_t* const end = std::end(text);
    char16_t* at = putDigits(end, value, digits);
    *--at = u'.';
    append(out, at, end);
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

void appendShortestText(QString& out, double value)
{
    if (appendSpecial(out, value))
        return;
    const Digits digits = shortestDigits(value);
    if (digits.negative)
        out.append(u'-');
    // Plain form: the digits with the point `point` places from their front.
    const int point = digits.exponent + 1;
    const int plainChars = point <= 0 ? 2 - point + digits.count : point >= digits.count ? point : digits.count + 1;
    const int exponentChars = digits.count + (digits.count > 1 ? 1 : 0) + 2
        + std::max(2, decimalDigits(std::abs(digits.exponent)));
    if (plainChars <= exponentChars)
        appendPlain(out, digits);
    else
        appendWithExponent(out, digits);
}

void appendSignificantText(QString& out, double value, int digits)
{
    Q_ASSERT(digits >= 1 && digits <= 15);
    if (appendSpecial(out, value))
        return;
    // QString::number rounds a value exactly halfway up, where to_chars goes to the even digit.
    // One step away from zero leaves every other value's digits alone at 15 digits or fewer.
    if (isExactHalf(value, digits))
        value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
    // printf's %g layout, which QString::number's 'g' follows.
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, digits);
    appendLatin1(out, text, result.ptr);
}

} // namespace Module1
