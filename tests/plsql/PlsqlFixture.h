// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "db/Connection.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace plsqltest {

// One open session (scott on ORCL) on the fake server; every dialog answered by the harness.
class PlsqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=ORCL;Uid=scott;Pwd=tiger"));
        server.clearEvents();
    }

    template <typename T>
    static T* child(const QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
};

} // namespace plsqltest
