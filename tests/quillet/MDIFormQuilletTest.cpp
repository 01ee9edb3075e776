// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuilletFixture.h"

#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"
#include "quillet/MDIFormQuillet.h"
#include "quillet/frmQuillet.h"
#include "quillet/frmQuilletLogin.h"
#include "shell/OutsidePrograms.h"
#include "support/EventLoop.h"
#include "support/Input.h"
#include "support/PendingCheck.h"
#include "support/ServerWaitProbe.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using platform::ui::Answer;

namespace {

// Drives quillet's main window from login to exit against a scripted server and scripted answers
// to its message boxes. A test sets the server's rules and queues its answers first, then acts by
// menu, key, button or direct call, and last compares the boxes shown, the commits and rollbacks
// counted and the state of Module1::editorConn, the process-wide connection that frame and tests
// share. Events and boxes are cleared just before the step under test, so that the counts cover
// that step alone. Table tests rebuild the frame or load it anew for each case. The last test runs
// the built program as a process of its own.
const QString commitQuestion = QStringLiteral("Do you want to commit transactions on this connection?");

// The middle of the close button among the buttons Qt puts into the menu bar's corner for a
// maximized child window: the last of its minimize, restore and close buttons.
QPoint cornerCloseButton(const QWidget& corner)
{
    QStyleOptionComplex option;
    option.initFrom(&corner);
    // The style places the close button according to the buttons present, so all three are named;
    // with another set the computed middle could miss the button.
    option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const QPoint middle =
        corner.style()->subControlRect(QStyle::CC_MdiControls, &option, QStyle::SC_MdiCloseButton, &corner).center();
    // Asks the style which button lies at the computed point. Without this check a wrong point
    // would press minimize or restore, and the caller would only see that nothing closed.
    EXPECT_EQ(corner.style()->hitTestComplexControl(QStyle::CC_MdiControls, &option, middle, &corner),
              QStyle::SC_MdiCloseButton);
    return middle;
}

// Stands in for the system's program launcher: start only notes what would be run, for the test to
// read from started, and findProgram reports every name as found where it was asked for.
class RecordingStarter final : public shell::ProgramStarter {
public:
    QString findProgram(const QString& name, const QStringList& = {}) const override { return name; }
    void start(const shell::ProgramStart& program) override { started.append(program); }
    void openDocument(const QString&) override {}
    QList<shell::ProgramStart> started;
};

class QuilletFrame : public quillettest::QuilletTest {
protected:
    void SetUp() override
    {
        frame = new MDIFormQuillet;
        frame->resize(1000, 760);
        frame->show();
    }

    void TearDown() override
    {
        // Queued before the delete, so that a question raised while the frame goes finds an
        // answer. Where a test has already ended the frame, the QPointer is null and the delete
        // does nothing.
        ui.answerNext(Answer::No);
        delete frame.data();
    }

    // Null while no login dialog is open, which tests use as the sign that a login went through.
    // loginChild and logIn use the pointer unchecked, so they need the dialog open.
    frmQuilletLogin* login() const { return frame->loginDialog(); }
    template <typename T>
    T* loginChild(const QString& name) const
    {
        T* found = login()->findChild<T*>(name);
        // A wrong name is reported here, but the null pointer is still returned and the caller
        // will use it.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Fills in the three boxes and presses OK as a user would. It returns the same way whether the
    // login succeeds or fails; the caller tells by the dialog, the editor window and the messages.
    // An answer to the commit question must be queued before the call, since the click can raise
    // it.
    void logIn(const QString& user, const QString& password, const QString& database)
    {
        loginChild<QLineEdit>(QStringLiteral("txtUserName"))->setText(user);
        loginChild<QLineEdit>(QStringLiteral("txtPassword"))->setText(password);
        loginChild<QLineEdit>(QStringLiteral("txtDb"))->setText(database);
        loginChild<QPushButton>(QStringLiteral("cmdOK"))->click();
        test::drainEvents();
    }
    // Reads the settings store directly instead of through the dialog, so a test sees what was
    // really written. A key that was not written gives an empty string.
    QString remembered(const char* key) const
    {
        return platform::getSetting(QStringLiteral("Tavik Oracle"), QStringLiteral("Settings"), QLatin1String(key));
    }
    // Looks the editor up on every call, because table tests replace the frame and a kept pointer
    // would dangle. It needs an open editor window.
    platform::CodeEditor* editor() const
    {
        return frame->editorWindow()->findChild<platform::CodeEditor*>(QStringLiteral("txtSQL"));
    }

    // The editor on a fresh connection, focused, holding a script whose UPDATE the server
    // holds until it is cancelled.
    void openEditorOnAHeldScript()
    {
        // Gives Module1::editorConnStr the string that the next line hands to the frame, so the
        // order matters.
        connect();
        frame->MDIForm_Load(Module1::editorConnStr);
        QApplication::setActiveWindow(frame);
        editor()->setFocus();
        // Set before the script is run, so that its statement already meets the rule. The
        // statement then ends only by a cancel, which keeps the script waiting for as long as the
        // test needs.
        server.onRegex(QStringLiteral("^update emp")).waitForCancel();
        editor()->setText(QStringLiteral("update emp set sal = sal * 2;"));
        test::drainEvents();
    }
    // A new frame, logged in through the hand-over as the workbench starts it, for a case of a
    // table: nothing of the last case's frame or globals is left.
    void restartLoggedIn()
    {
        // Comes before connect(), which sets the connection string anew for the hand-over at the
        // end.
        resetGlobals();
        delete frame.data();
        frame = new MDIFormQuillet;
        frame->resize(1000, 760);
        frame->show();
        connect();
        frame->MDIForm_Load(Module1::editorConnStr);
    }
    // The server says from now on that the session holds work not yet committed.
    void holdWorkPending()
    {
        // An ID that is not null means pending work. A row with a null ID means none, which is how
        // EveryWayOutAsksAboutCommittingOnlyWhenWorkIsPending plays a session of queries alone.
        server.on(test::pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("4.21.1187")});
    }
    // The ways out of the session that ask about its work.
    enum class Way { Exit, CtrlW, FrameClose, MenuBarClose, ChangeConnection };

