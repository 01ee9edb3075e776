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
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <thread>

namespace test {

// Watches the window thread while a call the server holds is awaited: the longest gap
// between turns of the event loop, and a person's click on the wait box's Stop once
// stopAfterMs have passed and the box shows (what the box said is kept).
class ServerWaitProbe {
public:
    explicit ServerWaitProbe(int stopAfterMs = 700)
    {
        m_clock.start();
        m_tick.setInterval(10);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longestGap = std::max(m_longestGap, m_clock.restart());
        });
        m_tick.start();
        m_stop.setSingleShot(true);
        QObject::connect(&m_stop, &QTimer::timeout, [this] { pressStop(); });
        m_stop.start(stopAfterMs);
    }

    qint64 longestGapMs() const { return m_longestGap; }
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

    QElapsedTimer m_clock;
    QTimer m_tick;
    QTimer m_stop;
    qint64 m_longestGap = 0;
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
    const ServerWaitProbe probe;
    start();
    EXPECT_TRUE(probe.stopPressed());
    EXPECT_LT(probe.longestGapMs(), 250);
}

} // namespace test
