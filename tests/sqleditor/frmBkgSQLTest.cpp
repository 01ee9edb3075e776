// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmBkgSQL.h"

#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <chrono>

#include <gtest/gtest.h>

using platform::ui::Answer;
using Kind = test::FakeEvent::Kind;

namespace {

class BackgroundWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.on(QStringLiteral("delete from emp")).rowsAffected(3);
        server.on(QStringLiteral("update big set x = 1")).waitForCancel();
        conn = db::Connection::create();
        conn->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=secret"));
        window = new frmBkgSQL;
        window->setDbc(conn);
        window->show();
        server.clearEvents();
    }

    void TearDown() override
    {
        if (window) {
            ui.answerNext(Answer::No);
            delete window.data();
        }
    }

    QString panel(int index) const
    {
        return window->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index))->text();
    }
    bool enabled(int button) const
    {
        return window->findChild<QToolBar*>(QStringLiteral("tbrBkgSQL"))->actions().at(button - 1)->isEnabled();
    }
    void execute(const QString& sql)
    {
        window->setStr(sql);
        window->tbrBkgSQL_ButtonClick(1);
    }
    void click(int button)
    {
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("tbrBkgSQL"));
        QTest::mouseClick(bar->widgetForAction(bar->actions().at(button - 1)), Qt::LeftButton);
    }
    void waitForOutcome()
    {
        ASSERT_TRUE(test::waitFor([this] { return !panel(2).isEmpty(); }, 10000));
    }
    // Events of the window's own session (the SQL window's session is the first).
    QList<Kind> ownSessionEvents() const
    {
        QList<Kind> kinds;
        for (const test::FakeEvent& event : server.events())
            if (event.session == 2)
                kinds.append(event.kind);
        return kinds;
    }

    test::FakeServer server;
    test::UiHarness ui;
    db::ConnectionPtr conn;
    QPointer<frmBkgSQL> window;
};

TEST_F(BackgroundWindow, RunsOnItsOwnSessionAndCommitsThere)
{
    execute(QStringLiteral("delete from emp"));
    EXPECT_FALSE(enabled(1));
    waitForOutcome();
    EXPECT_EQ(panel(2), QStringLiteral("Records affected: 3"));
    EXPECT_TRUE(enabled(3));
    EXPECT_TRUE(enabled(4));

    window->tbrBkgSQL_ButtonClick(4);
    EXPECT_TRUE(test::waitFor([this] { return ownSessionEvents().contains(Kind::Disconnect); }));
    EXPECT_EQ(ownSessionEvents(), (QList<Kind>{Kind::Connect, Kind::Statement, Kind::Commit, Kind::Disconnect}));
    for (int button = 1; button <= 4; ++button)
        EXPECT_FALSE(enabled(button)) << button;
    // The SQL window's session saw nothing.
    for (const test::FakeEvent& event : server.events())
        EXPECT_NE(event.session, 1);
}

TEST_F(BackgroundWindow, CancelStopsTheStatementOnTheServerAndRollbackUndoesIt)
{
    execute(QStringLiteral("update big set x = 1"));
    ASSERT_TRUE(test::waitFor([this] { return ownSessionEvents().contains(Kind::Statement); }));
    window->tbrBkgSQL_ButtonClick(2);
    waitForOutcome();
    EXPECT_EQ(panel(2), QStringLiteral("Operation cancelled"));
    EXPECT_TRUE(enabled(3));
    window->tbrBkgSQL_ButtonClick(3);
    EXPECT_TRUE(ownSessionEvents().contains(Kind::Rollback));
}

TEST_F(BackgroundWindow, ClosingAsksWhatBecomesOfTheWorkAndCancelKeepsItOpen)
{
    execute(QStringLiteral("delete from emp"));
    waitForOutcome();

    ui.answerNext(Answer::Cancel);
    window->close();
    test::settle();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(ownSessionEvents().contains(Kind::Rollback));

    ui.answerNext(Answer::No);
    window->close();
    test::settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(ownSessionEvents().contains(Kind::Rollback));
    EXPECT_FALSE(ownSessionEvents().contains(Kind::Commit));
}

