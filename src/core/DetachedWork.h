// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

namespace Module1 {

// Work of a window's object that runs on a thread of its own: a login and the statements of
// a session that the server may keep waiting. The thread is never waited for: it holds what
// it needs through shared ownership and ends by itself, so closing or deleting the owner never
// stalls the window thread. Its report comes to the owner's thread from the event loop, and
// only while the owner lives.
class DetachedWork {
public:
    // The owner receives the reports; this object is one of its members.
    explicit DetachedWork(QObject* owner);
    // Reports still to come are dropped; threads under way run on to their end.
    ~DetachedWork();
    DetachedWork(const DetachedWork&) = delete;
    DetachedWork& operator=(const DetachedWork&) = delete;

    // Runs `work` on a new thread, then `report` with its result on the owner's thread. The
    // work must not touch the owner: what it needs it captures by value or shared pointer.
    template <typename Work, typename Report>
    void start(Work work, Report report)
    {
        run([work = std::move(work), report = std::move(report)]() mutable -> std::function<void()> {
            return [result = work(), report = std::move(report)]() mutable { report(std::move(result)); };
        });
    }

private:
    struct Link;
    void run(std::function<std::function<void()>()> work);

    std::shared_ptr<Link> m_link;
};

} // namespace Module1
