// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "db/Timestamp.h"
#include "support/FakeServer.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <bit>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace, as QVariant does. The type name is printed with the content because equal text can
// hide different types: the number 1 shows as int(1), the text as QString(1). A timestamp adds its
// nanoseconds, since the ISO format stops at milliseconds.
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid())
        *os << "NULL";
    else if (value.typeId() == qMetaTypeId<db::Timestamp>())
        *os << "Timestamp(" << value.value<db::Timestamp>().dateTime.toString(Qt::ISODateWithMs).toStdString()
            << " ns " << value.value<db::Timestamp>().nanoseconds
            << (value.value<db::Timestamp>().julianLeapDay ? " and a day, 29 February" : "") << ')';
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace test {

// The same value: type, content and the details operator== lets pass (the sign of a zero,
// NaN, a null string against an empty one, a timestamp in UTC against one in local time).
inline testing::AssertionResult identical(const QVariant& got, const QVariant& expected)
{
    const auto differ = [&] {
        return testing::AssertionFailure() << "got " << testing::PrintToString(got) << ", expected "
                                           << testing::PrintToString(expected);
    };
    // Type and nullness are compared first because QVariant's operator== converts between numeric
    // types and takes a null string for an empty one.
    if (got.isValid() != expected.isValid() || got.typeId() != expected.typeId() || got.isNull() != expected.isNull())
        return differ();
    // QDateTime's operator== compares instants, so 12:00 UTC equals 14:00 at +02:00. The zone
    // kind, offset and fields are therefore compared as well.
    const auto sameDateTime = [](const QDateTime& a, const QDateTime& b) {
        return a == b && a.timeSpec() == b.timeSpec() && a.offsetFromUtc() == b.offsetFromUtc() && a.date() == b.date()
            && a.time() == b.time();
    };
    if (expected.typeId() == qMetaTypeId<db::Timestamp>()) {
        const auto a = got.value<db::Timestamp>();
        const auto b = expected.value<db::Timestamp>();
        const bool same = a.nanoseconds == b.nanoseconds && a.julianLeapDay == b.julianLeapDay
            && sameDateTime(a.dateTime, b.dateTime);
        return same ? testing::AssertionSuccess() : differ();
    }
    switch (expected.typeId()) {
    case QMetaType::Double:
        // Comparing bits tells 0.0 from -0.0 and lets a NaN match the same NaN, neither of which
        // == does.
        if (std::bit_cast<quint64>(got.toDouble()) != std::bit_cast<quint64>(expected.toDouble()))
            return differ();
        break;
    case QMetaType::QDateTime:
        if (!sameDateTime(got.toDateTime(), expected.toDateTime()))
            return differ();
        break;
    default:
        if (got != expected)
            return differ();
    }
    return testing::AssertionSuccess();
}

// A fake server and one open connection to it.
class FakeConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { connection->open(QStringLiteral("DSN=Fake;Uid=scott;Pwd=tiger")); }

    // Declared before the connection, so it is built first and destroyed last, and the server is
    // still there while the fixture's connection goes away.
    FakeServer fake;
    db::ConnectionPtr connection = db::Connection::create();

    // The statements sent since the last call.
    QList<FakeEvent> takeStatements()
    {
        QList<FakeEvent> statements;
        for (const FakeEvent& event : fake.events()) {
            if (event.kind == FakeEvent::Kind::Statement)
                statements.append(event);
        }
        // Empties the whole log, not just the statements, so later counts of connects or commits
        // start from zero too.
        fake.clearEvents();
        return statements;
    }
};

} // namespace test
