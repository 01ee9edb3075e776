// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/ToolDialog.h"
#include "db/AsyncQuery.h"
#include "db/Driver.h"
#include "support/Input.h"
#include "support/ServerWaitProbe.h"
#include "support/PendingCheck.h"
#include "support/WindowSessions.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>

using shelltest::FakeSwitchWindow;
using shelltest::MainWindowFixture;
using platform::ui::Answer;
using Event = test::FakeEvent::Kind;

namespace {

class ConnectionsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        fillSlot(1, QStringLiteral("scott"), QStringLiteral("orcl"));
        fillSlot(2, QStringLiteral("hr"), QStringLiteral("test"));
        server.clearEvents();
    }

    QComboBox* combo() const { return form->findChild<QComboBox*>(QStringLiteral("cmbConnection")); }

    // Chooses the combo item of `slot` the way the user does: button 40, then the item.
    void chooseSlot(int slot)
    {
        form->Toolbar1_ButtonClick(40);
        shelltest::settle();
        ASSERT_TRUE(combo()->isVisible());
        combo()->setCurrentIndex(slot - 1);
        emit combo()->activated(slot - 1);
        shelltest::settle();
    }

    // Reconnect from the connection button's menu, as the user reaches it: a right-click.
    void reconnectByMenu(int slot)
    {
        auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
        // The button must be laid out on the toolbar before a click can find it.
        ASSERT_TRUE(test::waitFor([&] { return toolbar->widgetForAction(form->connectionButton(slot))->isVisible(); }));
        QTest::mousePress(toolbar->widgetForAction(form->connectionButton(slot)), Qt::RightButton);
        auto* buttonMenu = form->menuBar()->findChild<QMenu*>(QStringLiteral("mnubutton"));
        ASSERT_TRUE(buttonMenu->isVisible());
        buttonMenu->hide();
        menu(QStringLiteral("mnuReconnect"))->trigger();
    }

    QString barTooltipOf(QWidget* window) const
    {
        const QList<QAction*> buttons = form->findChild<QToolBar*>(QStringLiteral("tbrwin"))->actions();
        for (int i = 1; i <= Module1::windowBarCount; ++i)
            if (Module1::windowBarHandles[std::size_t(i)] == window)
                return buttons[i - 1]->toolTip();
        return {};
    }
};

