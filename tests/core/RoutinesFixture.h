// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"

#include "db/Connection.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace test {

// An open connection to the fake server, with every dialog answered by the harness.
class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Module1::settings.dba = 0;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=scott;Pwd=tiger"));
        server.clearEvents();
    }

    void TearDown() override { Module1::settings.dba = 0; }

    FakeServer server;
    UiHarness ui;
    db::ConnectionPtr conn;
};

} // namespace test