    // Takes the way out as a person does, from the event loop. Change Connection logs in anew
    // through the login dialog, which must be open.
    void takeWayOut(Way way)
    {
        // Each way is handed to the event loop, so the effect may come after this method returns:
        // the caller queues its answer before the call and waits for the outcome after it.
        switch (way) {
        case Way::Exit:
            test::fromEventLoop([this] { frame->menuItem(QStringLiteral("mnuExit"))->trigger(); });
            return;
        case Way::CtrlW:
            test::fromEventLoop([this] { QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier); });
            return;
        case Way::FrameClose:
            test::fromEventLoop([this] { frame->close(); });
            return;
        case Way::MenuBarClose: {
            // The maximized editor's close button in the menu bar's corner.
            QWidget* corner = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
            // A failed ASSERT leaves this method only; the calling test goes on and fails later at
            // its own wait.
            ASSERT_NE(corner, nullptr);
            // The pointer is captured by value, because the local variable may be gone when the
            // event loop runs the click.
            test::fromEventLoop([corner] { QTest::mouseClick(corner, Qt::LeftButton, {}, cornerCloseButton(*corner)); });
            return;
        }
        case Way::ChangeConnection:
            test::fromEventLoop([this] { logIn(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("prod")); });
            return;
        }
    }

    // Serves `sql`: 100 rows numbered from 1, paced by the phases.
    void serveNumbers(const QString& sql, std::vector<test::PacePhase> phases)
    {
        QList<QVariantList> rows;
        for (int n = 1; n <= 100; ++n)
            rows.append(QVariantList{n});
        // Phases may cover fewer than the 100 rows: with {{50, 50}} rows 1 to 50 come 50 ms apart
        // and rows 51 to 100 without a pause.
        server.on(sql).columns({QStringLiteral("N")}).pace(std::move(phases)).rows(rows);
    }

    // Runs `sql` with the toolbar's button and waits for its first three rows; the first block
    // is still coming.
    void runUntilTheFirstRowsShow(const QString& sql)
    {
        QApplication::setActiveWindow(frame);
        editor()->setText(sql);
        test::clickToolButton(*frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("tbrSqlW")), 1);
        const QAbstractItemModel& grid = resultGrid();
        // At 50 ms a row the third row is there after some 150 ms, while a block of 25 takes about
        // 1.25 s. That leaves the caller about a second to act while the block is still coming.
        ASSERT_TRUE(test::waitFor([&] { return grid.rowCount() >= 3; }));
        // Guards the timing: had the block already landed, what the caller asks for next would not
        // have to wait behind it, and the test would pass without trying its case.
        ASSERT_TRUE(frame->editorWindow()->isBusy());
    }

    // The reference is good only while the editor window lives. A test that may end the session
    // has to check its window pointer before it uses the grid.
    const QAbstractItemModel& resultGrid() const
    {
        return *frame->editorWindow()->findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model();
    }

    // The result toolbar's button: 1 retrieves the next block, 2 every record.
    void clickResultButton(int index) const
    {
        // Button numbers here count from 1, while the actions() list of a toolbar counts from 0:
        // button 20 is actions().at(19).
        test::clickToolButton(*frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("Toolbar1")), index);
    }

    // The toolbar's script button, as a person clicks it.
    void clickRunScript() const
    {
        auto* toolbar = frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("tbrSqlW"));
        // Index 1 is the second button, the script's; index 0 runs a single query. The mouse click
        // goes to the button's widget, not to the action, so it takes the path of a real click.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(1)), Qt::LeftButton);
    }

    // A QPointer, because leaving the program can destroy the frame before TearDown deletes it.
    QPointer<MDIFormQuillet> frame;
};

// Covers three forms of connection string. In each, user and data source appear in capitals in the
// caption, no login dialog is opened, and the string is kept letter for letter in
// Module1::editorConnStr, which New Window later hands on.
TEST_F(QuilletFrame, AHandedStringOpensTheEditorOnIt)
{
    const struct {
        const char* handed;
        const char* caption;
    } cases[] = {
        {"Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger", "SCOTT@ORCL - SQL Editor: ..."},
        {"Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=prod;User ID=hr;Password=x;y",
         "HR@PROD - SQL Editor: ..."},
        {"DSN=dsn1;ChunkSize=65535;Uid=sys;Pwd=pw AS SYSDBA", "SYS@DSN1 - SQL Editor: ..."},
    };
    // The second password holds a semicolon and the third is followed by AS SYSDBA. Neither may
    // spoil the reading of user and data source, which stand before the password in these strings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handed);
        resetGlobals();
        delete frame.data();
        frame = new MDIFormQuillet;
        frame->show();
        frame->MDIForm_Load(QString::fromLatin1(c.handed));
        ASSERT_NE(frame->editorWindow(), nullptr);
        EXPECT_EQ(frame->loginDialog(), nullptr);
        EXPECT_EQ(frame->editorWindow()->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(Module1::editorConnStr, QString::fromLatin1(c.handed));
        ASSERT_TRUE(Module1::editorConn && Module1::editorConn->isOpen());
        // The session starts inside a transaction, so changes stay open until a commit or a
        // rollback; the questions on leaving rest on this.
        EXPECT_TRUE(Module1::editorConn->inTransaction());
    }
}

// Two ways to the login dialog: an empty string opens it silently, while a string that the server
// refuses shows the server's message once and then opens it.
TEST_F(QuilletFrame, WithoutAStringOrWhenItFailsTheLoginShows)
{
    frame->MDIForm_Load(QString());
    EXPECT_EQ(frame->editorWindow(), nullptr);
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_TRUE(login()->isWindow()) << "a top-level window of its own";
    EXPECT_TRUE(ui.messages().isEmpty());

    // The second half needs a frame that has no login dialog yet, or the dialog left from the
    // first half would satisfy the check.
    delete frame.data();
    frame = new MDIFormQuillet;
    frame->show();
    // Set before the load, because MDIForm_Load connects at once.
    server.failConnects(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    frame->MDIForm_Load(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=scott;Password=wrong"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-01017")));
    EXPECT_EQ(frame->editorWindow(), nullptr);
    ASSERT_NE(login(), nullptr);
    // After a refused string neither a connection nor the string itself may remain, so nothing
    // later can take the bad string for a working login.
    EXPECT_FALSE(Module1::editorConn);
    EXPECT_TRUE(Module1::editorConnStr.isEmpty());
}

