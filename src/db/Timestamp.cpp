// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timestamp.h"

namespace db {

Timestamp timestamp(const QDateTime& dateTime, int subMillisecond)
{
    return {dateTime, dateTime.time().msec() * 1000000 + subMillisecond};
}

Timestamp utcTimestamp(const QDate& date, int hour, int minute, int second, int nanoseconds)
{
    return {QDateTime(date, QTime(hour, minute, second, nanoseconds / 1000000), Qt::UTC), nanoseconds};
}

bool holdsTimestamp(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == qMetaTypeId<Timestamp>();
}

Timestamp timestampOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return timestamp(value.toDateTime());
    if (value.typeId() == qMetaTypeId<Timestamp>())
        return value.value<Timestamp>();
    return {};
}

QVariant toVariant(const Timestamp& stamp)
{
    if (stamp.subMillisecond() == 0)
        return QVariant(stamp.dateTime);
    return QVariant::fromValue(stamp);
}

} // namespace db
