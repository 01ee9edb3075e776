// SPDX-License-Identifier: GPL-3.0-or-later
// A SQLite extension for tests and benchmarks that need a server whose pace they choose: the
// SQL function handed_at(ms) waits ms milliseconds and then returns the monotonic clock
// (std::chrono::steady_clock on Linux) in microseconds. A view that selects it for each row
// hands every row over at the pace it asks for, and each row carries the moment the driver
// made it. handed_count() tells how many rows handed_at made in this process so far, across its
// connections: the rows the driver handed over. The SQLite ODBC driver loads it with the data
// source's LoadExt attribute.
#include <sqlite3ext.h>

#include <atomic>
#include <cerrno>
#include <ctime>

SQLITE_EXTENSION_INIT1

namespace {

std::atomic<sqlite3_int64> rowsMade = 0;

void handedCount(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int64(context, rowsMade);
}

void handedAt(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const sqlite3_int64 ms = sqlite3_value_int64(arguments[0]);
    if (ms > 0) {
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
    // Not deterministic: each row calls it anew.
    const int made = sqlite3_create_function(db, "handed_at", 1, SQLITE_UTF8, nullptr, handedAt, nullptr, nullptr);
    if (made != SQLITE_OK)
        return made;
    return sqlite3_create_function(db, "handed_count", 0, SQLITE_UTF8, nullptr, handedCount, nullptr, nullptr);
}
