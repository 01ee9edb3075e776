// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbTestSupport.h"
#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "db/Recordset.h"
#include "db/WindowWait.h"
#include "platform/Ui.h"
#include "support/EventLoop.h"
#include "support/ServerWaitProbe.h"
#include "widgets/ServerWait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using test::FakeEvent;
using Kind = FakeEvent::Kind;

class WindowWaitTest : public test::FakeConnectionTest {};

TEST_F(WindowWaitTest, AHeldStatementKeepsTheWindowTurningAndStopEndsIt)
{
    fake.on("begin long_job; end;").waitForCancel();
    test::ServerWaitProbe probe;
    try {
        connection->execute("begin long_job; end;");
        ADD_FAILURE() << "the held statement ended by itself";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isCancelled()) << error.description().toStdString();
    }
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_EQ(probe.boxText(), "Waiting for the server...");
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    // The session is still there for the next statement.
    EXPECT_NO_THROW(connection->execute("select 1 from dual"));
}

// Typing goes on while the box shows: no key but Esc stops the call, and Esc does.
TEST_F(WindowWaitTest, KeysTypedWhileTheBoxShowsStopNothingButEsc)
{
    fake.on("begin long_job; end;").waitForCancel();
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "then Esc" : "typing only");
        QStringList said;   // what the box said after each key
        QTimer typing;
        typing.setInterval(50);
        QObject::connect(&typing, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->objectName() != QLatin1String("dlgServerWait"))
                return;
            typing.stop();
            QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(keyboard, key);
                said << box->findChild<QLabel*>()->text();
            }
            if (esc)
                QTest::keyClick(keyboard, Qt::Key_Escape);
        });
        typing.start();
        // Without Esc, a person's click on Stop ends the call some time after the keys.
        test::ServerWaitProbe probe(esc ? 60'000 : 1500);
        EXPECT_THROW(connection->execute("begin long_job; end;"), db::Error);
        EXPECT_EQ(said, QStringList(4, QStringLiteral("Waiting for the server...")));
        EXPECT_EQ(probe.stopPressed(), !esc);
    }
}

TEST_F(WindowWaitTest, EveryKindOfSessionCallRunsOffTheWindowThread)
{
    fake.on("begin long_job; end;").waitForCancel();
    fake.on("select n from numbers").columns({"N"}).row({1}).row({2}).failFetchAfter(1).waitForCancel();
    std::unique_ptr<db::Recordset> rows;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"execute", [&] { connection->execute("begin long_job; end;"); }},
        {"query", [&] { connection->openRecordset("begin long_job; end;"); }},
        {"command",
         [&] {
             db::Command command(connection);
             command.setCommandText("begin long_job; end;");
             command.execute();
         }},
        {"fetch",
         [&] {
             rows = connection->openRecordset("select n from numbers");
             rows->fetchMore(10);
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        test::ServerWaitProbe probe;
        EXPECT_THROW(call(), db::Error);
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    }
}

TEST_F(WindowWaitTest, ACallBehindAnotherStatementWaitsAndStopEndsThatStatement)
{
    struct Case {
        bool oneWindow;
        const char* boxText;
    };
    const Case cases[] = {
        {false, "Another window's statement is running on this connection."},
        // quillet has one window: the statement is its own.
        {true, "The statement that is running must end first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxText);
        fake.clearEvents();
        widgets::setOneWindowProgram(c.oneWindow);
        fake.on("begin other_job; end;").times(1).waitForCancel();
        db::AsyncQuery other(connection);
        QString otherFailure;
        QObject::connect(&other, &db::AsyncQuery::failed,
                         [&](const db::Error& error) { otherFailure = error.description(); });
        other.execute("begin other_job; end;");
        ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("other_job") != nullptr; }));

        test::ServerWaitProbe probe;
        connection->commitTrans();

        EXPECT_TRUE(probe.stopPressed());
        EXPECT_TRUE(probe.boxText().startsWith(QLatin1String(c.boxText))) << probe.boxText().toStdString();
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
        EXPECT_EQ(fake.events().last().kind, Kind::Commit);
        ASSERT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
        EXPECT_FALSE(otherFailure.isEmpty());
    }
    widgets::setOneWindowProgram(false);
}

// An action a person started: a handler run from the event loop, as a click runs it.
void runAsHandler(const std::function<void()>& handler)
{
    bool done = false;
    QTimer::singleShot(0, [&] {
        handler();
        done = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return done; }, 30000));
}

