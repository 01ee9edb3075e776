// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThreadTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace test {

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The text of a small file under /proc; empty when it cannot be read.
std::string readProc(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return got > 0 ? std::string(buffer, size_t(got)) : std::string();
}

std::string taskPath(pid_t tid, const char* file)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/%s", int(tid), file);
    return path;
}

} // namespace

qint64 threadCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

ThreadTime::ThreadTime()
    : m_tid(gettid())
    , m_start(steadyNs())
    , m_sampler([this] { sampleDiskWaits(); })
{
}

ThreadTime::~ThreadTime()
{
    m_stop = true;
    m_sampler.join();
}

void ThreadTime::sampleDiskWaits()
{
    // The thread's state, every millisecond: "D" is uninterruptible sleep. The time since the
    // last look counts as the state seen now, so a long wait is measured to within a look.
    const std::string path = taskPath(m_tid, "stat");
    qint64 last = steadyNs();
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string stat = readProc(path.c_str());
        const qint64 now = steadyNs();
        // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ")".
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'D')
            m_diskWaitNs += now - last;
        last = now;
    }
}

ThreadTime::Sample ThreadTime::now() const
{
    Sample sample;
    sample.wall = (steadyNs() - m_start) / 1'000'000;
    sample.diskWait = m_diskWaitNs / 1'000'000;
    // "time on a core, time in the run queue, slices", in nanoseconds.
    long long onCore = 0;
    long long queued = 0;
    if (std::sscanf(readProc(taskPath(m_tid, "schedstat").c_str()).c_str(), "%lld %lld", &onCore, &queued) == 2) {
        sample.onCore = onCore / 1'000'000;
        sample.queued = queued / 1'000'000;
    }
    return sample;
}

qint64 ThreadTime::waitedSince(const Sample& since) const
{
    const Sample to = now();
    const qint64 waited = (to.wall - since.wall) - (to.onCore - since.onCore) - (to.queued - since.queued)
        - (to.diskWait - since.diskWait);
    return std::max<qint64>(waited, 0);
}

} // namespace test
