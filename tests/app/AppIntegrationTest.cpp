// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole: the main window starts, a login through the dialog opens the
// schema browser on the new connection, and the browser lists the schema's objects.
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
#include "support/UiHarness.h"
#include "widgets/ListView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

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
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarHandles = {};
        Module1::windowBarCount = 0;
        Module1::settings = StartupSettings{};
        registerStandInWindows(windows);
        registerSchemaBrowser(windows);
    }

    void TearDown() override
    {
        form.reset();
        test::settle();
        for (ConnEntry& entry : Module1::connTable)
            if (entry.conn && entry.conn->isOpen())
                entry.conn->close();
        Module1::connTable = {};
        Module1::connCount = 0;
        platform::setPasswordStore(std::move(m_previousStore));
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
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

    QTemporaryDir temp;
    test::UiHarness ui;
    test::FakeServer server;
    WindowRegistry windows;
    NoPrograms programs;
    std::unique_ptr<startMDIForm> form;

private:
    std::unique_ptr<platform::PasswordStore> m_previousStore;
};

TEST_F(Program, LoginThroughTheDialogOpensTheSchemaBrowserListingTheSchemasTables)
{
    serveScott();
    form = std::make_unique<startMDIForm>(windows, programs);
    form->resize(1400, 900);
    form->start({.splash = false, .tip = false, .login = true});
    test::drainEvents();

    auto* login = form->findChild<frmLogin*>();
    ASSERT_NE(login, nullptr);
    login->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QStringLiteral("scott"));
    login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("tiger"));
    login->findChild<QLineEdit*>(QStringLiteral("txtDb"))->setText(QStringLiteral("orcl"));
    login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

    Form1* browserWindow = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (browserWindow = form->findChild<Form1*>()) != nullptr; }));
    test::drainEvents();

    EXPECT_EQ(Module1::connCount, 1);
    ASSERT_TRUE(Module1::connTable[1].conn);
    EXPECT_TRUE(Module1::connTable[1].conn->inTransaction());
    EXPECT_EQ(browserWindow->windowTitle(), QStringLiteral("SCOTT@ORCL - Browser"));
    EXPECT_EQ(browserWindow->schemaText(), QStringLiteral("SCOTT"));
    const widgets::ListView* tables = browserWindow->objectListView(browser::ObjectType::Table);
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->topLevelItemCount(), 4);
    EXPECT_EQ(tables->topLevelItem(2)->text(0), QStringLiteral("EMP"));
    EXPECT_EQ(Module1::windowBarCount, 1);
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('\n')).toStdString();

    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavik-after-login.png"));
    ASSERT_TRUE(form->grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
    std::printf("Main window after login: %s\n", qPrintable(path));
}

} // namespace