TEST_F(QuilletFrame, ThePrivilegeOptionsFollowTheLoginRule)
{
    frame->MDIForm_Load(QString());
    auto provider = [this](int i) { return loginChild<QRadioButton>(QStringLiteral("optPrefConn(%1)").arg(i)); };
    EXPECT_TRUE(provider(1)->isChecked());
    EXPECT_TRUE(loginChild<QRadioButton>(QStringLiteral("optSYS(0)"))->isChecked());
    // Both privileged options force provider 2, the data source, and lock the other two, since a
    // privileged login goes through the data source.
    for (int privilege : {1, 2}) {
        loginChild<QRadioButton>(QStringLiteral("optSYS(%1)").arg(privilege))->click();
        EXPECT_FALSE(provider(0)->isEnabled());
        EXPECT_FALSE(provider(1)->isEnabled());
        EXPECT_TRUE(provider(2)->isChecked());
    }
    loginChild<QRadioButton>(QStringLiteral("optSYS(0)"))->click();
    EXPECT_TRUE(provider(0)->isEnabled());
    EXPECT_TRUE(provider(1)->isEnabled());
    // Going back to a normal login selects provider 0, not provider 1, which was checked when the
    // dialog opened: the earlier choice is not restored.
    EXPECT_TRUE(provider(0)->isChecked());
}

// The privilege travels in a field of its own: the target's user stays plain "sys" and its form is
// OdbcPrivileged, while the caption shows user and data source only.
TEST_F(QuilletFrame, ASysdbaLoginGoesThroughTheDataSource)
{
    frame->MDIForm_Load(QString());
    loginChild<QRadioButton>(QStringLiteral("optSYS(1)"))->click();
    logIn(QStringLiteral("sys"), QStringLiteral("pw"), QStringLiteral("dsn1"));
    const db::ConnectionString target = server.lastTarget();
    EXPECT_EQ(target.form, db::ConnectionString::Form::OdbcPrivileged);
    EXPECT_EQ(target.privilege, QStringLiteral("SYSDBA"));
    EXPECT_EQ(target.user, QStringLiteral("sys"));
    ASSERT_NE(frame->editorWindow(), nullptr);
    EXPECT_EQ(frame->editorWindow()->windowTitle(), QStringLiteral("SYS@DSN1 - SQL Editor: ..."));
}

TEST_F(QuilletFrame, AFailedLoginKeepsTheDialogAndRemembersNothing)
{
    frame->MDIForm_Load(QString());
    // Set after the dialog is open, so the refusal meets the login from the dialog and not a
    // handed string.
    server.failConnects(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    logIn(QStringLiteral("scott"), QStringLiteral("wrong"), QStringLiteral("orcl"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-01017")));
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(frame->editorWindow(), nullptr);
    // User name and password are stored only after a login has succeeded, so a mistyped one cannot
    // replace the values remembered before.
    EXPECT_TRUE(remembered("Login").isEmpty());
    EXPECT_FALSE(keyring_->stored(QStringLiteral("Tavik Oracle"), QStringLiteral("Password")));
}

TEST_F(QuilletFrame, AGoodLoginIsRememberedUnderTavikKeys)
{
    // The order counts. The first round stores "tiger1"; the second logs in with "tiger0" while
    // remembering is off, and the keyring must still hold "tiger1". The user name and the database
    // are remembered in both rounds.
    for (const int savePwd : {1, 0}) {
        SCOPED_TRACE(savePwd);
        Module1::settings.savePwd = savePwd;
        // Needs no earlier MDIForm_Load: in the first round it opens the dialog on a frame without
        // a connection, in the second it replaces the login of the first.
        frame->mnuChangeConnection_Click();
        logIn(QStringLiteral("scott"), QStringLiteral("tiger%1").arg(savePwd), QStringLiteral("orcl"));
        test::drainEvents();
        EXPECT_EQ(remembered("Login"), QStringLiteral("scott"));
        EXPECT_EQ(remembered("Database"), QStringLiteral("orcl"));
        EXPECT_TRUE(remembered("Password").isEmpty()) << "never in the settings file";
        // A missing entry turns into an empty string, so it fails the comparison instead of being
        // dereferenced.
        EXPECT_EQ(keyring_->stored(QStringLiteral("Tavik Oracle"), QStringLiteral("Password")).value_or(QString()),
                  QStringLiteral("tiger1"))
            << "only a login with remembering on writes the keyring";
        EXPECT_EQ(login(), nullptr);
        ASSERT_NE(frame->editorWindow(), nullptr);
    }

    // The next dialog starts with the remembered values.
    Module1::settings.savePwd = 1;
    // With remembering on again, the dialog fills in the password from the keyring, which is still
    // the one of the first round.
    frame->mnuChangeConnection_Click();
    test::drainEvents();
    EXPECT_EQ(loginChild<QLineEdit>(QStringLiteral("txtUserName"))->text(), QStringLiteral("scott"));
    EXPECT_EQ(loginChild<QLineEdit>(QStringLiteral("txtPassword"))->text(), QStringLiteral("tiger1"));
}

TEST_F(QuilletFrame, ChangeConnectionAsksWhatBecomesOfTheOpenWork)
{
    holdWorkPending();
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        resetGlobals();
        connect();
        frame->MDIForm_Load(Module1::editorConnStr);
        // Holds on to the old connection, so that it can still be asked whether it was closed
        // after the global has moved to the new one.
        const db::ConnectionPtr old = Module1::editorConn;
        server.clearEvents();
        ui.clear();
        frame->mnuChangeConnection_Click();
        EXPECT_EQ(Module1::editorConn, old) << "the old connection works until the login succeeds";
        // Queued before the login, because the commit question comes while OK is being handled,
        // once the new login has succeeded.
        ui.answerNext(answer);
        logIn(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("prod"));
        ASSERT_EQ(ui.messages(), QStringList{commitQuestion});
        // Yes must give one commit and no rollback, No the reverse. Either way the old connection
        // is closed, so its work cannot stay undecided.
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), answer == Answer::No ? 1 : 0);
        EXPECT_FALSE(old->isOpen());
        EXPECT_NE(Module1::editorConn, old);
        EXPECT_EQ(frame->editorWindow()->windowTitle(), QStringLiteral("HR@PROD - SQL Editor: ..."));
    }
}