TEST_F(ConnectionsTest, ComboRetargetsTheActiveWindowAndReloadsIt)
{
    auto* window = openOn<FakeSwitchWindow>(1, new FakeSwitchWindow(QStringLiteral("frmInvalidObjects")));
    ToolWindow* other = openOn(1, QStringLiteral("frmLockManager"));
    form->showChildWindow(window);

    chooseSlot(2);

    db::ConnectionPtr connection;
    window->setExtDbC(connection);
    EXPECT_EQ(connection, Module1::connTable[2].conn);
    EXPECT_EQ(window->tag(), QStringLiteral("2"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("HR@TEST - Invalid Objects"));
    EXPECT_EQ(window->calls, (QStringList{QStringLiteral("schema HR"), QStringLiteral("refresh 2")}));
    EXPECT_EQ(barTooltipOf(window), QStringLiteral("HR@TEST - Invalid Objects"));
    EXPECT_FALSE(combo()->isVisible());
    // Only the active window moves.
    EXPECT_EQ(other->tag(), QStringLiteral("1"));
    EXPECT_TRUE(ui.shown().isEmpty());
}

TEST_F(ConnectionsTest, WindowsOutsideTheSwitchKeepTheirConnectionAndTheComboStays)
{
    ToolWindow* monitor = openOn(1, QStringLiteral("frmLatchMonitor"));
    const QString caption = monitor->windowTitle();
    chooseSlot(2);
    EXPECT_EQ(monitor->tag(), QStringLiteral("1"));
    EXPECT_EQ(monitor->windowTitle(), caption);
    EXPECT_TRUE(combo()->isVisible());
}

TEST_F(ConnectionsTest, ChoosingWithoutAWindowReportsItAndHidesTheCombo)
{
    chooseSlot(2);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(combo()->isVisible());
}

TEST_F(ConnectionsTest, FailedReloadPutsTheWindowBackOnItsOldConnection)
{
    auto* window = openOn<FakeSwitchWindow>(1, new FakeSwitchWindow(QStringLiteral("frmSessions")));
    const QString caption = window->windowTitle();
    window->failRefresh = true;

    chooseSlot(2);

    db::ConnectionPtr connection;
    window->setExtDbC(connection);
    EXPECT_EQ(connection, Module1::connTable[1].conn);
    QString user;
    QString alias;
    window->setExtUnameTns(user, alias);
    EXPECT_EQ(user, QStringLiteral("scott"));
    EXPECT_EQ(window->tag(), QStringLiteral("1"));
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(window->calls, (QStringList{QStringLiteral("refresh 2"), QStringLiteral("refresh 1")}));
    EXPECT_EQ(ui.messages().value(0), QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_FALSE(combo()->isVisible());
}

TEST_F(ConnectionsTest, ClosedConnectionIsOfferedForReconnectBeforeAnySwitch)
{
    ToolWindow* window = openOn(1, QStringLiteral("frmLockManager"));
    Module1::connTable[2].conn->close();
    server.clearEvents();

    ui.answerNext(Answer::No);
    chooseSlot(2);
    EXPECT_EQ(window->tag(), QStringLiteral("1"));
    EXPECT_EQ(server.count(Event::Connect), 0);

    ui.answerNext(Answer::Yes);
    chooseSlot(2);
    EXPECT_EQ(window->tag(), QStringLiteral("2"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("HR@TEST - Lock Manager"));
    EXPECT_TRUE(Module1::connTable[2].conn->isOpen());
    EXPECT_EQ(server.count(Event::Connect), 1);
    ASSERT_EQ(ui.shown().size(), 2);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("The connection HR@TEST is closed. Do you want to reconnect?"));
}

TEST_F(ConnectionsTest, ConnectionButtonBringsForwardTheFirstWindowOfItsSlot)
{
    ToolWindow* first = openOn(2, QStringLiteral("frmSessions"));
    openOn(1, QStringLiteral("Form1"));
    openOn(2, QStringLiteral("frmLockManager"));
    form->connectionButton(2)->trigger();
    EXPECT_EQ(form->activeChild(), first);
}

// The popup menus on screen, by name (the toolbars' own menu has none), closing each.
QStringList closeShownMenus()
{
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (!menu || !menu->isVisible())
            continue;
        shown << (menu->objectName().isEmpty() ? QStringLiteral("<toolbars>") : menu->objectName());
        menu->hide();
    }
    shown.sort();
    return shown;
}

// One right click on a connection button, delivered as the platform delivers it (the press,
// then the context menu the press asks for), shows that button's menu alone: nothing opens
// over it that an Escape would then uncover. The grey button of a closed connection shows its
// menu too: that is how the connection is opened again. On the empty end of the bar the
// toolbars' own menu still comes.
TEST_F(ConnectionsTest, ARightClickOnAConnectionButtonShowsItsMenuAlone)
{
    auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("tbrMain"));
    QWidget* button = toolbar->widgetForAction(form->connectionButton(2));
    ASSERT_TRUE(test::waitFor([&] { return button->isVisible(); }));
    const QPoint onButton = button->mapTo(form.get(), button->rect().center());
    const QPoint pastTheButtons = toolbar->mapTo(form.get(), QPoint(toolbar->width() - 5, toolbar->height() / 2));
    const struct {
        const char* where;
        QPoint at;
        bool closed; // connection 2 closed, its button grey, as closing it leaves them
        QStringList shown;
    } clicks[] = {
        {"on button 2", onButton, false, {QStringLiteral("mnubutton")}},
        {"on button 2, its connection closed", onButton, true, {QStringLiteral("mnubutton")}},
        {"past the buttons", pastTheButtons, true, {QStringLiteral("<toolbars>")}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.where);
        if (click.closed && Module1::connTable[2].conn->isOpen()) {
            Module1::connTable[2].conn->close();
            form->connectionButton(2)->setEnabled(false);
        }
        // A menu that runs its own event loop is seen, and closed, from inside that loop.
        QStringList shown;
        QTimer::singleShot(0, form.get(), [&shown] { shown = closeShownMenus(); });
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, click.at);
        test::settle();
        EXPECT_EQ(shown, click.shown);
    }
    EXPECT_EQ(form->buttonMenuSlot(), 3);   // past the last button: no slot, no button menu
}

struct ReconnectCase {
    const char* name;
    bool pending;
    Answer answer;          // to the Commit / Rollback / Cancel question
    int commits;
    int rollbacks;
    bool reconnected;
};

class ReconnectTest : public ConnectionsTest, public ::testing::WithParamInterface<ReconnectCase> {};

