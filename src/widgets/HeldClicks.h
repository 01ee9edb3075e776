// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace widgets {

// The clicks on a result window's fetch buttons that came while the window could not act on
// them yet (the query's first rows still coming, or the rows of another request): each is
// carried out, in the order given, from the event loop once the window is ready for it, as a
// click would be. The window drops them all on a Stop, a close, a run that failed or as its
// session ends or is replaced: what the person asked for after that needs a new click. While
// the person is asked whether the session ends, they wait, whatever the window is ready for.
class HeldClicks {
public:
    // `ready`: the window can carry a click out now. `owner`: the window; the clicks go with it.
    HeldClicks(QObject* owner, std::function<bool()> ready);

    // `ready`: this click can be carried out now (a view needs only the first row); without
    // one, when the window is ready.
    void hold(std::function<void()> click, std::function<bool()> ready = {});
    void drop();
    bool isEmpty() const { return m_clicks.empty(); }
    // No click is carried out from pause() until the matching resume(); the last resume()
    // releases those still held. Pauses nest.
    void pause() { ++m_pauses; }
    void resume();
    bool isPaused() const { return m_pauses > 0; }
    // The window may be ready: from the event loop, the clicks held are carried out oldest
    // first while it is; those it is not ready for then wait for the next call.
    void release();

private:
    struct Click {
        std::function<void()> carryOut;
        std::function<bool()> ready;
    };

    void carryOut();
    bool isReady(const Click& click) const { return click.ready ? click.ready() : m_ready(); }

    QPointer<QObject> m_owner;
    std::function<bool()> m_ready;
    std::deque<Click> m_clicks;
    int m_pauses = 0;
    bool m_releasing = false;
};

} // namespace widgets
