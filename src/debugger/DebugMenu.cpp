// SPDX-License-Identifier: GPL-3.0-or-later
#include "debugger/DebugMenu.h"

#include "core/MainWindowServices.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <array>

namespace debugger {
namespace {

// Finds the Debug menu and its items by object name in the main window, anew on each call, so no
// pointer is kept that could outlive the window. A lookup that finds nothing is skipped quietly.
// The top menu and the items are switched separately: a window closing touches only the top menu.
constexpr std::array<const char*, 10> debugItems{
    "mnuSetBreakpoint", "mnuDeleteBreakpoint",  "mnuContinue",       "mnuStepInto", "mnuStepOver",
    "mnuStepOut",       "mnuRunTillException", "mnuAbortExecution", "mnuGetValue", "mnuSetValue",
};

QWidget* mainWidget()
{
    return dynamic_cast<QWidget*>(Module1::mainWindow());
}

QMenu* debugMenu()
{
    QWidget* main = mainWidget();
    return main ? main->findChild<QMenu*>(QStringLiteral("mnudebug")) : nullptr;
}

} // namespace

void setDebugMenuEnabled(bool enabled)
{
    if (QMenu* menu = debugMenu())
        menu->menuAction()->setEnabled(enabled);
}

void setDebugMenuItemsEnabled(bool enabled)
{
    QWidget* main = mainWidget();
    if (!main)
        return;
    for (const char* name : debugItems) {
        if (auto* item = main->findChild<QAction*>(QLatin1String(name)))
            item->setEnabled(enabled);
    }
}

void releaseDebugMenu(const QWidget& closing)
{
    QWidget* main = mainWidget();
    if (!main)
        return;
    // Windows of one kind share an object name, so the closing window's own name finds the others.
    const QList<QWidget*> windows = main->findChildren<QWidget*>(closing.objectName());
    const bool othersOpen = std::any_of(windows.begin(), windows.end(), [&closing](const QWidget* window) {
        // The closing window may still be visible at this point and must not count itself.
        return window != &closing && window->isVisible();
    });
    if (!othersOpen)
        setDebugMenuEnabled(false);
}

void popupDebugMenu(const QPoint& globalPosition)
{
    if (QMenu* menu = debugMenu())
        menu->popup(globalPosition);
}

} // namespace debugger