// Uncommitted work of the shared session is never committed without asking.
TEST_P(ReconnectTest, AsksWhatBecomesOfPendingWorkThenReopensAndOpensABrowser)
{
    const ReconnectCase& c = GetParam();
    server.on(QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual"))
        .columns({QStringLiteral("ID")})
        .row({c.pending ? QVariant(QStringLiteral("3.14.1592")) : QVariant()});
    Module1::connTable[2].conn->execute(QStringLiteral("UPDATE emp SET sal = 1"));
    shelltest::settle();
    ui.answerNext(c.answer);
    reconnectByMenu(2);
    ASSERT_EQ(form->buttonMenuSlot(), 2);

    if (c.pending) {
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNoCancel);
        EXPECT_TRUE(ui.shown()[0].text.contains(QStringLiteral("HR@TEST"))) << ui.shown()[0].text.toStdString();
    } else {
        EXPECT_TRUE(ui.shown().isEmpty());
    }
    EXPECT_EQ(server.count(Event::Commit), c.commits);
    EXPECT_EQ(server.count(Event::Rollback), c.rollbacks);
    EXPECT_EQ(server.count(Event::Connect), c.reconnected ? 1 : 0);
    // The old session goes on its connection's worker.
    EXPECT_TRUE(test::waitFor([&] { return server.count(Event::Disconnect) == (c.reconnected ? 1 : 0); }));
    EXPECT_TRUE(Module1::connTable[2].conn->isOpen());
    if (!c.reconnected)
        return;
    ASSERT_TRUE(form->activeToolWindow());
    EXPECT_EQ(form->activeToolWindow()->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->activeToolWindow()->tag(), QStringLiteral("2"));
    EXPECT_EQ(barTooltipOf(form->activeToolWindow()), QStringLiteral("Schema Browser: hr@test"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReconnectTest,
    ::testing::Values(ReconnectCase{"NothingPending", false, Answer::Cancel, 0, 0, true},
                      ReconnectCase{"Commit", true, Answer::Yes, 1, 0, true},
                      ReconnectCase{"Rollback", true, Answer::No, 0, 1, true},
                      ReconnectCase{"Cancel", true, Answer::Cancel, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reconnect closes the session, and with it any work it holds: when the server does not say
// that nothing is pending, the old session stays as it is.
TEST_F(ConnectionsTest, ReconnectKeepsTheSessionWhenThePendingCheckIsStoppedOrFails)
{
    const db::ConnectionPtr connection = Module1::connTable[2].conn;
    connection->execute(QStringLiteral("UPDATE emp SET sal = 1"));
    const auto reconnect = [&] { reconnectByMenu(2); };
    for (const auto end : {test::CheckEnd::Stopped, test::CheckEnd::Failed}) {
        test::expectNothingDoneWhenTheCheck(end, server, ui, reconnect, {.before = {}, .refusal = Answer::Cancel});
        EXPECT_TRUE(connection->isOpen());
        EXPECT_TRUE(connection->inTransaction());
    }
}

// The session closes while Reconnect's question waits for a slow user (its connection went
// meanwhile): whatever the answer, there is nothing left to commit or roll back, no error is
// shown and no new session opens; the connection stays closed.
TEST_F(ConnectionsTest, ASessionClosedWhileReconnectAsksIsLeftClosed)
{
    server.on(test::pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("3.14.1592")});
    const db::ConnectionPtr connection = Module1::connTable[2].conn;
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(int(answer));
        if (!connection->isOpen()) {
            connection->open(Module1::connTable[2].connStr);
            connection->beginTrans();
        }
        server.clearEvents();
        ui.clear();
        ui.answerInNestedLoop();
        ui.actWhileShown(test::UiHarness::Kind::Message, [&connection] { connection->close(); });
        ui.answerNext(answer);

        reconnectByMenu(2);
        shelltest::settle();
        ui.answerInNestedLoop(false);

        ASSERT_EQ(ui.shown().size(), 1) << ui.messages().join('\n').toStdString();
        EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNoCancel);
        EXPECT_EQ(server.count(Event::Commit), 0);
        EXPECT_EQ(server.count(Event::Rollback), 0);
        EXPECT_EQ(server.count(Event::Connect), 0);
        EXPECT_FALSE(connection->isOpen());
    }
}

// Reconnect says what the server said of the session's work: pending work by name, and where
// the server cannot tell (no transaction package, a source that is no Oracle), that it cannot,
// asking then as closing a connection asks. No rolls back, and the reconnect goes on.
TEST_F(ConnectionsTest, ReconnectSaysWhetherTheServerCouldTellOfPendingWork)
{
    const struct {
        const char* name;
        std::function<void(test::FakeRule&)> check;
        QString question;
    } cases[] = {
        {"pending", [](test::FakeRule& rule) { rule.columns({QStringLiteral("ID")}).row({QStringLiteral("3.14.1592")}); },
         QStringLiteral("The connection HR@TEST has changes not yet committed. Commit them before reconnecting? "
                        "(No rolls them back.)")},
        {"cannot tell",
         [](test::FakeRule& rule) {
             rule.error(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_TRANSACTION' must be "
                                       "declared"));
         },
         QStringLiteral("The server cannot tell whether the connection HR@TEST has changes not yet committed. "
                        "Do you want to commit transactions on this connection? (No rolls them back.)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(server.on(test::pendingWorkQuery).times(1));
        server.clearEvents();
        ui.clear();
        ui.answerNext(Answer::No);

        reconnectByMenu(2);

        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].text, c.question);
        EXPECT_EQ(ui.shown()[0].buttons, platform::ui::Buttons::YesNoCancel);
        EXPECT_EQ(server.count(Event::Rollback), 1);
        EXPECT_EQ(server.count(Event::Commit), 0);
        EXPECT_EQ(server.count(Event::Connect), 1);
        EXPECT_TRUE(Module1::connTable[2].conn->isOpen());
    }
}

// A login cannot be cancelled on the server: Stop while the new session connects gives the
// reconnect up at once, the old session and its transaction stay, and the session the server
// opens late goes by itself.
TEST_F(ConnectionsTest, StopWhileTheNewSessionConnectsKeepsTheOldSession)
{
    const db::ConnectionPtr connection = Module1::connTable[2].conn;
    server.on(test::pendingWorkQuery).columns({QStringLiteral("ID")}).row({QVariant()});
    server.holdConnects(true);
    ui.answerInNestedLoop();
    {
        test::ServerWaitProbe probe;
        reconnectByMenu(2);
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_EQ(probe.boxText(), QStringLiteral("Waiting for the server..."));
    }
    ui.answerInNestedLoop(false);
    EXPECT_EQ(ui.messages(), QStringList{"Reconnect stopped: the connection HR@TEST keeps its session."})
        << ui.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_TRUE(form->connectionButton(2)->isEnabled());
    EXPECT_TRUE(windowNames().isEmpty());
    server.holdConnects(false);
    EXPECT_TRUE(test::waitFor([&] { return server.count(Event::Disconnect) == 1; }));
    connection->execute(QStringLiteral("select 1 from dual"));
    ASSERT_TRUE(server.lastMatching(QStringLiteral("select 1 from dual")));
    EXPECT_EQ(server.lastMatching(QStringLiteral("select 1 from dual"))->session, 2);
}

// Reconnecting a closed connection whose last statement is slow to let go of its cancels: the
// wait box says Stop ends that statement and the reconnect then runs, and so it does.
TEST_F(ConnectionsTest, StopBehindAStatementSlowToCancelLetsTheReconnectRun)
{
    const db::ConnectionPtr connection = Module1::connTable[2].conn;
    server.on(QStringLiteral("begin monitor_refresh; end;")).waitForCancel(/*lostCancels=*/2);
    db::AsyncQuery other(connection);
    other.execute(QStringLiteral("begin monitor_refresh; end;"));
    ASSERT_TRUE(test::waitFor([&] { return server.lastMatching(QStringLiteral("monitor_refresh")) != nullptr; }));
    connection->close();   // its cancel goes astray: the statement still runs
    server.clearEvents();
    ui.answerInNestedLoop();
    {
        test::ServerWaitProbe probe;
        reconnectByMenu(2);
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_TRUE(probe.boxText().startsWith(QLatin1String("Another window's statement is running on this connection.")))
            << probe.boxText().toStdString();
    }
    ui.answerInNestedLoop(false);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->inTransaction());
    EXPECT_EQ(server.count(Event::Connect), 1);
    EXPECT_EQ(windowNames(), QStringList{"Form1"});
    EXPECT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
}

