// SPDX-License-Identifier: GPL-3.0-or-later
// A SQLite extension for tests and benchmarks that need a server whose pace they choose: the
// SQL function handed_at(ms) waits ms milliseconds and then returns the monotonic clock
// (std::chrono::steady_clock on Linux) in microseconds. A view that selects it for each row
// hands every row over at the pace it asks for, and each row carries the moment the driver
// made it. handed_count() tells how many rows handed_at made in this process so far, across its
// connections: the rows the driver handed over. handed_at(-1) holds its row until
// release_held() is called (from any connection of the process), as a server that keeps the
// next row back; held_count() tells how many rows are held now. The SQLite ODBC driver loads it
// with the data source's LoadExt attribute.
#include <sqlite3ext.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

SQLITE_EXTENSION_INIT1

namespace {

std::atomic<sqlite3_int64> rowsMade = 0;

// Held rows, and the releases so far: a row waits for a release that comes after it was held.
std::mutex holdMutex;
std::condition_variable released;
sqlite3_int64 releases = 0;
sqlite3_int64 rowsHeld = 0;
// A held row nobody releases goes on after this, so a broken test fails instead of hanging.
constexpr auto holdDeadline = std::chrono::seconds(60);

void holdRow()
{
    std::unique_lock lock(holdMutex);
    const sqlite3_int64 seen = releases;
    ++rowsHeld;
    released.wait_for(lock, holdDeadline, [seen] { return releases != seen; });
    --rowsHeld;
}

void handedCount(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int64(context, rowsMade);
}

void heldCount(sqlite3_context* context, int, sqlite3_value**)
{
    const std::lock_guard lock(holdMutex);
    sqlite3_result_int64(context, rowsHeld);
}

void releaseHeld(sqlite3_context* context, int, sqlite3_value**)
{
    {
        const std::lock_guard lock(holdMutex);
        ++releases;
    }
    released.notify_all();
    sqlite3_result_null(context);
}

void handedAt(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const sqlite3_int64 ms = sqlite3_value_int64(arguments[0]);
    if (ms < 0) {
        holdRow();
    } else if (ms > 0) {
        timespec wait{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
        while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
        }
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    ++rowsMade;
    sqlite3_result_int64(context, sqlite3_int64(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000);
}

} // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    // Not deterministic: each row calls them anew.
    const struct {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    } functions[] = {{"handed_at", 1, handedAt},
                     {"handed_count", 0, handedCount},
                     {"held_count", 0, heldCount},
                     {"release_held", 0, releaseHeld}};
    for (const auto& function : functions) {
        const int made = sqlite3_create_function(db, function.name, function.arguments, SQLITE_UTF8, nullptr,
                                                 function.function, nullptr, nullptr);
        if (made != SQLITE_OK)
            return made;
    }
    return SQLITE_OK;
}
