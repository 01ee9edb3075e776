// SPDX-License-Identifier: GPL-3.0-or-later
#include "DebuggerCommandRelay.h"

#include "MainWindowContext.h"
#include "RelaySupport.h"
#include "core/ToolWindow.h"
#include "core/WindowInterfaces.h"

namespace shell {
namespace {

// Wires menu items to toolbar buttons from one table: the constructor connects each entry, and a
// triggered item calls press with the number copied from its entry. The target window is looked up
// on every press, not remembered.
struct DebugItem {
    const char* item;
    int button;
};

constexpr DebugItem debugItems[] = {
    {"mnuSetBreakpoint", 10}, {"mnuDeleteBreakpoint", 11}, {"mnuContinue", 3},       {"mnuStepInto", 4},
    {"mnuStepOver", 5},       {"mnuStepOut", 6},           {"mnuRunTillException", 7}, {"mnuAbortExecution", 8},
    {"mnuGetValue", 13},      {"mnuSetValue", 14},
};

} // namespace

DebuggerCommandRelay::DebuggerCommandRelay(MainWindowContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
    for (const DebugItem& entry : debugItems)
        relay::onTriggered(m_ctx, this, QLatin1String(entry.item), [this, button = entry.button] { press(button); });
}

void DebuggerCommandRelay::press(int buttonIndex)
{
    ToolWindow* window = relay::activeWindow(m_ctx);
    // Both tests must hold: the window implements DebuggerWindow and has this object name. A null
    // window makes the cast null, so objectName is not reached.
    auto* debugger = dynamic_cast<DebuggerWindow*>(window);
    if (debugger && window->objectName() == QLatin1String("frmPLSQLDebugger"))
        debugger->tbrProfiler_ButtonClick(buttonIndex);
}

} // namespace shell
