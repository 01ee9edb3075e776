// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace analyzetest {

// Two open sessions on the fake server (scott on ORCL, hr on TEST), every dialog answered by
// the harness.
class AdminWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = open(QStringLiteral("ORCL"), QStringLiteral("scott"));
        otherConn = open(QStringLiteral("TEST"), QStringLiteral("hr"));
    }

    static db::ConnectionPtr open(const QString& alias, const QString& user)
    {
        auto connection = db::Connection::create();
        connection->open(QStringLiteral("DSN=%1;Uid=%2;Pwd=secret").arg(alias, user));
        return connection;
    }

    // The statements sent since the last clearEvents whose text matches `pattern`.
    QStringList sent(const QString& pattern) const
    {
        const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
        return server.statements().filter(expression);
    }

    template <typename T>
    static T* child(const QWidget& window, const QString& name)
    {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // What the window sent, without the question whether work is pending.
    QStringList sent() const
    {
        QStringList statements = server.statements();
        statements.removeAll(pendingWorkQuery);
        return statements;
    }

    static inline const QString pendingWorkQuery =
        QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual");

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    db::ConnectionPtr otherConn;
};

} // namespace analyzetest
