// SPDX-License-Identifier: GPL-3.0-or-later
#include "DebuggerTestSupport.h"

#include "core/MainWindowServices.h"
#include "debugger/frmDebugSetVar.h"
#include "debugger/frmPLSQLDebugger.h"
#include "debugtarget/DebugTarget.h"
#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using test::FakeEvent;

namespace {

// The plain keys: those of a debug program started by hand, never of a debugger's start.
QString readHandshake(const QString& key)
{
    // A Handshake made without a channel works on the plain keys. A debugger's start names a
    // channel instead, so this sees nothing of what such a start writes under its own channel.
    return debugger::Handshake().read(key);
}

// Used to plant left-over values under the plain keys before a start, as an earlier hand-started
// program would leave them.
void writeHandshake(const QString& key, const QString& value)
{
    debugger::Handshake().write(key, value);
}

// A main window with the Debug menu and an area for child windows, so the window's enabling
// of the menu's items can be seen.
class DebugMenuWindow final : public QWidget, public MainWindowServices {
public:
    // Builds the menu and the area before registering the window with Module1, so a debugger
    // window that reaches it there finds the menu complete.
    DebugMenuWindow()
    {
        auto* bar = new QMenuBar(this);
        mnudebug = bar->addMenu(QStringLiteral("Debug"));
        mnudebug->setObjectName(QStringLiteral("mnudebug"));
        // Each item's object name equals its caption, so a test can fetch one with findChild, as
        // the F8 test does with mnuStepInto. A new QAction is enabled, so a count of 0 later shows
        // that the debugger window switched the items off.
        for (const char* name : {"mnuSetBreakpoint", "mnuDeleteBreakpoint", "mnuContinue", "mnuStepInto", "mnuStepOver",
                                 "mnuStepOut", "mnuRunTillException", "mnuAbortExecution", "mnuGetValue", "mnuSetValue"})
            mnudebug->addAction(QLatin1String(name))->setObjectName(QLatin1String(name));
        mdi = new QMdiArea(this);
        auto* layout = new QVBoxLayout(this);
        layout->setMenuBar(bar);
        layout->addWidget(mdi);
        Module1::setMainWindow(this);
    }
    // Takes the registration back, since Module1 would otherwise keep a pointer to a destroyed
    // window into the next test.
    ~DebugMenuWindow() override { Module1::setMainWindow(nullptr); }

    // The services below do nothing: these tests look at the menu and the child windows, not at
    // connections or the main toolbar.
    void addConnectionItem(const QString&) override {}
    void addConnectionButton(int, const QString&, const QString&, int) override {}
    void tbrMain_ButtonClick(int) override {}
    void addChildWindow(QWidget*) override {}
    void showChildWindow(QWidget*) override {}
    void enableToolbar() override {}

    // How many of the ten items are enabled.
    int enabledItems() const
    {
        // Looks at the items alone. The enabled state of the menu's own action in the menu bar is
        // separate and is checked through menuAction().
        const QList<QAction*> items = mnudebug->actions();
        return int(std::count_if(items.begin(), items.end(), [](const QAction* item) { return item->isEnabled(); }));
    }

    QMenu* mnudebug;
    QMdiArea* mdi;
};

// A debug program that publishes its session at once and ends when the test says, with what
// it wrote to its error output.
class ScriptedTarget final : public debugger::DebugTargetLauncher {
public:
    // The default id equals the one SetUp scripts for dbms_debug.initialize, so both kinds of
    // target publish the same session unless a test passes another id.
    explicit ScriptedTarget(QString sessionId = QStringLiteral("00A1B2"))
        : m_sessionId(std::move(sessionId))
    {
    }

    // Writes the id to the channel the debugger passed in before returning, so the id is already
    // there when the debugger first looks. The first argument is ignored, because this target runs
    // no program.
    void start(const QString&, const QString& channel) override
    {
        debugger::Handshake(channel).write(debugger::debugIdKey, m_sessionId);
        m_running = true;
    }
    // Stopping does not emit finished(); a test that wants the window to hear of the end calls
    // end().
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    QString errorOutput() const override { return m_output; }

    // Sets the output and the running flag before emitting. A directly connected slot runs inside
    // the emit, so it would otherwise still see a running target and the old output.
    void end(const QString& report)
    {
        m_output = report;
        m_running = false;
        emit finished();
    }

private:
    QString m_sessionId;
    bool m_running = false;
    QString m_output;
};

// The patterns are regular expressions, so a literal dot is escaped, and inside a C++ string that
// takes two backslashes.
const QString continuePattern = QStringLiteral("DBMS_DEBUG\\.CONTINUE");
const QString unitSource = QStringLiteral("^SELECT text FROM sys\\.all_source");

// Gives each test a debugger window on a fake server, with scripted answers in place of a
// database. A test queues the server's answers first, then presses buttons, then checks the
// widgets, the messages and the statements the server received.
class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handshake values are kept in the settings, so each test gets a directory of its own
        // and starts without the values another test left.
        platform::setSettingsDirectory(settings.path());
        conn = db::Connection::create();
        conn->open(QStringLiteral("Provider=msdaora;Data Source=orcl;User ID=hr;Password=secret"));
        window = std::make_unique<frmPLSQLDebugger>();
        // This target sends its statements to the same fake server, which is why a test can find
        // both the target's and the debugger's sessions among the server's events.
        window->setLauncherFactory([] { return std::make_unique<debuggertest::InProcessLauncher>(); });
        window->setStartTimeout(3000);
        window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
        window->setDbc(conn);
        window->setTag(QStringLiteral("1"));
        // Three lines, with "calc" in columns 2 to 5 of the second line, counted from 0. The tests
        // that place the caret or expect the test script's text rely on this layout.
        txtSql()->setText(QStringLiteral("begin\n  calc(1);\nend;"));
        // The id the target receives here is the one it publishes and the one the debugger's
        // attach must bind.
        server.on(QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual"))
            .columns({QStringLiteral("DEBUGID")})
            .row({QStringLiteral("00A1B2")});
        // The target's own block stays blocked until it is cancelled, as a program held by a
        // debugger would. The target therefore keeps running while the test scripts the stops.
        server.onRegex(QStringLiteral("^begin execute immediate\\(")).waitForCancel();
    }

