// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdbcSupport.h"

#include "BooleanText.h"
#include "DateText.h"
#include "NumberText.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db::odbc {

namespace {

// Translates values and errors between ODBC's C interface and the db types, in both directions.
// For a result column, the SQL type becomes a DataType and then a Kind, and that Kind selects the
// C type, the buffer width and the reader that turns the raw bytes into a value. For a statement
// parameter, prepare() fills one buffer with its description and indicator, and output() later
// decodes that same buffer, so prepare() has to run first. The switches over Kind depend on each
// other: the C type, the width and the struct loaded must agree for each kind. Failed ODBC calls
// end as an Error carrying the handle's diagnostics.
const QString typeMismatchMessage =
    QStringLiteral("Application uses a value of the wrong type for the current operation.");

constexpr qint64 defaultOutputSize = 4000;   // characters or bytes of an output buffer given no size

Kind parameterKind(DataType type)
{
    switch (type) {
    case DataType::TinyInt:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::BigInt: return Kind::Integer;
    case DataType::Single:
    case DataType::Double: return Kind::Real;
    case DataType::Boolean: return Kind::Boolean;
    case DataType::DBDate: return Kind::Date;
    case DataType::DBTime: return Kind::Time;
    // Date keeps its time of day and so travels as a full timestamp; DBDate above is the type
    // reduced to a bare day.
    case DataType::Date:
    case DataType::DBTimeStamp: return Kind::Timestamp;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary: return Kind::Binary;
    default: return Kind::Text;   // text, and decimals carried as their digits
    }
}

// A day as its fields: a QDate, or the stamp at its midnight for a Julian leap day QDate lacks.
QVariant dateFrom(const SQL_DATE_STRUCT& d)
{
    // QDate uses the Gregorian rules for all years, so 29 February 1500 is invalid here although
    // the Julian calendar had that day.
    const QDate date(d.year, d.month, d.day);
    if (date.isValid())
        return date;
    const Timestamp leapDay = utcTimestamp(d.year, d.month, d.day, 0, 0, 0, 0);
    // Fields that form no day in either calendar give a QVariant holding an invalid QDate, which
    // is distinct from the invalid QVariant used for NULL.
    return leapDay.isValid() ? toVariant(leapDay) : QVariant(date);
}

QTime timeFrom(const SQL_TIME_STRUCT& t)
{
    // SQL_TIME_STRUCT has no fraction field, so a fetched time is whole seconds.
    return QTime(t.hour, t.minute, t.second);
}

// The fraction is the driver's nanoseconds, kept whole.
Timestamp timestampFrom(const SQL_TIMESTAMP_STRUCT& t)
{
    return utcTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, int(t.fraction));
}

// The stamp whose fields a date or date-time parameter is bound with: a value's own fields in
// whatever zone it was made, a day at its midnight, a text as the date it stands for.
Timestamp boundStamp(const BoundValue& bind)
{
    const QVariant value = typedDateValue(bind.type, bind.value, QString());
    // A bare day gets midnight here so that the Date and Timestamp cases of prepare() can both
    // work from one Timestamp.
    if (value.typeId() == QMetaType::QDate)
        return utcTimestamp(value.toDate(), 0, 0, 0, 0);
    return timestampOf(value);
}

// The day of a bound stamp as the driver's structures hold it; zeros for an invalid one.
struct BoundDay {
    SQLSMALLINT year = 0;
    SQLUSMALLINT month = 0;
    SQLUSMALLINT day = 0;
};

BoundDay boundDay(const Timestamp& stamp)
{
    const CalendarDay day = stamp.isValid() ? stamp.calendarDay() : CalendarDay();
    return {SQLSMALLINT(day.year), SQLUSMALLINT(day.month), SQLUSMALLINT(day.day)};
}

