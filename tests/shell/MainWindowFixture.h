// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ConnTable.h"
#include "core/StandInWindows.h"
#include "core/StartupSettings.h"
#include "core/ToolWindow.h"
#include "core/UserFiles.h"
#include "core/WindowBar.h"
#include "core/WindowInterfaces.h"
#include "core/WindowRegistry.h"
#include "platform/CodeEditor.h"
#include "platform/Paths.h"
#include "shell/OutsidePrograms.h"
#include "shell/startMDIForm.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace shelltest {

using test::settle;
using test::waitFor;

// Runs the shell tests against a real startMDIForm set over recorded or faked surroundings. SetUp
// points the platform directories at a temporary folder, resets the Module1 globals, registers the
// windows and only then builds the form. A test next calls fillSlot to open a connection in
// connTable, and openOn to give a window that slot's login and show it, so the slot has to be
// filled before a window is opened on it. Programs the form starts end up in RecordingStarter's
// lists instead of running. TearDown drops the form before it closes connections and clears the
// globals.
class RecordingStarter final : public shell::ProgramStarter {
public:
    void start(const shell::ProgramStart& program) override { started << program; }
    void openDocument(const QString& path) override { documents << path; }
    QList<shell::ProgramStart> started;
    QStringList documents;
};

// An editor window: a code editor the File menu and the clipboard buttons work on.
class FakeEditorWindow final : public ToolWindow, public EditorWindow {
public:
    explicit FakeEditorWindow(QWidget* parent = nullptr)
        : ToolWindow(parent)
        , editor(new platform::CodeEditor(this))
    {
        setObjectName(QStringLiteral("frmSql"));
        editor->setObjectName(QStringLiteral("txtSql"));
        (new QVBoxLayout(this))->addWidget(editor);
    }
    platform::CodeEditor* codeEditor() const override { return editor; }
    void pressToolbarButton(int) override {}
    QString GetCurrentWord2() override { return {}; }
    void getObjType(QString&) override {}

    // Owned by this window through its QObject parent, so nothing here deletes it.
    platform::CodeEditor* editor;
};

// A window of the connection switch that records its reloads and can fail them.
class FakeSwitchWindow final : public ToolWindow, public ConnectionSwitchWindow {
public:
    explicit FakeSwitchWindow(const QString& name, QWidget* parent = nullptr)
        : ToolWindow(parent)
    {
        setObjectName(name);
    }
    void setSchemaComboText(const QString& schema) override { calls << QStringLiteral("schema ") + schema; }
    // Logs the tag as it stands at the call. openOn sets the tag to the slot number, so a window
    // opened on slot 2 logs "refresh 2".
    void refreshAfterSwitch() override
    {
        // Logged before the possible throw, so a failed refresh still shows up in calls.
        calls << QStringLiteral("refresh ") + tag();
        if (failRefresh)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    }

    // Schema changes and refreshes share one list, which lets a test check their order as well as
    // their number.
    QStringList calls;
    bool failRefresh = false;
};

// A main window over a clean program state: configuration in a temporary folder, empty
// connection table and window bar, the stand-in windows plus a fake editor, every dialog
// answered by the UI harness and every outside program recorded.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; it copes because
        // resetting an empty form pointer does nothing.
        ASSERT_TRUE(temp.isValid());
        platform::setConfigDirectory(path("config"));
        platform::setDataDirectory(path("data"));
        platform::setSettingsDirectory(path("settings"));
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarHandles = {};
        Module1::windowBarCount = 0;
        Module1::settings = StartupSettings{};
        Module1::favTable = {};
        Module1::favCount = 0;
        Module1::winUserName = QStringLiteral("tester");
        Module1::userDirectory = path("config");
        registerStandInWindows(windows);
        windows.registerWindow(QStringLiteral("frmSql"), [](QWidget* parent) { return new FakeEditorWindow(parent); });
        form = std::make_unique<startMDIForm>(windows, starter);
        // Wide enough for the whole main toolbar, the connection combo at its end included.
        form->resize(1600, 900);
        form->show();
    }

    void TearDown() override
    {
        // The form goes while the connections are still open and the tables still filled, so
        // nothing it does on closing meets a half-cleared state.
        form.reset();
        settle();
        for (ConnEntry& entry : Module1::connTable)
            if (entry.conn && entry.conn->isOpen())
                entry.conn->close();
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarHandles = {};
        Module1::windowBarCount = 0;
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
    }

    // Only builds the name, such as "config" under the temporary folder; it creates nothing on
    // disk.
    QString path(const QString& relative) const { return temp.path() + QLatin1Char('/') + relative; }

    // Fills a slot the way a login does, on a session of the fake server.
    void fillSlot(int slot, const QString& user, const QString& database, int driver = 1)
    {
        ConnEntry& entry = Module1::connTable[std::size_t(slot)];
        entry.conn = db::Connection::create();
        entry.connStr = Module1::buildConnectionString(user, QStringLiteral("secret"), database, 1, 0);
        entry.conn->open(entry.connStr);
        entry.conn->beginTrans();
        entry.userName = user;
        entry.password = QStringLiteral("secret");
        entry.database = database;
        entry.driver = driver;
        // The count follows the highest slot filled, not the number of calls: filling slot 3 and
        // then slot 1 leaves it at 3.
        Module1::connCount = std::max(Module1::connCount, slot);
        // Slot 1 with scott and orcl gives "1:SCOTT@ORCL". User and database go into one arg call,
        // so a percent sign in the user name is not taken for a placeholder.
        form->addConnectionItem(QStringLiteral("%1:%2@%3").arg(slot).arg(user.toUpper(), database.toUpper()));
        form->addConnectionButton(slot, user.toUpper() + QLatin1Char('@') + database.toUpper(), QString(), 52);
    }

    // Opens a window on a slot in the launch order and makes it the active one.
    template <class Window = ToolWindow>
    Window* openOn(int slot, ToolWindow* window)
    {
        const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
        window->setUserPwd(entry.userName, entry.password, entry.database);
        window->setDbc(entry.conn);
        form->addChildWindow(window);
        window->setTag(QString::number(slot));
        // The title has to be set before addWindowButton, which is handed windowTitle() as it
        // stands.
        window->setWindowTitle(window->captionFor(QStringLiteral(" - ") + window->objectName()));
        Module1::addWindowButton(window, window->objectName(), window->windowTitle(), 0);
        form->showChildWindow(window);
        // Unchecked cast: the caller must name the class the window really has.
        return static_cast<Window*>(window);
    }

    template <class Window = ToolWindow>
    Window* openOn(int slot, const QString& name)
    {
        // The result is used at once without a null test, so the name must be one registered in
        // windows.
        return openOn<Window>(slot, windows.create(name));
    }

    // Null when the menu bar has no action of that name.
    QAction* menu(const QString& name) const { return form->menuBar()->findChild<QAction*>(name); }

    QStringList windowNames() const
    {
        QStringList names;
        for (QMdiSubWindow* sub : form->findChildren<QMdiSubWindow*>())
            if (sub->widget())
                names << sub->widget()->objectName();
        // Sorted so that expectations don't depend on the order in which the windows were opened.
        names.sort();
        return names;
    }

    QTemporaryDir temp;
    test::UiHarness ui;
    test::FakeServer server;
    WindowRegistry windows;
    RecordingStarter starter;
    // Declared after windows and starter, which it was constructed with, so it would be destroyed
    // before them even without TearDown.
    std::unique_ptr<startMDIForm> form;
};

} // namespace shelltest
