// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionsFixture.h"

#include "core/StandInWindows.h"
#include "core/ToolWindow.h"
#include "core/WindowRegistry.h"
#include "core/frmLogin.h"

#include "platform/SettingsStore.h"
#include "platform/UserName.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"
#include "support/ServerWaitProbe.h"
#include "widgets/FlexGrid.h"
#include "widgets/ToolTipClass.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Runs the login dialog against a fake server and follows a login from the boxes to its effects: a
// slot in Module1::connTable, a first window from the registry, calls to the main window, a window
// bar button, remembered values and a line in the history file. The fixture opens dialogs, fills
// them and clicks OK. A failure before the first window stands must leave no slot, while one in
// saving the values leaves the login done. Deletes and password traffic are asynchronous, so the
// tests flush, drain or poll before they look.
const QString banner = QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod");
const QString app = QStringLiteral("Tavik Oracle");
const QString section = QStringLiteral("Settings");

class LoginDialog : public test::ConnectionsFixture {
protected:
    void SetUp() override
    {
        ConnectionsFixture::SetUp();
        registerStandInWindows(windows);
    }

    void serveBanner()
    {
        // The answer is tied to this exact query text. Tests that do not call this still log in,
        // as a login does not depend on the banner.
        server.on(QStringLiteral("SELECT * from v$version")).columns({QStringLiteral("BANNER")}).row({banner});
    }

    // A new dialog, its password (if any was remembered) already arrived.
    frmLogin* openDialog()
    {
        auto* dialog = new frmLogin(windows);
        dialogs << dialog;
        dialog->show();
        test::drainEvents();
        return dialog;
    }

    static void type(frmLogin* dialog, const QString& user, const QString& password, const QString& database)
    {
        // setText replaces what the dialog filled in from remembered values, so each box holds
        // exactly the given text, blanks included.
        edit(dialog, "txtUserName")->setText(user);
        edit(dialog, "txtPassword")->setText(password);
        edit(dialog, "txtDb")->setText(database);
    }

    static QLineEdit* edit(frmLogin* dialog, const char* name)
    {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    static QRadioButton* option(frmLogin* dialog, const QString& name)
    {
        return dialog->findChild<QRadioButton*>(name);
    }

    static void clickOK(frmLogin* dialog)
    {
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }

    // Logs in and waits until the dialog has gone.
    void login(const QString& user, const QString& password, const QString& database)
    {
        frmLogin* dialog = openDialog();
        // The guard is taken before the click, since the dialog may be gone when the click
        // returns.
        QPointer<frmLogin> guard(dialog);
        type(dialog, user, password, database);
        clickOK(dialog);
        test::flushDeletes();
        // A fatal assertion in a helper leaves this function, not the test; the messages shown
        // tell why the login failed.
        ASSERT_TRUE(guard.isNull()) << ui.messages().join(QLatin1Char('\n')).toStdString();
    }

    static QString historyText()
    {
        QFile file(Module1::loginHistoryFile());
        // A file that cannot be opened reads as empty, so an empty result means no history was
        // written, whether or not the file exists.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void TearDown() override
    {
        // Pointers of dialogs already deleted are null and are passed over. The rest go before the
        // base fixture is torn down and while the server and the registry still exist.
        qDeleteAll(dialogs);
        ConnectionsFixture::TearDown();
    }

    test::FakeServer server;
    WindowRegistry windows;
    QList<QPointer<frmLogin>> dialogs;
};

TEST_F(LoginDialog, SuccessfulLoginFillsTheSlotAndOpensTheSchemaBrowser)
{
    serveBanner();
    QSignalSpy added(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded);
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));

    ASSERT_EQ(Module1::connCount, 1);
    // Slots are handed out from 1; slot 0 stays empty.
    EXPECT_FALSE(Module1::connTable[0].conn);
    const ConnEntry& slot = Module1::connTable[1];
    ASSERT_TRUE(slot.conn);
    EXPECT_TRUE(slot.conn->isOpen());
    EXPECT_TRUE(slot.conn->inTransaction());
    EXPECT_EQ(slot.userName, QStringLiteral("scott"));
    EXPECT_EQ(slot.password, QStringLiteral("tiger"));
    EXPECT_EQ(slot.database, QStringLiteral("orcl"));
    EXPECT_EQ(slot.versionBanner, banner);
    EXPECT_EQ(slot.connStr,
              QStringLiteral("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=orcl;User ID=scott;Password=tiger"));
    EXPECT_EQ(slot.driver, 1);
    EXPECT_EQ(slot.loginName, QStringLiteral("scott"));