// The fills of several windows on their shared session run one after another, and a commit
// waits behind them all. One Stop ends every one of them, each keeping the rows it read, and
// the commit then runs: no fill queued behind the first runs on to its end.
TEST_F(WindowWaitTest, OneStopEndsEveryFillTheCallWaitsBehind)
{
    constexpr int rowsEach = 30;
    int view = 0;
    for (const int fillCount : {1, 2, 3}) {
        SCOPED_TRACE(QStringLiteral("%1 fills ahead").arg(fillCount).toStdString());
        struct Fill {
            QString sql;
            std::unique_ptr<db::AsyncQuery> query;
            std::optional<db::Error> failure;
        };
        std::vector<Fill> fills(fillCount);
        for (Fill& fill : fills) {
            fill.sql = QStringLiteral("select n from slow_%1").arg(++view);
            // Rows a tenth of a second apart, the last held back: only a stop ends the fill.
            test::FakeRule& rule =
                fake.on(fill.sql).columns({"N"}).trickle(1, 100).holdFetchAt(rowsEach - 1).dropIdleCancels();
            for (int n = 1; n <= rowsEach; ++n)
                rule.row({n});
            fill.query = std::make_unique<db::AsyncQuery>(connection);
            QObject::connect(fill.query.get(), &db::AsyncQuery::arrived, [&fill] { fill.query->takeArrived(); });
            QObject::connect(fill.query.get(), &db::AsyncQuery::failed,
                             [&fill](const db::Error& error) { fill.failure = error; });
            fill.query->open(fill.sql, db::OpenOptions{0, 1});
            ASSERT_TRUE(test::waitFor([&fill] { return !fill.query->isBusy(); }));
        }
        for (Fill& fill : fills)
            ASSERT_TRUE(fill.query->fetchMore(rowsEach));
        ASSERT_TRUE(test::waitFor([&] { return fake.rowsSent(fills.front().sql) > 1; }));

        runAsHandler([&] {
            test::ServerWaitProbe probe;
            EXPECT_NO_THROW(connection->commitTrans());
            EXPECT_TRUE(probe.stopPressed());
        });

        EXPECT_EQ(fake.events().last().kind, Kind::Commit);
        for (Fill& fill : fills) {
            SCOPED_TRACE(fill.sql.toStdString());
            ASSERT_TRUE(test::waitFor([&fill] { return !fill.query->isBusy(); }));
            ASSERT_TRUE(fill.failure.has_value()) << "the fill ran to its end";
            EXPECT_TRUE(fill.failure->isCancelled()) << fill.failure->description().toStdString();
            EXPECT_LT(fake.rowsSent(fill.sql), rowsEach);
            EXPECT_EQ(fill.query->recordset()->rowCount(), fake.rowsSent(fill.sql));
        }
    }
}

TEST_F(WindowWaitTest, OneStopEndsEveryFurtherCallOfTheStoppedAction)
{
    fake.on("begin step_1; end;").waitForCancel();
    QStringList outcomes;
    bool stoppedSeen = false;
    runAsHandler([&] {
        test::ServerWaitProbe probe;
        for (const char* step : {"begin step_1; end;", "begin step_2; end;", "begin step_3; end;"}) {
            try {
                connection->execute(QString::fromLatin1(step));
                outcomes += QStringLiteral("ran");
            } catch (const db::Error& error) {
                outcomes += error.isCancelled() ? QStringLiteral("cancelled") : error.description();
            }
        }
        stoppedSeen = db::actionStopped();
        EXPECT_TRUE(probe.stopPressed());
    });
    EXPECT_EQ(outcomes, (QStringList{"cancelled", "cancelled", "cancelled"}));
    EXPECT_TRUE(stoppedSeen);
    EXPECT_EQ(fake.statements(), QStringList{"begin step_1; end;"});

    // The next action the user starts runs as usual.
    runAsHandler([&] { EXPECT_NO_THROW(connection->execute("begin step_2; end;")); });
    EXPECT_FALSE(db::actionStopped());
    EXPECT_EQ(fake.statements().last(), "begin step_2; end;");
}

