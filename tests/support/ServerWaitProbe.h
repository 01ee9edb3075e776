// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakeServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <thread>

namespace test {

// The longest gap between turns of the window thread's event loop that a held call may
// leave. A window that waits on a call the server holds stalls until the statement is
// stopped, which only that thread can do.
constexpr qint64 maxLoopGapMs = 250;

// The longest time the event loop went without turning since the watch was made, less
// the longest a free-running thread overslept meanwhile: on a loaded machine every thread
// waits for a core, and that wait is the machine's, not the window's.
class LoopWatch {
public:
    LoopWatch()
        : m_pulse([this] { pulse(); })
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start(10);
    }
    ~LoopWatch()
    {
        m_done = true;
        m_pulse.join();
    }
    LoopWatch(const LoopWatch&) = delete;
    LoopWatch& operator=(const LoopWatch&) = delete;

    qint64 longestGap() const
    {
        const qint64 windowGap = std::max(m_longest, m_clock.elapsed() - m_last);
        return std::max<qint64>(0, windowGap - m_machineDelay);
    }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    void pulse()
    {
        constexpr auto period = std::chrono::milliseconds(10);
        QElapsedTimer slept;
        while (!m_done) {
            slept.start();
            std::this_thread::sleep_for(period);
            const qint64 late = slept.elapsed() - period.count();
            if (late > m_machineDelay)
                m_machineDelay = late;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    std::atomic<bool> m_done = false;
    std::atomic<qint64> m_machineDelay = 0;
    std::thread m_pulse;
};

// Watches the window thread while a call the server holds is awaited: the longest gap
// between turns of the event loop, and a person's click on the wait box's Stop once
// stopAfterMs have passed and the box shows (what the box said is kept).
class ServerWaitProbe {
public:
    explicit ServerWaitProbe(int stopAfterMs = 700)
    {
        m_stop.setSingleShot(true);
        QObject::connect(&m_stop, &QTimer::timeout, [this] { pressStop(); });
        m_stop.start(stopAfterMs);
    }

    qint64 longestGapMs() const { return m_watch.longestGap(); }
    bool stopPressed() const { return m_stopPressed; }
    const QString& boxText() const { return m_boxText; }

private:
    void pressStop()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("dlgServerWait") || !window->isVisible())
                continue;
            if (const auto* text = window->findChild<QLabel*>())
                m_boxText = text->text();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
            m_stopPressed = true;
            return;
        }
        // A loaded machine may take longer to reach the held call: look again shortly.
        m_stop.start(100);
    }

    LoopWatch m_watch;
    QTimer m_stop;
    bool m_stopPressed = false;
    QString m_boxText;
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

} // namespace test