    // The record fixes the order: the window is added first, then the connection item and the
    // button, and it is shown last. Item and button carry the upper-case label, though the slot
    // keeps the names as typed. The 52 at the end is 53 for the SYSOPER login further down.
    EXPECT_EQ(mainWindow.calls, (QStringList{
                                    QStringLiteral("add Form1"),
                                    QStringLiteral("item 1:SCOTT@ORCL"),
                                    QStringLiteral("button 1|SCOTT@ORCL|") + banner + QStringLiteral("|52"),
                                    QStringLiteral("click 1"),
                                    QStringLiteral("show Form1"),
                                }));
    ASSERT_EQ(mainWindow.children.size(), 1);
    auto* browser = qobject_cast<ToolWindow*>(mainWindow.children.first().data());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->tag(), QStringLiteral("1"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("SCOTT@ORCL - Browser"));
    db::ConnectionPtr handedOut;
    // setExtDbC fills its argument: the empty pointer must come back as the slot's own connection,
    // not a second session.
    browser->setExtDbC(handedOut);
    EXPECT_EQ(handedOut, slot.conn);

    ASSERT_EQ(Module1::windowBarCount, 1);
    EXPECT_EQ(Module1::windowBarHandles[1], browser);
    ASSERT_EQ(added.size(), 1);
    // Unlike the title and label, the button's text keeps the names as typed.
    EXPECT_EQ(added[0], (QVariantList{1, QStringLiteral("SB"), QStringLiteral("Schema Browser: scott@orcl"), 9}));

    EXPECT_EQ(historyText(), QStringLiteral("SCOTT,ORCL\n"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LoginDialog, SecondLoginTakesTheNextSlotAndAddsNoDuplicateHistoryLine)
{
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    // The first login's calls go, so the check below sees the later two.
    mainWindow.calls.clear();
    // Blanks around the name and its case do not count in the history: " Scott " with ORCL gives
    // SCOTT,ORCL, which is there already. The slot and the label keep the blanks, and a session of
    // its own is opened.
    login(QStringLiteral(" Scott "), QStringLiteral("tiger"), QStringLiteral("ORCL"));
    login(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));

    EXPECT_EQ(Module1::connCount, 3);
    EXPECT_EQ(Module1::connTable[2].userName, QStringLiteral(" Scott "));
    EXPECT_NE(Module1::connTable[2].conn, Module1::connTable[1].conn);
    EXPECT_TRUE(mainWindow.calls.contains(QStringLiteral("item 2: SCOTT @ORCL")));
    EXPECT_EQ(historyText(), QStringLiteral("SCOTT,ORCL\nHR,ORCL\n"));
}

TEST_F(LoginDialog, RemembersLoginValuesOnlyWithSavePwd)
{
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Login")), QStringLiteral("scott"));
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Database")), QStringLiteral("orcl"));
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Lg:scott")), QStringLiteral("scott"));
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Db:orcl")), QStringLiteral("orcl"));
    // The store is written asynchronously, so the test polls until the value is there before it
    // compares.
    ASSERT_TRUE(test::waitFor([&] { return passwords().stored(app, QStringLiteral("Password")).has_value(); }));
    EXPECT_EQ(passwords().stored(app, QStringLiteral("Password")), QStringLiteral("tiger"));
    // The password is stored twice: under Password for the last login, and under a name made from
    // user and database, from which a history row gets it back.
    ASSERT_TRUE(test::waitFor([&] { return passwords().stored(app, frmLogin::passwordValueName(
                                                                       QStringLiteral("scott"), QStringLiteral("orcl")))
                                               .has_value(); }));
    // Passwords never reach the plain settings file.
    for (const QString& key : platform::settingKeys(app, section))
        EXPECT_NE(platform::getSetting(app, section, key), QStringLiteral("tiger")) << key.toStdString();

    Module1::settings.savePwd = 0;
    login(QStringLiteral("hr"), QStringLiteral("secret"), QStringLiteral("test"));
    // Draining gives a password write that should not have been started time to arrive, so the
    // check for the old value means something.
    test::drainEvents();
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Login")), QStringLiteral("scott"));
    EXPECT_TRUE(platform::getSetting(app, section, QStringLiteral("Lg:hr")).isEmpty());
    EXPECT_EQ(passwords().stored(app, QStringLiteral("Password")), QStringLiteral("tiger"));
}

TEST_F(LoginDialog, RememberedValuesFillTheBoxesAndAHistoryRowFindsItsPassword)
{
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    login(QStringLiteral("hr"), QStringLiteral("hrpass"), QStringLiteral("test"));
    // Both logins write the same Password entry; waiting for hrpass keeps the dialog from reading
    // tiger.
    ASSERT_TRUE(test::waitFor([&] { return passwords().stored(app, QStringLiteral("Password")) == QStringLiteral("hrpass"); }));

    frmLogin* dialog = openDialog();
    EXPECT_EQ(edit(dialog, "txtUserName")->text(), QStringLiteral("hr"));
    EXPECT_EQ(edit(dialog, "txtDb")->text(), QStringLiteral("test"));
    EXPECT_TRUE(test::waitFor([&] { return edit(dialog, "txtPassword")->text() == QStringLiteral("hrpass"); }));

    auto* grid = dialog->findChild<widgets::FlexGrid*>(QStringLiteral("msfgLogin"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("LOGIN"));
    EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("DATABASE"));
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("HR")); // sorted by LOGIN
    EXPECT_EQ(grid->textMatrix(2, 0), QStringLiteral("SCOTT"));

