// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueOrder.h"

#include <QByteArray>
#include <QDateTime>


namespace db {

namespace {

// Kinds in the order they sort in when a column mixes them.
enum class Kind { Null, Integer, Real, DecimalText, DateTime, Text, Bytes, Other };

// A plain decimal numeral split into its significant parts: no sign, no leading zeros
// in the whole part, no trailing zeros in the fraction.
struct Decimal {
    bool negative = false;
    QStringView whole;
    QStringView fraction;
    bool isZero() const { return whole.isEmpty() && fraction.isEmpty(); }
};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads [+-]digits[.digits] with blanks around; false for anything else (an exponent too).
bool parseDecimal(QStringView text, Decimal& out)
{
    text = text.trimmed();
    qsizetype at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+'))) {
        out.negative = text[at] == QLatin1Char('-');
        ++at;
    }
    const qsizetype wholeStart = at;
    while (at < text.size() && isAsciiDigit(text[at]))
        ++at;
    qsizetype wholeEnd = at;
    qsizetype fractionStart = at;
    qsizetype fractionEnd = at;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        fractionStart = ++at;
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at;
        fractionEnd = at;
    }
    if (at != text.size() || (wholeEnd == wholeStart && fractionEnd == fractionStart))
        return false;
    qsizetype first = wholeStart;
    while (first < wholeEnd && text[first] == QLatin1Char('0'))
        ++first;
    while (fractionEnd > fractionStart && text[fractionEnd - 1] == QLatin1Char('0'))
        --fractionEnd;
    out.whole = text.sliced(first, wholeEnd - first);
    out.fraction = text.sliced(fractionStart, fractionEnd - fractionStart);
    return true;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

int compareMagnitude(const Decimal& a, const Decimal& b)
{
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int c = a.whole.compare(b.whole))
        return sign(c);
    // Trailing zeros are gone, so the longer fraction with an equal prefix is the larger.
    const qsizetype common = std::min(a.fraction.size(), b.fraction.size());
    if (const int c = a.fraction.first(common).compare(b.fraction.first(common)))
        return sign(c);
    return sign(int(a.fraction.size() - b.fraction.size()));
}

int compareDecimals(const Decimal& a, const Decimal& b)
{
    const bool aNegative = a.negative && !a.isZero();
    const bool bNegative = b.negative && !b.isZero();
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    const int magnitude = compareMagnitude(a, b);
    return aNegative ? -magnitude : magnitude;
}

const QString& textOf(const QVariant& value)
{
    return *static_cast<const QString*>(value.constData());
}

Kind kindOf(const QVariant& value, DataType fieldType)
{
    if (!value.isValid())
        return Kind::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return Kind::Integer;
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString: {
        Decimal unused;
        if (isNumericType(fieldType) && parseDecimal(textOf(value), unused))
            return Kind::DecimalText;
        return Kind::Text;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::DateTime;
    case QMetaType::QByteArray:
        return Kind::Bytes;
    default:
        return Kind::Other;
    }
}

bool isNumber(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Real || kind == Kind::DecimalText;
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const QVariant& a, Kind aKind, const QVariant& b, Kind bKind)
{
    if (aKind == Kind::Integer && bKind == Kind::Integer)
        return threeWay(a.toLongLong(), b.toLongLong());
    if (aKind == Kind::Real || bKind == Kind::Real)
        return threeWay(a.toDouble(), b.toDouble());
    // Decimal text against decimal text or an integer: compare digit by digit.
    const QString aText = aKind == Kind::DecimalText ? textOf(a) : QString::number(a.toLongLong());
    const QString bText = bKind == Kind::DecimalText ? textOf(b) : QString::number(b.toLongLong());
    Decimal aDecimal;
    Decimal bDecimal;
    parseDecimal(aText, aDecimal);
    parseDecimal(bText, bDecimal);
    return compareDecimals(aDecimal, bDecimal);
}

QDateTime dateTimeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QTime:
        return QDateTime(QDate(1, 1, 1), value.toTime());
    default:
        return value.toDateTime();
    }
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b, DataType fieldType)
{
    const Kind aKind = kindOf(a, fieldType);
    const Kind bKind = kindOf(b, fieldType);
    if (isNumber(aKind) && isNumber(bKind))
        return compareNumbers(a, aKind, b, bKind);
    if (aKind != bKind)
        return threeWay(int(aKind), int(bKind));
    switch (aKind) {
    case Kind::Null:
        return 0;
    case Kind::DateTime:
        return threeWay(dateTimeOf(a), dateTimeOf(b));
    case Kind::Text:
        return sign(textOf(a).compare(textOf(b)));
    case Kind::Bytes:
        return sign(a.toByteArray().compare(b.toByteArray()));
    default:
        return sign(a.toString().compare(b.toString()));
    }
}

} // namespace db
