// SPDX-License-Identifier: GPL-3.0-or-later
// Its own program: once the application quits, every event loop of the process ends at once.
#include "DbTestSupport.h"
#include "db/AsyncQuery.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

using test::FakeEvent;

class QuitWhileWaiting : public test::FakeConnectionTest {};

// The application quits while the window waits for a call: what runs is cancelled again and
// again until it ends (the server loses the first cancels: only the fourth ends it), and a call
// still waiting for its turn is never sent.
TEST_F(QuitWhileWaiting, TheRunningCallIsCancelledUntilItEndsAndAWaitingOneIsNotSent)
{
    fake.on("begin long_job; end;").waitForCancel(/*lostCancels=*/3);
    QTimer::singleShot(700, [] { QCoreApplication::exit(0); });
    try {
        connection->execute("begin long_job; end;");
        ADD_FAILURE() << "the held statement ended by itself";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isCancelled()) << error.description().toStdString();
    }

    // Quitting: another window's statement holds the connection, and this call waits behind it.
    fake.on("begin other_window_job; end;").waitForCancel(/*lostCancels=*/3);
    db::AsyncQuery other(connection);
    other.execute("begin other_window_job; end;");
    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("other_window_job") != nullptr; }));
    EXPECT_THROW(connection->execute("begin never_sent; end;"), db::Error);
    EXPECT_EQ(fake.lastMatching("never_sent"), nullptr);
}

} // namespace
