// SPDX-License-Identifier: GPL-3.0-or-later
#include "DebuggerTestSupport.h"

#include "debugger/frmPLSQLDebugger.h"
#include "platform/SettingsStore.h"
#include "platform/CodeEditor.h"
#include "support/EventLoop.h"
#include "support/UiHarness.h"

#include <QToolBar>
#include <QAction>

#include <gtest/gtest.h>

namespace {

// The real debug program on a SQLite data source: SQLite has no ALTER SESSION, so the target
// fails at its first statement, says "Error" and exits, and the debugger reports it.
TEST(DebugProgramProcess, AFailingTargetReportsErrorExitsAndLeavesTheDebuggerIdle)
{
    // Declared first so that it is destroyed last, after the connection has let go of the database
    // file in it.
    QTemporaryDir home;
    // Unset and set-but-empty differ: qgetenv gives a null array for an unset variable, and the
    // restore at the end uses that to choose between unsetting and putting the value back.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // The target is a separate process, so a settings directory set by a call in this one would
    // not reach it. The explicit directory is cleared, and both sides go by the environment
    // variable set above.
    platform::setSettingsDirectory({});
    const QString database = home.filePath(QStringLiteral("target.db"));
    const QString connectionString = QStringLiteral("DRIVER={SQLite3};DATABASE=%1").arg(database);

    test::UiHarness ui;
    auto conn = db::Connection::create();
    conn->open(connectionString);
    {
        frmPLSQLDebugger window;
        window.setLauncherFactory(
            [] { return std::make_unique<debugger::ProcessLauncher>(QStringLiteral(TAVIK_DEBUG_PROGRAM)); });
        // Shorter than the 30000 ms wait below, so the window's own start timeout would end the
        // start before the test gives up on it.
        window.setStartTimeout(20000);
        window.setUserPwd(QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("db"));
        window.setDbc(conn);
        window.setTag(QStringLiteral("1"));
        window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(QStringLiteral("begin null; end;"));
        window.tbrProfiler_ButtonClick(1);
        ASSERT_TRUE(test::waitFor([&] { return !window.isStarting(); }, 30000));

        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("Error Encountered in Debugee\n\n")))
            << ui.messages()[0].toStdString();
        // The program wrote to its start's channel, which the debugger then forgot; the test
        // program stays under the plain key for a start by hand.
        EXPECT_EQ(platform::settingKeys(debugger::handshakeApplication, debugger::handshakeSection),
                  QStringList{debugger::testProgramKey});
        EXPECT_EQ(debugger::Handshake().read(debugger::testProgramKey), QStringLiteral("begin null; end;"));
        EXPECT_FALSE(window.isRunning());
        // ButtonClick counts buttons from 1 and actions() from 0: this is the button pressed
        // above, ready again for another start.
        EXPECT_TRUE(window.findChild<QToolBar*>(QStringLiteral("tbrProfiler"))->actions().at(0)->isEnabled());
    }
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

TEST(DebugProgramProcess, AMissingProgramIsNamedAndNothingIsEnabled)
{
    QTemporaryDir settings;
    platform::setSettingsDirectory(settings.path());
    test::UiHarness ui;
    auto conn = db::Connection::create();
    conn->open(QStringLiteral("DRIVER={SQLite3};DATABASE=%1").arg(settings.filePath(QStringLiteral("x.db"))));
    frmPLSQLDebugger window;
    window.setLauncherFactory([&settings] {
        // The directory is new and no file named debug is put in it, so the launcher gets a path
        // where nothing exists.
        return std::make_unique<debugger::ProcessLauncher>(settings.filePath(QStringLiteral("debug")));
    });
    window.setUserPwd(QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("db"));
    window.setDbc(conn);
    window.setTag(QStringLiteral("1"));
    window.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(QStringLiteral("begin null; end;"));
    window.tbrProfiler_ButtonClick(1);
    // No wait here: a program that isn't found must be reported before the click returns.
    EXPECT_FALSE(window.isStarting());
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("The debug program was not found: ") + settings.filePath(QStringLiteral("debug"))});
    EXPECT_FALSE(window.isRunning());
    platform::setSettingsDirectory({});
}

} // namespace
