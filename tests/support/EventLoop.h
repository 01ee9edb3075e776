// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

#include <functional>

namespace test {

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

// Does `act` from the event loop as soon as `ready` holds (looked at every 10 ms): a person
// acting while the program turns a loop of its own, a script's wait or a box.
inline void actWhen(const std::function<bool()>& ready, const std::function<void()>& act)
{
    QTimer::singleShot(10, [ready, act] {
        if (ready())
            act();
        else
            actWhen(ready, act);
    });
}

} // namespace test
