// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/Form1.h"
#include "browser/RegisterBrowser.h"
#include "browser/SqlCatalogue.h"
#include "core/ConnTable.h"
#include "core/StandInWindows.h"
#include "core/StartupSettings.h"
#include "core/WindowBar.h"
#include "core/WindowRegistry.h"
#include "core/frmLogin.h"
#include "platform/PasswordStore.h"
#include "platform/Paths.h"
#include "shell/OutsidePrograms.h"
#include "shell/startMDIForm.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/Input.h"
#include "support/UiHarness.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace apptest {

// The program over the fake server: the main window in fresh per-user folders, the schema
// browser registered, a login as scott@orcl through the dialog.
class NoPrograms final : public shell::ProgramStarter {
public:
    void start(const shell::ProgramStart&) override {}
    void openDocument(const QString&) override {}
};

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        platform::setConfigDirectory(temp.filePath(QStringLiteral("config")));
        platform::setDataDirectory(temp.filePath(QStringLiteral("data")));
        platform::setSettingsDirectory(temp.filePath(QStringLiteral("settings")));
        m_previousStore = platform::setPasswordStore(std::make_unique<platform::MemoryPasswordStore>());
        clearConnections();
        Module1::settings = StartupSettings{};
        registerStandInWindows(windows);
        registerSchemaBrowser(windows);
    }

    void TearDown() override
    {
        endProgram();
        platform::setPasswordStore(std::move(m_previousStore));
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
    }

    // The main window goes with its windows, and every connection is closed.
    void endProgram()
    {
        form.reset();
        test::settle();
        for (ConnEntry& entry : Module1::connTable) {
            if (entry.conn && entry.conn->isOpen())
                entry.conn->close();
        }
        clearConnections();
    }

    static void clearConnections()
    {
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarHandles = {};
        Module1::windowBarCount = 0;
    }

    // What a 10g server answers a browser that opens on SCOTT's tables.
    void serveScott()
    {
        browser::SqlCatalogue catalogue;
        browser::CatalogueInputs inputs;
        inputs.dbmsVersion = QStringLiteral("10.02.0010");
        inputs.schema = QStringLiteral("SCOTT");
        browser::buildSqlCatalogue(catalogue, inputs);

        server.on(QStringLiteral("SELECT * from v$version"))
            .columns({QStringLiteral("BANNER")})
            .row({QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod")});
        server.on(QStringLiteral("SELECT user from dual")).columns({QStringLiteral("USER")}).row({QStringLiteral("SCOTT")});
        server.onRegex(QStringLiteral("username FROM sys\\.all_users"))
            .columns({QStringLiteral("USERNAME")})
            .rows({{QStringLiteral("HR")}, {QStringLiteral("SCOTT")}, {QStringLiteral("SYSTEM")}});
        server.on(catalogue.directoryList).columns({QStringLiteral("OBJECT_NAME")});
        server.on(catalogue.tableList)
            .columns({QStringLiteral("OBJECT_NAME"), QStringLiteral("PARTITIONED"), QStringLiteral("IOT_TYPE")})
            .rows({{QStringLiteral("BONUS"), QStringLiteral("NO"), QStringLiteral("NO")},
                   {QStringLiteral("DEPT"), QStringLiteral("NO"), QStringLiteral("NO")},
                   {QStringLiteral("EMP"), QStringLiteral("YES"), QStringLiteral("NO")},
                   {QStringLiteral("SALGRADE"), QStringLiteral("NO"), QStringLiteral("IOT")}});
    }

    // Starts the main window at `size` and logs in as scott@orcl through the login dialog;
    // the schema browser opens on the new connection.
    void startAndLogIn(QSize size)
    {
        form = std::make_unique<startMDIForm>(windows, programs);
        form->resize(size);
        form->start({.splash = false, .tip = false, .login = true});
        test::drainEvents();
        logIn(QStringLiteral("orcl"));
    }

    // Logs in as scott on `database` through the login dialog the main window shows; the schema
    // browser opens on the new connection.
    void logIn(const QString& database)
    {
        auto* login = form->findChild<frmLogin*>();
        ASSERT_NE(login, nullptr);
        login->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QStringLiteral("scott"));
        login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("tiger"));
        login->findChild<QLineEdit*>(QStringLiteral("txtDb"))->setText(database);
        const qsizetype browsers = form->findChildren<Form1*>().size();
        login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        ASSERT_TRUE(test::waitFor([&] { return form->findChildren<Form1*>().size() > browsers; }));
        test::drainEvents();
    }

    // The ways out of a connection or of the program.
    enum class Way { CtrlW, CloseConnection, CloseAll, Exit, MainWindowClose, Reconnect };

    // Takes the way out as a person does, from the event loop: Ctrl+W where the keyboard is, the
    // File menu's Close Connection, Close All Connections or Exit, the main window's close, or
    // Reconnect on the menu of connection 1's button.
    void takeWayOut(Way way)
    {
        switch (way) {
        case Way::CtrlW:
            test::fromEventLoop([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier); });
            return;
        case Way::CloseConnection:
            test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(2)"); });
            return;
        case Way::CloseAll:
            test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(3)"); });
            return;
        case Way::Exit:
            test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(12)"); });
            return;
        case Way::MainWindowClose:
            test::fromEventLoop([this] { form->close(); });
            return;
        case Way::Reconnect: {
            auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
            QTest::mousePress(toolbar->widgetForAction(form->connectionButton(1)), Qt::RightButton);
            auto* buttonMenu = form->menuBar()->findChild<QMenu*>(QStringLiteral("mnubutton"));
            ASSERT_TRUE(buttonMenu->isVisible());
            buttonMenu->hide();
            QAction* reconnect = form->menuBar()->findChild<QAction*>(QStringLiteral("mnuReconnect"));
            ASSERT_NE(reconnect, nullptr);
            test::fromEventLoop([reconnect] { reconnect->trigger(); });
            return;
        }
        }
    }

    QTemporaryDir temp;
    test::UiHarness ui;
    test::FakeServer server;
    WindowRegistry windows;
    NoPrograms programs;
    std::unique_ptr<startMDIForm> form;

private:
    std::unique_ptr<platform::PasswordStore> m_previousStore;
};

} // namespace apptest
