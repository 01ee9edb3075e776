// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "support/FakeServer.h"

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid())
        *os << "NULL";
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace test {

// A fake server and one open connection to it.
class FakeConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { connection->open(QStringLiteral("DSN=Fake;Uid=scott;Pwd=tiger")); }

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
        fake.clearEvents();
        return statements;
    }
};

} // namespace test