    void TearDown() override
    {
        // The window goes first, while the settings directory, the connection and the server it
        // works with are still in place.
        window.reset();
        platform::setSettingsDirectory({});
    }

    // Each start talks to a scripted target; `target` names the latest one.
    void useScriptedTarget(ScriptedTarget*& target)
    {
        // The lambda keeps a reference to the test's variable, which must therefore outlive the
        // starts. The stored pointer owns nothing: the launcher belongs to whoever called the
        // factory, and the pointer is good only while that owner keeps it.
        window->setLauncherFactory([&target] {
            auto launcher = std::make_unique<ScriptedTarget>();
            target = launcher.get();
            return launcher;
        });
    }

    // These look-ups go through `window` on each call, so they also work after a test has put
    // another window in its place. They must not be called once `window` has been reset.
    platform::CodeEditor* txtSql() { return window->findChild<platform::CodeEditor*>(QStringLiteral("txtSql")); }
    QTabWidget* tabs() { return window->findChild<QTabWidget*>(QStringLiteral("tbProfilerCode")); }
    QTableWidget* watch() { return window->findChild<QTableWidget*>(QStringLiteral("dgGetValue")); }
    platform::CodeEditor* stack() { return window->findChild<platform::CodeEditor*>(QStringLiteral("bcStack")); }
    QString status() { return window->findChild<QLabel*>(QStringLiteral("sbrPanel1"))->text(); }
    bool buttonEnabled(int number)
    {
        // Button numbers count from 1 and the toolbar's actions from 0, so button 16 is
        // actions().at(15).
        return window->findChild<QToolBar*>(QStringLiteral("tbrProfiler"))->actions().at(number - 1)->isEnabled();
    }
    // Presses a toolbar button with the mouse, as a person does.
    void click(int number)
    {
        test::clickToolButton(*window->findChild<QToolBar*>(QStringLiteral("tbrProfiler")), number);
    }

    // The answer of one CONTINUE: line, owner, name, namespace, return value, reason.
    void nextStop(const QVariant& line, const QVariant& owner, const QVariant& name, const QVariant& reason = {},
                  int space = 1)
    {
        // One answer serves one CONTINUE, so calls made in a row script the stops in that order.
        // An invalid QVariant stands for NULL: without owner and name the stop is in the test
        // script. The return value is fixed at 0.
        server.onRegex(continuePattern).times(1).outValues({line, owner, name, space, 0, reason});
    }

    // Presses Start and waits until the start has attached or given up.
    void start()
    {
        // Calls the handler directly, so the window need not be shown. The ASSERT below leaves
        // only this helper when it fails, and the calling test goes on, so tests check the outcome
        // themselves.
        window->tbrProfiler_ButtonClick(1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isStarting(); }));
    }

    void startStoppedInUnit()
    {
        nextStop(1, QVariant(), QVariant());
        // The blanks around the owner and the name are deliberate: the tab caption and the later
        // binds must show HR and CALC without them.
        nextStop(3, QStringLiteral("HR "), QStringLiteral(" CALC"));
        // There is no limit on the number of uses, so other units that a test stops in receive
        // these same four lines too.
        server.onRegex(unitSource).columns({QStringLiteral("TEXT")}).rows({{QStringLiteral("procedure calc(n number) is\n")},
                                                                       {QStringLiteral("begin\n")},
                                                                       {QStringLiteral("  total := total + n;\n")},
                                                                       {QStringLiteral("end;\n")}});
        // Good for one read, so that a later test can script its own answer to get_value.
        server.onRegex(QStringLiteral("dbms_debug\\.get_value")).times(1).outValues({QStringLiteral("42")});
        server.onRegex(QStringLiteral("PRINT_BACKTRACE")).outValues({QStringLiteral(" CALC  Line = 3:   total := total + n;\n\n")});
        // The second row stays blank, to show that a row without a name sends no query. The rows
        // must be filled before the start, because the values are fetched when the target stops.
        watch()->setRowCount(2);
        watch()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("total")));
        start();
    }

    // Gives one entry per matching statement, in the order sent, so a session that sent two
    // appears twice. The pattern is plain text compared without case, not a regular expression as
    // in lastMatching.
    QList<int> sessionsOf(const QString& pattern)
    {
        QList<int> sessions;
        for (const FakeEvent& event : server.events()) {
            if (event.kind == FakeEvent::Kind::Statement && event.sql.contains(pattern, Qt::CaseInsensitive))
                sessions.append(event.session);
        }
        return sessions;
    }

    // Members are destroyed in reverse order: the window and the connection before the harness and
    // the server, and the directory last. Keep that order when adding one.
    QTemporaryDir settings;
    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    std::unique_ptr<frmPLSQLDebugger> window;
};

