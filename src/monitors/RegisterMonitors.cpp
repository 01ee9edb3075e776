// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitors/RegisterMonitors.h"

#include "monitors/frmBackUp.h"
#include "monitors/frmDbInformation.h"
#include "monitors/frmIO.h"
#include "monitors/frmLatchLockWait.h"
#include "monitors/frmLatchMonitor.h"
#include "monitors/frmLockManager.h"
#include "monitors/frmOracleParameters.h"
#include "monitors/frmSQLAccessAdvisor.h"
#include "monitors/frmSQLStats.h"
#include "monitors/frmServerMonitor.h"
#include "monitors/frmServerTuning.h"
#include "monitors/frmSessions.h"
#include "monitors/frmTemporaryObjects.h"

#include "core/WindowRegistry.h"

namespace {

// Gives the window registry a factory for each monitor window, filed under the name of its class.
// The template argument decides which class a factory builds, and a lambda without captures
// creates it with the parent it is passed.
template <class W>
void add(WindowRegistry& windows, const char* name)
{
    windows.registerWindow(QLatin1String(name), [](QWidget* parent) { return new W(parent); });
}

} // namespace

// Nothing ties the class on a line to the string beside it, so the two must be kept in step by
// hand: a mistyped string still compiles and files the window under the wrong name.
void registerMonitorWindows(WindowRegistry& windows)
{
    add<frmSessions>(windows, "frmSessions");
    add<frmLockManager>(windows, "frmLockManager");
    add<frmTemporaryObjects>(windows, "frmTemporaryObjects");
    add<frmLatchLockWait>(windows, "frmLatchLockWait");
    add<frmLatchMonitor>(windows, "frmLatchMonitor");
    add<frmIO>(windows, "frmIO");
    add<frmServerMonitor>(windows, "frmServerMonitor");
    add<frmServerTuning>(windows, "frmServerTuning");
    add<frmBackUp>(windows, "frmBackUp");
    add<frmSQLAccessAdvisor>(windows, "frmSQLAccessAdvisor");
    add<frmSQLStats>(windows, "frmSQLStats");
    add<frmOracleParameters>(windows, "frmOracleParameters");
    add<frmDbInformation>(windows, "frmDbInformation");
}
