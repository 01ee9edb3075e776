// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

#include <sys/types.h>

namespace test {

// The time the calling thread has spent on a core, in milliseconds: the work it did itself,
// whatever else runs on the machine.
qint64 threadCpuMs();

// Where the time of one thread went, from the scheduler's figures and a sampler: a check that
// bounds what the program controls subtracts the time the machine took from it.
class ThreadTime {
public:
    // Milliseconds since the clock was made.
    struct Sample {
        qint64 wall = 0;
        qint64 onCore = 0;     // running
        qint64 queued = 0;     // runnable, waiting for a core: longer the busier the machine
        qint64 diskWait = 0;   // uninterruptible sleep: the disk (a file synced, a page read)
    };

    // Watches the calling thread.
    ThreadTime();
    ~ThreadTime();
    ThreadTime(const ThreadTime&) = delete;
    ThreadTime& operator=(const ThreadTime&) = delete;

    // May be called from any thread.
    Sample now() const;
    // From `since` until now: the time the thread slept waiting for another thread, another
    // process or the network, the only waits the program decides on. Time on a core, in the
    // run queue or on the disk is left out, so a loaded machine does not lengthen it.
    qint64 waitedSince(const Sample& since) const;

private:
    void sampleDiskWaits();

    pid_t m_tid;
    qint64 m_start;   // steady clock, ns
    std::atomic<qint64> m_diskWaitNs{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

} // namespace test