// The digits a fraction of nanoseconds needs, in groups of three: 0, 3, 6 or 9.
SQLSMALLINT fractionDigits(int nanoseconds)
{
    if (nanoseconds == 0)
        return 0;
    // 120000000 ns (.12 s) needs 3 digits, 123456000 leaves a remainder here but divides by 1000
    // and needs 6, and 123456789 needs 9.
    if (nanoseconds % 1000000 == 0)
        return 3;
    return nanoseconds % 1000 == 0 ? 6 : 9;
}

template <typename T>
T load(const char* data)
{
    // Copying the bytes avoids reading through a cast pointer, which would need data to be aligned
    // for T. The buffer must hold at least sizeof(T) bytes.
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A decimal's digits as the narrowest value that keeps them all.
QVariant numberFromText(const QString& digits)
{
    // "42" becomes the integer 42 and "12.50" the double 12.5, while a whole number of 20 digits
    // overflows toLongLong, has too many digits for a double and stays text.
    bool ok = false;
    const qlonglong whole = digits.toLongLong(&ok);
    if (ok)
        return whole;
    // Every digit character counts, leading zeros included ("0.5" counts as two), so the count can
    // exceed the true precision and then keeps the text. A double preserves any 15 significant
    // decimal digits.
    const qsizetype significant =
        std::count_if(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const double real = digits.toDouble(&ok);
    if (ok && significant <= 15)
        return real;
    return digits;
}

bool isInput(Direction direction)
{
    // Unknown is treated as input, matching ioTypeOf(), whose default is SQL_PARAM_INPUT.
    // InputOutput satisfies both this test and isOutput().
    return direction == Direction::Input || direction == Direction::InputOutput || direction == Direction::Unknown;
}

SQLSMALLINT textSqlType(DataType type, SQLULEN columnSize)
{
    const bool wide = type == DataType::WChar || type == DataType::VarWChar || type == DataType::LongVarWChar;
    // Size is tested before the declared type, so even a Char or VarChar of 4001 characters is
    // described as a long type, while one of exactly 4000 is not.
    if (type == DataType::LongVarChar || type == DataType::LongVarWChar || columnSize > longColumnSize)
        return wide ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
    if (type == DataType::Char)
        return SQL_CHAR;
    if (type == DataType::WChar)
        return SQL_WCHAR;
    return wide ? SQL_WVARCHAR : SQL_VARCHAR;
}

SQLSMALLINT integerSqlType(DataType type)
{
    switch (type) {
    case DataType::TinyInt: return SQL_TINYINT;
    case DataType::SmallInt: return SQL_SMALLINT;
    case DataType::Integer: return SQL_INTEGER;
    default: return SQL_BIGINT;
    }
}

SQLULEN integerColumnSize(DataType type)
{
    // The sizes are the decimal digits of each type's largest value: 32767 has 5, 2147483647 has
    // 10, and the largest 64-bit integer has 19.
    switch (type) {
    case DataType::TinyInt: return 3;
    case DataType::SmallInt: return 5;
    case DataType::Integer: return 10;
    default: return 19;
    }
}

} // namespace

QList<ErrorRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<ErrorRecord> records;
    // Diagnostic records are numbered from 1, and the loop ends at the first number the driver
    // manager does not return successfully, normally with SQL_NO_DATA.
    for (SQLSMALLINT number = 1;; ++number) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        QByteArray message(1024, '\0');
        // The lambda captures by reference and asks for the buffer's address and size on each
        // call, so a second call sees the enlarged message.
        const auto read = [&] {
            return SQLGetDiagRec(handleType, handle, number, state, &native,
                                 reinterpret_cast<SQLCHAR*>(message.data()), SQLSMALLINT(message.size()), &length);
        };
        SQLRETURN rc = read();
        // The reported length excludes the terminator, so a 1024-byte message is already cut in a
        // 1024-byte buffer. A length of 1500 grows the buffer to 1501, and the same record is read
        // again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= message.size()) {
            message.resize(qsizetype(length) + 1);
            rc = read();
        }
        if (!succeeded(rc))
            break;
        // The clamp keeps the cut inside the buffer and drops the terminator, even if the reported
        // length is negative or still larger than what was read.
        message.truncate(std::clamp<qsizetype>(length, 0, message.size() - 1));
        records.append(ErrorRecord{QString::fromLatin1(reinterpret_cast<const char*>(state)), int(native),
                                   QString::fromUtf8(message)});
    }
    return records;
}

