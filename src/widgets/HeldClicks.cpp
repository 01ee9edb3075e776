// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/HeldClicks.h"

#include <QTimer>

namespace widgets {

HeldClicks::HeldClicks(QObject* owner, std::function<bool()> ready)
    : m_owner(owner)
    , m_ready(std::move(ready))
{
}

void HeldClicks::hold(std::function<void()> click, std::function<bool()> ready)
{
    m_clicks.push_back({std::move(click), std::move(ready)});
}

void HeldClicks::drop()
{
    m_clicks.clear();
}

void HeldClicks::resume()
{
    if (m_pauses > 0 && --m_pauses == 0)
        release();
}

void HeldClicks::release()
{
    if (m_clicks.empty() || m_releasing || isPaused() || !m_owner)
        return;
    m_releasing = true;
    QTimer::singleShot(0, m_owner, [this] { carryOut(); });
}

void HeldClicks::carryOut()
{
    // A click may turn a loop of its own (a dialog): the clicks after it wait until it has
    // returned, and go on then while the window is ready for them. A pause that began since the
    // release keeps them all.
    while (!m_clicks.empty() && !isPaused() && isReady(m_clicks.front())) {
        const std::function<void()> click = std::move(m_clicks.front().carryOut);
        m_clicks.pop_front();
        click();
    }
    m_releasing = false;
}

} // namespace widgets