    // The history holds the names upper-cased; the password was remembered as typed.
    emit grid->cellClicked(2, 0);
    // Clicking row 2 copies its upper-case names into the boxes; the password saved for scott and
    // orcl must still be found, so the lookup ignores case.
    EXPECT_EQ(edit(dialog, "txtUserName")->text(), QStringLiteral("SCOTT"));
    EXPECT_EQ(edit(dialog, "txtDb")->text(), QStringLiteral("ORCL"));
    EXPECT_TRUE(test::waitFor([&] { return edit(dialog, "txtPassword")->text() == QStringLiteral("tiger"); }));
}

TEST_F(LoginDialog, UnavailableKeyringIsToldOnceAndNothingIsStored)
{
    passwords().setAvailable(false);
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    // Opening the dialog again is a second occasion for the message, which must still appear once.
    openDialog();
    test::drainEvents();

    EXPECT_EQ(ui.messages(), QStringList{platform::passwordsNotRememberedMessage()});
    EXPECT_FALSE(passwords().stored(app, QStringLiteral("Password")).has_value());
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Login")), QStringLiteral("scott"));

    // A later start (a new store stands for a new run) does not tell it again.
    platform::setPasswordStore(std::make_unique<platform::MemoryPasswordStore>());
    // The new store has to be made unavailable too, or there would be nothing to report.
    passwords().setAvailable(false);
    openDialog();
    test::drainEvents();
    // Still one: that the user was told is remembered outside the store that was replaced.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(LoginDialog, WithoutRememberingTheMissingKeyringIsNeverMentioned)
{
    Module1::settings.savePwd = 0;
    passwords().setAvailable(false);
    frmLogin* dialog = openDialog();
    // With no history the grid has only its header, so row 1 does not exist; the click must pass
    // without a message.
    emit dialog->findChild<widgets::FlexGrid*>(QStringLiteral("msfgLogin"))->cellClicked(1, 0);
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    test::drainEvents();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(LoginDialog, AnUnwritableHistoryDoesNotUndoTheLogin)
{
    frmLogin* dialog = openDialog();
    QPointer<frmLogin> guard(dialog);
    // The history file turns into a folder: appending to it fails.
    ASSERT_TRUE(QFile::remove(Module1::loginHistoryFile()));
    // A folder in the file's place makes the open for appending fail even for a user with full
    // rights, which a changed permission would not.
    ASSERT_TRUE(QDir().mkpath(Module1::loginHistoryFile()));
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    clickOK(dialog);
    test::flushDeletes();

    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(Module1::connCount, 1);
    ASSERT_TRUE(Module1::connTable[1].conn);
    EXPECT_TRUE(Module1::connTable[1].conn->isOpen());
    // The session must survive the failed save: no disconnect, and the slot still holds an open
    // connection.
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Disconnect), 0);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("could not be saved")));
    EXPECT_TRUE(ui.messages().first().contains(Module1::loginHistoryFile()));
    // The values that could be saved were.
    EXPECT_EQ(platform::getSetting(app, section, QStringLiteral("Login")), QStringLiteral("scott"));
}