// Ctrl+W is File > Close Connection while child windows are open, though the window menu of
// each child's frame has a Close that the platform gives the same key.
TEST_F(ConnectionsTest, CtrlWClosesTheConnectionOfTheActiveWindow)
{
    openOn(1, QStringLiteral("frmLockManager"));
    ToolWindow* active = openOn(2, QStringLiteral("frmInvalidObjects"));
    QApplication::setActiveWindow(form.get());
    active->setFocus();
    test::drainEvents();
    ASSERT_EQ(form->activeToolWindow(), active);
    ui.answerInNestedLoop();
    ui.answerNext(Answer::No);
    QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
    shelltest::settle();
    ui.answerInNestedLoop(false);
    EXPECT_EQ(ui.messages(), QStringList{"Do you want to commit transactions on this connection?"});
    EXPECT_EQ(server.count(Event::Rollback), 1);
    EXPECT_TRUE(Module1::connTable[1].conn->isOpen());
    EXPECT_FALSE(Module1::connTable[2].conn->isOpen());
    EXPECT_EQ(windowNames(), QStringList{"frmLockManager"});
}

TEST_F(ConnectionsTest, LostSessionDisablesItsButtonAndOffersReconnect)
{
    server.on(QStringLiteral("select 1 from dual")).error(QStringLiteral("server gone")).sqlState(QStringLiteral("08S01"));
    const db::ConnectionPtr connection = Module1::connTable[2].conn;
    ToolWindow* window = openOn(2, QStringLiteral("frmLockManager"));
    server.clearEvents();

    ui.answerNext(Answer::No);
    EXPECT_THROW(connection->execute(QStringLiteral("select 1 from dual")), db::Error);
    shelltest::settle();
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("The connection HR@TEST was lost. Do you want to reconnect?"));
    EXPECT_FALSE(form->connectionButton(2)->isEnabled());
    EXPECT_TRUE(form->connectionButton(1)->isEnabled());
    EXPECT_EQ(server.count(Event::Connect), 0);

    // The grey button's menu still reconnects the slot; the lost session's work is not committed.
    reconnectByMenu(2);
    EXPECT_EQ(server.count(Event::Commit), 0);
    EXPECT_EQ(server.count(Event::Connect), 1);
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(form->connectionButton(2)->isEnabled());
    db::ConnectionPtr held;
    window->setExtDbC(held);
    EXPECT_EQ(held, connection);   // every window of the slot is on the new session

    // Lost again: this time the question's Yes reconnects at once.
    ui.answerNext(Answer::Yes);
    EXPECT_THROW(connection->execute(QStringLiteral("select 1 from dual")), db::Error);
    shelltest::settle();
    EXPECT_EQ(server.count(Event::Connect), 2);
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(form->connectionButton(2)->isEnabled());
}