// Checks the three answers on Exit and one on button 20. Yes commits and No rolls back, once each,
// and both quit; Cancel does neither and leaves frame and connection as they were.
TEST_F(QuilletFrame, ExitAndButton20AskYesNoCancelAndCancelKeepsTheSession)
{
    holdWorkPending();
    struct Case {
        const char* name;
        bool byButton;
        Answer answer;
        int commits;
        int rollbacks;
        bool quits;
    };
    const Case cases[] = {
        {"Exit: commit and quit", false, Answer::Yes, 1, 0, true},
        {"Exit: roll back and quit", false, Answer::No, 0, 1, true},
        {"Exit: stay", false, Answer::Cancel, 0, 0, false},
        {"button 20: commit and quit", true, Answer::Yes, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLoggedIn();
        server.clearEvents();
        ui.clear();
        ui.answerNext(c.answer);
        // The button's handler is called directly and the menu item is triggered, so both run
        // inside this statement and the answer has to be queued already.
        if (c.byButton)
            frame->editorWindow()->tbrSqlW_ButtonClick(20);
        else
            frame->menuItem(QStringLiteral("mnuExit"))->trigger();
        // Button 20's handler returns before its window goes, and the program with it.
        test::settle();
        // Stops the case here when no box or more than one was shown, since the next lines read
        // the first entry.
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].text, commitQuestion);
        EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNoCancel);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), c.commits);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), c.rollbacks);
        // Quitting shows in two places that must agree: the frame is hidden and the global
        // connection is gone. After Cancel both are still there.
        EXPECT_EQ(frame->isVisible(), !c.quits);
        EXPECT_EQ(Module1::editorConn != nullptr, !c.quits);
    }
}

// Every way out of the session (Exit, Ctrl+W, the frame's close, the editor's close button in
// the menu bar, Change Connection) while a query's first rows still come and a Retrieve all
// clicked meanwhile waits for them, or while a block comes with another asked for behind it.
// The question is answered late from a nested loop: what is on its way comes in meanwhile, and
// nothing more is fetched while the user is asked. Answered Yes or No, the session ends and
// what was asked for goes with it; answered Cancel, what was asked for comes once answered:
// every row, or the block asked for behind. No box but the question shows.
TEST_F(QuilletFrame, WhatWasAskedForWaitsWhileTheUserIsAskedAndGoesOnlyWithTheSession)
{
    enum class Asked { RetrieveAll, TwoBlocks };
    const struct {
        const char* name;
        Way way;
        Asked asked;
        Answer answer;
        // Rows are counted from the start of the case, in blocks of 25. With Retrieve all, the
        // first block's 25 land while the user is asked, and Cancel then lets the other 75 come,
        // 100 in all. With two blocks asked for after the first, the second lands during the
        // question, 50, and Cancel lets the third follow, 75. Yes or No leaves the count where it
        // stood.
        qint64 sentWhileAsked;
        qint64 sentAfter;
    } cases[] = {
        {"Exit", Way::Exit, Asked::RetrieveAll, Answer::Yes, 25, 25},
        {"Ctrl+W", Way::CtrlW, Asked::RetrieveAll, Answer::No, 25, 25},
        {"the frame's close", Way::FrameClose, Asked::RetrieveAll, Answer::Yes, 25, 25},
        {"the menu bar's close button", Way::MenuBarClose, Asked::RetrieveAll, Answer::No, 25, 25},
        {"the menu bar's close button answered Cancel", Way::MenuBarClose, Asked::RetrieveAll, Answer::Cancel, 25, 100},
        {"Change Connection", Way::ChangeConnection, Asked::RetrieveAll, Answer::No, 25, 25},
        {"Exit answered Cancel", Way::Exit, Asked::RetrieveAll, Answer::Cancel, 25, 100},
        {"Ctrl+W answered Cancel", Way::CtrlW, Asked::RetrieveAll, Answer::Cancel, 25, 100},
        {"Change Connection answered Cancel", Way::ChangeConnection, Asked::RetrieveAll, Answer::Cancel, 25, 100},
        {"Exit answered Cancel, a block behind another", Way::Exit, Asked::TwoBlocks, Answer::Cancel, 50, 75},
        {"Exit answered No, a block behind another", Way::Exit, Asked::TwoBlocks, Answer::No, 50, 50},
    };
    const QString sql = QStringLiteral("select n from numbers");
    // The first two blocks' rows come 50 ms apart (some 1.25 s a block), the rest at once.
    serveNumbers(sql, {{50, 50}});
    holdWorkPending();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restartLoggedIn();
        // Keeps the session's object alive, so that its closing can be seen after
        // Module1::editorConn has been cleared or replaced.
        const db::ConnectionPtr session = Module1::editorConn;
        // The dialog has to be open before the query runs, because takeWayOut only fills it in for
        // this way.
        if (c.way == Way::ChangeConnection)
            frame->mnuChangeConnection_Click();
        // Turns null when the editor window is destroyed, which the waits below check before they
        // touch the window or its grid.
        const QPointer<frmQuillet> window = frame->editorWindow();
        // The server's counter is not reset between cases, which all use the same statement, so
        // each case compares differences.
        const qint64 sentBefore = server.rowsSent(sql);
        runUntilTheFirstRowsShow(sql);
        const QAbstractItemModel& grid = resultGrid();
        if (c.asked == Asked::RetrieveAll) {
            clickResultButton(2);
        } else {
            // The first block in, the next one asked for twice: the second waits behind the first.
            ASSERT_TRUE(test::waitFor([&] { return !window->isBusy(); }));
            clickResultButton(1);
            clickResultButton(1);
            // Makes sure that the block is still on its way when the user leaves; its 25 rows take
            // about 1.25 s.
            ASSERT_TRUE(window->isBusy());
        }
        // Ctrl+W is sent to the editor, and the clicks on the result toolbar may have moved the
        // focus.
        editor()->setFocus();
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        // While the question is up: what is on its way comes in, and a while later still
        // nothing more has been fetched.
        qint64 sentWhileAsked = -1;
        // The count starts at -1, so a question that is not shown, and so never runs this step,
        // fails the comparison below instead of passing as zero rows.
        ui.actWhileShown(test::UiHarness::Kind::Message, [&] {
            EXPECT_TRUE(test::waitFor([&] { return window && !window->isBusy(); }));
            // Rows that come 50 ms apart would show up several times over in 300 ms, and those
            // without a pause sooner still, so an unwanted fetch has time to be seen.
            QTest::qWait(300);
            sentWhileAsked = server.rowsSent(sql) - sentBefore;
        });
        ui.answerNext(c.answer);
        takeWayOut(c.way);
        const bool stays = c.answer == Answer::Cancel;
        // The two outcomes need different signs. When the session stays, the wait is for the full
        // number of rows and an idle window; when it ends, for the closed connection, with the
        // window either gone or idle. The window is tested before the grid, which goes with it.
        EXPECT_TRUE(test::waitFor([&] {
            return stays ? window && grid.rowCount() == c.sentAfter && !window->isBusy()
                         : !session->isOpen() && (!window || !window->isBusy());
        }, 10000));
        test::settle();
        EXPECT_EQ(sentWhileAsked, c.sentWhileAsked);
        EXPECT_EQ(ui.messages(), QStringList{commitQuestion}) << ui.messages().join(QLatin1Char('|')).toStdString();
        // Counted again after everything has settled, to catch a fetch that starts only once the
        // question has been answered.
        EXPECT_EQ(server.rowsSent(sql) - sentBefore, c.sentAfter);
        EXPECT_EQ(session->isOpen(), stays);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), c.answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), c.answer == Answer::No ? 1 : 0);
        if (stays) {
            EXPECT_EQ(Module1::editorConn, session);
            EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel4"))->text(),
                      QStringLiteral("Records Retrieved: %1").arg(c.sentAfter));
        } else if (c.way == Way::ChangeConnection) {
            // The rows read stay under the new login; a set asked of the old login's rows says
            // why no more come.
            ASSERT_FALSE(window.isNull());
            // Change Connection keeps the window and the 25 rows already read, although the
            // session they came from is closed.
            EXPECT_EQ(grid.rowCount(), 25);
            EXPECT_EQ(Module1::editorUser, QStringLiteral("hr"));
            ui.clear();
            ui.answerInNestedLoop(false);
            clickResultButton(1);
            // Asking for the next block must end with one message and an idle window, not wait for
            // rows that cannot come.
            EXPECT_TRUE(test::waitFor([&] { return !ui.messages().isEmpty() && !window->isBusy(); }));
            EXPECT_EQ(ui.messages(), QStringList{db::sessionClosedError().description()});
            EXPECT_EQ(grid.rowCount(), 25);
            EXPECT_EQ(server.rowsSent(sql) - sentBefore, 25);
        }
        // The way of answering belongs to the fixture's box harness, so it is set back for the
        // next case, whose set-up may raise boxes too.
        ui.answerInNestedLoop(false);
    }
}