TEST_F(LoginDialog, TheHistoryGridHasRoomForBothColumns)
{
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    frmLogin* dialog = openDialog();
    auto* grid = dialog->findChild<widgets::FlexGrid*>(QStringLiteral("msfgLogin"));
    ASSERT_EQ(grid->cols(), 2);
    // The right edge of column 1 is its left position plus its width; it has to lie inside the
    // viewport, or the grid would need to scroll sideways.
    EXPECT_GE(grid->viewport()->width(), grid->columnViewportPosition(1) + grid->columnWidth(1));
}

TEST_F(LoginDialog, EmptyUserLogsInWithOperatingSystemAuthentication)
{
    frmLogin* dialog = openDialog();
    // A user name of blanks counts as empty and turns into /, which goes to the slot, the server,
    // the label and the history. loginName is the platform's user name instead.
    type(dialog, QStringLiteral("  "), QString(), QStringLiteral("orcl"));
    QTest::keyClick(edit(dialog, "txtDb"), Qt::Key_Return); // OK is the default button

    ASSERT_EQ(Module1::connCount, 1);
    EXPECT_EQ(Module1::connTable[1].userName, QStringLiteral("/"));
    EXPECT_EQ(Module1::connTable[1].loginName, platform::userName());
    EXPECT_EQ(server.lastTarget().user, QStringLiteral("/"));
    EXPECT_TRUE(mainWindow.calls.contains(QStringLiteral("item 1:/@ORCL")));
    EXPECT_EQ(historyText(), QStringLiteral("/,ORCL\n"));
}

TEST_F(LoginDialog, FailedOpenShowsTwoMessagesAndKeepsTheDialog)
{
    const QString oraText = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
    server.failConnects(oraText);
    frmLogin* dialog = openDialog();
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("nowhere"));
    clickOK(dialog);
    test::flushDeletes();

    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].contains(oraText));
    EXPECT_EQ(ui.messages()[1], QStringLiteral("Error in opening database"));
    ASSERT_FALSE(dialogs.last().isNull());
    EXPECT_FALSE(dialog->LoginSucceeded);
    EXPECT_EQ(edit(dialog, "txtDb")->text(), QStringLiteral("nowhere"));
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_FALSE(Module1::connTable[1].conn);
    EXPECT_TRUE(mainWindow.calls.isEmpty());
    EXPECT_TRUE(historyText().isEmpty());
}

// Stop is the user's own doing, not a failure of the database: one message says the login was
// stopped, the dialog stays, and the session the server opens late goes by itself.
TEST_F(LoginDialog, AStoppedLoginSaysSoOnceAndKeepsTheDialog)
{
    frmLogin* dialog = openDialog();
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    // Held connects keep the login waiting, so there is something to stop.
    server.holdConnects(true);
    ui.answerInNestedLoop();
    {
        // The click does not return until the login has ended, so the probe that presses Stop has
        // to be in place first.
        test::ServerWaitProbe probe;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_TRUE(probe.stopPressed());
    }
    ui.answerInNestedLoop(false);
    test::flushDeletes();

    EXPECT_EQ(ui.messages(), QStringList{"The login was stopped: no connection was opened."});
    ASSERT_FALSE(dialogs.last().isNull());
    EXPECT_FALSE(dialog->LoginSucceeded);
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_FALSE(Module1::connTable[1].conn);
    EXPECT_TRUE(mainWindow.calls.isEmpty());
    // Released only now: the session opens after the login was given up, and one disconnect shows
    // that it was closed without a slot ever holding it.
    server.holdConnects(false);
    EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
}

