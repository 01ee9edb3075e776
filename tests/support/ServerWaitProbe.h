// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"
#include "support/FakeServer.h"

#include "db/AsyncQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <thread>

namespace test {

// The longest gap between turns of the window thread's event loop that a held call may
// leave. A window that waits on a call the server holds stalls until the statement is
// stopped, which only that thread can do.
constexpr qint64 maxLoopGapMs = 250;

// The longest time the event loop went without turning since the watch was made, counting
// only the time its thread slept: on a loaded machine the thread runs or waits for a core
// much longer than on an idle one, while a thread that waits on the server sleeps.
class LoopWatch {
public:
    LoopWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_lastBusy = busyMs();
        m_timer.start(10);
    }

    qint64 longestGap() const { return std::max(m_longest, sleptSinceLastTurn()); }

private:
    // The thread's time on a core and waiting for one, from the scheduler's figures; with
    // none to read every moment counts as asleep.
    static qint64 busyMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        if (fields.size() < 2)
            return 0;
        return (fields[0].toLongLong() + fields[1].toLongLong()) / 1'000'000;
    }

    qint64 sleptSinceLastTurn() const
    {
        return (m_clock.elapsed() - m_last) - (busyMs() - m_lastBusy);
    }

    void tick()
    {
        m_longest = std::max(m_longest, sleptSinceLastTurn());
        m_last = m_clock.elapsed();
        m_lastBusy = busyMs();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastBusy = 0;
    qint64 m_longest = 0;
};

// The longest time from a click on Stop until the stopped call has ended: a Stop that
// reaches nothing leaves the statement running until the server gives up on its own.
constexpr qint64 maxStopToIdleMs = 1000;

// Watches the window thread while a call the server holds is awaited: the longest gap
// between turns of the event loop, and a person's click on the wait box's Stop once
// stopAfterMs have passed and the box shows (what the box said is kept). The box must go
// within maxStopToIdleMs of the click.
class ServerWaitProbe {
public:
    explicit ServerWaitProbe(int stopAfterMs = 700)
    {
        m_stop.setSingleShot(true);
        QObject::connect(&m_stop, &QTimer::timeout, [this] { pressStop(); });
        m_stop.start(stopAfterMs);
    }
    ~ServerWaitProbe()
    {
        if (m_stopPressed) {
            EXPECT_LT(stopToIdleMs(), maxStopToIdleMs) << "the stopped call went on after Stop";
        }
    }
    ServerWaitProbe(const ServerWaitProbe&) = delete;
    ServerWaitProbe& operator=(const ServerWaitProbe&) = delete;

    qint64 longestGapMs() const { return m_watch.longestGap(); }
    bool stopPressed() const { return m_stopPressed; }
    const QString& boxText() const { return m_boxText; }
    // From the click on Stop until the box went (until now while it shows).
    qint64 stopToIdleMs() const { return (m_boxGoneAt >= 0 ? m_boxGoneAt : m_clock.elapsed()) - m_stopAt; }

private:
    void pressStop()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("dlgServerWait") || !window->isVisible())
                continue;
            if (const auto* text = window->findChild<QLabel*>())
                m_boxText = text->text();
            QObject::connect(window, &QObject::destroyed, &m_stop, [this] { m_boxGoneAt = m_clock.elapsed(); });
            m_stopAt = m_clock.elapsed();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
            m_stopPressed = true;
            return;
        }
        // A loaded machine may take longer to reach the held call: look again shortly.
        m_stop.start(100);
    }

    LoopWatch m_watch;
    QTimer m_stop;
    QElapsedTimer m_clock = started();
    bool m_stopPressed = false;
    qint64 m_stopAt = 0;
    qint64 m_boxGoneAt = -1;
    QString m_boxText;

    static QElapsedTimer started()
    {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }
};

// The logins the server holds answer after `delay`, from another thread: a slow login that
// answers while the window is being stopped or closed.
class SlowLogin {
public:
    SlowLogin(FakeServer& server, std::chrono::milliseconds delay)
        : m_thread([&server, delay] {
            std::this_thread::sleep_for(delay);
            server.holdConnects(false);
        })
    {
    }
    ~SlowLogin() { m_thread.join(); }
    SlowLogin(const SlowLogin&) = delete;
    SlowLogin& operator=(const SlowLogin&) = delete;

private:
    std::thread m_thread;
};

// Starts an action as a person does (`start` clicks or types) while the server holds the
// statement it sends: the window keeps turning, and the wait box's Stop ends the statement.
inline void expectHeldUntilStop(const std::function<void()>& start)
{
    ServerWaitProbe probe;
    start();
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_LT(probe.longestGapMs(), maxLoopGapMs);
}

// The session runs another statement within a second (or is closed): nothing of a stopped
// fill still holds it.
inline bool sessionIsFree(const db::ConnectionPtr& conn)
{
    if (!conn->isOpen())
        return true;
    db::AsyncQuery next(conn);
    bool done = false;
    QObject::connect(&next, &db::AsyncQuery::executed, [&] { done = true; });
    next.execute(QStringLiteral("update t set a = 1"));
    return waitFor([&] { return done; }, 1000);
}

} // namespace test
