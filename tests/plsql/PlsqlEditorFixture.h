// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ConnTable.h"
#include "db/Connection.h"
#include "platform/CodeEditor.h"
#include "plsql/PlsqlCodeWindow.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "support/ScreenFiles.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace plsqltest {

// The fake server, one login in slot 1 (SCOTT@orcl) and helpers to drive a PL/SQL editor.
class PlsqlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = db::Connection::create();
        conn->open(loginString);
        conn->beginTrans();
        ConnEntry& entry = Module1::connTable[1];
        entry = ConnEntry{};
        entry.conn = conn;
        entry.userName = QStringLiteral("scott");
        entry.password = QStringLiteral("tiger");
        entry.database = QStringLiteral("orcl");
        entry.connStr = loginString;
        entry.loginName = QStringLiteral("scott");
        server.clearEvents();
    }

    void TearDown() override { Module1::connTable[1] = ConnEntry{}; }

    template <class Window>
    static Window* bind(Window* window, const db::ConnectionPtr& connection)
    {
        window->setUserPwd(QStringLiteral("scott"), QStringLiteral("scott"), QStringLiteral("orcl"));
        window->setDbc(connection);
        window->setTag(QStringLiteral("1"));
        window->resize(900, 640);
        return window;
    }

    // Presses the compile button and waits until the compile has ended.
    static void compile(plsql::PlsqlCodeWindow& window)
    {
        window.tbrProcW_ButtonClick(1);
        ASSERT_TRUE(test::waitFor([&window] { return !window.isCompiling(); }, 10000));
        test::drainEvents();
    }

    static QString panel(const QWidget& window, int index)
    {
        return window.findChild<QLabel*>(QStringLiteral("Panel%1").arg(index))->text();
    }
    static QString errorPane(const QWidget& window)
    {
        return window.findChild<QTextEdit*>(QStringLiteral("txtError"))->toPlainText();
    }

    // The statements the compile session (the second session) received.
    QStringList compileSessionStatements() const
    {
        QStringList texts;
        for (const test::FakeEvent& event : server.events())
            if (event.kind == test::FakeEvent::Kind::Statement && event.session > 1)
                texts << event.sql;
        return texts;
    }

    // Saves a picture of the window for a person to look at (beside the test program).
    static void render(QWidget& window, const QString& name)
    {
        EXPECT_TRUE(window.grab().save(test::screenFile(name + QStringLiteral(".png"))));
    }

    static inline const QString loginString = QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger");

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
};

} // namespace plsqltest