// A window closed or deleted while its action waits for the server goes once the action has
// returned, also when its repaints keep coming meanwhile, as rows do into a grid.
TEST_F(WindowWaitTest, AWindowThatGoesDuringItsWaitIsDeletedOnceTheWaitReturnsThoughItKeepsRepainting)
{
    // The call lasts until the person stops it, once the window has gone meanwhile.
    fake.on("begin slow_job; end;").waitForCancel();
    const auto waitBox = []() -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("dlgServerWait") && window->isVisible())
                return window;
        }
        return nullptr;
    };
    const std::pair<const char*, void (*)(QWidget&)> removals[] = {
        {"deleteLater", [](QWidget& window) { window.deleteLater(); }},
        {"close", [](QWidget& window) { window.close(); }},
    };
    for (const auto& [how, remove] : removals) {
        SCOPED_TRACE(how);
        const QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, window, [&window] { window->update(); });
        repaint.start(0);
        const test::Poll poll =
            test::actWhen([&] { return waitBox() != nullptr; }, [&window, &waitBox, remove = remove] {
                if (window)
                    remove(*window);
                QTest::mouseClick(waitBox()->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
            });
        runAsHandler([&] {
            EXPECT_THROW(connection->execute("begin slow_job; end;"), db::Error);
            ASSERT_FALSE(window.isNull()) << "deleted under the handler that waited";
            EXPECT_TRUE(platform::ui::windowGoing(window));
        });
        EXPECT_TRUE(test::waitFor([&] {
            test::flushDeletes();
            return window.isNull();
        })) << "never deleted";
        delete window.data();
    }
}

TEST_F(WindowWaitTest, AStoppedCallShowsNoDriverWordsForItsCancel)
{
    fake.on("begin long_job; end;").waitForCancel();
    runAsHandler([&] {
        test::ServerWaitProbe probe;
        try {
            connection->execute("begin long_job; end;");
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.isCancelled());
            EXPECT_FALSE(error.description().contains("ORA-01013")) << error.description().toStdString();
        }
    });
}

TEST_F(WindowWaitTest, StopCancelsOnlyTheCallItWasPressedFor)
{
    fake.on("begin stopped_job; end;").waitForCancel();
    fake.on("begin next_window_job; end;").waitForCancel();
    db::AsyncQuery nextWindow(connection);
    bool nextFailed = false;
    QObject::connect(&nextWindow, &db::AsyncQuery::failed, [&] { nextFailed = true; });

    // The other window's statement is queued behind the held call and starts as it ends.
    QTimer::singleShot(100, [&] { nextWindow.execute("begin next_window_job; end;"); });
    test::ServerWaitProbe probe;
    EXPECT_THROW(connection->execute("begin stopped_job; end;"), db::Error);
    EXPECT_TRUE(probe.stopPressed());

    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("next_window_job") != nullptr; }));
    // Well past the box's repeats of its cancel: the next statement still runs.
    QTest::qWait(600);
    EXPECT_TRUE(nextWindow.isBusy());
    EXPECT_FALSE(nextFailed);
    nextWindow.cancel();
    EXPECT_TRUE(test::waitFor([&] { return !nextWindow.isBusy(); }));
}

TEST_F(WindowWaitTest, StopBehindAnotherStatementRepeatsItsLostCancel)
{
    fake.on("begin other_window_job; end;").waitForCancel(/*lostCancels=*/2);
    db::AsyncQuery other(connection);
    other.execute("begin other_window_job; end;");
    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("other_window_job") != nullptr; }));

    test::ServerWaitProbe probe;
    connection->commitTrans();
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_EQ(fake.events().last().kind, Kind::Commit);
    EXPECT_TRUE(test::waitFor([&] { return !other.isBusy(); }));
}

// A login cannot be cancelled on the server: Stop leaves it at once, the connection keeps the
// session it had, and the session the server opens late goes by itself.
TEST_F(WindowWaitTest, StopLeavesAHeldLoginAtOnceAndTheOldSessionStays)
{
    fake.clearEvents();
    fake.holdConnects(true);
    {
        test::ServerWaitProbe probe;
        try {
            connection->reopen();
            ADD_FAILURE() << "the held login ended by itself";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.isCancelled()) << error.description().toStdString();
        }
        EXPECT_TRUE(probe.stopPressed());
        EXPECT_EQ(probe.boxText(), "Waiting for the server...");
        EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    }
    EXPECT_TRUE(connection->isOpen());
    fake.holdConnects(false);
    EXPECT_TRUE(test::waitFor([&] { return fake.count(Kind::Disconnect) == 1; }));
    EXPECT_EQ(fake.count(Kind::Connect), 1);
    connection->execute("select 1 from dual");
    ASSERT_TRUE(fake.lastMatching("select 1 from dual"));
    EXPECT_EQ(fake.lastMatching("select 1 from dual")->session, 1);
    EXPECT_TRUE(connection->isOpen());
}

