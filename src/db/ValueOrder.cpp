// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueOrder.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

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

Kind kindOfVariant(const QVariant& value)
{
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
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::DateTime;
    case QMetaType::QByteArray:
        return Kind::Bytes;
    default:
        return value.typeId() == qMetaTypeId<Timestamp>() ? Kind::DateTime : Kind::Other;
    }
}

// Text of a value of kind Text: in the block, or a null string kept as it came.
QStringView textOf(const CellView& value)
{
    if (value.kind() == CellKind::Other)
        return *static_cast<const QString*>(value.other().constData());
    return value.text();
}

Kind kindOf(const CellView& value, DataType fieldType)
{
    Kind kind = Kind::Other;
    switch (value.kind()) {
    case CellKind::Null: return Kind::Null;
    case CellKind::Integer:
    case CellKind::Boolean: return Kind::Integer;
    case CellKind::Real: return Kind::Real;
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::Timestamp: return Kind::DateTime;
    case CellKind::Bytes: return Kind::Bytes;
    case CellKind::Text: kind = Kind::Text; break;
    case CellKind::Other: kind = kindOfVariant(value.other()); break;
    }
    if (kind == Kind::Text && isNumericType(fieldType)) {
        Decimal unused;
        if (parseDecimal(textOf(value), unused))
            return Kind::DecimalText;
    }
    return kind;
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

qint64 integerOf(const CellView& value)
{
    return value.kind() == CellKind::Other ? value.other().toLongLong() : value.integer();
}

double realOf(const CellView& value)
{
    switch (value.kind()) {
    case CellKind::Real: return value.real();
    case CellKind::Text: return textOf(value).toDouble();
    case CellKind::Other: return value.other().toDouble();
    default: return double(value.integer());
    }
}

// NaN comes after every number, as on the server; compared as equal to all, it would leave a
// sort unordered.
int compareReals(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return threeWay(std::isnan(a), std::isnan(b));
    return threeWay(a, b);
}

int compareNumbers(const CellView& a, Kind aKind, const CellView& b, Kind bKind)
{
    if (aKind == Kind::Integer && bKind == Kind::Integer)
        return threeWay(integerOf(a), integerOf(b));
    if (aKind == Kind::Real || bKind == Kind::Real)
        return compareReals(realOf(a), realOf(b));
    // Decimal text against decimal text or an integer: compare digit by digit.
    const QString aNumber = aKind == Kind::DecimalText ? QString() : QString::number(integerOf(a));
    const QString bNumber = bKind == Kind::DecimalText ? QString() : QString::number(integerOf(b));
    Decimal aDecimal;
    Decimal bDecimal;
    parseDecimal(aKind == Kind::DecimalText ? textOf(a) : QStringView(aNumber), aDecimal);
    parseDecimal(bKind == Kind::DecimalText ? textOf(b) : QStringView(bNumber), bDecimal);
    return compareDecimals(aDecimal, bDecimal);
}

// A date, time or stamp as the fields a grid shows: a date at its midnight, a time on the first
// day of year 1, a stamp in its own zone or offset. A date carries no zone, so no value is moved
// into the desktop's zone or UTC to compare it with another.
struct ShownFields {
    // Twice the Julian day, one more for a Julian leap day; an invalid value's comes before all.
    qint64 day = std::numeric_limits<qint64>::min();
    int msecs = 0;   // since the start of the day
    int subMillisecond = 0;

    static ShownFields of(const QDate& date, int msecs = 0)
    {
        if (!date.isValid())
            return {};
        return {date.toJulianDay() * 2, msecs};
    }
    static ShownFields of(const QTime& time) { return of(QDate(1, 1, 1), time.msecsSinceStartOfDay()); }
    static ShownFields of(const Timestamp& stamp)
    {
        ShownFields fields = of(stamp.dateTime.date(), stamp.dateTime.time().msecsSinceStartOfDay());
        if (stamp.isValid()) {
            fields.day += stamp.julianLeapDay ? 1 : 0;
            fields.subMillisecond = stamp.subMillisecond();
        }
        return fields;
    }
    friend auto operator<=>(const ShownFields&, const ShownFields&) = default;
};

ShownFields shownFieldsOf(const CellView& value)
{
    switch (value.kind()) {
    case CellKind::Date: return ShownFields::of(value.date());
    case CellKind::Time: return ShownFields::of(value.time());
    case CellKind::Timestamp: return ShownFields::of(value.stamp());
    default: break;
    }
    const QVariant& other = value.other();
    switch (other.typeId()) {
    case QMetaType::QDate: return ShownFields::of(other.toDate());
    case QMetaType::QTime: return ShownFields::of(other.toTime());
    default: return ShownFields::of(timestampOf(other));
    }
}

// Values held in a cell, of one kind, compare as they lie.
qint64 orderInCell(const CellView& value)
{
    switch (value.kind()) {
    case CellKind::Date: return value.date().toJulianDay();
    case CellKind::Time: return value.msecs();
    default: return value.microseconds();
    }
}

int compareDateTimes(const CellView& a, const CellView& b)
{
    if (a.kind() == b.kind() && a.kind() != CellKind::Other)
        return threeWay(orderInCell(a), orderInCell(b));
    return threeWay(shownFieldsOf(a), shownFieldsOf(b));
}

QByteArrayView bytesOf(const CellView& value)
{
    if (value.kind() == CellKind::Other)
        return *static_cast<const QByteArray*>(value.other().constData());
    return value.bytes();
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (const int c = common > 0 ? std::memcmp(a.data(), b.data(), std::size_t(common)) : 0)
        return sign(c);
    return sign(int(threeWay(a.size(), b.size())));
}

// The usual case in a sort, two values held alike, compared without sorting out their kinds;
// nullopt for any other.
std::optional<int> compareAlike(const CellView& a, const CellView& b, DataType fieldType)
{
    if (a.kind() != b.kind())
        return std::nullopt;
    switch (a.kind()) {
    case CellKind::Null:
        return 0;
    case CellKind::Integer:
        return threeWay(a.integer(), b.integer());
    case CellKind::Real:
        return compareReals(a.real(), b.real());
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::Timestamp:
        return threeWay(orderInCell(a), orderInCell(b));
    case CellKind::Text: {
        if (!isNumericType(fieldType))
            return sign(a.text().compare(b.text()));
        Decimal aDecimal;
        Decimal bDecimal;
        if (parseDecimal(a.text(), aDecimal) && parseDecimal(b.text(), bDecimal))
            return compareDecimals(aDecimal, bDecimal);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

int compareValues(const CellView& a, const CellView& b, DataType fieldType)
{
    if (const std::optional<int> order = compareAlike(a, b, fieldType))
        return *order;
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
        return compareDateTimes(a, b);
    case Kind::Text:
        return sign(textOf(a).compare(textOf(b)));
    case Kind::Bytes:
        return compareBytes(bytesOf(a), bytesOf(b));
    default:
        return sign(a.other().toString().compare(b.other().toString()));
    }
}

int compareValues(const QVariant& a, const QVariant& b, DataType fieldType)
{
    return compareValues(CellView::of(a), CellView::of(b), fieldType);
}

} // namespace db
