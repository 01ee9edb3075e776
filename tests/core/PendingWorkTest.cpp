// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutinesFixture.h"

#include "core/PendingWork.h"

using namespace Module1;

namespace {

const QString transactionQuery = QStringLiteral("SELECT dbms_transaction.local_transaction_id FROM dual");

class PendingWork : public test::RoutinesTest {};

TEST_F(PendingWork, AsksOnlyWhenATransactionIsOpen)
{
    server.on(transactionQuery).columns({QStringLiteral("ID")}).row({QVariant()});
    EXPECT_TRUE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PendingWork, NoCancelsAndYesGoesOn)
{
    server.on(transactionQuery).columns({QStringLiteral("ID")}).row({QStringLiteral("7.12.3051")});
    ui.answerNext(platform::ui::Answer::No);
    EXPECT_FALSE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().front(),
              QStringLiteral("Changes not yet committed on this connection will be committed by dropping the table. Continue?"));

    ui.answerNext(platform::ui::Answer::Yes);
    EXPECT_TRUE(confirmPendingWork(conn, QStringLiteral("dropping the table")));
    EXPECT_EQ(server.count(test::FakeEvent::Kind::Commit), 0);
}

TEST_F(PendingWork, AServerThatCannotAnswerHasNothingPending)
{
    server.on(transactionQuery).error(QStringLiteral("ORA-00904: \"DBMS_TRANSACTION\".\"LOCAL_TRANSACTION_ID\": invalid identifier"));
    EXPECT_FALSE(hasPendingWork(conn));
    EXPECT_TRUE(confirmPendingWork(conn, QStringLiteral("the grant")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
