// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/RegisterMonitors.h"

#include "monitors/frmIO.h"
#include "monitors/frmLatchLockWait.h"
#include "monitors/frmLatchMonitor.h"
#include "monitors/frmLockManager.h"
#include "monitors/frmSessions.h"
#include "monitors/frmTemporaryObjects.h"

#include "core/WindowRegistry.h"

void registerMonitorWindows(WindowRegistry& windows)
{
    windows.registerWindow(QStringLiteral("frmSessions"), [](QWidget* parent) { return new frmSessions(parent); });
    windows.registerWindow(QStringLiteral("frmLockManager"), [](QWidget* parent) { return new frmLockManager(parent); });
    windows.registerWindow(QStringLiteral("frmTemporaryObjects"),
                           [](QWidget* parent) { return new frmTemporaryObjects(parent); });
    windows.registerWindow(QStringLiteral("frmLatchLockWait"),
                           [](QWidget* parent) { return new frmLatchLockWait(parent); });
    windows.registerWindow(QStringLiteral("frmLatchMonitor"), [](QWidget* parent) { return new frmLatchMonitor(parent); });
    windows.registerWindow(QStringLiteral("frmIO"), [](QWidget* parent) { return new frmIO(parent); });
}
