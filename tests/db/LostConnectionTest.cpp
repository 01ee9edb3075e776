// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/Recordset.h"

#include <functional>
#include <ostream>

namespace {

// Checks which server errors make a connection count as lost and how it behaves afterwards. Each
// parameterized case raises one error with a given SQLSTATE, either on execute or in the middle of
// a fetch, then compares the open and broken states and the number of broken-handler calls. After
// a loss, further calls have to fail with the text below until the connection is opened again. A
// last test covers sessions killed on the server.
const QString lostText = "the connection to the database was lost";

struct LostCase {
    const char* name;
    const char* sqlState;
    bool duringFetch;   // the error ends a fetch instead of the execute
    // True for the 08 states and 57P01 in the table below, false for HY000 and 42S02, which leave
    // the session usable.
    bool broken;
};

void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << c.name;
}

class LostConnectionTest : public test::FakeConnectionTest, public ::testing::WithParamInterface<LostCase> {
protected:
    // The base opens the connection first; the handler then counts how often a loss is announced.
    void SetUp() override
    {
        FakeConnectionTest::SetUp();
        connection->setBrokenHandler([this] { ++brokenCalls; });
    }
    int brokenCalls = 0;
};

TEST_P(LostConnectionTest, StateAfterTheError)
{
    const LostCase& c = GetParam();
    test::FakeRule& rule = fake.on("select n from t").columns({"N"}).rows({{"1"}, {"2"}, {"3"}});
    rule.error("server said no").sqlState(c.sqlState);
    if (c.duringFetch)
        rule.failFetchAfter(2);

    // Covers both kinds of case. An execute error leaves openRecordset straight for the catch,
    // while a fetch error is caught by EXPECT_THROW and the partly filled recordset is examined.
    // The two checks of duringFetch fail if the error comes at the wrong stage.
    try {
        auto rows = connection->openRecordset("select n from t");
        EXPECT_THROW(rows->fetchAll(), db::Error);
        EXPECT_EQ(rows->rowCount(), 2);
        EXPECT_FALSE(rows->isComplete());
        // Fatal on failure, because the next line dereferences the error.
        ASSERT_TRUE(rows->fetchError());
        EXPECT_EQ(rows->fetchError()->description(), "server said no");
        EXPECT_TRUE(c.duringFetch);
    } catch (const db::Error& error) {
        EXPECT_FALSE(c.duringFetch);
        EXPECT_EQ(error.description(), "server said no");   // the driver's own text first
    }

    EXPECT_EQ(connection->isOpen(), !c.broken);
    EXPECT_EQ(connection->isBroken(), c.broken);
    EXPECT_EQ(brokenCalls, c.broken ? 1 : 0);
    if (c.broken) {
        for (const auto& call : {std::function<void()>([&] { connection->commitTrans(); }),
                                 std::function<void()>([&] { connection->rollbackTrans(); }),
                                 std::function<void()>([&] { connection->execute("update t set a = 1"); })}) {
            try {
                call();
                ADD_FAILURE() << "a call on a lost connection succeeded";
            } catch (const db::Error& error) {
                EXPECT_EQ(error.description(), lostText);
                EXPECT_TRUE(error.isConnectionLost());
            }
        }
        EXPECT_EQ(fake.count(test::FakeEvent::Kind::Commit), 0);
        // Still one after three refused calls: the handler runs for the loss itself, not for each
        // call that fails because of it.
        EXPECT_EQ(brokenCalls, 1);
        // Reconnect: the same object gets a new session.
        connection->open(connection->connectionString());
        EXPECT_TRUE(connection->isOpen());
        EXPECT_FALSE(connection->isBroken());
    }
    // Reached by all cases: on the new session after a loss, on the original one otherwise.
    EXPECT_NO_THROW(connection->commitTrans());
    EXPECT_EQ(connection->execute("update t set a = 1"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    SqlStates, LostConnectionTest,
    ::testing::Values(LostCase{"CommunicationLinkFailureInFetch", "08S01", true, true},
                      LostCase{"CommunicationLinkFailureInExecute", "08S01", false, true},
                      LostCase{"ConnectionDoesNotExist", "08003", true, true},
                      LostCase{"ConnectionFailureDuringTransaction", "08007", false, true},
                      LostCase{"AdminShutdown", "57P01", true, true},
                      LostCase{"GeneralErrorInFetch", "HY000", true, false},
                      LostCase{"MissingTable", "42S02", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using DeadConnectionTest = test::FakeConnectionTest;

TEST_F(DeadConnectionTest, DriverSaysTheConnectionIsDead)
{
    fake.on("select n from t").error("ORA-03113: end-of-file on communication channel");
    fake.killSessions();
    EXPECT_THROW(connection->openRecordset("select n from t"), db::Error);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_THROW(connection->commitTrans(), db::Error);
    // Reopening works from the lost state as well, without a close before it.
    connection->reopen();
    EXPECT_TRUE(connection->isOpen());
}

} // namespace