TEST_F(QuilletFrame, CtrlWInTheEditorExits)
{
    holdWorkPending();
    connect();
    frame->MDIForm_Load(Module1::editorConnStr);
    QApplication::setActiveWindow(frame);
    editor()->setFocus();
    test::drainEvents();
    // The key is meant to reach the frame through the focused editor, so a test without the focus
    // there would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), editor());
    ui.clear();
    // Without a nested loop the answer is given at once. The key press returns after the exit is
    // done, and the checks below need no wait.
    ui.answerNext(Answer::Yes);
    QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
    // value(0) gives an empty string when no box was shown, so the check fails cleanly where an
    // index would run past the list.
    EXPECT_EQ(ui.messages().value(0), commitQuestion);
    EXPECT_FALSE(frame->isVisible());
}

// The editor window goes with the program, never on its own: the window menu of its frame
// offers no Close, and the platform's close key for a child window closes nothing.
TEST_F(QuilletFrame, TheEditorFrameOffersNoCloseOfItsOwn)
{
    connect();
    frame->MDIForm_Load(Module1::editorConnStr);
    QApplication::setActiveWindow(frame);
    editor()->setFocus();
    auto* editorFrame = qobject_cast<QMdiSubWindow*>(frame->editorWindow()->parentWidget());
    ASSERT_NE(editorFrame, nullptr);
    QStringList offered;
    for (QAction* action : editorFrame->systemMenu()->actions())
        if (action->isVisible() && !action->isSeparator())
            offered << action->text().remove(QLatin1Char('&'));
    // Shows that the menu was really read: an empty list would pass the check for Close as well.
    // The ampersands that mark shortcut letters were taken out above, so plain names can be
    // compared.
    EXPECT_TRUE(offered.contains(QStringLiteral("Minimize"))) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Close"))) << offered.join(QLatin1Char('|')).toStdString();
    // Ctrl+F4 is the usual key for closing a child window in a multi-window frame.
    QTest::keyClick(editor(), Qt::Key_F4, Qt::ControlModifier);
    // A close could delete the window only later from the event loop, so pending deletes are
    // carried out before the checks.
    test::flushDeletes();
    ASSERT_NE(frame->editorWindow(), nullptr);
    EXPECT_EQ(frame->editorWindow()->parentWidget(), editorFrame);
    EXPECT_TRUE(editorFrame->isVisible());
}

// The editor opens maximized, so its close button stands in the frame's menu bar. A click on it
// leaves the program as Exit does: the commit question, answered late, decides; Cancel keeps the
// editor and its uncommitted row, Yes commits the row once and the program ends.
TEST_F(QuilletFrame, TheEditorsCloseButtonInTheMenuBarAsksAsExitDoes)
{
    holdWorkPending();
    const struct {
        Answer answer;
        int commits;
        bool quits;
    } cases[] = {{Answer::Cancel, 0, false}, {Answer::Yes, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        restartLoggedIn();
        QApplication::setActiveWindow(frame);
        editor()->setFocus();
        QTest::keyClicks(editor(), QStringLiteral("insert into emp values (9,'LOST')"));
        auto* toolbar = frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("tbrSqlW"));
        // Index 0 is the run button. The row is typed and run as by a user, so that the close has
        // real uncommitted work to decide on.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([&] {
            return server.lastMatching(QStringLiteral("^insert into emp")) && !frame->editorWindow()->isBusy();
        }));
        // The insert is done by now, so the counts below belong to the close alone.
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        ui.answerLate(300);
        ui.answerNext(c.answer);
        QWidget* corner = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr);
        // The corner buttons show only while the child window is maximized; a hidden corner would
        // make the click meaningless.
        ASSERT_TRUE(corner->isVisible());

        test::fromEventLoop([corner] { QTest::mouseClick(corner, Qt::LeftButton, {}, cornerCloseButton(*corner)); });
        // Waiting for a shown box matters for Cancel: the frame is visible before the click too,
        // so the second condition alone would hold at once and end the wait before the question
        // came. Deletes are flushed in each round, because the windows may go by deferred
        // deletion.
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return !ui.shown().isEmpty() && frame->isVisible() != c.quits;
        }));
        test::settle();

        EXPECT_EQ(ui.messages(), QStringList{commitQuestion});
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), c.commits);
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
        EXPECT_EQ(Module1::editorConn != nullptr, !c.quits);
        if (!c.quits) {
            ASSERT_NE(frame->editorWindow(), nullptr);
            EXPECT_TRUE(frame->editorWindow()->isVisible());
            EXPECT_EQ(editor()->text(), QStringLiteral("insert into emp values (9,'LOST')"));
            EXPECT_TRUE(Module1::editorConn->isOpen() && Module1::editorConn->inTransaction());
        }
        // Takes back the delay and the nested loop, which would otherwise slow or change the boxes
        // of the next case.
        ui.answerLate(0);
        ui.answerInNestedLoop(false);
    }
}

