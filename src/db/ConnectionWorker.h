// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace db {

// The thread a connection runs its asynchronous jobs on: one at a time, in the order
// they were posted. Internal to the data layer; windows use AsyncQuery.
class ConnectionWorker {
public:
    ConnectionWorker();
    // Jobs not yet started are dropped. When the last job itself ends the connection,
    // the thread is let go instead of joined.
    ~ConnectionWorker();

    ConnectionWorker(const ConnectionWorker&) = delete;
    ConnectionWorker& operator=(const ConnectionWorker&) = delete;

    void post(std::function<void()> job);

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};


} // namespace db
