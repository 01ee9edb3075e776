// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/DialogRegistry.h"
#include "core/ToolDialog.h"
#include "core/frmApplicationOptions.h"
#include "shell/Launchers.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

using shelltest::MainWindowFixture;
using Kind = test::UiHarness::Kind;

namespace {

// Drives the main window's launch commands through form->launch, toolbar clicks and menu actions,
// then checks which child window became active, on which connection, and what the UI harness
// recorded. SetUp fills connection slots 1 and 2; openOn picks one of them by index, and
// expectations are compared with Module1::connTable. Scripted replies for file pickers, questions
// and modal dialogs go into ui before the action that consumes them. EditorFileTest adds a fake
// editor window and a temporary folder for the file commands.
class LaunchersTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        windows.registerWindow(QStringLiteral("frmApplicationOptions"),
                               [](QWidget* parent) { return new frmApplicationOptions(parent); });
        fillSlot(1, QStringLiteral("scott"), QStringLiteral("orcl"));
        // Mixed case keeps two spellings apart: window titles are expected to show HR@TEST, while
        // some tooltips keep Hr@Test as entered.
        fillSlot(2, QStringLiteral("Hr"), QStringLiteral("Test"));
    }

    // Returns a fresh list on each call, so a test that wants a difference has to save the size
    // beforehand.
    QList<QAction*> barButtons() const { return form->findChild<QToolBar*>(QStringLiteral("tbrwin"))->actions(); }
};

struct LaunchCase {
    // Also becomes the test's name suffix through the lambda below the table, so it must be unique
    // and limited to characters googletest accepts in names.
    const char* item;
    const char* window;
    const char* caption; // empty: the window's own
    const char* barText;
    // Spelled out per row because it doesn't follow from the caption: some rows use the upper-case
    // connection, others the connection as entered.
    const char* tooltip;
};

class LaunchTableTest : public LaunchersTest, public ::testing::WithParamInterface<LaunchCase> {};