struct CloseAllCase {
    const char* name;
    Answer answer;
    Event resolved;
};

class CloseAllTest : public ConnectionsTest, public ::testing::WithParamInterface<CloseAllCase> {};

// Whatever window is active (here: none, the other window is hidden), every open connection
// is committed or rolled back as answered before it is closed; hidden windows go too.
TEST_P(CloseAllTest, ResolvesEveryOpenTransactionThenClosesAndUnloads)
{
    ToolWindow* first = openOn(1, QStringLiteral("frmSessions"));
    ToolWindow* hidden = openOn(2, QStringLiteral("frmLockManager"));
    QPointer<QWidget> guard(hidden);
    first->parentWidget()->hide();
    hidden->parentWidget()->hide();
    ASSERT_EQ(form->activeChild(), nullptr);

    ui.answerNext(GetParam().answer);
    form->fileop_Click(3);
    shelltest::settle();

    EXPECT_EQ(ui.shown().value(0).text, QStringLiteral("Do you want to commit transactions on active connections?"));
    EXPECT_EQ(ui.shown().value(0).title, QStringLiteral("Close Connection"));
    EXPECT_EQ(server.count(GetParam().resolved), 2);
    // The sessions go on their connections' workers.
    EXPECT_TRUE(test::waitFor([this] { return server.count(Event::Disconnect) == 2; }));
    const QList<test::FakeEvent>& events = server.events();
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].kind, GetParam().resolved);
    EXPECT_EQ(events[1].kind, GetParam().resolved);
    EXPECT_FALSE(form->connectionButton(1)->isEnabled());
    EXPECT_FALSE(form->connectionButton(2)->isEnabled());
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(windowNames().isEmpty());
    EXPECT_EQ(Module1::windowBarCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAllTest,
                         ::testing::Values(CloseAllCase{"Yes", Answer::Yes, Event::Commit},
                                           CloseAllCase{"No", Answer::No, Event::Rollback}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionsTest, CloseConnectionClosesOnlyItsSlotAndTheWindowsWithoutOne)
{
    ToolWindow* kept = openOn(1, QStringLiteral("frmSessions"));
    ToolWindow* slotless = windows.create(QStringLiteral("frmIO"));
    form->addChildWindow(slotless);
    form->showChildWindow(slotless);
    QPointer<QWidget> slotlessGuard(slotless);
    QPointer<QWidget> closing(openOn(2, QStringLiteral("frmLockManager")));

    ui.answerNext(Answer::No);
    form->fileop_Click(2);
    shelltest::settle();

    EXPECT_EQ(ui.shown().value(0).text, QStringLiteral("Do you want to commit transactions on this connection?"));
    EXPECT_EQ(server.count(Event::Rollback), 1);
    EXPECT_FALSE(Module1::connTable[2].conn->isOpen());
    EXPECT_TRUE(Module1::connTable[1].conn->isOpen());
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(slotlessGuard.isNull());
    EXPECT_EQ(windowNames(), QStringList{kept->objectName()});
    EXPECT_TRUE(form->connectionButton(1)->isEnabled());
    EXPECT_FALSE(form->connectionButton(2)->isEnabled());
}

TEST_F(ConnectionsTest, ClosingTheMainWindowAsksAndRollsBackAsAnswered)
{
    ui.answerNext(Answer::No);
    form->close();
    EXPECT_EQ(server.count(Event::Rollback), 2);
    EXPECT_FALSE(Module1::connTable[1].conn->isOpen());
    EXPECT_FALSE(Module1::connTable[2].conn->isOpen());
}

// The close question answered late: another window's statement finds a session gone while it
// waits. The lost session is neither rolled back nor reported as failing; the rest closes as
// answered.
TEST_F(ConnectionsTest, TheCloseQuestionAnsweredLateLeavesASessionLostMeanwhile)
{
    server.on(QStringLiteral("select 1 from dual")).error(QStringLiteral("server gone")).sqlState(QStringLiteral("08S01"));
    form->show();
    ui.answerLate(300);
    ui.actWhileShown(test::UiHarness::Kind::Message, [] {
        EXPECT_THROW(Module1::connTable[2].conn->execute(QStringLiteral("select 1 from dual")), db::Error);
    });
    ui.answerNext(Answer::No);
    ui.answerNext(Answer::No);

    EXPECT_TRUE(form->close());

    // Each box as it was answered: the offer inside the question first.
    EXPECT_EQ(ui.messages(), (QStringList{"The connection HR@TEST was lost. Do you want to reconnect?",
                                          "Do you want to commit transactions on active connections?"}));
    EXPECT_EQ(server.count(Event::Rollback), 1);
    EXPECT_FALSE(Module1::connTable[1].conn->isOpen());
    EXPECT_FALSE(Module1::connTable[2].conn->isOpen());
}

// A session whose commit the server refuses, or one that runs until it is cancelled, as a
// commit waiting on a busy server does.
class CommitDriver final : public db::Driver {
public:
    enum class Commit { Refused, HeldUntilCancelled };
    explicit CommitDriver(Commit commit) : m_commit(commit) {}

    std::unique_ptr<db::Session> connect(const db::ConnectionString&) override
    {
        return std::make_unique<Session>(m_commit);
    }

private:
    class Session final : public db::Session {
    public:
        explicit Session(Commit commit) : m_commit(commit) {}
        void setAutoCommit(bool) override {}
        void commit() override
        {
            if (m_commit == Commit::Refused)
                throw db::Error(QStringLiteral("ORA-02091: transaction rolled back"));
            std::unique_lock lock(m_mutex);
            m_cancelled.wait(lock, [this] { return m_cancel; });
            m_cancel = false;
            throw db::Error(QStringLiteral("ORA-01013: user requested cancel of current operation"));
        }
        void rollback() override {}
        std::unique_ptr<db::Cursor> execute(const QString&, const std::vector<db::BoundValue>&) override
        {
            throw db::Error(QStringLiteral("not supported"));
        }
        QString dbmsVersion() const override { return QStringLiteral("10.02.0010"); }
        QString dbmsName() const override { return QStringLiteral("Oracle"); }
        void cancel() override
        {
            const std::lock_guard lock(m_mutex);
            m_cancel = true;
            m_cancelled.notify_all();
        }

    private:
        const Commit m_commit;
        std::mutex m_mutex;
        std::condition_variable m_cancelled;
        bool m_cancel = false;
    };

    const Commit m_commit;
};

TEST_F(ConnectionsTest, FailedCommitIsShownAndItsConnectionStaysOpen)
{
    ConnEntry& refusing = Module1::connTable[2];
    refusing.conn = db::Connection::create(std::make_shared<CommitDriver>(CommitDriver::Commit::Refused));
    refusing.conn->open(refusing.connStr);
    refusing.conn->beginTrans();
    QPointer<QWidget> window(openOn(2, QStringLiteral("frmLockManager")));

    ui.answerNext(Answer::Yes);
    form->closeAllConnections();
    shelltest::settle();

    EXPECT_FALSE(Module1::connTable[1].conn->isOpen());
    EXPECT_TRUE(refusing.conn->isOpen());
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(form->connectionButton(2)->isEnabled());
    const QStringList messages = ui.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Commit on HR@TEST: ORA-02091: transaction rolled back")))
        << messages[1].toStdString();
}

// Stop in the wait box of a commit the program's close sends ends the close: no connection is
// closed, nothing after the stopped commit is sent, and the program stays.
TEST_F(ConnectionsTest, StopInACommitOfTheProgramsCloseKeepsEveryConnectionAndTheProgram)
{
    ConnEntry& held = Module1::connTable[1];
    held.conn = db::Connection::create(std::make_shared<CommitDriver>(CommitDriver::Commit::HeldUntilCancelled));
    held.conn->open(held.connStr);
    held.conn->beginTrans();
    form->show();
    ui.answerInNestedLoop();
    ui.answerNext(Answer::Yes);

    test::ServerWaitProbe probe;
    EXPECT_FALSE(form->close());

    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(held.conn->isOpen());
    EXPECT_TRUE(Module1::connTable[2].conn->isOpen());
    EXPECT_EQ(server.count(Event::Commit), 0);
    EXPECT_EQ(ui.messages(), (QStringList{"Do you want to commit transactions on active connections?",
                                          "Stopped: nothing was closed."}));
}

// Stop in the wait box of slot 2's commit, after slot 1's was committed: slot 1 goes as asked
// with its window, slot 2 stays open with its own, and the box names both.
TEST_F(ConnectionsTest, StopInTheSecondCommitOfCloseAllClosesTheFirstAndSaysWhichIsWhich)
{
    ConnEntry& held = Module1::connTable[2];
    held.conn = db::Connection::create(std::make_shared<CommitDriver>(CommitDriver::Commit::HeldUntilCancelled));
    held.conn->open(held.connStr);
    held.conn->beginTrans();
    QPointer<QWidget> first(openOn(1, QStringLiteral("frmSessions")));
    QPointer<QWidget> second(openOn(2, QStringLiteral("frmLockManager")));
    form->show();
    ui.answerInNestedLoop();
    ui.answerNext(Answer::Yes);

    test::ServerWaitProbe probe;
    menu(QStringLiteral("fileop(3)"))->trigger();
    shelltest::settle();

    EXPECT_TRUE(probe.stopPressed());
    EXPECT_EQ(ui.messages(), (QStringList{"Do you want to commit transactions on active connections?",
                                          "Stopped. Committed and closed: SCOTT@ORCL. Still open: HR@TEST."}));
    EXPECT_EQ(server.count(Event::Commit), 1);
    EXPECT_FALSE(Module1::connTable[1].conn->isOpen());
    EXPECT_TRUE(held.conn->isOpen());
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(form->connectionButton(1)->isEnabled());
    EXPECT_TRUE(form->connectionButton(2)->isEnabled());
}

// The windows of their own that work on a session, outside the main window's area, and what a
// close leaves of them: a dialog of the Create Object menu left open on the main window
// (Directory from a window of slot 1, Database Link from one of slot 2), and a tool window shown
// by itself with its slot in its Tag, as a schema browser shows its quick diagram.
struct OwnWindowsCase {
    const char* name;
    enum class Close { CtrlW, CloseAll, Exit, StopInTheSecondCommit } close;
    std::array<bool, 4> left; // directory, link, slot 1's own window, slot 2's own window
    std::array<bool, 2> open; // the slots' connections afterwards
};

class OwnWindowsTest : public ConnectionsTest, public ::testing::WithParamInterface<OwnWindowsCase> {
protected:
    void TearDown() override
    {
        for (const QPointer<QWidget>& window : own)
            delete window.data();
        ConnectionsTest::TearDown();
    }

    // Create Object > `item` clicked while `active` is the active child window.
    QPointer<QWidget> openCreateDialog(ToolWindow* active, const char* item, const QString& dialogName)
    {
        QApplication::setActiveWindow(form.get());
        active->setFocus();
        test::drainEvents();
        EXPECT_EQ(form->activeToolWindow(), active);
        test::clickMenuItem(*form->menuBar(), "Create", item);
        ToolDialog* dialog = nullptr;
        EXPECT_TRUE(test::waitFor([&] {
            dialog = form->findChild<ToolDialog*>(dialogName);
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog ? dialog->connection() : nullptr, Module1::connTable[std::size_t(active->slot().value())].conn);
        return dialog;
    }

    // A tool window of `slot` shown by itself, not in the main window's area.
    QPointer<QWidget> showOnItsOwn(int slot)
    {
        const ConnEntry& entry = Module1::connTable[std::size_t(slot)];
        ToolWindow* window = windows.create(QStringLiteral("frmLinkedTables"));
        window->setUserPwd(entry.userName, entry.password, entry.database);
        window->setDbc(entry.conn);
        window->setTag(QString::number(slot));
        window->show();
        return window;
    }

    std::array<QPointer<QWidget>, 4> own;
};

// A connection closed by Ctrl+W takes along the tool windows without a slot, the windows of
// their own on its session, and the windows whose Tag names its slot; Close All Connections and Exit take them all; a Stop
// in the second commit of Close All takes the windows of the first connection, which it closed,
// and leaves those of the second, whose session stays open. No shown window is left on a closed
// session. Each box is answered late, from a nested loop.
TEST_P(OwnWindowsTest, WindowsOfTheirOwnGoWithTheirConnection)
{
    using Close = OwnWindowsCase::Close;
    const OwnWindowsCase& c = GetParam();
    if (c.close == Close::StopInTheSecondCommit) {
        ConnEntry& held = Module1::connTable[2];
        held.conn = db::Connection::create(std::make_shared<CommitDriver>(CommitDriver::Commit::HeldUntilCancelled));
        held.conn->open(held.connStr);
        held.conn->beginTrans();
    }
    ToolWindow* first = openOn(1, QStringLiteral("frmSessions"));
    own[0] = openCreateDialog(first, "mnuDirectory", QStringLiteral("frmDirectory"));
    ToolWindow* second = openOn(2, QStringLiteral("frmLockManager"));
    own[1] = openCreateDialog(second, "mnudblink", QStringLiteral("frmDBLink"));
    own[2] = showOnItsOwn(1);
    own[3] = showOnItsOwn(2);
    QApplication::setActiveWindow(form.get());
    second->setFocus();
    test::drainEvents();
    ASSERT_EQ(form->activeToolWindow(), second);
    server.clearEvents();
    ui.answerInNestedLoop();
    ui.answerLate(100);

    std::optional<test::ServerWaitProbe> probe;
    switch (c.close) {
    case Close::CtrlW:
        ui.answerNext(Answer::No);
        test::fromEventLoop([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier); });
        break;
    case Close::CloseAll:
        ui.answerNext(Answer::Yes);
        test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(3)"); });
        break;
    case Close::Exit:
        ui.answerNext(Answer::Yes);
        ui.answerNext(Answer::No);
        test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(12)"); });
        break;
    case Close::StopInTheSecondCommit:
        ui.answerNext(Answer::Yes);
        probe.emplace();
        test::fromEventLoop([this] { test::clickMenuItem(*form->menuBar(), "file", "fileop(3)"); });
        break;
    }
    test::waitFor([&] {
        test::flushDeletes();
        return Module1::connTable[1].conn->isOpen() == c.open[0] && Module1::connTable[2].conn->isOpen() == c.open[1]
            && ui.unscripted().isEmpty() && (!probe || probe->stopPressed());
    });
    shelltest::settle();

    EXPECT_EQ(Module1::connTable[1].conn->isOpen(), c.open[0]);
    EXPECT_EQ(Module1::connTable[2].conn->isOpen(), c.open[1]);
    const char* names[] = {"the Directory dialog", "the Database Link dialog", "slot 1's own window",
                           "slot 2's own window"};
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(!own[i].isNull() && own[i]->isVisible(), c.left[i]) << names[i];
    }
    EXPECT_EQ(test::windowsOnClosedSessions(*form), QStringList{});
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Closes, OwnWindowsTest,
    ::testing::Values(
        OwnWindowsCase{"CtrlW", OwnWindowsCase::Close::CtrlW, {true, false, true, false}, {true, false}},
        OwnWindowsCase{"CloseAll", OwnWindowsCase::Close::CloseAll, {false, false, false, false}, {false, false}},
        OwnWindowsCase{"Exit", OwnWindowsCase::Close::Exit, {false, false, false, false}, {false, false}},
        OwnWindowsCase{"StopInTheSecondCommit", OwnWindowsCase::Close::StopInTheSecondCommit,
                       {false, true, false, true}, {false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
