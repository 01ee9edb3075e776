// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace db {

namespace {

// NUMBER's bounds: magnitudes from 1E-130 up to but not including 1E126, in 20 base-100 digits.
constexpr qint64 lowestPower = -130;
constexpr qint64 highestPower = 125;
constexpr qint64 mostBase100Digits = 20;

// A decimal number read from its text: sign, significant digits and where they stand.
struct Decimal {
    bool negative = false;
    QString digits;          // no leading or trailing zero; empty for zero
    qint64 firstPower = 0;   // the power of ten the first digit stands for
};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with an optional sign, point and exponent ("-12.50", ".5", "1E+5"), blanks around them
// dropped; nothing for any other text.
std::optional<Decimal> readDecimal(QStringView text)
{
    text = text.trimmed();
    Decimal number;
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        number.negative = text[at++] == u'-';
    QString mantissa;
    qsizetype wholeDigits = -1;   // digits before the point, once one was seen
    for (; at < text.size(); ++at) {
        if (isAsciiDigit(text[at]))
            mantissa += text[at];
        else if (text[at] == u'.' && wholeDigits < 0)
            wholeDigits = mantissa.size();
        else
            break;
    }
    if (mantissa.isEmpty())
        return std::nullopt;
    if (wholeDigits < 0)
        wholeDigits = mantissa.size();
    qint64 exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            negativeExponent = text[at++] == u'-';
        // The digits before the exponent move the point by fewer places than the text is long:
        // an exponent past that and NUMBER's bounds is out of them whatever those digits are.
        const qint64 exponentCap = text.size() + highestPower - lowestPower;
        const qsizetype start = at;
        for (; at < text.size() && isAsciiDigit(text[at]); ++at)
            exponent = std::min(exponent * 10 + text[at].digitValue(), exponentCap);
        if (at == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;
    const auto nonZero = std::find_if(mantissa.cbegin(), mantissa.cend(), [](QChar c) { return c != u'0'; });
    if (nonZero == mantissa.cend())
        return number;   // zero
    const qsizetype first = nonZero - mantissa.cbegin();
    qsizetype last = mantissa.size() - 1;
    while (mantissa[last] == u'0')
        --last;
    number.digits = mantissa.sliced(first, last - first + 1);
    number.firstPower = wholeDigits - 1 - first + exponent;
    return number;
}

qint64 base100Place(qint64 power)
{
    return power >= 0 ? power / 2 : -((1 - power) / 2);
}

bool fitsNumber(const Decimal& number)
{
    if (number.digits.isEmpty())
        return true;
    const qint64 lastPower = number.firstPower - number.digits.size() + 1;
    return number.firstPower >= lowestPower && number.firstPower <= highestPower
        && base100Place(number.firstPower) - base100Place(lastPower) < mostBase100Digits;
}

// The number in plain decimal digits, without an exponent: "-0.0000000001", "123456789012345678900".
QString plainText(const Decimal& number)
{
    if (number.digits.isEmpty())
        return QStringLiteral("0");
    QString text = number.negative ? QStringLiteral("-") : QString();
    const qsizetype count = number.digits.size();
    if (number.firstPower < 0) {
        text += QStringLiteral("0.") + QString(qsizetype(-number.firstPower - 1), u'0') + number.digits;
        return text;
    }
    const qsizetype whole = qsizetype(number.firstPower) + 1;
    if (whole >= count)
        return text + number.digits + QString(whole - count, u'0');
    return text + number.digits.first(whole) + u'.' + number.digits.sliced(whole);
}

// The decimal text of a typed text: the number it stands for in plain digits, as the server
// keeps it ("7" for "+7", "1.5" for "1.50", "0" for "-0").
QString typedDecimalText(const QString& typed)
{
    const std::optional<Decimal> number = readDecimal(typed);
    if (!number || !fitsNumber(*number))
        return {};
    return plainText(*number);
}

} // namespace

QString decimalText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = value.toDouble();
        return std::isfinite(real) ? typedDecimalText(QString::number(real, 'g', QLocale::FloatingPointShortest))
                                   : QString();
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool: return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort: return QString::number(value.toULongLong());
    default: break;
    }
    return typedDecimalText(value.toString());
}

QString notANumberMessage(const QString& text, const QString& what)
{
    const QString given = what.isEmpty() ? QStringLiteral("The text \"%1\"").arg(text)
                                         : QStringLiteral("The text \"%1\" given for %2").arg(text, what);
    if (!readDecimal(text))
        return given + QStringLiteral(" is not a number.");
    return given
        + QStringLiteral(" is a number a NUMBER cannot hold: it keeps magnitudes from 1E-130 up to but not "
                         "including 1E126, with at most 39 or 40 significant digits, by the place of the point.");
}

namespace {

// BINARY_FLOAT and BINARY_DOUBLE, and the whole numbers other sources have: the driver turns a
// number's text into the value; a text that is no number is refused here, by name.
bool isOtherNumber(DataType type)
{
    switch (type) {
    case DataType::TinyInt:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::BigInt:
    case DataType::Single:
    case DataType::Double: return true;
    default: return false;
    }
}

// The words a binary float is written with where it holds no finite number.
bool namesNoFiniteNumber(DataType type, const QString& text)
{
    static const QStringList words = {QStringLiteral("NaN"), QStringLiteral("Inf"), QStringLiteral("-Inf"),
                                      QStringLiteral("Infinity"), QStringLiteral("-Infinity")};
    return (type == DataType::Single || type == DataType::Double) && words.contains(text, Qt::CaseInsensitive);
}

} // namespace

QVariant typedNumberValue(DataType type, const QVariant& value, const QString& what)
{
    const bool number = type == DataType::Numeric || type == DataType::Decimal;
    if ((!number && !isOtherNumber(type)) || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return {};   // the empty text is NULL, as on the server
    if (!number) {
        if (!readDecimal(text) && !namesNoFiniteNumber(type, text.trimmed()))
            throw Error(notANumberMessage(text, what));
        return value;
    }
    const QString digits = decimalText(text);
    if (digits.isEmpty())
        throw Error(notANumberMessage(text, what));
    return digits;
}

} // namespace db