TEST_F(LoginDialog, TenthLoginIsRefusedBeforeAnySessionOpens)
{
    // Names u0 to u8 fill slots 1 to 9, which is the limit.
    for (int i = 0; i < Module1::maxConnections; ++i)
        login(QStringLiteral("u%1").arg(i), QStringLiteral("p"), QStringLiteral("orcl"));
    ASSERT_EQ(Module1::connCount, 9);
    Module1::connTable[1].conn->close(); // closed slots are not handed out again
    // Forget the nine connects, so that the count of 0 below speaks for the tenth login alone.
    server.clearEvents();
    ui.clear();

    frmLogin* dialog = openDialog();
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    clickOK(dialog);

    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Number of Allowed Connections Exceeded")});
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Connect), 0);
    EXPECT_EQ(Module1::connCount, 9);
    EXPECT_FALSE(dialogs.last().isNull());
}

TEST_F(LoginDialog, ServerHidingItsBannerStaysUsable)
{
    // A failing version query must not fail the login: the banner stays empty, which leaves
    // nothing between the bars in the button's record.
    server.on(QStringLiteral("SELECT * from v$version")).error(QStringLiteral("ORA-00942: table or view does not exist"));
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));

    ASSERT_EQ(Module1::connCount, 1);
    EXPECT_TRUE(Module1::connTable[1].versionBanner.isEmpty());
    EXPECT_TRUE(Module1::connTable[1].conn->inTransaction());
    EXPECT_TRUE(mainWindow.calls.contains(QStringLiteral("button 1|SCOTT@ORCL||52")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LoginDialog, SysdbaForcesTheOdbcDataSource)
{
    serveBanner();
    frmLogin* dialog = openDialog();
    option(dialog, QStringLiteral("optSYS(1)"))->click();
    // optSYS(1) selects ODBC, option 2, and disables the other two; optSYS(0) enables them again
    // and selects option 0.
    EXPECT_TRUE(option(dialog, QStringLiteral("optPrefConn(2)"))->isChecked());
    EXPECT_FALSE(option(dialog, QStringLiteral("optPrefConn(0)"))->isEnabled());
    EXPECT_FALSE(option(dialog, QStringLiteral("optPrefConn(1)"))->isEnabled());

    option(dialog, QStringLiteral("optSYS(0)"))->click();
    EXPECT_TRUE(option(dialog, QStringLiteral("optPrefConn(0)"))->isEnabled());
    EXPECT_TRUE(option(dialog, QStringLiteral("optPrefConn(0)"))->isChecked()); // not the preferred one

    option(dialog, QStringLiteral("optSYS(2)"))->click();
    type(dialog, QStringLiteral("sys"), QStringLiteral("change_on_install"), QStringLiteral("OrclDsn"));
    clickOK(dialog);

    ASSERT_EQ(Module1::connCount, 1);
    EXPECT_EQ(Module1::connTable[1].driver, 2);
    // The privilege appears twice: as text after the password in the connection string, and as a
    // field of its own in the target given to the server.
    EXPECT_EQ(Module1::connTable[1].connStr, QStringLiteral("DSN=OrclDsn;Uid=sys;Pwd=change_on_install AS SYSOPER"));
    EXPECT_EQ(server.lastTarget().privilege, QStringLiteral("SYSOPER"));
    EXPECT_TRUE(mainWindow.calls.contains(QStringLiteral("button 1|SYS@ORCLDSN|") + banner + QStringLiteral("|53")));
}

TEST_F(LoginDialog, FreshDialogShowsAnEmptyHistoryAndThePreferredProvider)
{
    // The comparison is exact: ODBC in capitals and the empty text both fall back to option 1, the
    // same as ooledb.
    const std::pair<const char*, int> cases[] = {{"moledb", 0}, {"ooledb", 1}, {"odbc", 2}, {"ODBC", 1}, {"", 1}};
    for (const auto& [preference, expected] : cases) {
        SCOPED_TRACE(preference);
        Module1::settings.connectpref = QString::fromLatin1(preference);
        frmLogin* dialog = openDialog();
        EXPECT_TRUE(option(dialog, QStringLiteral("optPrefConn(%1)").arg(expected))->isChecked());
        EXPECT_TRUE(option(dialog, QStringLiteral("optSYS(0)"))->isChecked());
        EXPECT_TRUE(edit(dialog, "txtUserName")->text().isEmpty());

        const auto* grid = dialog->findChild<widgets::FlexGrid*>(QStringLiteral("msfgLogin"));
        EXPECT_EQ(grid->rows(), 1);
        EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("LOGIN"));
        EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("DATABASE"));
    }
}

