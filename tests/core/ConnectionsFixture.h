// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ConnTable.h"
#include "core/MainWindowServices.h"
#include "core/StartupSettings.h"
#include "core/UserFiles.h"
#include "core/WindowBar.h"

#include "platform/PasswordStore.h"
#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace test {

// A main window that records what the shared code asks of it and owns the child windows.
class RecordingMainWindow final : public MainWindowServices {
public:
    void addConnectionItem(const QString& text) override { calls << QStringLiteral("item ") + text; }
    void addConnectionButton(int slot, const QString& caption, const QString& tooltip, int imageNumber) override
    {
        // Slot 2 with caption A, tooltip B and image 3 is logged as "button 2|A|B|3"; tests
        // compare against this exact layout.
        calls << QStringLiteral("button %1|%2|%3|%4").arg(slot).arg(caption, tooltip).arg(imageNumber);
    }
    void tbrMain_ButtonClick(int slot) override { calls << QStringLiteral("click %1").arg(slot); }
    void addChildWindow(QWidget* window) override
    {
        // Reparenting hands ownership to area and also hides the widget, so a window becomes
        // visible through a later showChildWindow call.
        window->setParent(&area);
        children << window;
        calls << QStringLiteral("add ") + window->objectName();
    }
    void showChildWindow(QWidget* window) override
    {
        window->show();
        calls << QStringLiteral("show ") + window->objectName();
    }
    void enableToolbar() override { calls << QStringLiteral("enableToolbar"); }

    QStringList calls;
    // A QPointer turns null when its window is deleted, so entries stay in place but must be
    // checked before use.
    QList<QPointer<QWidget>> children;
    QWidget area;
};

// A clean program state: empty connection table and window bar, settings at their defaults,
// per-user files and settings in a temporary directory, a recording UI and main window, and
// an in-memory password store.
class ConnectionsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::setConfigDirectory(m_dir.filePath(QStringLiteral("config")));
        platform::setDataDirectory(m_dir.filePath(QStringLiteral("data")));
        platform::setSettingsDirectory(m_dir.filePath(QStringLiteral("settings")));
        // Reads back the directory set above, so it has to come after setConfigDirectory.
        Module1::userDirectory = platform::configDirectory();
        Module1::winUserName = QStringLiteral("tester");
        Module1::settings = StartupSettings{};
        Module1::settings.firstwindow = QStringLiteral("schemawindow");
        Module1::settings.savePwd = 1;
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarCount = 0;
        m_previousStore = platform::setPasswordStore(std::make_unique<platform::MemoryPasswordStore>());
        Module1::setMainWindow(&mainWindow);
    }

    void TearDown() override
    {
        // Detached first, so that windows destroyed below cannot reach the recorder through the
        // shared pointer.
        Module1::setMainWindow(nullptr);
        mainWindow.area.hide();
        // Direct children only: each one deletes its own descendants, and a recursive list would
        // make qDeleteAll delete those a second time.
        qDeleteAll(mainWindow.area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        flushDeletes();
        for (ConnEntry& entry : Module1::connTable) {
            // Table slots may hold no connection, or one that a test has already closed.
            if (entry.conn && entry.conn->isOpen())
                entry.conn->close();
        }
        Module1::connTable = {};
        Module1::connCount = 0;
        Module1::windowBarCount = 0;
        // Destroys the in-memory store, so a reference obtained from passwords() must not be used
        // after this point.
        platform::setPasswordStore(std::move(m_previousStore));
        platform::setConfigDirectory({});
        platform::setDataDirectory({});
        platform::setSettingsDirectory({});
    }

    platform::MemoryPasswordStore& passwords()
    {
        // The cast is unchecked and relies on the store installed by SetUp; a test that installs
        // another kind of store must not call this.
        return static_cast<platform::MemoryPasswordStore&>(platform::passwordStore());
    }

    UiHarness ui;
    RecordingMainWindow mainWindow;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::PasswordStore> m_previousStore;
};

} // namespace test
