// SPDX-License-Identifier: GPL-3.0-or-later
#include "Types.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

namespace db {

// Sorts column types into families and carries database failures as lists of records. An Error
// joins its records' messages for what() and keeps the records, so that isCancelled() and
// isConnectionLost() can test codes instead of wording. The functions at the end build errors
// either with a code one of those tests recognises or with text alone, which matches neither.
bool isLongType(DataType type)
{
    switch (type) {
    case DataType::LongVarChar:
    case DataType::LongVarWChar:
    case DataType::LongVarBinary:
        return true;
    default:
        return false;
    }
}

bool isNumericType(DataType type)
{
    switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Single:
    case DataType::Double:
    case DataType::Decimal:
    case DataType::TinyInt:
    case DataType::BigInt:
    case DataType::Numeric:
        return true;
    default:
        return false;
    }
}

// LongVarChar and LongVarWChar belong here and to isLongType() as well, so a caller branching on
// both must mind which it asks first.
bool isTextType(DataType type)
{
    switch (type) {
    case DataType::BSTR:
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
        return true;
    default:
        return false;
    }
}

bool isDateTimeType(DataType type)
{
    switch (type) {
    case DataType::Date:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp:
        return true;
    default:
        return false;
    }
}

namespace {

QString joinMessages(const QList<ErrorRecord>& records)
{
    QStringList messages;
    messages.reserve(records.size());
    for (const ErrorRecord& record : records)
        messages << record.message;
    return messages.join(QLatin1Char('\n'));
}

} // namespace

// The base is initialised before m_records, so the messages are joined while `records` is still
// whole; only then is the list moved.
Error::Error(QList<ErrorRecord> records)
    : std::runtime_error(joinMessages(records).toStdString())
    , m_records(std::move(records))
{
}

Error::Error(const QString& message)
    : Error(QList<ErrorRecord>{ErrorRecord{QString(), 0, message}})
{
}

QString Error::description() const
{
    return joinMessages(m_records);
}

bool Error::isCancelled() const
{
    // One matching record anywhere in the list is enough, whatever the others say.
    return std::any_of(m_records.begin(), m_records.end(), [](const ErrorRecord& record) {
        // ORA-01013: the server's answer to a cancel from another thread.
        return record.sqlState == QLatin1String("HY008") || record.nativeError == 1013;
    });
}

bool Error::isConnectionLost() const
{
    static const QLatin1StringView lostStates[] = {QLatin1StringView("08S01"), QLatin1StringView("08003"),
                                                   QLatin1StringView("08007"), QLatin1StringView("57P01")};
    return std::any_of(m_records.begin(), m_records.end(), [](const ErrorRecord& record) {
        return std::find(std::begin(lostStates), std::end(lostStates), record.sqlState) != std::end(lostStates);
    });
}

QString errorDescription(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const Error*>(&error))
        return dbError->description();
    // Error's constructor encodes its text with toStdString(), which is UTF-8 too.
    return QString::fromUtf8(error.what());
}

Error cancelledError(const QList<ErrorRecord>& driverRecords)
{
    // Our record goes first, so isCancelled() holds even when the driver gave no records.
    QList<ErrorRecord> records{ErrorRecord{QStringLiteral("HY008"), 0, QStringLiteral("The statement was cancelled.")}};
    for (const ErrorRecord& record : driverRecords) {
        // A driver record repeating our sentence is dropped, so wrapping a cancelledError's own
        // records again adds no second line.
        if (record.message != records.front().message)
            records.append(record);
    }
    return Error(std::move(records));
}

Error connectionLostError()
{
    // 08003 is among the states isConnectionLost() looks for.
    return Error(QList<ErrorRecord>{
        ErrorRecord{QStringLiteral("08003"), 0, QStringLiteral("the connection to the database was lost")}});
}

Error sessionReplacedError()
{
    return Error(QStringLiteral("Reconnect replaced the session of these rows: run the query again for the rest of them."));
}

Error sessionClosedError()
{
    return Error(QStringLiteral("The connection of these rows was closed: run the query again for the rest of them."));
}

} // namespace db