// A login waiting behind a statement that is slow to cancel: Stop ends that statement and the
// login then runs, as the box says.
TEST_F(WindowWaitTest, StopBehindAStatementEndsItAndTheLoginThenRuns)
{
    fake.on("begin other_window_job; end;").waitForCancel(/*lostCancels=*/2);
    db::AsyncQuery other(connection);
    other.execute("begin other_window_job; end;");
    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("other_window_job") != nullptr; }));
    fake.clearEvents();

    test::ServerWaitProbe probe;
    EXPECT_NO_THROW(connection->reopen());
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(probe.boxText().startsWith(QLatin1String("Another window's statement is running on this connection.")))
        << probe.boxText().toStdString();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(fake.count(Kind::Connect), 1);
    EXPECT_TRUE(test::waitFor([&] { return !other.isBusy() && fake.count(Kind::Disconnect) == 1; }));
    connection->execute("select 1 from dual");
    EXPECT_EQ(fake.lastMatching("select 1 from dual")->session, 2);
}

TEST_F(WindowWaitTest, ASynchronousFetchBehindTheQuerysOwnReadWaitsWithStop)
{
    fake.on("select n from numbers").columns({"N"}).rows({{1}, {2}, {3}}).failFetchAfter(2).waitForCancel();
    db::AsyncQuery query(connection);
    bool opened = false;
    QObject::connect(&query, &db::AsyncQuery::opened, [&] { opened = true; });
    query.open("select n from numbers");
    ASSERT_TRUE(test::waitFor([&] { return opened; }));
    // The next block is on its way, held by the server; an export reads the rows itself.
    ASSERT_TRUE(query.fetchMore(10));
    test::ServerWaitProbe probe;
    EXPECT_THROW(query.recordset()->fetchMore(10), db::Error);
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_LT(probe.longestGapMs(), test::maxLoopGapMs);
    // The box names what it waits for: the reader's own rows, not another window's statement.
    EXPECT_TRUE(probe.boxText().startsWith(QLatin1String("This window is still fetching the rows of its result.")))
        << probe.boxText().toStdString();
}

// The rows of an open's first block are the window's as they come: a read of them while the
// open still waits for the server waits behind the window's own rows, and the box says so.
TEST_F(WindowWaitTest, AReadWhileTheOpenStillReadsItsFirstRowsSaysWhatItWaitsFor)
{
    fake.on("select n from numbers").columns({"N"}).rows({{1}, {2}, {3}}).failFetchAfter(2).waitForCancel();
    db::AsyncQuery query(connection);
    bool begun = false;
    QObject::connect(&query, &db::AsyncQuery::begun, [&] { begun = true; });
    query.open("select n from numbers", db::OpenOptions{0, 10});
    ASSERT_TRUE(test::waitFor([&] { return begun && query.recordset() && query.isBusy(); }));
    test::ServerWaitProbe probe;
    EXPECT_THROW(query.recordset()->fetchMore(10), db::Error);
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_TRUE(probe.boxText().startsWith(QLatin1String("This window is still fetching the rows of its result.")))
        << probe.boxText().toStdString();
}

TEST_F(WindowWaitTest, ClosingWhileAStatementRunsReturnsAtOnce)
{
    // Cancels the server is slow to honour: the close must not wait for them.
    fake.on("begin long_job; end;").waitForCancel(/*lostCancels=*/15);
    db::AsyncQuery query(connection);
    query.execute("begin long_job; end;");
    ASSERT_TRUE(test::waitFor([&] { return fake.lastMatching("long_job") != nullptr; }));

    const test::LoopWatch watch;
    connection->close();
    EXPECT_FALSE(connection->isOpen());
    // The close returned while the statement still held its session, which goes on the worker
    // once the statement has let go.
    EXPECT_EQ(fake.count(Kind::Disconnect), 0);
    query.cancel();
    EXPECT_TRUE(test::waitFor([&] { return fake.count(Kind::Disconnect) == 1; }, 10000));
    EXPECT_LT(watch.longestGap(), test::maxLoopGapMs);
}

TEST_F(WindowWaitTest, ShortCallsAnswerAtOnce)
{
    fake.on("select 1 from dual").columns({"ONE"}).row({1});
    test::ServerWaitProbe probe(0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(connection->openRecordset("select 1 from dual")->value(0).toInt(), 1);
    EXPECT_FALSE(probe.stopPressed());
}

} // namespace
