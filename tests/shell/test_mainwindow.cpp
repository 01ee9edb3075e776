// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/Sorting.h"
#include "core/frmLogin.h"
#include "platform/UserName.h"
#include "shell/MenuCaptions.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <iostream>

using shelltest::MainWindowFixture;
using Kind = test::UiHarness::Kind;

namespace {

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test still runs
// on. The QFile destructor closes the file on return, which puts the content on disk before the
// program under test reads it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Keeps the order in which the dialogs came up, so comparing the whole list checks both which
// modals were shown and their sequence. Message boxes are left out and are checked through
// ui.messages() instead.
QStringList modalsShown(const test::UiHarness& ui)
{
    QStringList names;
    for (const auto& shown : ui.shown())
        if (shown.kind == Kind::Modal)
            names << shown.text;
    return names;
}

// Start-up against a fresh user directory named by the directory map.
class StartupTest : public MainWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Must run before form->start(), which reads these files. The directory map in config sends
    // the "default" entry to the user folder, and the settings and favourites are then looked up
    // there. Settings are CSV text with a "name,value" header; favourites are one "caption@file"
    // per line.
    void prepareUser(const QByteArray& settings, const QByteArray& favourites)
    {
        // The trimmed user name becomes part of both file names: for a user "ann" the settings go
        // to tavikStartupann.txt.
        const QString user = platform::userName().trimmed();
        QDir().mkpath(path("user"));
        QDir().mkpath(path("config"));
        writeFile(path("config/TavikUserDirectory.txt"), "default," + path("user").toUtf8() + "\n");
        writeFile(path("user/tavikStartup") + user + QStringLiteral(".txt"), settings);
        writeFile(path("user/tavikFavorites") + user + QStringLiteral(".txt"), favourites);
    }
};

