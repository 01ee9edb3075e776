// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DetachedWork.h"

#include <QMetaObject>

#include <mutex>
#include <thread>

namespace Module1 {

// What the threads and the owner share: the owner while it lives. A report is posted under
// the lock, so the owner cannot go between the look and the post; a report posted before it
// went is dropped with its other pending events.
struct DetachedWork::Link {
    std::mutex mutex;
    QObject* owner = nullptr;
};

DetachedWork::DetachedWork(QObject* owner)
    : m_link(std::make_shared<Link>())
{
    m_link->owner = owner;
}

DetachedWork::~DetachedWork()
{
    const std::lock_guard lock(m_link->mutex);
    m_link->owner = nullptr;
}

void DetachedWork::run(std::function<std::function<void()>()> work)
{
    std::thread([link = m_link, work = std::move(work)]() mutable {
        std::function<void()> report = work();
        work = nullptr;
        const std::lock_guard lock(link->mutex);
        if (link->owner)
            QMetaObject::invokeMethod(link->owner, std::move(report), Qt::QueuedConnection);
    }).detach();
}

} // namespace Module1
