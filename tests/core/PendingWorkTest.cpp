// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/PendingWork.h"
#include "support/EventLoop.h"
#include "support/PendingCheck.h"
#include "support/ServerWaitProbe.h"

#include <QPointer>
#include <QWidget>

using namespace Module1;
using platform::ui::Answer;
using test::pendingWorkQuery;

namespace {

class PendingWorkCheck : public test::RoutinesTest {};

const QString commitQuestion =
    QStringLiteral("Changes not yet committed on this connection will be committed by dropping the table. Continue?");

TEST_F(PendingWorkCheck, AsksOnlyWhenATransactionIsOpen)
{
    server.on(pendingWorkQuery).columns({QStringLiteral("ID")}).row({QVariant()});
    EXPECT_TRUE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PendingWorkCheck, NoCancelsAndYesGoesOn)
{
    server.on(pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("7.12.3051")});
    ui.answerNext(Answer::No);
    EXPECT_FALSE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().front(), commitQuestion);

    ui.answerNext(Answer::Yes);
    EXPECT_TRUE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
}

// A server that cannot say whether work is pending may hold some all the same: the user is
// asked as if it did, and only Yes goes on.
TEST_F(PendingWorkCheck, AServerThatCannotAnswerIsAskedAboutAsIfWorkWerePending)
{
    const struct {
        const char* name;
        const char* sqlState;
        const char* text;
    } failures[] = {
        {"package not granted", "HY000", "ORA-00904: \"DBMS_TRANSACTION\".\"LOCAL_TRANSACTION_ID\": invalid identifier"},
        {"timed out", "HYT00", "[Oracle][ODBC]Timeout expired."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        server.on(pendingWorkQuery).times(2).error(QLatin1String(failure.text)).sqlState(QLatin1String(failure.sqlState));
        EXPECT_EQ(checkPendingWork(conn), PendingWork::Unknown);
        ui.clear();
        ui.answerNext(Answer::No);
        EXPECT_FALSE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
        EXPECT_EQ(ui.messages(), QStringList{commitQuestion});
    }
}

// Stop in the wait box while the server holds the check ends the action: no question, one
// word that nothing was done.
TEST_F(PendingWorkCheck, AStoppedCheckGivesTheActionUp)
{
    server.on(pendingWorkQuery).times(1).waitForCancel();
    ui.answerInNestedLoop();
    test::ServerWaitProbe probe;
    EXPECT_FALSE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Stopped: nothing was done")});
    EXPECT_TRUE(ui.unscripted().isEmpty()) << ui.unscripted().join(QLatin1Char('|')).toStdString();
}

TEST_F(PendingWorkCheck, AClosedConnectionHasNothingPending)
{
    conn->close();
    EXPECT_EQ(checkPendingWork(conn), PendingWork::Nothing);
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Statement), 0);
}

// The window that asked goes while the question waits for a slow user, who then says Yes: the
// action is given up, as the window it was for is no longer there to go on.
TEST_F(PendingWorkCheck, AYesThatComesAfterTheWindowWentDoesNotGoOn)
{
    server.on(pendingWorkQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("7.12.3051")});
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QPointer<QWidget> asking = window;
    ui.answerLate(200);
    ui.actWhileShown(test::UiHarness::Kind::Message, [asking] { asking->close(); });
    ui.answerNext(Answer::Yes);
    EXPECT_FALSE(confirmPendingWork(conn, QStringLiteral("dropping the table"), window));
    ASSERT_FALSE(asking.isNull()) << "deleted under the question's caller";
    EXPECT_EQ(ui.messages(), QStringList{commitQuestion});
    EXPECT_TRUE(test::waitFor([&asking] {
        test::flushDeletes();
        return asking.isNull();
    }));
}

} // namespace