// Follows one start through both sides, the target's session and the debugger's, and then checks
// what the first stop puts on the screen.
TEST_F(DebuggerTest, StartAttachesASecondSessionToTheTargetAndStopsInTheUnit)
{
    startStoppedInUnit();

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->isRunning());
    EXPECT_EQ(status(), QStringLiteral("Debugger started."));
    // While a run is on, Start and Exit (1 and 16) are off and Continue (3) is on; the end of the
    // run turns this round.
    EXPECT_FALSE(buttonEnabled(1));
    EXPECT_TRUE(buttonEnabled(3));
    EXPECT_FALSE(buttonEnabled(16));
    // The program is handed over on the channel of this start, which the launcher remembers in a
    // static member.
    EXPECT_EQ(debugger::Handshake(debuggertest::InProcessLauncher::lastChannel).read(debugger::testProgramKey),
              QStringLiteral("begin\n  calc(1);\nend;"));
    // A debug program started by hand finds the last program under the plain key; the other
    // plain keys are its own.
    EXPECT_EQ(readHandshake(debugger::testProgramKey), QStringLiteral("begin\n  calc(1);\nend;"));
    EXPECT_EQ(readHandshake(debugger::debugIdKey), QString());
    EXPECT_EQ(debugtarget::manualStartRefusal(), QString());

    // The target and the debugger work in two sessions, neither of them the window's.
    const QList<int> target = sessionsOf(QStringLiteral("ALTER SESSION set PLSQL_DEBUG"));
    const QList<int> debuggerSession = sessionsOf(QStringLiteral("attach_session"));
    ASSERT_EQ(target.size(), 1);
    ASSERT_EQ(debuggerSession.size(), 1);
    EXPECT_NE(target[0], debuggerSession[0]);
    EXPECT_EQ(sessionsOf(QStringLiteral("dbms_debug.synchronize")), debuggerSession);
    // Both CONTINUEs of the start must come from the session that attached, since the attachment
    // belongs to that session.
    EXPECT_EQ(sessionsOf(QStringLiteral("DBMS_DEBUG.CONTINUE")), (QList<int>{debuggerSession[0], debuggerSession[0]}));
    const FakeEvent* attach = server.lastMatching(QStringLiteral("attach_session"));
    EXPECT_EQ(attach->binds, (QVariantList{QStringLiteral("00A1B2")}));
    // The server ends a wait for the target that never comes, before the first synchronize.
    const QString timeout = QStringLiteral("declare ret binary_integer; begin ret := dbms_debug.set_timeout(?); end;");
    EXPECT_EQ(sessionsOf(timeout), debuggerSession);
    // lastMatching takes a regular expression, so the statement's dots, parentheses and question
    // mark have to be escaped.
    EXPECT_EQ(server.lastMatching(QRegularExpression::escape(timeout))->binds, (QVariantList{300}));
    const QStringList debuggerStatements = server.statements();
    // indexOf gives -1 for a statement that was not sent, which would count as the earlier one;
    // the session check on the timeout above rules that out. With a regular expression indexOf
    // matches the whole string, hence the .* at both ends and (?s) for statements with line
    // breaks.
    EXPECT_LT(debuggerStatements.indexOf(timeout),
              debuggerStatements.indexOf(QRegularExpression(QStringLiteral("(?s).*dbms_debug\\.synchronize.*"))));
    // In the target: the id is published before debugging is switched on.
    const QStringList statements = server.statements();
    EXPECT_LT(statements.indexOf(QStringLiteral("SELECT dbms_debug.initialize debugid FROM dual")),
              statements.indexOf(QStringLiteral("begin dbms_debug.debug_on; end;")));

    // The stop: the unit's tab with its source, the caret on line 3, the watch value, the stack.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("HR.CALC"));
    auto* view = window->findChild<platform::CodeEditor*>(QStringLiteral("rtb(0)"));
    EXPECT_EQ(view->currentLine(), 2);
    // The stop came with namespace 1, for which bodies and triggers of the same name are left out
    // of the source query.
    EXPECT_EQ(server.lastMatching(QStringLiteral("ORDER BY line"))->sql,
              QStringLiteral("SELECT text FROM sys.all_source WHERE owner = ? AND name = ? "
                             "AND type NOT IN ('PACKAGE BODY', 'TYPE BODY', 'TRIGGER') ORDER BY line"));
    EXPECT_EQ(server.lastMatching(QStringLiteral("ORDER BY line"))->binds,
              (QVariantList{QStringLiteral("HR"), QStringLiteral("CALC")}));
    EXPECT_EQ(watch()->item(0, 1)->text(), QStringLiteral("42"));
    EXPECT_EQ(server.statements().filter(QStringLiteral("get_value")).size(), 1);   // the blank row is skipped
    EXPECT_EQ(stack()->text(), QStringLiteral(" CALC  Line = 3:   total := total + n;\n\n"));

    // Mark the stop line with a breakpoint, as the user would, then look at it.
    server.onRegex(QStringLiteral("set_breakpoint\\( proginfo")).outValues({7, QStringLiteral("Breakpoint set")});
    window->tbrProfiler_ButtonClick(10);
    EXPECT_TRUE(view->isLineMarked(2));
    EXPECT_EQ(ui.messages().value(0), QStringLiteral("Breakpoint set  CALC Line =  3 Breakpoint No = 7"));
    // The window gets its size and its pending events are handled before it is drawn, so the
    // picture shows the finished layout.
    window->resize(900, 700);
    window->show();
    test::settle();
    EXPECT_TRUE(debuggertest::renderToFile(*window, QStringLiteral("debugger_stopped_at_breakpoint.png")));
}

TEST_F(DebuggerTest, TheDebugMenuFollowsTheRunAndExitDisablesIt)
{
    DebugMenuWindow main;
    // The fixture's window was built before this main window was registered. A new one is made
    // while it is registered and is given the fixture's set-up again.
    window = std::make_unique<frmPLSQLDebugger>();
    window->setLauncherFactory([] { return std::make_unique<debuggertest::InProcessLauncher>(); });
    window->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
    window->setDbc(conn);
    window->setTag(QStringLiteral("1"));
    main.mnudebug->menuAction()->setEnabled(true);   // as the launcher does
    EXPECT_EQ(window->windowTitle(), QStringLiteral("HR@ORCL - PL/SQL Debugger"));
    EXPECT_EQ(main.enabledItems(), 0);
    txtSql()->setText(QStringLiteral("begin calc(1); end;"));
    // Two stops without a unit, so the run stays in the test script and no source has to be
    // scripted.
    nextStop(1, QVariant(), QVariant());
    nextStop(1, QVariant(), QVariant());
    start();
    EXPECT_EQ(main.enabledItems(), 10);
    // The reason "Normal" tells the window that the program ran to its end, so this Continue also
    // ends the run.
    nextStop(QVariant(), QVariant(), QVariant(), QStringLiteral("Normal"));
    window->tbrProfiler_ButtonClick(3);
    EXPECT_EQ(main.enabledItems(), 0);
    // The end of a run disables the items but leaves the menu itself open to use; Exit then
    // disables the menu too.
    EXPECT_TRUE(main.mnudebug->menuAction()->isEnabled());
    window->tbrProfiler_ButtonClick(16);
    EXPECT_FALSE(main.mnudebug->menuAction()->isEnabled());
    // `main` is a local and goes before TearDown runs. The debugger window has to go first, while
    // the main window it was working with still exists.
    window.reset();
}