TEST_F(LoginDialog, FirstWindowIsTheSqlEditorOnlyForQuillet)
{
    Module1::settings.firstwindow = QStringLiteral("QUILLET");
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    EXPECT_EQ(mainWindow.children.last()->objectName(), QStringLiteral("Form1"));

    // The spy starts after the first login, so its single signal belongs to the second, whose
    // button has index 2.
    QSignalSpy added(&Module1::windowBar(), &Module1::WindowBarEvents::buttonAdded);
    Module1::settings.firstwindow = QStringLiteral("quillet");
    login(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    QWidget* editor = mainWindow.children.last();
    EXPECT_EQ(editor->objectName(), QStringLiteral("frmSql"));
    // The editor registers itself; the dialog adds no second button.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0], (QVariantList{2, QStringLiteral("SQL"), QStringLiteral("SCOTT@ORCL - SQL Editor"), 10}));
    EXPECT_EQ(Module1::windowBarHandles[2], editor);
}

// A first window whose load fails after the open.
class FailingWindow : public ToolWindow {
public:
    using ToolWindow::ToolWindow;
    // Static, because the registry creates the window out of the test's reach; -1 means that no
    // load has run yet.
    static inline int slotsFilledAtLoad = -1;

protected:
    void loadWindow() override
    {
        // Keeps the connection count when the window's slot already holds a connection, else 0; a
        // first login gives 1.
        slotsFilledAtLoad = slotEntry() && slotEntry()->conn ? Module1::connCount : 0;
        // The button is added before the throw, so the clean-up has a window bar entry to take
        // back.
        Module1::addWindowButton(this, QStringLiteral("X"), {}, 0);
        throw std::runtime_error("ORA-00604: error occurred at recursive SQL level 1");
    }
};

TEST_F(LoginDialog, FailureAfterTheOpenClosesTheSessionAndLeavesNoSlot)
{
    windows.registerWindow(QStringLiteral("Form1"), [](QWidget* parent) { return new FailingWindow(parent); });
    frmLogin* dialog = openDialog();
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    clickOK(dialog);
    test::flushDeletes();

    EXPECT_EQ(FailingWindow::slotsFilledAtLoad, 1); // the window could read its slot while loading
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00604: error occurred at recursive SQL level 1")});
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_FALSE(Module1::connTable[1].conn);
    EXPECT_TRUE(Module1::connTable[1].userName.isEmpty());
    EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
    EXPECT_EQ(Module1::windowBarCount, 0);
    // The main window hears of the login only after the window has loaded, so nothing has to be
    // undone there.
    EXPECT_TRUE(mainWindow.calls.isEmpty());
    EXPECT_TRUE(historyText().isEmpty());
    EXPECT_FALSE(dialogs.last().isNull());
    EXPECT_FALSE(dialog->LoginSucceeded);
}

// The dialog is closed (as the main window's close takes it along) while its login waits.
class LoginClosedMeanwhile : public LoginDialog {
protected:
    // Opens the dialog (then does `onceOpen`), clicks OK and closes the dialog from inside the
    // login's first box, which a slow user answers late; true once the dialog has gone.
    bool closeFromInsideTheFirstBox(const std::function<void()>& onceOpen = {})
    {
        frmLogin* dialog = openDialog();
        // Runs between opening and the click, so a change made here affects the login but not the
        // dialog's opening.
        if (onceOpen)
            onceOpen();
        const QPointer<frmLogin> guard(dialog);
        type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
        // The late answer leaves the box up while the dialog is closed and its delete may arrive;
        // the login then goes on after the box without its dialog.
        ui.answerLate(200);
        ui.actWhileShown(test::UiHarness::Kind::Message, [guard] { guard->close(); });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        // Flushing inside the condition repeats it on each poll, as the delete may be posted only
        // after the login has unwound.
        return test::waitFor([&guard] {
            test::flushDeletes();
            return guard.isNull();
        });
    }
};

TEST_F(LoginClosedMeanwhile, AFailedOpenSaysOnlyWhatFailed)
{
    const QString oraText = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
    server.failConnects(oraText);
    EXPECT_TRUE(closeFromInsideTheFirstBox());
    // One message instead of the two of an open dialog: the general sentence is left out once the
    // dialog has been closed.
    ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(oraText));
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_FALSE(Module1::connTable[1].conn);
}