// Every way out of the session asks about committing only when the session holds work not yet
// committed: after queries alone the program ends (or the login changes) with no question and
// neither a commit nor a rollback; after an UPDATE the question comes, answered late, and Yes
// commits once.
TEST_F(QuilletFrame, EveryWayOutAsksAboutCommittingOnlyWhenWorkIsPending)
{
    // Looks the toolbar up at each use, because every case has a new frame while the table of ways
    // is built once.
    const auto toolbar = [this] { return frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("tbrSqlW")); };
    const struct {
        const char* name;
        // Runs later from the event loop, so it finds frame, editor and dialog at that moment. A
        // failed ASSERT inside leaves just this function, and the wait in the loop then reports
        // the case.
        std::function<void()> leave;
        bool changesConnection;
    } ways[] = {
        {"File > Exit", [&] { test::clickMenuItem(*frame->menuBar(), "mnuFile", "mnuExit"); }, false},
        {"Ctrl+W", [&] { QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier); }, false},
        {"button 20", [&] { test::clickToolButton(*toolbar(), 20); }, false},
        {"the editor's close button",
         [&] {
             QWidget* corner = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
             ASSERT_NE(corner, nullptr);
             QTest::mouseClick(corner, Qt::LeftButton, {}, cornerCloseButton(*corner));
         },
         false},
        {"Connection > Change Connection",
         [&] {
             test::clickMenuItem(*frame->menuBar(), "mnuConnection", "mnuChangeConnection");
             ASSERT_TRUE(test::waitFor([&] { return login() && login()->isVisible(); }));
             // Typed over what the dialog remembers of the last login.
             for (const auto& [box, text] : {std::pair{"txtUserName", "hr"}, {"txtPassword", "hr"}, {"txtDb", "prod"}}) {
                 auto* line = loginChild<QLineEdit>(QLatin1String(box));
                 // Selects what the dialog filled in, so that the typed text replaces it; without
                 // this "hr" would be added to the remembered name.
                 QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(line, QLatin1String(text));
             }
             QTest::mouseClick(loginChild<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
         },
         true},
    };
    const struct {
        const char* name;
        const char* statement;
        QVariant transaction;   // what the server says of the session's transaction afterwards
    } sessions[] = {
        {"queries only", "select ename from emp", QVariant()},
        {"DML pending", "update emp set sal = sal * 2", QStringLiteral("4.21.1187")},
    };
    server.on(QStringLiteral("select ename from emp")).columns({QStringLiteral("ENAME")}).row({QStringLiteral("SMITH")});
    for (const auto& way : ways) {
        for (const auto& session : sessions) {
            SCOPED_TRACE(std::string(way.name) + ", " + session.name);
            const bool pending = !session.transaction.isNull();
            restartLoggedIn();
            QApplication::setActiveWindow(frame);
            editor()->setFocus();
            QTest::keyClicks(editor(), QLatin1String(session.statement));
            test::clickToolButton(*toolbar(), 1);
            ASSERT_TRUE(test::waitFor([&] {
                // The statement is used as a pattern here, and the star in "sal * 2" would be read
                // as a repeat sign if it were not escaped.
                return server.lastMatching(QRegularExpression::escape(QLatin1String(session.statement)))
                    && !frame->editorWindow()->isBusy();
            }));
            const db::ConnectionPtr old = Module1::editorConn;
            // Set after the statement has run and good for one query, so each case gets its own
            // reply: a null ID for queries only, an ID for the UPDATE. One check on leaving is all
            // that it serves.
            server.on(test::pendingWorkQuery).times(1).columns({QStringLiteral("ID")}).row({session.transaction});
            server.clearEvents();
            ui.clear();
            ui.answerInNestedLoop();
            ui.answerLate(100);
            // An answer is queued only where the question is due. In the other cases a question
            // would find none and show up in ui.unscripted(), and no unused answer is left over
            // for a later case.
            if (pending)
                ui.answerNext(Answer::Yes);

            test::fromEventLoop(way.leave);
            EXPECT_TRUE(test::waitFor([&] {
                test::flushDeletes();
                return way.changesConnection ? Module1::editorConn != old : !frame->isVisible();
            }));
            test::settle();

            EXPECT_EQ(ui.messages(), pending ? QStringList{commitQuestion} : QStringList{});
            EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
            // The server is asked once on each way out, also when the reply is that nothing is
            // pending and no box follows.
            EXPECT_EQ(server.statements().filter(test::pendingWorkQuery).size(), 1);
            EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), pending ? 1 : 0);
            EXPECT_EQ(server.count(test::FakeEvent::Kind::Rollback), 0);
            EXPECT_FALSE(old->isOpen());
            if (way.changesConnection) {
                ASSERT_NE(frame->editorWindow(), nullptr);
                EXPECT_TRUE(frame->editorWindow()->windowTitle().startsWith(QStringLiteral("HR@PROD - SQL Editor: ")))
                    << frame->editorWindow()->windowTitle().toStdString();
            } else {
                EXPECT_EQ(Module1::editorConn, nullptr);
            }
            ui.answerLate(0);
            ui.answerInNestedLoop(false);
        }
    }
}

