// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"
#include "db/Connection.h"
#include "ddl/createObject.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Generated texts show as text in failure messages, line breaks escaped.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << QString(text).replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t").toStdString() << '"';
}

namespace test {

// An open connection to the fake server; every message box is recorded, none is shown.
class DdlGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Module1::settings.dba = 0;
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=TEST;Uid=scott;Pwd=tiger"));
        server.clearEvents();
    }

    void TearDown() override { Module1::settings.dba = 0; }

    // An expected text kept beside the test; its line ends become CR LF as generated.
    static QString expected(const QString& name)
    {
        QFile file(QStringLiteral(TAVIK_TEST_DATA_DIR "/data/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll()).replace(u'\n', QStringLiteral("\r\n"));
    }

    // The binds of the last statement matching the pattern, or an empty list when none ran.
    QVariantList bindsOf(const QString& pattern) const
    {
        const FakeEvent* event = server.lastMatching(pattern);
        return event ? event->binds : QVariantList{QStringLiteral("<not run>")};
    }

    FakeServer server;
    UiHarness ui;
    db::ConnectionPtr conn;
    createObject gen;
};

} // namespace test