[[noreturn]] void throwDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const char* operation)
{
    // Read these before making another ODBC call on the handle, because such a call discards the
    // records of the previous one.
    QList<ErrorRecord> records = diagnostics(handleType, handle);
    if (records.isEmpty())
        throw Error(QStringLiteral("%1 failed.").arg(QLatin1StringView(operation)));
    throw Error(std::move(records));
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* operation)
{
    // Only the two success codes pass. SQL_NO_DATA throws like an error, so a caller for whom it
    // is an ordinary outcome must test for it before calling check().
    if (!succeeded(rc))
        throwDiagnostics(handleType, handle, operation);
}

bool needsBraces(const QString& value)
{
    static const QString reserved = QStringLiteral("[]{}(),;?*=!@");
    // The emptiness test protects front() and back(), which need at least one character. Inner
    // blanks alone do not call for braces: "my name" stays bare, " name" does not.
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
        return true;
    return std::any_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); });
}

SQLSMALLINT cTypeOf(Kind kind)
{
    switch (kind) {
    // Integers of every width share one 64-bit buffer, which is why the readers load SQLBIGINT
    // even for a TINYINT column.
    case Kind::Integer: return SQL_C_SBIGINT;
    case Kind::Real: return SQL_C_DOUBLE;
    case Kind::Boolean: return SQL_C_BIT;
    case Kind::Date: return SQL_C_TYPE_DATE;
    case Kind::Time: return SQL_C_TYPE_TIME;
    case Kind::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case Kind::Text: return SQL_C_WCHAR;
    case Kind::Binary: return SQL_C_BINARY;
    }
    return SQL_C_WCHAR;
}

SQLLEN fixedWidthOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer: return sizeof(SQLBIGINT);
    case Kind::Real: return sizeof(SQLDOUBLE);
    case Kind::Boolean: return sizeof(SQLCHAR);
    case Kind::Date: return sizeof(SQL_DATE_STRUCT);
    case Kind::Time: return sizeof(SQL_TIME_STRUCT);
    case Kind::Timestamp: return sizeof(SQL_TIMESTAMP_STRUCT);
    case Kind::Text:
    case Kind::Binary: break;
    }
    // Zero means the kind has no width of its own; the buffer for text or binary has to be sized
    // from the column or value.
    return 0;
}

DataType dataTypeOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_TINYINT: return DataType::TinyInt;
    case SQL_SMALLINT: return DataType::SmallInt;
    case SQL_INTEGER: return DataType::Integer;
    case SQL_BIGINT: return DataType::BigInt;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return DataType::Numeric;
    case SQL_REAL: return DataType::Single;
    case SQL_FLOAT:
    case SQL_DOUBLE: return DataType::Double;
    case SQL_BIT: return DataType::Boolean;
    case SQL_CHAR: return DataType::Char;
    case SQL_VARCHAR: return DataType::VarChar;
    case SQL_LONGVARCHAR: return DataType::LongVarChar;
    case SQL_WCHAR: return DataType::WChar;
    case SQL_WVARCHAR: return DataType::VarWChar;
    case SQL_WLONGVARCHAR: return DataType::LongVarWChar;
    case SQL_BINARY: return DataType::Binary;
    case SQL_VARBINARY: return DataType::VarBinary;
    case SQL_LONGVARBINARY: return DataType::LongVarBinary;
    // SQL_DATE, SQL_TIME and SQL_TIMESTAMP are the ODBC 2 codes; they are accepted beside the ODBC
    // 3 names so that either gives the same type.
    case SQL_TYPE_DATE:
    case SQL_DATE: return DataType::DBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return DataType::DBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return DataType::DBTimeStamp;
    // An unrecognised type becomes wide text, which columnKind() maps to Kind::Text, so the driver
    // does the conversion to characters.
    default: return DataType::VarWChar;
    }
}