TEST_P(StartupTest, LoadsFilesSettingsCaptionsAndFavouritesThenShowsSplashAndTip)
{
    const QString language = QLatin1String(GetParam());
    prepareUser("name,value\nmaxnorecords,250\ntipofday,1\nlanguage," + language.toUtf8() + "\n",
                "First@first.sql\nSecond@second.sql\n");
    // Stale values, set so that the reset is visible: start() has to bring connCount from 4 to 0
    // and gridSortOrder from 2 to 1.
    Module1::connCount = 4;
    Module1::gridSortOrder = 2;

    // With login off no login dialog joins in, so the splash and the tip are the whole expected
    // sequence.
    form->start({.splash = true, .tip = true, .login = false});

    EXPECT_EQ(Module1::userDirectory, path("user"));
    EXPECT_TRUE(QFile::exists(Module1::sqlHistoryFile()));
    EXPECT_TRUE(QFile::exists(Module1::loginHistoryFile()));
    EXPECT_EQ(Module1::settings.language, language);
    EXPECT_EQ(Module1::rowLimit, 250);
    EXPECT_EQ(Module1::gridSortOrder, 1);
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_EQ(Module1::windowBarCount, 0);

    // The expected captions come from Languages::menuCaption itself, so this proves that start()
    // applied the chosen language to the menus, not that the wording is right.
    for (const QString& item : {QStringLiteral("file"), QStringLiteral("Tools"), QStringLiteral("window")})
        EXPECT_EQ(form->menuBar()->findChild<QMenu*>(item)->title(), Languages::menuCaption(item, language));
    EXPECT_EQ(menu(QStringLiteral("fileop(1)"))->text(), Languages::menuCaption(QStringLiteral("fileop(1)"), language));

    EXPECT_EQ(menu(QStringLiteral("mnufavsql(1)"))->text(), QStringLiteral("1. First"));
    EXPECT_EQ(menu(QStringLiteral("mnudelfavsql(2)"))->text(), QStringLiteral("2. Second"));
    EXPECT_TRUE(menu(QStringLiteral("mnufavsql(2)"))->isVisible());
    // Only two favourites were written, so the third menu entry must stay hidden.
    EXPECT_FALSE(menu(QStringLiteral("mnufavsql(3)"))->isVisible());

    EXPECT_FALSE(menu(QStringLiteral("fileop(5)"))->isEnabled());
    EXPECT_FALSE(menu(QStringLiteral("fileop(7)"))->isEnabled());
    EXPECT_FALSE(menu(QStringLiteral("fileop(1)"))->icon().isNull());
    EXPECT_FALSE(menu(QStringLiteral("mnuCompareSchema"))->icon().isNull());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavik for Oracle"));
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(modalsShown(ui), (QStringList{QStringLiteral("frmSplash"), QStringLiteral("frmTip")}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('\n')).toStdString();
}

// Each value is written to the settings file, compared with the loaded setting and passed to
// menuCaption, so one spelling has to serve all three. Without a name generator the cases are
// numbered from /0 (English) to /4.
INSTANTIATE_TEST_SUITE_P(Languages, StartupTest,
                         ::testing::Values("English", "French", "Spanish", "German", "Portugese"));

// A TEST_F on a parameterised fixture runs once and has no parameter, so GetParam() must not be
// called here.
TEST_F(StartupTest, TipIsSkippedUnlessSetAndTheLoginDialogComesLast)
{
    prepareUser("name,value\ntipofday,0\n", "");
    form->start();

    // The login dialog is not in this list: it opens as a child window of the main form, which is
    // why it is looked for through activeChild().
    EXPECT_EQ(modalsShown(ui), QStringList{QStringLiteral("frmSplash")});
    ASSERT_TRUE(form->activeChild());
    EXPECT_EQ(form->activeChild()->objectName(), QStringLiteral("frmLogin"));
    // The login dialog is the active child but does not count as a tool window, so code that acts
    // on the active tool window finds none.
    EXPECT_EQ(form->activeToolWindow(), nullptr);
    EXPECT_EQ(menu(QStringLiteral("mnufavsql(1)"))->text(), QString());
}

TEST_F(MainWindowFixture, ToolbarHasItsFortyButtonsAndTheOptionsSwitchTurnsThemOffAndOn)
{
    // Button numbers start at 1 and count the separators, so these four take up places among the
    // forty and number 41 yields null.
    for (int separator : {8, 18, 31, 38})
        EXPECT_TRUE(form->toolbarButton(separator)->isSeparator()) << separator;
    EXPECT_EQ(form->toolbarButton(1)->toolTip(), QStringLiteral("Open new connection"));
    EXPECT_EQ(form->toolbarButton(17)->toolTip(), QStringLiteral("Launch Tavik SQL Editor as a Separate Application"));
    EXPECT_EQ(form->toolbarButton(40)->toolTip(), QStringLiteral("Change Connections"));
    EXPECT_EQ(form->toolbarButton(41), nullptr);

    // A menu's enabled state in the menu bar is that of its menuAction(). The name must match an
    // existing menu, as the lookup result is used directly.
    auto menuEnabled = [&](const char* name) {
        return form->menuBar()->findChild<QMenu*>(QLatin1String(name))->menuAction()->isEnabled();
    };
    // Button 1, which opens a new connection, and the File menu stay usable; otherwise a user
    // without a connection could not get one.
    form->disableToolbar();
    EXPECT_TRUE(form->toolbarButton(1)->isEnabled());
    EXPECT_FALSE(form->toolbarButton(2)->isEnabled());
    EXPECT_FALSE(form->toolbarButton(40)->isEnabled());
    for (const char* name : {"edit", "mnuView", "sqlwin", "Tools", "DBA", "Help"})
        EXPECT_FALSE(menuEnabled(name)) << name;
    EXPECT_TRUE(menuEnabled("file"));

    form->enableToolbar();
    EXPECT_TRUE(form->toolbarButton(39)->isEnabled());
    EXPECT_TRUE(menuEnabled("Tools"));
    // Enabling the toolbar does not bring back the debug menu, which depends on a debugger window
    // being active.
    EXPECT_FALSE(menuEnabled("mnudebug"));

    // The menu item is a toggle and the toolbar starts out visible, so the first trigger hides it
    // and the second shows it again.
    QToolBar* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    menu(QStringLiteral("mnutoolbar"))->trigger();
    EXPECT_FALSE(toolbar->isVisible());
    menu(QStringLiteral("mnutoolbar"))->trigger();
    EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(MainWindowFixture, ActiveWindowSwitchesTheEditorAndDebugMenusAndTheFileItems)
{
    fillSlot(1, QStringLiteral("scott"), QStringLiteral("orcl"));
    auto enabled = [&](const char* name) {
        return form->menuBar()->findChild<QMenu*>(QLatin1String(name))->menuAction()->isEnabled();
    };
    // The handler is called by hand because the File menu is never opened here. The three states
    // are joined with "and", so true means all are enabled, while false means at least one is not.
    auto fileItemsEnabled = [&] {
        form->file_AboutToShow();
        return menu(QStringLiteral("fileop(5)"))->isEnabled() && menu(QStringLiteral("fileop(7)"))->isEnabled()
            && menu(QStringLiteral("fileop(10)"))->isEnabled();
    };
    // A filled connection slot alone is not enough: without an open window the items stay off.
    EXPECT_FALSE(fileItemsEnabled());

    openOn(1, QStringLiteral("frmSql"));
    form->MDIForm_Activate();
    EXPECT_TRUE(enabled("sqlwin"));
    EXPECT_FALSE(enabled("mnudebug"));
    EXPECT_TRUE(fileItemsEnabled());

    // The debugger window becomes active over the editor window, so both menus must swap and the
    // file items go off again, although frmSql is still open.
    openOn(1, QStringLiteral("frmPLSQLDebugger"));
    form->MDIForm_Activate();
    EXPECT_FALSE(enabled("sqlwin"));
    EXPECT_TRUE(enabled("mnudebug"));
    EXPECT_FALSE(fileItemsEnabled());
}

TEST_F(MainWindowFixture, ToolbarButtonFortyTogglesTheComboAndTheEmptyAreaHidesIt)
{
    QComboBox* combo = form->findChild<QComboBox*>(QStringLiteral("cmbConnection"));
    // Runs the action, lets pending events finish and only then reads the visibility, so each
    // expectation below sees the settled result. The steps build on each other: every hiding step
    // needs the combo shown by the one before.
    auto press = [&](const std::function<void()>& action) {
        action();
        shelltest::settle();
        return combo->isVisible();
    };
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(press([&] { form->Toolbar1_ButtonClick(40); }));
    EXPECT_FALSE(press([&] { form->Toolbar1_ButtonClick(40); }));
    EXPECT_TRUE(press([&] { form->Toolbar1_ButtonClick(40); }));
    EXPECT_FALSE(press([&] { form->MDIForm_Click(); }));
    EXPECT_TRUE(press([&] { form->Toolbar1_ButtonClick(40); }));
    EXPECT_FALSE(press([&] { form->menuBar()->findChild<QAction*>(QStringLiteral("mnutoolbar"))->trigger(); }));
}

// The clipboard buttons on a line edit and on the code editor.
struct ClipboardCase {
    // Used as the test name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool codeEditor;
    bool readOnly;
    bool select;   // select "World" of "Hello World"
    int button;    // 5 copy, 6 paste, 7 cut
    // The clipboard starts as "before", so that value here means the button left it alone.
    const char* clipboardAfter;
    const char* textAfter;
};

class ClipboardTest : public MainWindowFixture, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardTest, ButtonsFollowTheRules)
{
    const ClipboardCase& c = GetParam();
    fillSlot(1, QStringLiteral("scott"), QStringLiteral("orcl"));
    auto* window = openOn<shelltest::FakeEditorWindow>(1, QStringLiteral("frmSql"));
    auto* line = new QLineEdit(window);
    window->layout()->addWidget(line);
    // Qt gives a widget keyboard focus only in the active window, so the form is activated before
    // setFocus().
    QApplication::setActiveWindow(form.get());
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QWidget* target = c.codeEditor ? static_cast<QWidget*>(window->editor) : line;
    target->setFocus();
    // The focus may land on a child of the target, which counts too. The test stops if it never
    // arrives, since the toolbar button would then act on something else.
    ASSERT_TRUE(shelltest::waitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == target || target->isAncestorOf(focus));
    }));
    if (c.codeEditor) {
        window->editor->setText(QStringLiteral("Hello World"));
        window->editor->setReadOnly(c.readOnly);
        if (c.select)
            window->editor->setSelection(0, 6, 0, 11);
        else
            window->editor->setCursorPosition(0, 5);
    } else {
        line->setText(QStringLiteral("Hello World"));
        line->setReadOnly(c.readOnly);
        if (c.select)
            line->setSelection(6, 5);
        else
            line->setCursorPosition(5);
    }

    form->Toolbar1_ButtonClick(c.button);

    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String(c.clipboardAfter));
    EXPECT_EQ(c.codeEditor ? window->editor->text() : line->text(), QLatin1String(c.textAfter));
    // Empty selections and read-only fields are passed over silently, without a message box.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('\n')).toStdString();
}