TEST_F(BackgroundWindow, ClosingDuringARunCancelsItFirst)
{
    execute(QStringLiteral("update big set x = 1"));
    ASSERT_TRUE(test::waitFor([this] { return ownSessionEvents().contains(Kind::Statement); }));
    ui.answerNext(Answer::No);
    window->close();
    // The close waits for the cancelled statement to end, then asks about the session's work.
    ASSERT_TRUE(test::waitFor([this] {
        test::flushDeletes();
        return window.isNull();
    }));
    EXPECT_TRUE(ownSessionEvents().contains(Kind::Rollback));
}

// The window's owner lets it go while its closing question waits for a slow user: the answer
// that comes after is none of the user's for a gone window, so nothing is committed or rolled back.
TEST_F(BackgroundWindow, AnAnswerAfterTheWindowWasLetGoCommitsNothing)
{
    execute(QStringLiteral("delete from emp"));
    waitForOutcome();
    ui.answerLate(200);
    ui.actWhileShown(test::UiHarness::Kind::Message, [this] { window->deleteLater(); });
    ui.answerNext(Answer::Yes);
    window->close();
    ASSERT_FALSE(window.isNull()) << "deleted under its own close";
    ASSERT_TRUE(test::waitFor([this] {
        test::flushDeletes();
        return window.isNull();
    }));
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(ownSessionEvents().contains(Kind::Commit));
    EXPECT_FALSE(ownSessionEvents().contains(Kind::Rollback));
}

// A close whose cancel went astray leaves the window live (nothing waits for the statement);
// closing again sends the cancel again, and the window goes once the statement has ended.
TEST_F(BackgroundWindow, ClosingAgainResendsALostCancel)
{
    server.on(QStringLiteral("update slow set x = 1")).waitForCancel(1);
    execute(QStringLiteral("update slow set x = 1"));
    ASSERT_TRUE(test::waitFor([this] { return ownSessionEvents().contains(Kind::Statement); }));
    test::LoopWatch watch;
    window->close();
    test::waitFor([] { return false; }, 300);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isRunning());
    ui.answerNext(Answer::No);
    window->close();
    ASSERT_TRUE(test::waitFor([this] {
        test::flushDeletes();
        return window.isNull();
    }));
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
    EXPECT_TRUE(ownSessionEvents().contains(Kind::Rollback));
}

// Cancel, close or delete while the window's own session still logs in: the window thread never
// waits for the login, the statement never runs, and a closed window goes once the login has
// answered.
TEST_F(BackgroundWindow, StoppedWhileItsSessionLogsInTheStatementNeverRuns)
{
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Cancel", [&] { click(2); }},
        {"close", [&] { window->close(); }},
        {"delete", [&] { delete window.data(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        // A window runs one statement: each case gets a fresh one.
        delete window.data();
        window = new frmBkgSQL;
        window->setDbc(conn);
        window->show();
        server.clearEvents();
        server.holdConnects(true);
        window->setStr(QStringLiteral("delete from emp"));
        click(1);
        ASSERT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 1; }));
        test::LoopWatch watch;
        {
            // The login answers after the window was stopped or closed.
            test::SlowLogin slowLogin(server);
            stop();
            EXPECT_EQ(server.connectsWaiting(), 1);
            slowLogin.answer();
            EXPECT_TRUE(test::waitFor([&] { return server.connectsWaiting() == 0; }));
        }
        EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
        if (name == std::string("Cancel")) {
            waitForOutcome();
            EXPECT_EQ(panel(2), QStringLiteral("Operation cancelled"));
            EXPECT_FALSE(enabled(4));
        } else {
            EXPECT_TRUE(test::waitFor([&] {
                test::flushDeletes();
                return window.isNull();
            }));
        }
        // The session given up ends by itself without the statement.
        EXPECT_TRUE(test::waitFor([&] { return server.count(Kind::Disconnect) == 1; }));
        EXPECT_FALSE(server.lastMatching("delete from emp"));
    }
}

} // namespace
