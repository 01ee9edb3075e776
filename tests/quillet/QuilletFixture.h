// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StartupSettings.h"
#include "db/Connection.h"
#include "platform/PasswordStore.h"
#include "platform/Paths.h"
#include "quillet/QuilletGlobals.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillettest {

// A fake server, fresh per-user folders, a keyring in memory and empty Quillet globals.
class QuilletTest : public ::testing::Test {
protected:
    QuilletTest()
    {
        // The folders must point into m_dir and the memory keyring must be installed before a test
        // body runs, so that settings and passwords land there and not in the user's own.
        platform::setDataDirectory(m_dir.filePath(QStringLiteral("data")));
        platform::setSettingsDirectory(m_dir.filePath(QStringLiteral("settings")));
        auto keyring = std::make_unique<platform::MemoryPasswordStore>();
        // The raw pointer is taken before the move empties the unique_ptr. It owns nothing and
        // serves tests until the destructor puts the previous store back.
        keyring_ = keyring.get();
        m_previousStore = platform::setPasswordStore(std::move(keyring));
        Module1::settings.savePwd = 1;
        resetGlobals();
    }

    ~QuilletTest() override
    {
        // The body runs before the members are destroyed, so the connection closes and pending
        // events settle while the server, the UI harness and the temporary folder still exist.
        resetGlobals();
        test::settle();
        platform::setPasswordStore(std::move(m_previousStore));
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
    }

    static void resetGlobals()
    {
        Module1::closeEditorConnection();
        Module1::editorConnStr.clear();
        Module1::editorUser.clear();
        Module1::editorTns.clear();
    }

    // Opens the process's connection as a handed-over string would.
    void connect(const QString& user = QStringLiteral("scott"), const QString& alias = QStringLiteral("orcl"))
    {
        Module1::editorConn = db::Connection::create();
        // The alias fills %1 and the user %2, the reverse of the parameter order: the defaults
        // give Data Source=orcl and User ID=scott.
        Module1::editorConnStr = QStringLiteral("Provider=msdaora;Data Source=%1;User ID=%2;Password=tiger").arg(alias, user);
        Module1::editorConn->open(Module1::editorConnStr);
        Module1::editorConn->beginTrans();
        Module1::editorUser = user;
        Module1::editorTns = alias;
        // Dropping what the open and the transaction start recorded leaves a test only the events
        // of its own actions.
        server.clearEvents();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    test::FakeServer server;
    test::UiHarness ui;
    platform::MemoryPasswordStore* keyring_ = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::PasswordStore> m_previousStore;
};

} // namespace quillettest
