// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionWorker.h"


#include <condition_variable>
#include <deque>
#include <mutex>

namespace db {

// Runs posted jobs on one thread, first in, first out. Posting adds to the queue under its mutex
// and wakes the loop, which takes one job and runs it with the mutex released, so a running job
// can post another.
struct ConnectionWorker::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;

    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
            // The job's captures go here, outside the lock: they may hold the last
            // reference to the connection that owns this worker.
            job = nullptr;
        }
    }
};

ConnectionWorker::ConnectionWorker()
    : m_queue(std::make_shared<Queue>())
{
    // The thread shares ownership of the queue and captures no `this`, because a detached thread
    // still returns to the queue after the worker is gone.
    m_thread = std::thread([queue = m_queue] { queue->run(); });
}

ConnectionWorker::~ConnectionWorker()
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->stopping = true;
        m_queue->jobs.clear();
    }
    m_queue->wake.notify_all();
    // A thread cannot join itself, which would happen when a job's captures destroy the worker.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void ConnectionWorker::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back(std::move(job));
    }
    m_queue->wake.notify_one();
}

} // namespace db