// A check that cannot tell asks as if work were pending, and Cancel keeps the session; a stopped
// check ends the exit and says so once. Either way the program and its session stay.
TEST_F(QuilletFrame, AnExitWhoseCheckFailsOrIsStoppedEndsNothing)
{
    for (const test::CheckEnd end : {test::CheckEnd::Stopped, test::CheckEnd::Failed}) {
        restartLoggedIn();
        QApplication::setActiveWindow(frame);
        editor()->setFocus();
        // Both ends of the check go through the helper shared with other tests. Cancel is the
        // answer for the check that fails, which still puts the question; the lines below add that
        // the frame is still shown and its connection open.
        test::expectNothingDoneWhenTheCheck(
            end, server, ui, [&] { QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier); },
            {.before = {}, .refusal = Answer::Cancel});
        test::settle();
        EXPECT_TRUE(frame->isVisible());
        ASSERT_NE(Module1::editorConn, nullptr);
        EXPECT_TRUE(Module1::editorConn->isOpen());
    }
}

// Leaving the program while a script waits for the server: the commit waits behind the
// script's statement until Stop, the editor closes once its script loop has returned, and the
// program follows without asking again and without the script's report.
TEST_F(QuilletFrame, ExitDuringAScriptClosesOnceTheScriptHasReturned)
{
    holdWorkPending();
    // The same exit by key and by mouse; index 19 is button 20. Both run while the script is still
    // waiting for its statement.
    const std::pair<const char*, std::function<void()>> exits[] = {
        {"Ctrl+W", [&] { QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier); }},
        {"button 20",
         [&] {
             auto* toolbar = frame->editorWindow()->findChild<QToolBar*>(QStringLiteral("tbrSqlW"));
             QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(19)), Qt::LeftButton);
         }},
    };
    for (const auto& [name, exit] : exits) {
        SCOPED_TRACE(name);
        resetGlobals();
        delete frame.data();
        frame = new MDIFormQuillet;
        frame->show();
        openEditorOnAHeldScript();
        // Clears what opening the editor left behind, so that the count of commits covers only the
        // exit.
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        ui.answerNext(Answer::Yes);
        // Turns null when the editor's frame is really destroyed, which a hidden window would not
        // show.
        QPointer<QMdiSubWindow> editorFrame = qobject_cast<QMdiSubWindow*>(frame->editorWindow()->parentWidget());
        // Set up before the script starts, because the click on the script button may not return
        // until the script has ended. The exit is then taken once the server has received the
        // UPDATE. The returned object is kept in a variable so that it lives through the wait.
        const test::Poll poll =
            test::actWhen([&] { return server.lastMatching(QStringLiteral("^update emp")) != nullptr; }, exit);
        test::ServerWaitProbe probe;
        clickRunScript();
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return editorFrame.isNull() && !frame->isVisible();
        }));
        // The held UPDATE ends only by a cancel, so the exit cannot finish until Stop has been
        // pressed during the wait.
        EXPECT_TRUE(probe.stopPressed());
        // The longest pause of the event loop stays under the limit, which shows that the window
        // kept reacting while the commit waited behind the script.
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
        EXPECT_EQ(ui.messages(), QStringList{commitQuestion});
        EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 1);
        EXPECT_EQ(Module1::editorConn, nullptr);
        ui.answerInNestedLoop(false);
    }
}

TEST_F(QuilletFrame, NewWindowHandsTheStringOnStandardInput)
{
    RecordingStarter starter;
    // Put in before the menu item is used, so that the start is recorded and no second program
    // runs.
    frame->setProgramStarter(&starter);
    frame->setProgramDirectory(QStringLiteral("/opt/tavik/bin"));
    connect();
    frame->MDIForm_Load(Module1::editorConnStr);
    frame->menuItem(QStringLiteral("mnuTavikSqlEditor"))->trigger();
    ASSERT_EQ(starter.started.size(), 1);
    EXPECT_EQ(starter.started[0].program, QStringLiteral("/opt/tavik/bin/quillet"));
    // The string holds the password, and the arguments of a running process can be read by others
    // on the machine; so it goes by standard input and the arguments stay empty.
    EXPECT_TRUE(starter.started[0].arguments.isEmpty());
    // One line ended by a line feed, the form in which the program test below hands over its
    // string as well.
    EXPECT_EQ(starter.started[0].standardInput, (Module1::editorConnStr + QLatin1Char('\n')).toUtf8());
}

TEST_F(QuilletFrame, EditCommandsActOnTheFocusedControl)
{
    connect();
    frame->MDIForm_Load(Module1::editorConnStr);
    QApplication::setActiveWindow(frame);
    auto* line = frame->editorWindow()->findChild<QLineEdit*>(QStringLiteral("txtBufferSize"));
    enum class Focus { Editor, ReadOnlyEditor, Line, None };
    // Each case starts with "abc" selected in "abc def" and "clip" on the clipboard. Cut in the
    // editor thus leaves " def" and "abc"; Paste gives "clip def". A read-only editor obeys Copy
    // only, Delete leaves the single-line box unchanged, and without a focused control no command
    // changes anything.
    const struct {
        Focus focus;
        const char* command;
        const char* text;       // the control's text afterwards
        const char* clipboard;  // afterwards
    } cases[] = {
        {Focus::Editor, "mnuCopy", "abc def", "abc"},
        {Focus::Editor, "mnuCut", " def", "abc"},
        {Focus::Editor, "mnuPaste", "clip def", "clip"},
        {Focus::Editor, "mnuDelete", " def", "clip"},
        {Focus::ReadOnlyEditor, "mnuCopy", "abc def", "abc"},
        {Focus::ReadOnlyEditor, "mnuCut", "abc def", "clip"},
        {Focus::ReadOnlyEditor, "mnuPaste", "abc def", "clip"},
        {Focus::ReadOnlyEditor, "mnuDelete", "abc def", "clip"},
        {Focus::Line, "mnuCopy", "abc def", "abc"},
        {Focus::Line, "mnuCut", " def", "abc"},
        {Focus::Line, "mnuPaste", "clip def", "clip"},
        {Focus::Line, "mnuDelete", "abc def", "clip"},
        {Focus::None, "mnuCopy", "abc def", "clip"},
        {Focus::None, "mnuCut", "abc def", "clip"},
        {Focus::None, "mnuPaste", "abc def", "clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " focus " + std::to_string(int(c.focus)));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        // The last case may have left the editor read-only, so this is lifted before the text is
        // set and put back after the selection is made.
        editor()->setReadOnly(false);
        editor()->setText(QStringLiteral("abc def"));
        editor()->setSelection(0, 0, 0, 3);
        editor()->setReadOnly(c.focus == Focus::ReadOnlyEditor);
        line->setText(QStringLiteral("abc def"));
        line->setSelection(0, 3);
        // For Focus::None this still points at the editor, but it is not used: the branch below
        // takes the focus away from whatever control has it.
        QWidget* focused = c.focus == Focus::Line ? static_cast<QWidget*>(line) : editor();
        if (c.focus == Focus::None) {
            if (QWidget* current = QApplication::focusWidget())
                current->clearFocus();
        } else {
            focused->setFocus();
        }
        test::drainEvents();
        frame->menuItem(QString::fromLatin1(c.command))->trigger();
        // Without a focus the editor's text is compared, to show that the command did not act on
        // it either.
        const QString text = c.focus == Focus::Line ? line->text() : editor()->text();
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboard));
    }
}