Kind columnKind(DataType type, SQLULEN precision, SQLSMALLINT scale)
{
    switch (type) {
    case DataType::TinyInt:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::BigInt: return Kind::Integer;
    case DataType::Single:
    case DataType::Double: return Kind::Real;
    case DataType::Numeric:
        // Any 18-digit whole number fits in 64 bits, but a 19-digit one may not, so NUMERIC(18,0)
        // is an Integer and NUMERIC(19,0) falls through to Text.
        if (scale == 0 && precision >= 1 && precision <= 18)
            return Kind::Integer;
        // NUMERIC(10,2) becomes Real. NUMERIC(20,4) would lose digits in a double and becomes
        // Text, as does a precision of 0.
        if (precision >= 1 && precision <= 15)
            return Kind::Real;
        return Kind::Text;
    case DataType::Boolean: return Kind::Boolean;
    case DataType::DBDate: return Kind::Date;
    case DataType::DBTime: return Kind::Time;
    case DataType::DBTimeStamp: return Kind::Timestamp;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary: return Kind::Binary;
    default: return Kind::Text;
    }
}

// A fixed-width value from its C buffer.
QVariant fixedValue(Kind kind, const char* data)
{
    // No indicator is passed in, so the caller must rule out NULL first, and data must hold
    // fixedWidthOf(kind) bytes.
    switch (kind) {
    case Kind::Integer: return QVariant(qlonglong(load<SQLBIGINT>(data)));
    case Kind::Real: return QVariant(load<SQLDOUBLE>(data));
    case Kind::Boolean: return QVariant(load<SQLCHAR>(data) != 0);
    case Kind::Date: return dateFrom(load<SQL_DATE_STRUCT>(data));
    case Kind::Time: return QVariant(timeFrom(load<SQL_TIME_STRUCT>(data)));
    case Kind::Timestamp: return toVariant(timestampFrom(load<SQL_TIMESTAMP_STRUCT>(data)));
    case Kind::Text:
    case Kind::Binary: break;
    }
    return {};
}

void appendFixed(Kind kind, const char* data, RowBlock& out)
{
    // Each path appends exactly one value, and the results must stay in step with fixedValue(),
    // which decodes the same buffers.
    switch (kind) {
    case Kind::Integer: return out.appendInteger(load<SQLBIGINT>(data));
    case Kind::Real: return out.appendReal(load<SQLDOUBLE>(data));
    case Kind::Boolean: return out.appendBoolean(load<SQLCHAR>(data) != 0);
    case Kind::Date: {
        const auto d = load<SQL_DATE_STRUCT>(data);
        // An ordinary day takes the typed append; one that QDate cannot hold goes through
        // dateFrom() and the general append, since it may come back as a timestamp.
        if (const QDate date(d.year, d.month, d.day); date.isValid())
            return out.appendDate(date);
        return out.append(dateFrom(d));
    }
    case Kind::Time: return out.appendTime(timeFrom(load<SQL_TIME_STRUCT>(data)));
    case Kind::Timestamp: {
        const auto t = load<SQL_TIMESTAMP_STRUCT>(data);
        return out.appendUtcTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, int(t.fraction));
    }
    case Kind::Text:
    case Kind::Binary: break;
    }
    out.appendNull();
}

bool isOutput(Direction direction)
{
    return direction == Direction::Output || direction == Direction::InputOutput
        || direction == Direction::ReturnValue;
}

SQLSMALLINT ioTypeOf(Direction direction)
{
    switch (direction) {
    case Direction::Output:
    case Direction::ReturnValue: return SQL_PARAM_OUTPUT;
    case Direction::InputOutput: return SQL_PARAM_INPUT_OUTPUT;
    default: return SQL_PARAM_INPUT;
    }
}