// Tries the two moments at which a target can end: the server reports the run over while the start
// is still going on, or the program ends later by itself.
TEST_F(DebuggerTest, ATargetThatEndsReturnsTheWindowToIdleAndShowsWhatItReported)
{
    ScriptedTarget* target = nullptr;
    useScriptedTarget(target);
    window->show();
    const QString report =
        QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier 'CALCX' must be declared");
    const struct {
        const char* when;
        std::function<void()> script;
        bool runningUntilTheEnd;
    } cases[] = {
        // The block fails to compile: the first continue already finds the run over.
        {"during the start", [this] { nextStop(QVariant(), QVariant(), QVariant(), QStringLiteral("Normal")); },
         false},
        {"after the start",
         [this] {
             // Two stops complete the start. The case above scripts one answer only, because a
             // start that finds the run over at its first CONTINUE sends no second.
             nextStop(1, QVariant(), QVariant());
             nextStop(2, QVariant(), QVariant());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Clears the messages of the case before, since the last check compares the whole list.
        ui.clear();
        c.script();
        click(1);
        ASSERT_TRUE(test::waitFor([this] { return !window->isStarting(); }));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(window->isRunning(), c.runningUntilTheEnd);
        EXPECT_EQ(buttonEnabled(1), !c.runningUntilTheEnd);
        // In the first case the run is already over for the window, yet the launcher must still be
        // alive and listened to: its report arrives only now and has to be shown just the same.
        target->end(report);
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(buttonEnabled(1));
        EXPECT_TRUE(buttonEnabled(16));
        EXPECT_FALSE(buttonEnabled(3));
        // One message, with the report's line break kept, so the user sees both the ORA and the
        // PLS line.
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Error Encountered in Debugee\n\n") + report});
    }
}

// The Debug menu is shared between the windows, so its items must follow whichever debugger is in
// front, both on switching and when another one closes.
TEST_F(DebuggerTest, EachDebuggerWindowKeepsItsOwnDebugMenuState)
{
    DebugMenuWindow main;
    main.resize(1200, 900);
    // The frame becomes the window's parent while the fixture still owns it through `window`. The
    // reset at the end of the test settles which of the two deletes it.
    QMdiSubWindow* firstFrame = main.mdi->addSubWindow(window.get());
    main.show();
    firstFrame->show();
    // Qt delivers a shortcut only within the active window, so without this the F8 presses would
    // go unheard.
    QApplication::setActiveWindow(&main);
    startStoppedInUnit();
    ASSERT_EQ(main.enabledItems(), 10);
    // F8 steps into the run of the debugger in front, as the main window relays it.
    QAction* stepInto = main.findChild<QAction*>(QStringLiteral("mnuStepInto"));
    stepInto->setShortcut(Qt::Key_F8);
    QObject::connect(stepInto, &QAction::triggered, &main, [&main] {
        if (auto* front = qobject_cast<frmPLSQLDebugger*>(main.mdi->activeSubWindow()->widget()))
            front->tbrProfiler_ButtonClick(4);
    });
    // Clears the events and scripts one stop per press, so a true result means that this very
    // press sent a CONTINUE with break_any_call. If the shortcut reaches nobody, no CONTINUE is
    // found and the result is false.
    auto pressF8 = [&] {
        server.clearEvents();
        nextStop(2, QVariant(), QVariant());
        QTest::keyClick(&main, Qt::Key_F8);
        const test::FakeEvent* sent = server.lastMatching(continuePattern);
        return sent && sent->sql.contains(QStringLiteral("break_any_call"));
    };

    // Owned by its frame, unlike the first window: WA_DeleteOnClose makes closing the frame delete
    // both.
    auto* second = new frmPLSQLDebugger;
    second->setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
    QMdiSubWindow* secondFrame = main.mdi->addSubWindow(second);
    secondFrame->setAttribute(Qt::WA_DeleteOnClose);
    secondFrame->show();
    second->setDbc(conn);
    second->setTag(QStringLiteral("1"));
    test::drainEvents();
    ASSERT_EQ(main.mdi->activeSubWindow(), secondFrame);
    EXPECT_EQ(main.enabledItems(), 0) << "the idle window in front";

    // No command is sent here. Bringing the running window to the front is enough to enable its
    // items again.
    main.mdi->setActiveSubWindow(firstFrame);
    EXPECT_EQ(main.enabledItems(), 10);
    EXPECT_TRUE(pressF8());

    main.mdi->setActiveSubWindow(secondFrame);
    // Closing an idle window must not disable the menu, since a debugger with a run is still open.
    // Contrast the Exit button with a single window, which does disable it.
    secondFrame->close();
    test::settle();
    EXPECT_EQ(main.mdi->activeSubWindow(), firstFrame);
    EXPECT_TRUE(main.mnudebug->menuAction()->isEnabled());
    EXPECT_EQ(main.enabledItems(), 10);
    EXPECT_TRUE(pressF8());
    // Deleting the window here also takes it out of its frame. Left to the end of the test, `main`
    // would delete it as a child and `window` would then delete it again.
    window.reset();
}

TEST_F(DebuggerTest, TheWatchGridOffersAnEmptyRowToTypeANameInto)
{
    window->show();
    // Needed for the keyboard part: focusWidget() is null while the application has no active
    // window.
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(watch()->rowCount(), 1);
    // Asks the model for the cell, because the empty row has no item to ask. The rectangle is in
    // the viewport's coordinates, so the double click goes to the viewport and not to the table.
    const QRect cell = watch()->visualRect(watch()->model()->index(0, 0));
    test::doubleClick(watch()->viewport(), cell.center());
    // The double click opens a cell editor that takes the focus, so the keys are sent there.
    // Return commits the text, and only then does the cell have an item.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("total"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::drainEvents();
    ASSERT_NE(watch()->item(0, 0), nullptr);
    EXPECT_EQ(watch()->item(0, 0)->text(), QStringLiteral("total"));
}

TEST_F(DebuggerTest, EnterInTheWatchGridStartsAnEmptyRowAfterTheEditedOne)
{
    watch()->setRowCount(2);
    watch()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
    watch()->setItem(1, 0, new QTableWidgetItem(QStringLiteral("b")));
    watch()->setCurrentCell(0, 0);
    // The key event goes straight to the grid, so the test needs neither a shown window nor the
    // focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(watch(), &enter);
    ASSERT_EQ(watch()->rowCount(), 3);
    // The rows a, b become a, empty, b, with the current row on the new one. A null item shows
    // that the new row was left without content, not filled with a blank text.
    EXPECT_EQ(watch()->item(1, 0), nullptr);
    EXPECT_EQ(watch()->item(2, 0)->text(), QStringLiteral("b"));
    EXPECT_EQ(watch()->currentRow(), 1);
}

TEST_F(DebuggerTest, StartRefusesABlankTestProgramBeforeAnythingStarts)
{
    // Blanks and a line break count as no program, just as an empty text would.
    txtSql()->setText(QStringLiteral("  \n "));
    // The counter is static and keeps the starts of earlier tests, so it is compared with its
    // value before the press and not with 0.
    const int starts = debuggertest::InProcessLauncher::startCount;
    // Pressed directly, without waiting as start() does: the refusal is complete when the handler
    // returns.
    window->tbrProfiler_ButtonClick(1);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Test program not specified")});
    EXPECT_EQ(debuggertest::InProcessLauncher::startCount, starts);
    EXPECT_TRUE(platform::settingKeys(debugger::handshakeApplication, debugger::handshakeSection).isEmpty())
        << "nothing is handed over";
    EXPECT_FALSE(window->isStarting());
}

TEST_F(DebuggerTest, AStaleIdIsNeverAttachedAndAFailingTargetEndsTheStart)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        std::function<void()> cleanup;
    };
    // The first target gets its session and fails at its first ALTER SESSION, while the second
    // gets no session at all. Both must end the start in the same way.
    const Case cases[] = {
        {"target cannot debug",
         [this] {
             // Limited to one use, so the failure does not carry over into the second case. The
             // refused connects have no such limit and are lifted by the cleanup.
             server.on(QStringLiteral("ALTER SESSION set PLSQL_DEBUG = TRUE"))
                 .times(1)
                 .error(QStringLiteral("ORA-01031: insufficient privileges"));
         },
         [] {}},
        {"target cannot connect", [this] { server.failConnects(QStringLiteral("ORA-12154: could not resolve")); },
         [this] { server.failConnects({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        ui.clear();
        server.clearEvents();
        // Left-overs of an earlier run. A start that read the plain keys would attach to STALE or
        // take the old error for its own.
        writeHandshake(debugger::debugIdKey, QStringLiteral("STALE"));
        writeHandshake(debugger::errorMsgKey, QStringLiteral("Error"));
        start();
        c.cleanup();
        // One message per failed start, even though the target has failed and the debugger has
        // nothing to attach to.
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_TRUE(ui.shown()[0].text.startsWith(QStringLiteral("Error Encountered in Debugee\n\nORA-")))
            << ui.shown()[0].text.toStdString();
        EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Tavik Debugger Message"));
        EXPECT_EQ(server.lastMatching(QStringLiteral("attach_session")), nullptr);
        EXPECT_TRUE(buttonEnabled(1));
        EXPECT_FALSE(buttonEnabled(3));
        EXPECT_FALSE(window->isRunning());
    }
}

TEST_F(DebuggerTest, TwoWindowsStartedCloseTogetherEachAttachTheirOwnTarget)
{
    // Each target publishes its session as soon as it starts, before the other window's
    // start has been handed over.
    window->setLauncherFactory([] { return std::make_unique<ScriptedTarget>(QStringLiteral("AAAA")); });
    // Needs the whole set-up by hand, because the fixture prepares only `window`. It shares the
    // connection and the fake server.
    frmPLSQLDebugger other;
    other.setLauncherFactory([] { return std::make_unique<ScriptedTarget>(QStringLiteral("BBBB")); });
    other.setStartTimeout(3000);
    other.setUserPwd(QStringLiteral("hr"), QStringLiteral("hr"), QStringLiteral("orcl"));
    other.setDbc(conn);
    other.setTag(QStringLiteral("1"));
    other.findChild<platform::CodeEditor*>(QStringLiteral("txtSql"))->setText(QStringLiteral("begin calc(2); end;"));
    window->show();
    other.show();

    click(1);
    // Pressed straight after the first Start, with no wait between, so that a hand-over through a
    // shared key could mix up the two starts.
    test::clickToolButton(*other.findChild<QToolBar*>(QStringLiteral("tbrProfiler")), 1);
    ASSERT_TRUE(test::waitFor([&] { return !window->isStarting() && !other.isStarting(); }));

    // Keyed by session, so two windows that attach give two entries. Had both taken the same
    // target, the list would hold one id twice.
    QMap<int, QString> attachedBySession;
    for (const FakeEvent& event : server.events()) {
        if (event.sql.contains(QStringLiteral("attach_session")))
            attachedBySession.insert(event.session, event.binds.value(0).toString());
    }
    QStringList attached = attachedBySession.values();
    // Which window attaches first is not fixed, so the ids are sorted before they are compared.
    attached.sort();
    EXPECT_EQ(attached, (QStringList{QStringLiteral("AAAA"), QStringLiteral("BBBB")}));
}

TEST_F(DebuggerTest, AStartThatHearsNothingTimesOutAndEndsTheTarget)
{
    // Short, because this test waits the whole time out.
    window->setStartTimeout(200);
    window->setLauncherFactory([] {
        // A target that starts but never reaches the server.
        class Silent final : public debugger::DebugTargetLauncher {
        public:
            // Writes no id to the channel, so the start has nothing to attach to and can end only
            // through its timeout.
            void start(const QString&, const QString&) override {}
            void stop() override { stopped = true; }
            // Stays true until stop() is called, so the start cannot take the silence for a target
            // that has already ended.
            bool isRunning() const override { return !stopped; }
            QString errorOutput() const override { return QStringLiteral("still connecting"); }
            bool stopped = false;
        };
        return std::make_unique<Silent>();
    });
    start();
    // When the time is up, the target's error output is what the user is told.
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Error Encountered in Debugee\n\nstill connecting")});
    EXPECT_EQ(status(), QStringLiteral("Starting debugger ..."));
    EXPECT_TRUE(buttonEnabled(1));
}

TEST_F(DebuggerTest, AFailingAttachShowsOneMessageAndEnablesNothing)
{
    // The target has started and published its id by now, so this failure lies on the debugger's
    // side alone.
    server.onRegex(QStringLiteral("attach_session")).error(QStringLiteral("ORA-20001: target gone"));
    start();
    // Both sides are wound up after the failed attach, but the user must get a single message, the
    // server's.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-20001")));
    EXPECT_FALSE(window->isRunning());
    EXPECT_TRUE(buttonEnabled(1));
}

// Runs one sequence of stops through the different step buttons. The cases depend on each other:
// each starts from the tab and the caret the one before left.
TEST_F(DebuggerTest, EachStopIsShownByWhereTheTargetStandsAndNormalEndsTheRun)
{
    startStoppedInUnit();
    ui.clear();
    struct Case {
        int button;
        QVariant line, owner, name, reason;
        int tab;
        int caretLine;      // in the shown editor, 0-based
        bool running;
    };
    const Case cases[] = {
        {4, 2, QVariant(), QVariant(), QVariant(), 0, 1, true},                                  // test script
        {5, QVariant(), QVariant(), QVariant(), QVariant(), 0, 1, true},                         // no line
        {6, 2, QStringLiteral("HR"), QStringLiteral("CALC"), QStringLiteral("normal"), 1, 1, true}, // not the marker
        {7, 4, QStringLiteral("HR"), QStringLiteral("CALC"), QVariant(), 1, 3, true},
        {3, 3, QStringLiteral("HR"), QStringLiteral("CALC"), QStringLiteral("Normal"), 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        nextStop(c.line, c.owner, c.name, c.reason);
        window->tbrProfiler_ButtonClick(c.button);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(tabs()->currentIndex(), c.tab);
        auto* editor = qobject_cast<platform::CodeEditor*>(tabs()->currentWidget());
        EXPECT_EQ(editor->currentLine(), c.caretLine);
        EXPECT_EQ(window->isRunning(), c.running);
        EXPECT_EQ(buttonEnabled(1), !c.running);
    }
    // The last press was Continue, which passes 0 as its break flags: unlike the steps, it asks
    // for no extra places to stop.
    EXPECT_EQ(server.lastMatching(continuePattern)->sql.contains(QStringLiteral("CONTINUE(runinf,0,")), true);
}

TEST_F(DebuggerTest, AnEleventhUnitIsRefusedButTheStopIsStillRefreshed)
{
    startStoppedInUnit();
    ui.clear();
    // CALC is the first unit, so UNIT2 to UNIT10 bring the number to ten. With the test script on
    // tab 0, UNITn stands at index n.
    for (int n = 2; n <= 10; ++n) {
        nextStop(1, QStringLiteral("HR"), QStringLiteral("UNIT%1").arg(n));
        window->tbrProfiler_ButtonClick(3);
    }
    EXPECT_TRUE(ui.messages().isEmpty());
    // Forgets the earlier stops, so the two last checks can be met only by what the eleventh stop
    // sends.
    server.clearEvents();
    nextStop(1, QStringLiteral("HR"), QStringLiteral("UNIT11"));
    window->tbrProfiler_ButtonClick(3);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Maximum number of units exceeded")});
    EXPECT_EQ(tabs()->tabText(10), QStringLiteral("HR.UNIT10"));
    // The refusal concerns the source tab alone; the watch values and the stack belong to the new
    // stop and must still be fetched.
    EXPECT_NE(server.lastMatching(QStringLiteral("dbms_debug\\.get_value")), nullptr);
    EXPECT_NE(server.lastMatching(QStringLiteral("PRINT_BACKTRACE")), nullptr);
}

// A trigger and a procedure, or a type and its body, share a name in their own namespaces; a
// quoted mixed-case name stays as stored.
TEST_F(DebuggerTest, EachUnitIsShownAndBrokenInItsOwnNamespaceUnderItsStoredName)
{
    startStoppedInUnit();
    ui.clear();
    struct Case {
        const char* owner;
        const char* name;
        int space;
        const char* caption;
        const char* sourceTypes;
    };
    // Namespace 3 asks for triggers, 2 for bodies and 1 for the rest. The two Point cases differ
    // in the namespace alone and must still get separate tabs, and the mixed-case names must reach
    // the binds unchanged.
    const Case cases[] = {
        {"HR", "Emp_Audit", 3, "HR.Emp_Audit", "type = 'TRIGGER'"},
        {"Geo", "Point", 2, "Geo.Point (body)", "type IN ('PACKAGE BODY', 'TYPE BODY')"},
        {"Geo", "Point", 1, "Geo.Point", "type NOT IN ('PACKAGE BODY', 'TYPE BODY', 'TRIGGER')"},
    };
    QToolBar* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProfiler"));
    window->show();
    // CALC already holds tab 1, so the three cases are expected at 2, 3 and 4.
    int tab = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        nextStop(2, QLatin1String(c.owner), QLatin1String(c.name), QVariant(), c.space);
        server.onRegex(QStringLiteral("set_breakpoint\\( proginfo"))
            .times(1)
            .outValues({5, QStringLiteral("Breakpoint set")});
        window->tbrProfiler_ButtonClick(3);

        EXPECT_EQ(tabs()->currentIndex(), ++tab) << "a unit of its own";
        EXPECT_EQ(tabs()->tabText(tab), QLatin1String(c.caption));
        const FakeEvent* source = server.lastMatching(QStringLiteral("ORDER BY line"));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->sql, QStringLiteral("SELECT text FROM sys.all_source WHERE owner = ? AND name = ? AND ")
                                   + QLatin1String(c.sourceTypes) + QStringLiteral(" ORDER BY line"));
        EXPECT_EQ(source->binds, (QVariantList{QLatin1String(c.owner), QLatin1String(c.name)}));

        // Index 9 is button 10, Set Breakpoint.
        QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(9)), Qt::LeftButton);
        const FakeEvent* set = server.lastMatching(QStringLiteral("set_breakpoint\\( proginfo"));
        ASSERT_NE(set, nullptr);
        // The breakpoint binds the name before the owner, the other way round from the source
        // query. Then come the namespace of the shown unit and the caret's line, counted from 1.
        EXPECT_EQ(set->binds, (QVariantList{QLatin1String(c.name), QLatin1String(c.owner), c.space, 2}));
    }
}

TEST_F(DebuggerTest, BreakpointsNameTheShownUnitAndDeleteInTheOrderTheyWereSet)
{
    startStoppedInUnit();
    ui.clear();
    // Three scripted answers are used in turn: breakpoints 7 and 8, then a refusal whose number is
    // NULL.
    server.onRegex(QStringLiteral("set_breakpoint\\( proginfo")).times(1).outValues({7, QStringLiteral("Breakpoint set")});
    server.onRegex(QStringLiteral("set_breakpoint\\( proginfo")).times(1).outValues({8, QStringLiteral("Breakpoint set")});
    server.onRegex(QStringLiteral("set_breakpoint\\( proginfo")).outValues({QVariant(), QStringLiteral("Error illegal line")});
    server.onRegex(QStringLiteral("delete_breakpoint")).times(2).outValues({QStringLiteral("BreakPoint deleted")});
    server.onRegex(QStringLiteral("delete_breakpoint")).outValues({QStringLiteral("BreakPoint delete error")});

    window->tbrProfiler_ButtonClick(10);
    // A second breakpoint on the same line is sent and recorded as well, so the table may hold two
    // entries for one line.
    window->tbrProfiler_ButtonClick(10);
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_breakpoint\\( proginfo"))->binds,
              (QVariantList{QStringLiteral("CALC"), QStringLiteral("HR"), 1, 3}));
    window->tbrProfiler_ButtonClick(10);   // refused: nothing recorded
    ASSERT_EQ(window->breakpointTable().size(), 2u);

    // The oldest entry goes first: 7, then 8.
    window->tbrProfiler_ButtonClick(11);
    EXPECT_EQ(server.lastMatching(QStringLiteral("delete_breakpoint"))->binds, QVariantList{7});
    window->tbrProfiler_ButtonClick(11);
    EXPECT_EQ(server.lastMatching(QStringLiteral("delete_breakpoint"))->binds, QVariantList{8});
    window->tbrProfiler_ButtonClick(11);
    // With nothing left in the table the request is still sent, bound to -10, and the server's
    // answer is shown like the others.
    EXPECT_EQ(server.lastMatching(QStringLiteral("delete_breakpoint"))->binds, QVariantList{-10});
    // The refused breakpoint ends in an empty number, because its NULL turns into no text.
    EXPECT_EQ(ui.messages(), (QStringList{
                                 QStringLiteral("Breakpoint set  CALC Line =  3 Breakpoint No = 7"),
                                 QStringLiteral("Breakpoint set  CALC Line =  3 Breakpoint No = 8"),
                                 QStringLiteral("Error illegal line  CALC Line =  3 Breakpoint No = "),
                                 QStringLiteral("BreakPoint deleted Line = 3"),
                                 QStringLiteral("BreakPoint deleted Line = 3"),
                                 QStringLiteral("BreakPoint delete error Line = 3"),
                             }));
    EXPECT_FALSE(window->findChild<platform::CodeEditor*>(QStringLiteral("rtb(0)"))->isLineMarked(2));
}

TEST_F(DebuggerTest, BreakpointOnTheTestScriptGoesToTheAnonymousBlock)
{
    startStoppedInUnit();
    ui.clear();
    server.onRegex(QStringLiteral("set_breakpoint\\( proginfo")).outValues({3, QStringLiteral("Breakpoint set")});
    tabs()->setCurrentIndex(0);
    txtSql()->setCursorPosition(1, 2);
    window->tbrProfiler_ButtonClick(10);
    // An anonymous block has neither name nor owner, so both are bound as NULL.
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_breakpoint\\( proginfo"))->binds,
              (QVariantList{QVariant(), QVariant(), 1, 2}));
    EXPECT_TRUE(txtSql()->isLineMarked(1));
}

TEST_F(DebuggerTest, GetAndSetValueUseTheWordAtTheCaretAndCancelSendsNothing)
{
    startStoppedInUnit();
    ui.clear();
    tabs()->setCurrentIndex(0);
    txtSql()->setCursorPosition(1, 4);   // in "calc"
    // Answers the request of the button; the single answer scripted by startStoppedInUnit was used
    // up by the watch grid.
    server.onRegex(QStringLiteral("dbms_debug\\.get_value")).outValues({QStringLiteral("  calc = NULL")});
    window->tbrProfiler_ButtonClick(13);
    // The statement mentions the word three times, and each placeholder needs a value of its own.
    EXPECT_EQ(server.lastMatching(QStringLiteral("get_value"))->binds,
              (QVariantList{QStringLiteral("calc"), QStringLiteral("calc"), QStringLiteral("calc")}));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("  calc = NULL"));
    EXPECT_EQ(ui.shown()[0].title, QStringLiteral("Tavik: Get Value"));

    server.onRegex(QStringLiteral("dbms_debug\\.set_value")).outValues({QStringLiteral("Variable Change Made")});
    // The handler stands in for the user. The dialog must open with the word at the caret and ":=
    // " already typed; the text is replaced, and OK pressed before the dialog's result is read.
    ui.answerNextModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtSetVar"))->text(), QStringLiteral("calc := "));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtSetVar"))->setText(QStringLiteral("x := 5"));
        QMetaObject::invokeMethod(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), "click");
        return dialog.result();
    });
    window->tbrProfiler_ButtonClick(14);
    // The window adds the closing semicolon that the user left out, so the server gets a whole
    // statement.
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_value"))->binds,
              (QVariantList{QStringLiteral("x := 5;"), QStringLiteral("x := 5;"), QStringLiteral("x := 5;")}));
    EXPECT_EQ(ui.messages().last(), QStringLiteral("x := 5; =  Variable Change Made"));

    server.clearEvents();
    window->tbrProfiler_ButtonClick(14);   // unscripted: the dialog is cancelled
    EXPECT_EQ(ui.messages().last(), QStringLiteral("No variable value identified"));
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_value")), nullptr);
}

