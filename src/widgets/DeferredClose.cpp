// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DeferredClose.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

namespace widgets {

DeferredClose::Busy::Busy(DeferredClose& owner)
    : m_owner(owner)
{
    ++m_owner.m_depth;
}

DeferredClose::Busy::~Busy()
{
    m_owner.leave();
}

DeferredClose::DeferredClose(QWidget* window)
    : m_window(window)
{
}

bool DeferredClose::holdClose(QCloseEvent* event)
{
    if (!isBusy())
        return false;
    m_held = true;
    event->ignore();
    return true;
}

void DeferredClose::leave()
{
    if (--m_depth > 0 || !m_held || !m_window)
        return;
    // The handler that let the last Busy go is still returning: the close comes from the
    // event loop, and not at all when the window has gone by then.
    QTimer::singleShot(0, m_window, [this] { closeAgain(); });
}

void DeferredClose::closeAgain()
{
    if (isBusy())
        return;   // a new handler began meanwhile; its end closes the window
    m_held = false;
    auto* frame = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
    if (frame && frame->widget() == m_window)
        frame->close();
    else
        m_window->close();
}

} // namespace widgets