TEST_F(QuilletFrame, OpenAndSaveWorkOnFiles)
{
    connect();
    frame->MDIForm_Load(Module1::editorConnStr);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("q.sql"));
    {
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("select 1\nfrom dual");
    }
    // Answers the file dialog in advance, because mnuOpen_Click shows it and returns after the
    // file is read.
    ui.answerNextFile(file);
    frame->mnuOpen_Click();
    EXPECT_EQ(editor()->text(), QStringLiteral("select 1\nfrom dual"));

    const QString saved = folder.filePath(QStringLiteral("out.sql"));
    editor()->setText(QStringLiteral("select 2 from dual"));
    ui.answerNextFile(saved);
    frame->mnuSave_Click();
    // A file that cannot be opened gives empty bytes, which match none of the expected contents.
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The saved file ends with a line feed that the editor's text does not have.
    EXPECT_EQ(contents(saved), QByteArray("select 2 from dual\n"));
    EXPECT_TRUE(ui.messages().isEmpty());

    // Over an existing file it asks first; No writes nothing.
    editor()->setText(QStringLiteral("select 3 from dual"));
    // Two answers for one save: the file dialog takes the path, then the overwrite box takes the
    // No.
    ui.answerNextFile(saved);
    ui.answerNext(Answer::No);
    frame->mnuSave_Click();
    EXPECT_EQ(ui.messages(), QStringList{"File Exists - Do you want to overwrite the file?"});
    EXPECT_EQ(contents(saved), QByteArray("select 2 from dual\n"));
    ui.answerNextFile(saved);
    ui.answerNext(Answer::Yes);
    frame->mnuSave_Click();
    EXPECT_EQ(contents(saved), QByteArray("select 3 from dual\n"));

    // Cancelling the dialogs is no error.
    ui.clear();
    // An empty optional stands for a dialog that the user cancelled. Neither command may then show
    // a box, and the editor must keep its text.
    ui.answerNextFile(std::nullopt);
    frame->mnuSave_Click();
    ui.answerNextFile(std::nullopt);
    frame->mnuOpen_Click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(editor()->text(), QStringLiteral("select 3 from dual"));
}

TEST_F(QuilletFrame, TheFrameAfterAQuery)
{
    server.on(QStringLiteral("select * from emp"))
        .columns({QStringLiteral("EMPNO"), QStringLiteral("ENAME"), QStringLiteral("JOB")})
        .rows({{7369, QStringLiteral("SMITH"), QStringLiteral("CLERK")},
               {7499, QStringLiteral("ALLEN"), QStringLiteral("SALESMAN")},
               {7521, QStringLiteral("WARD"), QVariant()}});
    frame->MDIForm_Load(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=scott;Password=tiger"));
    frmQuillet* window = frame->editorWindow();
    ASSERT_NE(window, nullptr);
    editor()->setText(QStringLiteral("select * from emp"));
    // Brings the grid to the front before the query runs, so that the picture taken below shows
    // the rows.
    window->findChild<QTabWidget*>(QStringLiteral("tbSql"))->setCurrentIndex(frmQuillet::DataTab);
    window->tbrSqlW_ButtonClick(1);
    ASSERT_TRUE(test::waitFor([window] { return !window->isBusy(); }));
    test::drainEvents();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("SCOTT@ORCL - SQL Editor: select * from emp..."));
    QAbstractItemModel* grid = window->findChild<QTableView*>(QStringLiteral("SqlDataGrid"))->model();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->index(1, 1).data().toString(), QStringLiteral("ALLEN"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel4"))->text(), QStringLiteral("Records Retrieved: 3"));

    // The path is relative, so the picture lands in a folder under the directory from which the
    // tests are run.
    QDir().mkpath(QStringLiteral("screens"));
    const QString path = QDir(QStringLiteral("screens")).absoluteFilePath(QStringLiteral("quillet-after-query.png"));
    ASSERT_TRUE(frame->grab().save(path));
    // Reads the file back, since a picture that cannot be loaded is of no use to whoever looks at
    // it.
    EXPECT_FALSE(QImage(path).isNull());
    std::printf("Quillet after a query: %s\n", qPrintable(path));
}

// Runs the real program without the fixture, so reading standard input, a failed connection and
// the program's own event loop are tested together.
TEST(QuilletProgram, AStringThatDoesNotOpenLeavesTheProgramRunning)
{
    QTemporaryDir home;
    QProcess quillet;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program run on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Home, configuration and data all point into the temporary folder, so the program neither
    // reads nor changes the settings of the user who runs the tests.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    quillet.setProcessEnvironment(environment);
    quillet.start(QStringLiteral(TAVIK_QUILLET_PROGRAM), {});
    ASSERT_TRUE(quillet.waitForStarted());
    quillet.write("DSN=NoSuchQuilletDataSource;Uid=scott;Pwd=tiger\n");
    // Ends the input, so a program that reads to the end does not wait for more.
    quillet.closeWriteChannel();
    // The driver's message is up, the login follows it: the program does not end.
    EXPECT_FALSE(quillet.waitForFinished(3000)) << quillet.readAllStandardError().toStdString();
    // A wait that ran out and one that failed both return false, so the state is checked as well.
    EXPECT_EQ(quillet.state(), QProcess::Running);
    // The program is meant to stay open, so it has to be ended here, and the wait lets it go
    // before the temporary folder is removed.
    quillet.kill();
    quillet.waitForFinished();
}

} // namespace