// Set Value's dialog answered by a slow user after the run ended, or after the window was
// closed: no value is sent, and at most one plain message says so.
TEST_F(DebuggerTest, ASetValueAnsweredAfterTheRunOrTheWindowWentSendsNothing)
{
    ScriptedTarget* target = nullptr;
    useScriptedTarget(target);
    window->show();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProfiler"));
    // Scripts and starts one run. It returns a result where start() asserts, so the test can stop
    // at once if no run came about.
    const auto startRun = [&] {
        nextStop(1, QVariant(), QVariant());
        nextStop(2, QVariant(), QVariant());
        click(1);
        return test::waitFor([this] { return !window->isStarting(); }) && window->isRunning();
    };
    // Opens Set Value, lets `meanwhile` happen while the dialog is up and then has the dialog
    // accepted with a valid text. Whatever is sent afterwards was sent in spite of the change. The
    // events are cleared first so that nothing older is found.
    const auto setValueLate = [&](std::function<void()> meanwhile) {
        ui.clear();
        server.clearEvents();
        ui.answerLate(200);
        ui.actWhileShown(test::UiHarness::Kind::Modal, std::move(meanwhile));
        ui.answerNextModal([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSetVar"))->setText(QStringLiteral("x := 5"));
            QMetaObject::invokeMethod(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), "click");
            return dialog.result();
        });
        test::clickToolButton(*toolbar, 14);
    };

    ASSERT_TRUE(startRun());
    setValueLate([&target] { target->end(QString()); });
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_value")), nullptr);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("The debug run has ended: no value was set.")});

    ASSERT_TRUE(startRun());
    // Becomes null by itself when the window is destroyed, so the test can watch for the deletion
    // without owning the window.
    const QPointer<frmPLSQLDebugger> closing(window.get());
    // Gives up the fixture's ownership before closing, as the window has to delete itself here;
    // TearDown then finds an empty pointer. `toolbar` belongs to this window and must not be used
    // any more.
    setValueLate([this] { window.release()->close(); });
    EXPECT_EQ(server.lastMatching(QStringLiteral("set_value")), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    // The deletion may be deferred, because the dialog was opened from one of the window's own
    // handlers. The pending deletions are therefore run again on each try.
    EXPECT_TRUE(test::waitFor([&closing] {
        test::flushDeletes();
        return closing.isNull();
    }));
}

