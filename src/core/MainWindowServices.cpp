// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowServices.h"

namespace {
// Borrowed, not owned: setMainWindow replaces it without deleting, so a window must be uninstalled
// before it dies.
MainWindowServices* installedMainWindow = nullptr;
}

namespace Module1 {

MainWindowServices* mainWindow()
{
    return installedMainWindow;
}

void setMainWindow(MainWindowServices* window)
{
    installedMainWindow = window;
}

} // namespace Module1
