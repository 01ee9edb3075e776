// SPDX-License-Identifier: GPL-3.0-or-later
// A session call the server holds, made on the window thread, over the tests' fake server:
// the longest gap between turns of the event loop while it is held (gap_ms) and the time from
// a click on the wait box's Stop until the call has returned (stop_to_idle_ms). Both are the
// worst of the iterations.

#include "db/AsyncQuery.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "widgets/Application.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

const QString heldStatement = QStringLiteral("begin long_job; end;");
const QString heldQuery = QStringLiteral("select n from numbers");

// One held call: the gap measured by a 1 ms tick, Stop clicked once the box has shown.
struct HeldRun {
    qint64 longestGapMs = 0;
    qint64 stopToIdleMs = -1;
};

HeldRun runHeld(const std::function<void()>& call)
{
    HeldRun run;
    QElapsedTimer sinceTick;
    QElapsedTimer sinceStop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart()); });
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("dlgServerWait") && window->isVisible()) {
                sinceStop.start();
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
                return;
            }
        }
    });
    sinceTick.start();
    tick.start();
    stop.start(600);
    try {
        call();
    } catch (const std::exception&) {
        // The cancel the Stop asked for.
    }
    if (sinceStop.isValid())
        run.stopToIdleMs = sinceStop.elapsed();
    return run;
}

void report(benchmark::State& state, const HeldRun& worst)
{
    state.counters["gap_ms"] = double(worst.longestGapMs);
    state.counters["stop_to_idle_ms"] = double(worst.stopToIdleMs);
}

// Each kind of session call a window makes, held until Stop.
void BM_HeldCall(benchmark::State& state)
{
    test::FakeServer server;
    server.on(heldStatement).waitForCancel();
    server.on(heldQuery).columns({QStringLiteral("N")}).row({1}).row({2}).failFetchAfter(1).waitForCancel();
    auto connection = db::Connection::create();
    connection->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
    const std::function<void()> calls[] = {
        [&] { connection->execute(heldStatement); },
        [&] { connection->openRecordset(heldStatement); },
        [&] {
            db::Command command(connection);
            command.setCommandText(heldStatement);
            command.execute();
        },
        [&] { connection->openRecordset(heldQuery)->fetchMore(10); },
    };
    const std::function<void()>& call = calls[state.range(0)];
    HeldRun worst;
    for (auto _ : state) {
        const HeldRun run = runHeld(call);
        worst.longestGapMs = std::max(worst.longestGapMs, run.longestGapMs);
        worst.stopToIdleMs = std::max(worst.stopToIdleMs, run.stopToIdleMs);
    }
    report(state, worst);
}
// 0 execute, 1 query, 2 command, 3 fetch
BENCHMARK(BM_HeldCall)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);

// A Commit behind another window's held statement on the same connection; Stop ends that one.
void BM_CommitBehindAnotherWindow(benchmark::State& state)
{
    test::FakeServer server;
    server.on(heldStatement).waitForCancel();
    auto connection = db::Connection::create();
    connection->open(QStringLiteral("DSN=orcl;Uid=scott;Pwd=tiger"));
    connection->beginTrans();
    HeldRun worst;
    for (auto _ : state) {
        db::AsyncQuery other(connection);
        other.execute(heldStatement);
        test::waitFor([&] { return server.lastMatching(QStringLiteral("long_job")) != nullptr; });
        const HeldRun run = runHeld([&] {
            connection->commitTrans();
            connection->beginTrans();
        });
        test::waitFor([&] { return !other.isBusy(); });
        server.clearEvents();
        worst.longestGapMs = std::max(worst.longestGapMs, run.longestGapMs);
        worst.stopToIdleMs = std::max(worst.stopToIdleMs, run.stopToIdleMs);
    }
    report(state, worst);
}
BENCHMARK(BM_CommitBehindAnotherWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