TEST_F(DebuggerTest, ACommandThatFailsReportsErrorAndKeepsTheState)
{
    startStoppedInUnit();
    ui.clear();
    server.onRegex(continuePattern).error(QStringLiteral("ORA-01089: immediate shutdown in progress"));
    window->tbrProfiler_ButtonClick(3);
    EXPECT_EQ(status(), QStringLiteral("Error..."));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("ORA-01089")));
    // A failed command does not mean that the target has ended, so the run stays open and the user
    // can try again or abort.
    EXPECT_TRUE(window->isRunning());
}

TEST_F(DebuggerTest, ClosingDuringARunAbortsItFirst)
{
    startStoppedInUnit();
    // The abort is itself sent as a CONTINUE and needs an answer; this one reports the run as
    // over.
    nextStop(QVariant(), QVariant(), QVariant(), QStringLiteral("Normal"));
    window->close();
    // The last CONTINUE carries the abort flag, so closing did not just drop the session.
    EXPECT_TRUE(server.lastMatching(continuePattern)->sql.contains(QStringLiteral("dbms_debug.abort_execution")));
}

TEST_F(DebuggerTest, AStepTheTargetNeverFinishesKeepsTheWindowTurningAndStopEndsIt)
{
    startStoppedInUnit();
    ui.clear();
    // The answer is held back until the statement is cancelled, as with a target caught in an
    // endless loop.
    server.onRegex(continuePattern).waitForCancel();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProfiler"));
    // Index 3 is button 4, Step Into.
    QWidget* stepInto = toolbar->widgetForAction(toolbar->actions().at(3));
    test::expectHeldUntilStop([&] { QTest::mouseClick(stepInto, Qt::LeftButton); });
    EXPECT_EQ(status(), QStringLiteral("Error..."));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled.")));
    // Stop cancels the wait for the step, not the debug run.
    EXPECT_TRUE(window->isRunning());
}

TEST_F(DebuggerTest, AnAttachTheServerHoldsKeepsTheWindowTurningAndStopEndsTheStart)
{
    server.onRegex(QStringLiteral("attach_session")).waitForCancel();
    window->show();
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("tbrProfiler"));
    // The attach follows the click once the debug program has published its id.
    test::ServerWaitProbe probe(1500);
    QTest::mouseClick(toolbar->widgetForAction(toolbar->actions().at(0)), Qt::LeftButton);
    // The cancelled attach arrives some time after Stop was pressed, so both the press and the
    // message are waited for.
    ASSERT_TRUE(test::waitFor([&] { return probe.stopPressed() && !ui.messages().isEmpty(); }, 30000));
    // The longest pause between two turns of the event loop stays under the limit, which shows
    // that the window was not frozen while the server held the attach.
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("The statement was cancelled."))) << ui.messages()[0].toStdString();
    // Unlike a cancelled step, a cancelled attach leaves no run to keep, so the window goes back
    // to idle with Start enabled.
    EXPECT_FALSE(window->isRunning());
    EXPECT_TRUE(buttonEnabled(1));
}

} // namespace