// Slot 2 is used so that a launcher falling back to slot 1 would fail on the tag, the connection
// and the user name.
TEST_P(LaunchTableTest, OpensANewWindowOnTheActiveWindowsConnection)
{
    const LaunchCase& c = GetParam();
    ToolWindow* active = openOn(2, QStringLiteral("frmLockManager"));
    // Compared as a difference, since windows opened earlier may already have buttons on the bar.
    const int buttonsBefore = int(barButtons().size());

    ASSERT_TRUE(form->launch(QLatin1String(c.item)));

    ToolWindow* opened = form->activeToolWindow();
    ASSERT_TRUE(opened);
    // Comparing pointers rules out a launch that merely left the old window active.
    ASSERT_NE(opened, active);
    EXPECT_EQ(opened->objectName(), QLatin1String(c.window));
    EXPECT_EQ(opened->tag(), QStringLiteral("2"));
    db::ConnectionPtr connection;
    // Despite its name, this call fills its argument: connection goes in empty and comes back as
    // the window's own. setExtUnameTns below works the same way for user and alias.
    opened->setExtDbC(connection);
    EXPECT_EQ(connection, Module1::connTable[2].conn);
    QString user;
    QString alias;
    opened->setExtUnameTns(user, alias);
    EXPECT_EQ(user + QLatin1Char('@') + alias, QStringLiteral("Hr@Test"));
    // Only the frmProcedureBC2 row leaves the caption empty; its bar text and tooltip are still
    // checked.
    if (*c.caption) {
        EXPECT_EQ(opened->windowTitle(), QLatin1String(c.caption));
    }
    // Must be an ASSERT, because last() on an empty list is undefined.
    ASSERT_EQ(barButtons().size(), buttonsBefore + 1);
    // The count itself is the index, so the newest handle sits at windowBarCount, not one below
    // it.
    EXPECT_EQ(Module1::windowBarHandles[std::size_t(Module1::windowBarCount)], opened);
    EXPECT_EQ(barButtons().last()->text(), QLatin1String(c.barText));
    EXPECT_EQ(barButtons().last()->toolTip(), QLatin1String(c.tooltip));
    EXPECT_TRUE(ui.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchTableTest,
    ::testing::Values(
        LaunchCase{"mnuSession", "frmSessions", "HR@TEST - Sessions", "Ses", "Sessions: HR@TEST"},
        LaunchCase{"mnuBackup", "frmBackUp", "HR@TEST - Backup Statistics ...", "Bkp", "Backup Manager: Hr@Test"},
        LaunchCase{"mnuAnalyzeManager", "frmAnalyzeAllTable", "HR@TEST - Analyze Manager", "Anlz",
                   "HR@TEST - Analyze Manager"},
        LaunchCase{"SchemaBrowser", "Form1", "HR@TEST - Browser", "SB", "Schema Browser: Hr@Test"},
        LaunchCase{"mnuprocedureeditor", "frmProcedureBC2", "", "PLS", "HR@TEST - PL/SQL Editor: ..."},
        LaunchCase{"mnuplsqldebugger", "frmPLSQLDebugger", "HR@TEST - PL/SQL Debugger", "BUG",
                   "PL/SQL Debugger: Hr@Test"}),
    [](const auto& info) { return std::string(info.param.item); });

TEST_F(LaunchersTest, ToolbarButtonsRunTheirLaunchersAndEveryLaunchOpensANewWindow)
{
    openOn(1, QStringLiteral("frmLockManager"));
    form->Toolbar1_ButtonClick(22);
    form->showChildWindow(form->findChildren<ToolWindow*>().first());
    // The same button is clicked again after another activation; two frmSessions names prove that
    // the first window wasn't reused.
    form->Toolbar1_ButtonClick(22);
    QStringList sessions = windowNames().filter(QStringLiteral("frmSessions"));
    EXPECT_EQ(sessions.size(), 2);
    form->Toolbar1_ButtonClick(15);
    EXPECT_EQ(form->activeToolWindow()->objectName(), QStringLiteral("frmRevEngDetail"));
}

TEST_F(LaunchersTest, NothingOpensWithoutAToolWindowOrWithTheLoginDialogActive)
{
    // Round 0 has no child window at all; round 1 has a plain QWidget named frmLogin active.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            auto* login = new QWidget;
            login->setObjectName(QStringLiteral("frmLogin"));
            form->addChildWindow(login);
            form->showChildWindow(login);
        }
        // Taken after the login widget is added, so that widget doesn't count as a change.
        const QStringList before = windowNames();
        // Walks the launcher table itself, so an entry added there is covered without editing this
        // test.
        for (const shell::LauncherEntry& definition : shell::launchers())
            form->launch(QLatin1String(definition.menuItem));
        for (int button : {9, 10, 11, 15, 19, 22, 26, 37})
            form->Toolbar1_ButtonClick(button);
        EXPECT_EQ(windowNames(), before) << round;
        EXPECT_TRUE(ui.shown().isEmpty()) << round;
    }
}

TEST_F(LaunchersTest, BinaryDataToolsRefuseTheMicrosoftProvider)
{
    // Driver 0 is the refused case and 2 the accepted one below.
    Module1::connTable[1].driver = 0;
    openOn(1, QStringLiteral("frmLockManager"));
    form->launch(QStringLiteral("mnuUploadBinaryData"));
    form->launch(QStringLiteral("mnuViewImages"));
    EXPECT_TRUE(windowNames().filter(QStringLiteral("frmUploadBLOB")).isEmpty());
    // Stops the test before the indexed reads if either refusal went unreported.
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Image Viewer - NOTE"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Binary data cannot be uploaded using Microsoft OleDB for Oracle.\n"
                                                 "Connect to database using Oracle's OleDB for Oracle"));
    EXPECT_TRUE(ui.shown()[1].text.startsWith(QStringLiteral("Images cannot be viewed")));

    // Changing only the table entry, with the same window still open, is enough: the launcher has
    // to look up the driver at launch time.
    Module1::connTable[1].driver = 2;
    form->launch(QStringLiteral("mnuUploadBinaryData"));
    EXPECT_EQ(form->activeToolWindow()->objectName(), QStringLiteral("frmUploadBLOB"));
}