TEST_F(LoginClosedMeanwhile, AFirstWindowThatFailsLeavesNoSlot)
{
    windows.registerWindow(QStringLiteral("Form1"), [](QWidget* parent) { return new FailingWindow(parent); });
    EXPECT_TRUE(closeFromInsideTheFirstBox());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("ORA-00604: error occurred at recursive SQL level 1")});
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
}

// The slot and its window stand before the values are saved: the login stays done.
TEST_F(LoginClosedMeanwhile, ALoginWhoseValuesCouldNotBeSavedStands)
{
    // The history file turns into a folder: appending to it fails.
    EXPECT_TRUE(closeFromInsideTheFirstBox([] {
        ASSERT_TRUE(QFile::remove(Module1::loginHistoryFile()));
        ASSERT_TRUE(QDir().mkpath(Module1::loginHistoryFile()));
    }));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(Module1::connCount, 1);
    ASSERT_TRUE(Module1::connTable[1].conn);
    EXPECT_TRUE(Module1::connTable[1].conn->isOpen());
}

// Closed while the server is slow to open the session: once it has opened, the login is given
// up and the session goes, with nothing said.
TEST_F(LoginClosedMeanwhile, WhileTheServerIsSlowTheLoginIsGivenUp)
{
    frmLogin* dialog = openDialog();
    const QPointer<frmLogin> guard(dialog);
    type(dialog, QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"));
    server.holdConnects(true);
    // The poll object is kept for the length of the test, since the click blocks while the server
    // holds the connect and the action has to run from inside that wait.
    const test::Poll poll = test::actWhen([this] { return server.connectsWaiting() > 0; },
                                          [this, guard] {
                                              // Close first, then release: the session must open
                                              // for a dialog that is already closed.
                                              guard->close();
                                              server.holdConnects(false);
                                          });
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);

    EXPECT_TRUE(test::waitFor([&guard] {
        test::flushDeletes();
        return guard.isNull();
    }));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(Module1::connCount, 0);
    EXPECT_FALSE(Module1::connTable[1].conn);
    EXPECT_TRUE(mainWindow.calls.isEmpty());
    // The session did open, so exactly one disconnect has to follow.
    EXPECT_TRUE(test::waitFor([&] { return server.count(test::FakeEvent::Kind::Disconnect) == 1; }));
}

TEST_F(LoginDialog, EscapeCancelsAndClosesItsMdiFrame)
{
    QMdiArea area;
    // Made without openDialog(), so it is not in the TearDown list: the subwindow of the area owns
    // it.
    auto* dialog = new frmLogin(windows);
    QPointer<QMdiSubWindow> frame = area.addSubWindow(dialog);
    QPointer<frmLogin> guard(dialog);
    area.show();
    frame->show();

    QTest::keyClick(edit(dialog, "txtPassword"), Qt::Key_Escape);
    test::flushDeletes();
    EXPECT_TRUE(guard.isNull());
    // The frame must go with the dialog, or an empty subwindow would stay in the area.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Connect), 0);
}

} // namespace

namespace {

TEST_F(LoginDialog, PointingAtAControlAsksForItsBalloonTipOnceUntilTheBackgroundIsCrossed)
{
    frmLogin* dialog = openDialog();
    auto* tip = dialog->findChild<ToolTipClass*>();
    ASSERT_NE(tip, nullptr);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* password = edit(dialog, "txtPassword");

    QEvent enter(QEvent::Enter);
    // The events are sent directly and handled before sendEvent returns, so the owner can be
    // checked without a wait; owner() is the control whose tip was asked for last.
    QCoreApplication::sendEvent(ok, &enter);
    EXPECT_EQ(tip->owner(), ok);
    EXPECT_EQ(tip->ToolTipStyle(), ToolTipClass::BalloonStyle);

    QCoreApplication::sendEvent(password, &enter);
    EXPECT_EQ(tip->owner(), ok) << "a second control asks for no tip before the background is crossed";

    // A move over the dialog itself, at (2, 2) beside the controls, allows the next tip.
    QTest::mouseMove(dialog, QPoint(2, 2));
    QCoreApplication::sendEvent(password, &enter);
    EXPECT_EQ(tip->owner(), password);
}

} // namespace