void Parameter::prepare(const BoundValue& bind)
{
    direction = bind.direction;
    decimal = bind.type == DataType::Numeric || bind.type == DataType::Decimal;
    kind = parameterKind(bind.type);
    // An output-only parameter counts as null whatever value it was given, so that value is not
    // converted and cannot raise a type error.
    bool null = !isInput(direction) || isNull(bind.value);
    bool ok = true;
    switch (kind) {
    case Kind::Text: return prepareText(bind, null);
    case Kind::Binary: return prepareBinary(bind, null);
    case Kind::Integer:
        // A null still stores a zero of full width, because the driver may write an output value
        // into this buffer.
        store(SQLBIGINT(null ? 0 : bind.value.toLongLong(&ok)));
        sqlType = integerSqlType(bind.type);
        columnSize = integerColumnSize(bind.type);
        break;
    case Kind::Real: {
        const double real = null ? 0.0 : bind.value.toDouble(&ok);
        store(SQLDOUBLE(real));
        sqlType = bind.type == DataType::Single ? SQL_REAL : SQL_DOUBLE;
        // These are the decimal digits a single and a double can hold. The buffer contains a
        // double in both cases; only the described SQL type differs.
        columnSize = bind.type == DataType::Single ? 7 : 15;
        break;
    }
    case Kind::Boolean: {
        // A text says its truth ("no" and "off" are false); the empty text is NULL.
        const QVariant truth = null ? QVariant() : typedBooleanValue(bind.type, bind.value, QString());
        // Conversion can turn a non-null input into NULL, so the flag is updated here before the
        // indicator is derived from it.
        null = isNull(truth);
        store(SQLCHAR(!null && truth.toBool() ? 1 : 0));
        sqlType = SQL_BIT;
        columnSize = 1;
        break;
    }
    case Kind::Date: {
        const Timestamp stamp = null ? Timestamp() : boundStamp(bind);
        ok = null || stamp.isValid();
        const BoundDay day = boundDay(stamp);
        store(SQL_DATE_STRUCT{day.year, day.month, day.day});
        sqlType = SQL_TYPE_DATE;
        columnSize = 10;
        break;
    }
    case Kind::Time: {
        const QTime time = null ? QTime() : bind.value.toTime();
        ok = null || time.isValid();
        // Milliseconds are dropped, since the structure ends at seconds; the column size of 8 is
        // the length of hh:mm:ss.
        store(SQL_TIME_STRUCT{SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second())});
        sqlType = SQL_TYPE_TIME;
        columnSize = 8;
        break;
    }
    case Kind::Timestamp: {
        // The wall-clock fields as given, in whatever zone the value was made, and the whole fraction.
        const Timestamp stamp = null ? Timestamp() : boundStamp(bind);
        ok = null || stamp.isValid();
        const BoundDay day = boundDay(stamp);
        const QTime time = stamp.dateTime.time();
        const int nanoseconds = stamp.isValid() ? stamp.nanoseconds : 0;
        store(SQL_TIMESTAMP_STRUCT{day.year, day.month, day.day, SQLUSMALLINT(time.hour()),
                                   SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second()),
                                   SQLUINTEGER(nanoseconds)});
        sqlType = SQL_TYPE_TIMESTAMP;
        digits = fractionDigits(nanoseconds);
        // "yyyy-mm-dd hh:mm:ss" takes 19 characters, and a fraction adds the point and its digits:
        // 250 ms gives 3 digits and a size of 23.
        columnSize = digits ? 20 + SQLULEN(digits) : 19;
        break;
    }
    }
    // One check serves all the fixed-width kinds, whose conversions report through ok. Text and
    // binary have already returned from the switch.
    if (!ok)
        throw Error(typeMismatchMessage);
    indicator = null ? SQL_NULL_DATA : SQLLEN(storage.size());
}