TEST_F(LaunchersTest, OptionsDialogWithoutAWindowDisablesTheToolbarUntilItCloses)
{
    form->mnuAppOptions_Click();
    ToolWindow* options = form->activeToolWindow();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->objectName(), QStringLiteral("frmApplicationOptions"));
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Set Application Options"));
    EXPECT_FALSE(form->toolbarButton(9)->isEnabled());
    options->parentWidget()->close();
    // The button state is read only after settle(), once the close has been processed.
    shelltest::settle();
    EXPECT_TRUE(form->toolbarButton(9)->isEnabled());

    // With a tool window active, the same command takes its title prefix and tag from slot 1 and
    // leaves the toolbar enabled.
    openOn(1, QStringLiteral("frmLockManager"));
    form->mnuAppOptions_Click();
    EXPECT_EQ(form->activeToolWindow()->windowTitle(), QStringLiteral("SCOTT@ORCL - Set Application Options ..."));
    EXPECT_EQ(form->activeToolWindow()->tag(), QStringLiteral("1"));
    EXPECT_TRUE(form->toolbarButton(9)->isEnabled());
}

TEST_F(LaunchersTest, DialogToolsGetTheActiveConnectionAndShowModally)
{
    Module1::dialogRegistry().registerDialog(QStringLiteral("frmSrchObject"), [](QWidget* parent) {
        auto dialog = std::make_unique<ToolDialog>(parent);
        dialog->setObjectName(QStringLiteral("frmSrchObject"));
        return dialog;
    });
    openOn(2, QStringLiteral("frmLockManager"));
    db::ConnectionPtr received;
    // Queued before the trigger because the handler runs while the dialog is shown. The cast holds
    // because the factory above creates a ToolDialog.
    ui.answerNextModal([&](QDialog& dialog) {
        received = static_cast<ToolDialog&>(dialog).connection();
        return 0;
    });
    form->menuBar()->findChild<QAction*>(QStringLiteral("srchObject"))->trigger();
    EXPECT_EQ(received, Module1::connTable[2].conn);
    // value(0) yields a default entry when nothing was shown, so the check doesn't index an empty
    // list.
    EXPECT_EQ(ui.shown().value(0).kind, Kind::Modal);
}

// Open, Save As and Print through the active editor.
class EditorFileTest : public LaunchersTest {
protected:
    void SetUp() override
    {
        // The base must run first: it fills slot 1, which openOn uses next.
        LaunchersTest::SetUp();
        editor = openOn<shelltest::FakeEditorWindow>(1, QStringLiteral("frmSql"));
    }
    shelltest::FakeEditorWindow* editor = nullptr;
    // Deleted with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir files;
};

TEST_F(EditorFileTest, SaveAsWritesTheTextWithOneLineBreakAndAsksBeforeReplacing)
{
    const QString file = files.filePath(QStringLiteral("out.sql"));
    editor->editor->setText(QStringLiteral("select 1 from dual"));
    ui.answerNextFile(file);
    form->Toolbar1_ButtonClick(3);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The 18 characters of the editor text plus one line feed, 19 bytes in all.
    EXPECT_EQ(written.readAll(), QByteArray("select 1 from dual\n"));
    // QFile refuses to open twice, and the same object is reopened below.
    written.close();

    // Different text makes an unwanted overwrite visible in the file. The first save asked
    // nothing, so the list of messages holds just this one question.
    editor->editor->setText(QStringLiteral("changed"));
    ui.answerNextFile(file);
    ui.answerNext(platform::ui::Answer::No);
    form->fileop_Click(7);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("select 1 from dual\n"));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("File Exists - Do you want to overwrite the file?")});
}

TEST_F(EditorFileTest, FailuresOfOpenAndSaveAreReported)
{
    editor->editor->setText(QStringLiteral("kept"));
    ui.answerNextFile(files.filePath(QStringLiteral("missing.sql")));
    form->fileop_Click(5);
    ui.answerNextFile(files.filePath(QStringLiteral("no/such/folder/out.sql")));
    form->fileop_Click(7);
    // One message for the missing file and one for the missing folder.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(editor->editor->text(), QStringLiteral("kept"));

    // No file chosen, as when the picker is cancelled; the text must stay.
    ui.answerNextFile(std::nullopt);
    form->fileop_Click(5);
    EXPECT_EQ(editor->editor->text(), QStringLiteral("kept"));

    const QString file = files.filePath(QStringLiteral("in.sql"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("select * from emp\n");
    // Closing flushes the data to disk before the editor reads it.
    in.close();
    ui.answerNextFile(file);
    form->Toolbar1_ButtonClick(2);
    EXPECT_EQ(editor->editor->text().trimmed(), QStringLiteral("select * from emp"));
}

} // namespace
