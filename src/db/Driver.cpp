// SPDX-License-Identifier: GPL-3.0-or-later
#include "Driver.h"

#include "OdbcDriver.h"

#include <mutex>

namespace db {

namespace {

struct DriverSlot {
    std::mutex mutex;
    std::shared_ptr<Driver> driver;
};

// Worker threads open their own connections, so the slot is guarded.
DriverSlot& driverSlot()
{
    static DriverSlot slot;
    return slot;
}

} // namespace

std::shared_ptr<Driver> defaultDriver()
{
    DriverSlot& slot = driverSlot();
    const std::lock_guard lock(slot.mutex);
    // Created on first use, so a process that installs another driver first never loads ODBC.
    if (!slot.driver)
        slot.driver = std::make_shared<OdbcDriver>();
    return slot.driver;
}

std::shared_ptr<Driver> setDefaultDriver(std::shared_ptr<Driver> driver)
{
    DriverSlot& slot = driverSlot();
    const std::lock_guard lock(slot.mutex);
    std::swap(slot.driver, driver);
    return driver;
}

} // namespace db
