// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace test {

// The longest time from a Stop until the stopped call has ended. A Stop that reaches the
// statement ends it at once; one that reaches nothing leaves it running until the server gives
// up on its own, which the fake server does after a minute. The bound sits far between the
// two, so the threads that carry the cancel may wait for a core on a busy machine.
constexpr int maxStopToIdleMs = 10'000;

// Runs the event loop until `done` holds or the deadline passes; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Delivers what is already queued (answers that arrive "later" from the event loop).
inline void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Lets windows closed with WA_DeleteOnClose go.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both of the above, a few times over, so chains of queued work finish.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        drainEvents();
        flushDeletes();
    }
}

// The polling of actWhen: it ends when this goes, so nothing looks at `ready` or does `act`
// once what they read has gone.
using Poll = std::unique_ptr<QTimer>;

// Does `act` from the event loop as soon as `ready` holds (looked at every 10 ms): a person
// acting while the program turns a loop of its own, a script's wait or a box. Keep the Poll in
// the scope of what the two read, declared after it.
[[nodiscard]] inline Poll actWhen(std::function<bool()> ready, std::function<void()> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* const poll = timer.get();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        poll->stop();
        act();
    });
    timer->start();
    return timer;
}

// Does `act` from inside a running event loop, as the program delivers a click or a key: what
// its handler leaves for later (a deferred delete above all) goes where it would in the program.
inline void fromEventLoop(const std::function<void()>& act)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        act();
        loop.quit();
    });
    loop.exec();
}

// Closes the window as a person does (its WA_DeleteOnClose lets it go) or deletes it as its
// owner does, and waits until it has gone; false when it is still there after the wait.
template <typename Window>
bool closeOrDeleteAndWait(std::unique_ptr<Window>& window, bool byClose)
{
    const QPointer<Window> closing = window.get();
    if (byClose)
        window.release()->close();
    else
        window.reset();
    return waitFor([&] {
        flushDeletes();
        return closing.isNull();
    });
}

} // namespace test
