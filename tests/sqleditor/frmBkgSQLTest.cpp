// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqleditor/frmBkgSQL.h"

#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/UiHarness.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <chrono>
#include <thread>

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
    test::settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(ownSessionEvents().contains(Kind::Rollback));
}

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
        // The login answers a moment later, while the window is being stopped or closed.
        std::thread slowLogin([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            server.holdConnects(false);
        });
        stop();
        slowLogin.join();
        if (window) {
            waitForOutcome();
            EXPECT_EQ(panel(2), QStringLiteral("Operation cancelled"));
            EXPECT_FALSE(enabled(4));
        }
        test::settle();
        EXPECT_FALSE(server.lastMatching("delete from emp"));
    }
}

} // namespace