// Pasting replaces a selection, giving "Hello before", or inserts at position 5, giving
// "Hellobefore World". Cutting from a locked field must not act as a copy: the clipboard stays
// "before".
INSTANTIATE_TEST_SUITE_P(
    Rules, ClipboardTest,
    ::testing::Values(ClipboardCase{"LineCopy", false, false, true, 5, "World", "Hello World"},
                      ClipboardCase{"LineCopyEmptyKeepsClipboard", false, false, false, 5, "before", "Hello World"},
                      ClipboardCase{"LineCut", false, false, true, 7, "World", "Hello "},
                      ClipboardCase{"LineCutEmptyKeepsClipboard", false, false, false, 7, "before", "Hello World"},
                      ClipboardCase{"LineCutLocked", false, true, true, 7, "before", "Hello World"},
                      ClipboardCase{"LinePaste", false, false, true, 6, "before", "Hello before"},
                      ClipboardCase{"LinePasteLocked", false, true, true, 6, "before", "Hello World"},
                      ClipboardCase{"EditorCopy", true, false, true, 5, "World", "Hello World"},
                      ClipboardCase{"EditorCopyEmptyKeepsClipboard", true, false, false, 5, "before", "Hello World"},
                      ClipboardCase{"EditorCut", true, false, true, 7, "World", "Hello "},
                      ClipboardCase{"EditorCutEmptyKeepsClipboard", true, false, false, 7, "before", "Hello World"},
                      ClipboardCase{"EditorPaste", true, false, false, 6, "before", "Hellobefore World"},
                      ClipboardCase{"EditorPasteReadOnly", true, true, false, 6, "before", "Hello World"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFixture, ClipboardButtonsDoNothingWithoutAnActiveToolWindow)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Number 8 is missing because it is a separator.
    for (int button : {2, 3, 4, 5, 6, 7, 9, 16})
        form->Toolbar1_ButtonClick(button);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(ui.shown().isEmpty());
    EXPECT_TRUE(windowNames().isEmpty());
}

TEST_F(MainWindowFixture, AWindowThatAsksToOpenMaximisedFillsTheArea)
{
    // The state is set before the window is shown, so showChildWindow() has to carry it over to
    // the frame around the widget, which is the parentWidget() checked below. The plain window
    // goes first, while no maximised one exists.
    auto* maximised = new QWidget;
    maximised->setWindowState(Qt::WindowMaximized);
    auto* plain = new QWidget;
    form->showChildWindow(plain);
    EXPECT_FALSE(plain->parentWidget()->isMaximized());
    form->showChildWindow(maximised);
    ASSERT_TRUE(maximised->parentWidget());
    EXPECT_TRUE(maximised->parentWidget()->isMaximized());
}

// Starts the program, logs in through the dialog against the fake server and saves a picture
// of the main window for a look at the layout.
TEST_F(StartupTest, RendersTheMainWindowAfterALogin)
{
    prepareUser("name,value\ntipofday,1\nsavePwd,0\n", "Daily report@daily.sql\n");
    // The reply is registered before the login click, so it is ready when the new connection is
    // asked for its version.
    server.on(QStringLiteral("SELECT * from v$version"))
        .columns({QStringLiteral("BANNER")})
        .row({QStringLiteral("Oracle Database 10g Release 10.2.0.1.0 - Production")});
    form->start();
    ASSERT_TRUE(form->activeChild());
    QWidget* login = form->activeChild();
    ASSERT_EQ(login->objectName(), QStringLiteral("frmLogin"));
    login->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QStringLiteral("scott"));
    login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("tiger"));
    login->findChild<QLineEdit*>(QStringLiteral("txtDb"))->setText(QStringLiteral("orcl"));
    login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    shelltest::settle();

    // The messages are printed on failure, since a refused login would explain itself there. The
    // checks below need the connection.
    ASSERT_EQ(Module1::connCount, 1) << ui.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(form->activeToolWindow());
    EXPECT_EQ(form->activeToolWindow()->objectName(), QStringLiteral("Form1"));
    // User and database are typed in lower case but displayed in upper case. The combo adds the
    // slot number in front, and its index 0 stands for slot 1.
    EXPECT_EQ(form->connectionButton(1)->text(), QStringLiteral("SCOTT@ORCL"));
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("cmbConnection"))->itemText(0), QStringLiteral("1:SCOTT@ORCL"));
    EXPECT_EQ(form->findChild<QToolBar*>(QStringLiteral("tbrwin"))->actions().size(), 1);

    // Opens a second window and shows the connection combo so that the picture has more to show;
    // settling after the resize lets the layout finish before grab().
    form->launch(QStringLiteral("mnuSession"));
    form->Toolbar1_ButtonClick(40);
    form->resize(1200, 760);
    shelltest::settle();
    // The picture lands beside the test program under a fixed name, so each run replaces the last
    // one.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavik-main-window.png"));
    ASSERT_TRUE(form->grab().save(file));
    std::cout << "Main window picture: " << file.toStdString() << std::endl;
}

} // namespace
