// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/DetailLoader.h"
#include "browser/Form1.h"
#include "browser/SqlCatalogue.h"
#include "core/MainWindowServices.h"
#include "core/StartupSettings.h"
#include "core/ToolWindow.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// Records the object menus the browser asks the main window to pop up.
class MenuRecorder final : public MainWindowServices {
public:
    // These overrides are empty because the interface demands them; of the calls made to the main
    // window, popupObjectMenu alone leaves a trace.
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override {}
    // Appends the name in call order and drops the position, so a test can check which menus were
    // asked for but not where.
    void popupObjectMenu(const QString& menuName, const QPoint&) override { menus << menuName; }

    QStringList menus;
};

// Records what the browser hands the quick diagram window.
class DiagramProbe final : public ToolWindow, public browser::DiagramWindow {
public:
    void setTxt(const QString& tableName) override { table = tableName; }
    QString table;
};

// A browser over the fake server, logged in as scott@orcl with schema SCOTT.
class BrowserWindowFixture : public ::testing::Test {
protected:
    // serveUsers scripts these texts as they stand, double blank included, so they have to match
    // the statement the browser sends.
    static constexpr const char* usersAll = "SELECT  username FROM sys.all_users order by username ASC";
    static constexpr const char* usersDba = "SELECT  username FROM sys.dba_users order by username ASC";

    void SetUp() override
    {
        // The settings are global to the program: they are saved here and put back in TearDown, so
        // that no test inherits another's changes.
        m_savedSettings = Module1::settings;
        Module1::settings = Module1::defaultStartupSettings();
        Module1::settings.lefttbwidth = 3.5F;
        Module1::setMainWindow(&mainWindow);
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=ORCL;User ID=scott;Password=tiger"));
        server.on(QStringLiteral("SELECT user from dual")).columns({QStringLiteral("USER")}).row({QStringLiteral("scott")});
    }

    void TearDown() override
    {
        // The browser goes first, while the main window pointer and the settings it was opened
        // with are still in place.
        browser.reset();
        Module1::setMainWindow(nullptr);
        Module1::settings = m_savedSettings;
    }

    // The catalogue the window builds for SCOTT, for scripting its list queries exactly.
    browser::SqlCatalogue catalogue(int dba = 0) const
    {
        browser::SqlCatalogue result;
        browser::CatalogueInputs inputs;
        inputs.dbmsVersion = QStringLiteral("10.02.0010");
        inputs.dba = dba;
        inputs.schema = QStringLiteral("SCOTT");
        browser::buildSqlCatalogue(result, inputs);
        return result;
    }

    // Any non-zero dba picks the dba_users query. The names all go to one rule, and an empty list
    // still answers with the column and no rows. Call it before openBrowser if the user list
    // matters, since opening loads the window.
    void serveUsers(const QStringList& names, int dba = 0)
    {
        auto& rule = server.on(QString::fromLatin1(dba ? usersDba : usersAll)).columns({QStringLiteral("USERNAME")});
        for (const QString& name : names)
            rule.row({name});
    }

    // Opens the browser as every opener does: identity, connection, then the Tag loads it.
    Form1& openBrowser(QSize size = {1280, 800})
    {
        browser = std::make_unique<Form1>(nullptr, &registry);
        // The unique_ptr owns the window, so Qt must not delete it as well when it closes.
        browser->setAttribute(Qt::WA_DeleteOnClose, false);
        browser->resize(size);
        auto loader = std::make_unique<browser::StandInDetailLoader>();
        // Keeps a plain pointer before ownership moves to the browser; it is usable only as long
        // as the browser holds that loader.
        calls = loader.get();
        browser->setDetailLoader(std::move(loader));
        browser->setUserPwd(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
        browser->setDbc(conn);
        browser->setTag(QStringLiteral("1"));
        return *browser;
    }

    // The qualification is needed: without it the name would find this member again and recurse
    // for ever.
    static void drainEvents() { test::drainEvents(); }

    // Each quick diagram the browser opens becomes `diagram`.
    void probeDiagrams()
    {
        registry.registerWindow(QStringLiteral("frmERD"), [this](QWidget*) -> ToolWindow* {
            // Replaces and destroys the previous probe, so a pointer to an earlier diagram is dead
            // once another one opens.
            diagram = std::make_unique<DiagramProbe>();
            return diagram.get();
        });
    }

    FakeServer server;
    UiHarness ui;
    MenuRecorder mainWindow;
    // Declared before browser, which is given its address, so the registry outlives the window
    // even without TearDown's reset.
    WindowRegistry registry;
    db::ConnectionPtr conn;
    std::unique_ptr<Form1> browser;
    browser::StandInDetailLoader* calls = nullptr;
    std::unique_ptr<DiagramProbe> diagram;

private:
    StartupSettings m_savedSettings;
};

} // namespace test