void Parameter::prepareText(const BoundValue& bind, bool null)
{
    QString text;
    if (!null)
        text = decimal ? decimalText(bind.value) : bind.value.toString();
    // An empty decimal text means the value yielded no number, so it is refused. For the character
    // types an empty text is a legitimate value and goes through.
    if (!null && decimal && text.isEmpty())
        throw Error(typeMismatchMessage);
    // For an output of size 10 the buffer below becomes 21 units, or 42 bytes. An input-only text
    // gets just its own length and a terminator.
    const qint64 sizeChars = bind.size > 0 ? bind.size : (decimal ? 64 : defaultOutputSize);
    // A character may take two UTF-16 units; one more for the terminator.
    const qsizetype units = isOutput(direction) ? std::max<qsizetype>(text.size(), qsizetype(sizeChars) * 2) + 1
                                                : text.size() + 1;
    storage = QByteArray(units * qsizetype(sizeof(SQLWCHAR)), '\0');
    // QString's UTF-16 units are copied as they are, which requires SQLWCHAR to be two bytes wide;
    // output() relies on the same when it halves the byte count.
    std::memcpy(storage.data(), text.utf16(), std::size_t(text.size()) * sizeof(SQLWCHAR));
    // The indicator counts bytes without the terminator. An empty text gives 0, which keeps it
    // distinct from SQL_NULL_DATA.
    indicator = null ? SQL_NULL_DATA : SQLLEN(text.size()) * SQLLEN(sizeof(SQLWCHAR));
    if (decimal) {
        sqlType = SQL_NUMERIC;
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        // The scale is the number of characters after the point: "12.50" has its point at index 2
        // of 5 characters, giving 5 - 2 - 1 = 2.
        digits = SQLSMALLINT(point < 0 ? 0 : text.size() - point - 1);
        columnSize = std::max<SQLULEN>(38, SQLULEN(text.size()));
        return;
    }
    // Measured in characters, not bytes, and at least 1 even for an empty or null text. It must be
    // set before textSqlType() uses it to choose between ordinary and long types.
    columnSize = std::max<SQLULEN>(1, isOutput(direction) ? SQLULEN(std::max<qint64>(sizeChars, text.size()))
                                                          : SQLULEN(text.size()));
    sqlType = textSqlType(bind.type, columnSize);
}

void Parameter::prepareBinary(const BoundValue& bind, bool null)
{
    storage = null ? QByteArray() : bind.value.toByteArray();
    // Taken before the buffer grows, so that only real data is sent: 3 bytes in an InputOutput
    // parameter of no given size leave the indicator at 3 and the storage at 4000.
    indicator = null ? SQL_NULL_DATA : SQLLEN(storage.size());
    if (isOutput(direction))
        storage.resize(std::max<qsizetype>(storage.size(), bind.size > 0 ? bind.size : defaultOutputSize));
    // An input-only value shorter than its declared size is still described with the declared
    // size, although the storage is not enlarged.
    columnSize = std::max<SQLULEN>(1, SQLULEN(std::max<qint64>(storage.size(), bind.size)));
    const bool longType = bind.type == DataType::LongVarBinary || columnSize > longColumnSize;
    sqlType = longType ? SQL_LONGVARBINARY : (bind.type == DataType::Binary ? SQL_BINARY : SQL_VARBINARY);
}

QVariant Parameter::output() const
{
    if (indicator == SQL_NULL_DATA)
        return {};
    // The indicator can exceed the buffer when the driver had more data than room, so it is
    // capped. SQL_NO_TOTAL means the full length is unknown, and the whole buffer is taken.
    const qsizetype available =
        indicator == SQL_NO_TOTAL ? storage.size() : std::min<qsizetype>(indicator, storage.size());
    switch (kind) {
    case Kind::Text: {
        // The last two bytes are reserved for the terminator. With a 42-byte buffer and an
        // indicator of 60, available is 42, and min(42, 40) / 2 gives 20 units.
        const qsizetype units = std::min(available, storage.size() - qsizetype(sizeof(SQLWCHAR))) / 2;
        const QString text = textFrom(storage.constData(), units);
        return decimal ? numberFromText(text) : QVariant(text);
    }
    case Kind::Binary: return storage.left(available);
    // Fixed-width kinds ignore the reported length, because prepare() already sized the storage to
    // the full structure.
    default: return fixedValue(kind, storage.constData());
    }
}

} // namespace db::odbc
