// SPDX-License-Identifier: GPL-3.0-or-later
#include "Types.h"

#include <QStringList>

namespace db {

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

} // namespace db
