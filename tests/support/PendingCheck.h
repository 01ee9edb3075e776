// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakeServer.h"
#include "support/ServerWaitProbe.h"
#include "support/UiHarness.h"

#include <QList>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace test {

// The question every action that commits or rolls back the shared session asks the server first.
inline const QString pendingWorkQuery = QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual");

// How that check ends before the action goes on.
enum class CheckEnd {
    Stopped,   // the server holds it until the user presses Stop in the wait box
    Failed,    // the server cannot answer
};

inline const char* checkEndName(CheckEnd end)
{
    return end == CheckEnd::Stopped ? "check stopped" : "check failed";
}

// What a person answers around the pending-work check.
struct CheckAnswers {
    QList<platform::ui::Answer> before;                   // to the action's own questions first
    platform::ui::Answer refusal = platform::ui::Answer::No;   // to the pending-work question
};

// Starts an action as a person does (`start` clicks the button or the menu item) while the
// pending-work check ends as `end` says. A stopped check gives the action up and says so once;
// a failed one asks the question as if work were pending, and the user refuses. Either way the
// check is the last thing the server sees: no DDL, no commit, no rollback and no new session.
inline void expectNothingDoneWhenTheCheck(CheckEnd end, FakeServer& server, UiHarness& ui,
                                          const std::function<void()>& start, const CheckAnswers& answers = {})
{
    SCOPED_TRACE(checkEndName(end));
    if (end == CheckEnd::Stopped)
        server.on(pendingWorkQuery).times(1).waitForCancel();
    else
        server.on(pendingWorkQuery)
            .times(1)
            .error(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_TRANSACTION' must be declared"));
    server.clearEvents();
    ui.clear();
    ui.answerInNestedLoop();
    for (const platform::ui::Answer answer : answers.before)
        ui.answerNext(answer);
    if (end == CheckEnd::Stopped) {
        ServerWaitProbe probe;
        start();
        EXPECT_TRUE(probe.stopPressed());
        ASSERT_EQ(ui.shown().size(), answers.before.size() + 1);
        EXPECT_EQ(ui.shown().last().text, QStringLiteral("Stopped: nothing was done"));
    } else {
        ui.answerNext(answers.refusal);
        start();
        ASSERT_EQ(ui.shown().size(), answers.before.size() + 1);
        EXPECT_EQ(ui.shown().last().icon, platform::ui::Icon::Question);
    }
    ui.answerInNestedLoop(false);
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(server.statements().isEmpty());
    EXPECT_EQ(server.statements().last(), pendingWorkQuery);
    for (const auto kind : {FakeEvent::Kind::Commit, FakeEvent::Kind::ImplicitCommit, FakeEvent::Kind::Rollback,
                            FakeEvent::Kind::Disconnect, FakeEvent::Kind::Connect})
        EXPECT_EQ(server.count(kind), 0) << int(kind);
}

} // namespace test
