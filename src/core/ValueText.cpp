// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueText.h"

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
    // The shortest digits that read back, as "-d.ddde+XX".
    char sci[32];
    const char* const sciEnd = std::to_chars(std::begin(sci), std::end(sci), value, std::chars_format::scientific).ptr;
    const char* at = sci;
    if (*at == '-') {
        out.append(u'-');
        ++at;
    }
    char digits[20];
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    int exponent = 0;
    std::from_chars(at + 1 + (at[1] == '+'), sciEnd, exponent);

    // Plain form: digits with the point moved `point` places from the front.
    const int point = exponent + 1;
    const int plainChars = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
    const int exponentChars = count + (count > 1 ? 1 : 0) + 2 + std::max(2, decimalDigits(std::abs(exponent)));
    if (plainChars <= exponentChars) {
        if (point <= 0) {
            out.append(QLatin1StringView("0."));
            out.resize(out.size() - point, u'0');
            appendLatin1(out, digits, digits + count);
        } else if (point >= count) {
            appendLatin1(out, digits, digits + count);
            out.resize(out.size() + point - count, u'0');
        } else {
            appendLatin1(out, digits, digits + point);
            out.append(u'.');
            appendLatin1(out, digits + point, digits + count);
        }
        return;
    }
    out.append(QLatin1Char(digits[0]));
    if (count > 1) {
        out.append(u'.');
        appendLatin1(out, digits + 1, digits + count);
    }
    out.append(exponent < 0 ? QLatin1StringView("e-") : QLatin1StringView("e+"));
    if (std::abs(exponent) < 10)
        out.append(u'0');
    appendIntegerText(out, qint64(std::abs(exponent)));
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
