// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"
#include "support/FakeServer.h"
#include "support/ThreadTime.h"

#include "db/AsyncQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

#include <thread>

namespace test {

// The longest gap between turns of the window thread's event loop that a held call may
// leave. A window that waits on a call the server holds stalls until the statement is
// stopped, which only that thread can do: the fake server holds such a call for a minute (a
// login or a transfer held back answers after half of one), so a window that waits misses the
// bound by half a minute. Counting only waits, a busy machine has still kept the thread a
// quarter of a second from its loop: the bound is far above that, and below a wait for the
// server that gives up after a few seconds.
constexpr qint64 maxLoopGapMs = 2000;

// The longest time the event loop went without turning since the watch was made, counting only
// the time the window thread waited on another thread, another process or the server: its own
// work, the machine's other load (time spent waiting for a core) and the disk (a file it saves,
// a page it reads) are left out, so a busy machine leaves the figure as it is while a window
// that waits on the server shows it in full.
class LoopWatch {
public:
    LoopWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_last = m_time.now();
        m_timer.start(10);
    }

    qint64 longestGap() const { return std::max(m_longest, m_time.waitedSince(m_last)); }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_time.waitedSince(m_last));
        m_last = m_time.now();
    }

    ThreadTime m_time;
    QTimer m_timer;
    ThreadTime::Sample m_last;
    qint64 m_longest = 0;
};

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

// A server held back (a login, a transfer) answers from another thread at answer(), once the
// window that waits for it has been stopped or closed. A window thread that waited for the
// answer would not get there: the server then answers after a long while on its own, so the
// loop gap shows the wait and the test ends.
class LateAnswer {
public:
    explicit LateAnswer(std::function<void()> answerNow)
        : m_thread([this, answerNow = std::move(answerNow)] {
            {
                std::unique_lock lock(m_mutex);
                m_asked.wait_for(lock, std::chrono::seconds(30), [this] { return m_answer; });
            }
            answerNow();
        })
    {
    }
    ~LateAnswer()
    {
        answer();
        m_thread.join();
    }
    LateAnswer(const LateAnswer&) = delete;
    LateAnswer& operator=(const LateAnswer&) = delete;

    void answer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_answer = true;
        }
        m_asked.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    bool m_answer = false;
    std::thread m_thread;
};

// The logins the server holds (FakeServer::holdConnects) answer late.
class SlowLogin : public LateAnswer {
public:
    explicit SlowLogin(FakeServer& server)
        : LateAnswer([&server] { server.holdConnects(false); })
    {
    }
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

// The session runs another statement (or is closed): nothing of a stopped fill still holds it,
// as a fill the server holds would for a minute. A fill whose rows trickle ends on its own a
// while later: its test checks too that no row was read after the stop.
inline bool sessionIsFree(const db::ConnectionPtr& conn)
{
    if (!conn->isOpen())
        return true;
    db::AsyncQuery next(conn);
    bool done = false;
    QObject::connect(&next, &db::AsyncQuery::executed, [&] { done = true; });
    next.execute(QStringLiteral("update t set a = 1"));
    return waitFor([&] { return done; }, maxStopToIdleMs);
}

} // namespace test
